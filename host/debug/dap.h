// The Debug Adapter Protocol over a pair of streams (q9run --dap: standard
// input and output): requests in, responses and events out, each a JSON
// message behind a Content-Length header, driving one debug engine.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

#include "engine.h"

namespace q9debug {

// Limits of what a client may send.
inline constexpr size_t kMaxDapMessage = 16u << 20;  // bytes of one message's body
inline constexpr size_t kMaxDapHeader = 4096;        // bytes of one header line

// What a program that runs the macro its own way (q9host: in its window)
// adds to the session; each part may be empty (q9run).
struct DapHost {
    // At launch, on the server's thread, before the program is loaded: sets
    // the options' driver (and may change others); false refuses the
    // launch with the message. The engine lives until the server returns.
    std::function<bool(LaunchOptions& options, Engine& engine, std::string& error)> launch;
    // Each event of the engine, once the client has been told (on the
    // engine's thread, under its lock: it must not call the engine).
    std::function<void(const EngineEvent&)> observe;
    // The session is over (disconnect, or the end of the input), before the
    // engine ends the run.
    std::function<void()> closing;
};

// Serves one debug session from `in` to `out` until the client disconnects
// or `in` ends. Returns the exit status for q9run (0).
int serve_dap(FILE* in, FILE* out, DapHost host = {});

}  // namespace q9debug
