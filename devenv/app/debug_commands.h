// The debugger part of the main window: the debug toolbar and the state of
// the Debug popup's items (made by the menus from the command table), the
// breakpoints of the source (marks in the editor's gutter that follow its
// lines), the debug build, and the debug run: the adapter (q9host --dap with
// the macro in the host window, or q9run --dap on the console, as the
// setting says) as a child process spoken to through DebugSession
// (devenv/debug), with the Variables, Call stack and Watch panes shown while
// it runs. Every rule is devenv/debug's (the session, the breakpoint list,
// when to build), build_run's (the debug build's and the adapter's plans,
// the build lines) or the command table's (which item holds F5).
#pragma once
#include <QObject>
#include <QProcess>
#include <QString>
#include <functional>
#include <memory>

#include "breakpoint_list.h"
#include "build_plan.h"
#include "child_launch.h"
#include "debug_session.h"

class QAction;
class QDockWidget;
class QMainWindow;
class QToolBar;

namespace q9dev {

class CallStackPane;
class DocumentSession;
class OutputPane;
class ProcessRunner;
class SourceEditor;
class StatusLine;
class VariablesPane;
class WatchPane;

class DebugCommands : public QObject {
    Q_OBJECT
public:
    struct Parts {
        QString program_folder;  // the kit folder, with a trailing '/'
        DocumentSession* document;
        SourceEditor* editor;
        OutputPane* output;
        StatusLine* status;
        QMainWindow* window;     // holds the panes and the toolbar
        std::function<bool()> save;
        // The menus' action of a command (the Debug popup's items).
        std::function<QAction*(int id)> action;
        // Where the debug run goes now: the host window or the console.
        std::function<RunIn()> run_in;
    };
    DebugCommands(Parts parts, QObject* parent);
    ~DebugCommands() override;

    // A debug build or run goes on.
    bool active() const;
    bool stopped() const { return session_->state() == SessionState::stopped; }
    const DebugSession& session() const { return *session_; }
    const BreakpointList& breakpoints() const { return breakpoints_; }

    void start();
    void resume(Step how);
    void stop();
    // The caret's line when line is 0.
    void toggleBreakpoint(int line = 0);

    QToolBar* toolBar() const { return toolbar_; }
    VariablesPane* variablesPane() const { return variables_; }
    CallStackPane* callStackPane() const { return stack_; }
    WatchPane* watchPane() const { return watch_; }

Q_SIGNALS:
    // The session's state changed, a stop is read whole, the debug run ended.
    void stateChanged();
    void inspected();
    void ended();

private:
    void buildToolBar();
    void launch();
    void onSession(const SessionEvent& e);
    void refreshActions();
    void showPanes(bool on);
    void breakpointsChanged();
    // Marks the selected frame's line in the source shown; gives the frame's file.
    QString showStopLine();

    Parts parts_;
    ProcessRunner* build_runner_;
    QProcess* adapter_ = nullptr;
    ChildLaunch adapter_launch_;
    std::unique_ptr<DebugSession> session_;
    BreakpointList breakpoints_;
    bool building_ = false;
    QString source_, package_;
    QToolBar* toolbar_ = nullptr;
    VariablesPane* variables_;
    CallStackPane* stack_;
    WatchPane* watch_;
    QDockWidget* docks_[3] = {};
};

}  // namespace q9dev
