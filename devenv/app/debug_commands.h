// The debugger part of the main window: the Debug popup and toolbar, the
// breakpoints of the source (marks in the editor's gutter that follow its
// lines), the debug build, and the debug run: q9run --dap as a child process
// spoken to through DebugSession (devenv/debug), with the Variables, Call
// stack and Watch panes shown while it runs. Every rule is devenv/debug's
// (the session, the breakpoint list, when to build, what F5 does) or
// build_run's (the debug build's plan, the build lines).
#pragma once
#include <QObject>
#include <QProcess>
#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "breakpoint_list.h"
#include "debug_session.h"

class QAction;
class QDockWidget;
class QMainWindow;
class QMenu;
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
        QMenu* build_menu;       // the Debug popup goes at its end
        std::function<bool()> save;
        std::function<void()> run_plain;  // Run without debugging (BuildCommands::run)
    };
    DebugCommands(Parts parts, QObject* parent);
    ~DebugCommands() override;

    // A debug build or run goes on.
    bool active() const;
    bool stopped() const { return session_->state() == SessionState::stopped; }
    const DebugSession& session() const { return *session_; }
    const BreakpointList& breakpoints() const { return breakpoints_; }

    void f5();
    void start();
    void resume(Step how);
    void stop();
    // The caret's line when line is 0.
    void toggleBreakpoint(int line = 0);

    QAction* action(int id) const;
    QMenu* debugMenu() const { return menu_; }
    QToolBar* toolBar() const { return toolbar_; }
    VariablesPane* variablesPane() const { return variables_; }
    CallStackPane* callStackPane() const { return stack_; }
    WatchPane* watchPane() const { return watch_; }

Q_SIGNALS:
    // Each command of the Debug popup says its id; the window runs it.
    void commandTriggered(int id);
    // The session's state changed, a stop is read whole, the debug run ended.
    void stateChanged();
    void inspected();
    void ended();

private:
    void buildMenu();
    void launch();
    void onSession(const SessionEvent& e);
    void refreshActions();
    void showPanes(bool on);
    void breakpointsChanged();

    Parts parts_;
    ProcessRunner* build_runner_;
    QProcess* adapter_ = nullptr;
    std::unique_ptr<DebugSession> session_;
    BreakpointList breakpoints_;
    bool building_ = false;
    QString source_, package_;
    QMenu* menu_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    std::map<int, QAction*> actions_;
    VariablesPane* variables_;
    CallStackPane* stack_;
    WatchPane* watch_;
    QDockWidget* docks_[3] = {};
};

}  // namespace q9dev
