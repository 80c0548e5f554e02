// The Debug Adapter Protocol over a pair of streams (q9run --dap: standard
// input and output): requests in, responses and events out, each a JSON
// message behind a Content-Length header, driving one debug engine.
#pragma once
#include <cstdio>
#include <string>

namespace q9debug {

// Limits of what a client may send.
inline constexpr size_t kMaxDapMessage = 16u << 20;  // bytes of one message's body
inline constexpr size_t kMaxDapHeader = 4096;        // bytes of one header line

// Serves one debug session from `in` to `out` until the client disconnects
// or `in` ends. Returns the exit status for q9run (0).
int serve_dap(FILE* in, FILE* out);

}  // namespace q9debug
