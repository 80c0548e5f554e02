// q9host --dap: the DAP server of q9run --dap (host/debug/dap.h) on a
// thread of its own while the Qt thread runs the window. Its launch opens
// the package in the window and gives the debug engine the session's body
// (main, then the user's events) to run on the engine's thread; stops show
// in the window, which stays live while the events wait; the window's Stop
// and closing end the run. When the client disconnects (or its input
// ends) the server ends, and serverEnded tells the program to quit.
#pragma once
#include <QObject>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "dap.h"

namespace q9hostwin {

class HostWindow;
class RunSession;

// What q9host's own command line adds to every launch.
struct DebugLinkOptions {
    std::optional<uint64_t> step_limit;  // -s: over the launch's stepLimit
    bool frozen_clock = false;
};

class DebugLink : public QObject {
    Q_OBJECT
public:
    DebugLink(HostWindow& window, DebugLinkOptions options, QObject* parent = nullptr);
    ~DebugLink() override;  // waits for the server's thread: its input must have ended
    DebugLink(const DebugLink&) = delete;
    DebugLink& operator=(const DebugLink&) = delete;

    // Starts serving requests from `in`, answers and events to `out`.
    void serve(FILE* in, FILE* out);
    bool finished() const { return finished_.load(); }

Q_SIGNALS:
    void serverEnded();

private:
    q9debug::DapHost host();
    bool launch(q9debug::LaunchOptions& o, q9debug::Engine& engine);
    void observe(const q9debug::EngineEvent& e);
    q9host::RunResult body(RunSession& session, q9debug::Engine& engine, q9host::Machine& m);
    void endRun();  // the window's Stop: on the Qt thread, never blocks

    HostWindow& window_;
    DebugLinkOptions options_;
    std::thread thread_;
    std::mutex mu_;
    q9debug::Engine* running_ = nullptr;  // while the session's body runs
    std::atomic<bool> body_done_{false};
    std::atomic<bool> finished_{false};
};

}  // namespace q9hostwin
