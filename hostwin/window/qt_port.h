// The run's UiPort on the Qt side: each call of the worker becomes a queued
// call on the GUI thread, where it reaches the window through signals.
#pragma once
#include <QObject>
#include <QString>
#include <cstdio>
#include <memory>

#include "run_session.h"

namespace q9hostwin {

class QtPort : public QObject, public UiPort {
    Q_OBJECT
public:
    explicit QtPort(QObject* parent = nullptr) : QObject(parent) {}
    // The macro's standard output also goes to this stream, as it is
    // printed (set before a run starts; null: nowhere else).
    void set_echo(FILE* f) { echo_ = f; }

    void ask_message(const std::string& text, const std::string& caption, int32_t type) override;
    void ask_point(const std::string& prompt) override;
    void status_text(const std::string& text) override;
    void beep(int32_t type) override;
    void output(const std::string& text) override;
    void trace(const std::string& text) override;
    void snapshot(std::shared_ptr<const Snapshot> s) override;
    void phase(SessionPhase p) override;
    void ended(const SessionEnd& end) override;

Q_SIGNALS:
    void messageAsked(QString text, QString caption, int type);
    void pointAsked(QString prompt);
    void statusText(QString text);
    void beeped(int type);
    void printed(QString text);
    void traced(QString text);
    void snapshotReady(std::shared_ptr<const q9hostwin::Snapshot> s);
    void phaseChanged(q9hostwin::SessionPhase p);
    void runEnded(q9hostwin::SessionEnd end);

private:
    FILE* echo_ = nullptr;
};

}  // namespace q9hostwin
