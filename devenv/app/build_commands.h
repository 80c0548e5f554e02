// The build and run part of the main window: Build, Build with listing,
// Batch build, Run (without debugging: in the host window or on the
// console, as the setting says) and Stop, and the jumps from the output pane
// to the source, also to a finished run's run-time error. The steps and
// their order are build_run's (plan_build, plan_run, BuildRun, the message
// lines, run_error_line); this part starts them, shows their lines and moves
// the editor. It knows the document only through the session and a save call.
#pragma once
#include <QObject>
#include <QStringList>
#include <functional>

#include "build_plan.h"

namespace q9dev {

class DocumentSession;
class OutputPane;
class ProcessRunner;
class SourceEditor;
class StatusLine;

class BuildCommands : public QObject {
    Q_OBJECT
public:
    struct Parts {
        QString program_folder;  // the kit folder, with a trailing '/'
        DocumentSession* document;
        SourceEditor* editor;
        OutputPane* output;
        StatusLine* status;
        // Saves the document as the Save command does; false when it was not saved.
        std::function<bool()> save;
        // Where a run goes now: the host window or the console (the setting).
        std::function<RunIn()> run_in;
    };
    BuildCommands(Parts parts, QObject* parent);

    bool busy() const;
    // A macro runs (not a build): the window keeps taking input.
    bool runningProgram() const { return job_ == Job::run; }

    void build(bool listing);
    void batchBuild();
    void run();
    void stop();
    void jumpFromOutput(const QString& line);
    void stepMessage(int direction);

Q_SIGNALS:
    // A build or run started (true) or ended (false).
    void busyChanged(bool busy, bool running_program);
    // A build or run ended (for tests and the benchmark).
    void jobFinished(bool ok);

private:
    void batchBuildNext();
    void runBuildOf(const QString& source, bool listing, const QByteArray& start_line);
    void ended(bool ok, bool stopped);
    bool jumpToRunError();  // true when the output names one
    void setBusy(bool on);

    Parts parts_;
    ProcessRunner* runner_;
    enum class Job { none, build, batch, run_build, run } job_ = Job::none;
    bool error_seen_ = false;   // this run's output held a runner's line
    bool error_shown_ = false;  // and its run-time error was jumped to
    QStringList batch_queue_;
};

}  // namespace q9dev
