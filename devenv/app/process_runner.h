// Runs the kit's programs one after the other as child processes, without
// blocking the event loop: the build steps (preprocess, compile, bind, and the
// listing) and the run of a package with q9run. Stop ends the running child.
#pragma once
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

namespace q9dev {

// One child process of a build, and the files to delete after it ends.
// Names are file names as file_names.h keeps them: the child gets their
// bytes exactly, also where they are not UTF-8.
struct RunStep {
    QString program;            // a full path (the kit folder's program)
    QStringList arguments;      // passed as they are, never through a shell
    QStringList delete_after;   // files removed when the step has ended, whatever its result
    bool result_counts = true;  // false: a failure does not fail the build (the listing)
};

class ProcessRunner : public QObject {
    Q_OBJECT
public:
    explicit ProcessRunner(QObject* parent = nullptr);
    ~ProcessRunner() override;

    bool busy() const { return busy_; }
    // The exit code of the last child that ended (-1: not started or killed).
    int lastExitCode() const { return last_exit_code_; }

    // Runs the steps in the folder; stops at the first failing step that
    // counts. finished(true) when every counting step exited with 0.
    void start(const QString& folder, std::vector<RunStep> steps, bool forward_output);

    // Ends the running child; the run then finishes as a failure.
    void stop();

Q_SIGNALS:
    // Bytes the child wrote (stdout and stderr merged), when forwarding.
    void output(const QByteArray& bytes);
    void finished(bool ok, bool stopped);

private:
    void startNext();
    void stepEnded(int exit_code, QProcess::ExitStatus status);
    void finish(bool ok);

    QProcess* process_ = nullptr;
    // The running step's argument vector and folder as bytes, made before
    // the fork: the child only reads them.
    std::vector<std::string> child_args_;
    std::vector<char*> child_argv_;
    std::string child_folder_;
    QString folder_;
    std::vector<RunStep> steps_;
    size_t next_ = 0;
    int last_exit_code_ = -1;
    bool busy_ = false, stopped_ = false, forward_ = false;
};

}  // namespace q9dev
