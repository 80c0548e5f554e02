// The debug server's thread, its launch in the window, and the engine's
// events shown there.
#include "debug_link.h"

#include <QMetaObject>

#include "host_window.h"
#include "qt_port.h"

namespace q9hostwin {

DebugLink::DebugLink(HostWindow& window, DebugLinkOptions options, QObject* parent)
    : QObject(parent), window_(window), options_(options)
{
}

DebugLink::~DebugLink()
{
    if (thread_.joinable()) thread_.join();
    window_.forgetDebugger();
}

void DebugLink::serve(FILE* in, FILE* out)
{
    thread_ = std::thread([this, in, out] {
        q9debug::serve_dap(in, out, host());
        finished_ = true;
        Q_EMIT serverEnded();
    });
}

q9debug::DapHost DebugLink::host()
{
    q9debug::DapHost h;
    h.launch = [this](q9debug::LaunchOptions& o, q9debug::Engine& engine, std::string&) { return launch(o, engine); };
    h.observe = [this](const q9debug::EngineEvent& e) { observe(e); };
    h.closing = [this] {
        std::lock_guard lock(mu_);
        running_ = nullptr;
    };
    return h;
}

// On the server's thread: the window opens the package (on its own thread,
// which this one waits for) and the engine is given the session's body.
bool DebugLink::launch(q9debug::LaunchOptions& o, q9debug::Engine& engine)
{
    if (options_.step_limit) o.step_limit = *options_.step_limit;
    o.frozen_clock = o.frozen_clock || options_.frozen_clock;
    // The person at the window gives the answers.
    o.answers.clear();
    RunSession* session = nullptr;
    QMetaObject::invokeMethod(
        &window_, [&] { session = window_.startDebugRun(o.program, [this] { endRun(); }); },
        Qt::BlockingQueuedConnection);
    o.driver.body = [this, session, &engine](q9host::Machine& m) { return body(*session, engine, m); };
    o.driver.machine_options = [session](q9host::RunOptions& opt) { session->machine_options(opt); };
    o.driver.wake = [session] { session->stop(); };
    return true;
}

// On the engine's thread. While the body waits for the user's event the
// engine may set breakpoints at once.
q9host::RunResult DebugLink::body(RunSession& session, q9debug::Engine& engine, q9host::Machine& m)
{
    {
        std::lock_guard lock(mu_);
        running_ = &engine;
    }
    q9host::RunResult r = session.drive(m, [&engine](bool waiting) { engine.set_waiting(waiting); });
    {
        std::lock_guard lock(mu_);
        running_ = nullptr;
    }
    body_done_ = true;
    return r;
}

void DebugLink::endRun()
{
    std::lock_guard lock(mu_);
    if (running_) running_->end_run();
}

// Under the engine's lock: only queued calls to the window.
void DebugLink::observe(const q9debug::EngineEvent& e)
{
    switch (e.kind) {
    case q9debug::EngineEvent::stopped:
    case q9debug::EngineEvent::continued: {
        const bool stopped = e.kind == q9debug::EngineEvent::stopped;
        QMetaObject::invokeMethod(&window_, [this, stopped] { window_.showDebugStop(stopped); }, Qt::QueuedConnection);
        break;
    }
    case q9debug::EngineEvent::output:
        // The macro's output and the service trace in the window's log as
        // in a run without the debugger; the engine's line for a run-time
        // error after the body is the window's own message already.
        if (body_done_) break;
        if (e.category == "stdout") window_.port()->output(e.text);
        else if (e.category == "stderr") window_.port()->trace(e.text);
        break;
    case q9debug::EngineEvent::exited: break;
    }
}

}  // namespace q9hostwin
