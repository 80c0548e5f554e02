// Runs the kit's programs one after the other as child processes, without
// blocking the event loop: the build steps (preprocess, compile, bind, and the
// listing) and the run of a package with q9run. Which step comes next and
// which files go after it is BuildRun's rule (build_plan.h); this starts the
// children (ChildLaunch: names as the file system's bytes, given to the
// child exactly, and child_environment(): CP932 messages in the tools' own
// form, whatever q9dev's locale). Stop ends the running child.
#pragma once
#include <QObject>
#include <QProcess>
#include <optional>
#include <string>
#include <vector>

#include "build_plan.h"
#include "child_launch.h"

namespace q9dev {

class ProcessRunner : public QObject {
    Q_OBJECT
public:
    explicit ProcessRunner(QObject* parent = nullptr);
    ~ProcessRunner() override;

    bool busy() const { return busy_; }
    // The exit code of the last child that ended (-1: not started or killed).
    int lastExitCode() const { return last_exit_code_; }

    // Runs the plan's steps in its folder; stops at the first failing step
    // that counts. finished(true) when every counting step exited with 0.
    void start(BuildPlan plan, bool forward_output);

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
    ChildLaunch launch_;
    std::optional<BuildRun> run_;
    int last_exit_code_ = -1;
    bool busy_ = false, stopped_ = false, forward_ = false;
};

}  // namespace q9dev
