// The host window: the dialog bar across the top, the sheet, the log pane
// (the host-service trace and the macro's output), the layer list and the
// status line; Stop and Restart. It drives one RunSession at a time through
// its QtPort and answers the macro's questions with real message boxes and
// clicks on the sheet.
#pragma once
#include <QMainWindow>
#include <functional>
#include <memory>

#include "run_session.h"

class QAction;
class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace q9hostwin {

class BarWidget;
class QtPort;
class SheetWidget;

struct WindowOptions {
    SessionOptions session;
    QString record_path;  // empty: no record
};

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(WindowOptions options, QWidget* parent = nullptr);
    ~HostWindow() override;

    // Loads the package and starts the run; false (with the message shown
    // in the log) when the package cannot be read.
    bool startRun();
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
    void onSnapshot(std::shared_ptr<const Snapshot> s);
    void onPhase(SessionPhase p);
    void onEnded(const SessionEnd& end);
    void onMessage(const QString& text, const QString& caption, int type);
    void onPointAsked(const QString& prompt);
    void appendLog(const QString& text);
    void updateLayers();
    void writeRecord();

    WindowOptions options_;
    QtPort* port_ = nullptr;
    std::unique_ptr<RunSession> session_;
    SheetWidget* sheet_ = nullptr;
    BarWidget* bar_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QListWidget* layers_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* coords_ = nullptr;
    QLabel* phase_ = nullptr;
    QAction* stop_ = nullptr;
    QString trace_, output_;
    SessionEnd last_end_;
    bool ended_ = true;
    bool picking_ = false;
    std::shared_ptr<const Snapshot> snap_;
};

}  // namespace q9hostwin
