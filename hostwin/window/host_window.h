// The host window: the dialog bar across the top, the sheet, the log pane
// (the host-service trace and the macro's output), the layer list and the
// status line; Stop and Restart. It drives one RunSession at a time through
// its QtPort and answers the macro's questions with real message boxes and
// clicks on the sheet. Under a debugger (q9host --dap) the debugger's
// engine drives the session instead of its worker (startDebugRun).
#pragma once
#include <QMainWindow>
#include <cstdio>
#include <functional>
#include <memory>

#include "run_session.h"

class QAction;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QScrollArea;

namespace q9hostwin {

class BarWidget;
class QtPort;
class SheetWidget;

struct WindowOptions {
    SessionOptions session;
    QString record_path;  // empty: no record
    // q9host's own streams (none in tests, nor under a debugger, whose
    // protocol standard output is): the macro's standard output goes to
    // echo_output too, and a run-time error's line to error_output, as
    // q9run writes them, for q9dev's output pane.
    FILE* echo_output = nullptr;
    FILE* error_output = nullptr;
};

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(WindowOptions options, QWidget* parent = nullptr);
    ~HostWindow() override;

    // Loads the package and starts the run; false (with the message shown
    // in the log) when the package cannot be read.
    bool startRun();
    // A run the debugger drives (RunSession::drive on its thread) of this
    // package: shows the window; returns the session, which lives until
    // the window does. Stop also calls debug_stop, which must not block;
    // Restart is off.
    RunSession* startDebugRun(const std::string& package, std::function<void()> debug_stop);
    // The debugger holds the run at a stop (true), or lets it go on.
    void showDebugStop(bool stopped);
    // The debugger is gone: Stop no longer calls it.
    void forgetDebugger() { debug_stop_ = nullptr; }
    bool debugging() const { return debugging_; }
    void stopRun();
    void restartRun();
    // The run has ended (or none was started).
    bool runEnded() const;
    // Closes the bar as the user would (the @close event) while the macro listens.
    void closeBar();

    // The parts, for tests and the bench.
    SheetWidget* sheet() const { return sheet_; }
    BarWidget* bar() const { return bar_; }
    QPlainTextEdit* log() const { return log_; }
    QString traceText() const { return trace_; }
    QString outputText() const { return output_; }
    QString statusText() const;
    QString phaseText() const;
    QtPort* port() const { return port_; }
    RunSession* session() const { return session_.get(); }
    const SessionEnd* lastEnd() const { return ended_ ? &last_end_ : nullptr; }

    // Message boxes go through this, so tests can answer them; the default
    // runs a QMessageBox. Gets (text, caption, type), returns the button.
    std::function<int(const QString&, const QString&, int)> run_message_box;

Q_SIGNALS:
    void sessionEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void connectPort();
    // What every run begins with, from the window's or the debugger's start.
    void beginRun();
    // The answer to the macro's question for a point, when one is asked.
    void answerPick(q9model::Pick pick);
    bool listening() const;  // the macro takes events now
    void postClose();        // the bar's closing, as the macro's next event
    void onSnapshot(std::shared_ptr<const Snapshot> s);
    void onPhase(SessionPhase p);
    void onEnded(const SessionEnd& end);
    void onMessage(const QString& text, const QString& caption, int type);
    void onPointAsked(const QString& prompt);
    void appendLog(const QString& text);
    void updateLayers(const Scene& scene);
    void writeRecord();

    WindowOptions options_;
    QtPort* port_ = nullptr;
    std::unique_ptr<RunSession> session_;
    SheetWidget* sheet_ = nullptr;
    BarWidget* bar_ = nullptr;
    QScrollArea* bar_scroll_ = nullptr;  // the bar, shown when the macro has made one
    QPlainTextEdit* log_ = nullptr;
    QListWidget* layers_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* coords_ = nullptr;
    QLabel* phase_ = nullptr;
    QAction* stop_ = nullptr;
    QAction* restart_ = nullptr;
    bool debugging_ = false;
    bool debug_stopped_ = false;
    std::function<void()> debug_stop_;
    QString trace_, output_;
    SessionEnd last_end_;
    bool ended_ = true;
    bool picking_ = false;
};

}  // namespace q9hostwin
