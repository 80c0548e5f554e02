// Handing the worker's calls to the GUI thread.
#include "qt_port.h"

#include <QMetaObject>

#include "pane_text.h"

namespace q9hostwin {

namespace {
QString qs(const std::string& cp932) { return q9dev::cp932_qstring(cp932); }
}  // namespace

// Every call queues a lambda on this object's (the GUI) thread; one queued
// after the window is gone is dropped with the object.
void QtPort::ask_message(const std::string& t, const std::string& c, int32_t type)
{
    QMetaObject::invokeMethod(this, [this, t = qs(t), c = qs(c), type] { Q_EMIT messageAsked(t, c, type); },
                              Qt::QueuedConnection);
}
void QtPort::ask_point(const std::string& prompt)
{
    QMetaObject::invokeMethod(this, [this, p = qs(prompt)] { Q_EMIT pointAsked(p); }, Qt::QueuedConnection);
}
void QtPort::status_text(const std::string& t)
{
    QMetaObject::invokeMethod(this, [this, t = qs(t)] { Q_EMIT statusText(t); }, Qt::QueuedConnection);
}
void QtPort::beep(int32_t type)
{
    QMetaObject::invokeMethod(this, [this, type] { Q_EMIT beeped(type); }, Qt::QueuedConnection);
}
void QtPort::output(const std::string& t)
{
    // The bytes as the macro wrote them, a line at a time (its stream is
    // line-buffered), for a reader on a pipe such as q9dev's output pane.
    if (echo_) {
        std::fwrite(t.data(), 1, t.size(), echo_);
        std::fflush(echo_);
    }
    QMetaObject::invokeMethod(this, [this, t = qs(t)] { Q_EMIT printed(t); }, Qt::QueuedConnection);
}
void QtPort::trace(const std::string& t)
{
    QMetaObject::invokeMethod(this, [this, t = qs(t)] { Q_EMIT traced(t); }, Qt::QueuedConnection);
}
void QtPort::snapshot(std::shared_ptr<const Snapshot> s)
{
    QMetaObject::invokeMethod(this, [this, s = std::move(s)] { Q_EMIT snapshotReady(s); }, Qt::QueuedConnection);
}
void QtPort::phase(SessionPhase p)
{
    QMetaObject::invokeMethod(this, [this, p] { Q_EMIT phaseChanged(p); }, Qt::QueuedConnection);
}
void QtPort::ended(const SessionEnd& end)
{
    QMetaObject::invokeMethod(this, [this, end] { Q_EMIT runEnded(end); }, Qt::QueuedConnection);
}

}  // namespace q9hostwin
