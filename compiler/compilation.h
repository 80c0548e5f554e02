// One compilation: every module's state is reset at its start, so a process
// (tests, fuzzer) may run any number of compilations one after the other.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace q9 { class ToolMsgSender; }

namespace q9cc {

struct CompileOptions {
    bool listing = false;            // -d
    std::string object_name;         // -o; empty: no object file on disk
    std::string source_path;         // the input file; empty: standard input
    bool object_to_memory = false;   // put the object file bytes into the result
    q9::ToolMsgSender* sender = nullptr;  // hands each diagnostic line to q9dev
    bool echo_stdout = false;        // print the output on stdout instead of keeping it
};

struct CompileResult {
    int status = 0;                   // 0, 1 (F), -1 (S), 2
    std::string output;               // everything written to standard output (not echoed)
    std::string diagnostics;          // the diagnostic lines alone, in order
    std::vector<uint8_t> object;      // with object_to_memory and status 0 or 1
    bool object_written = false;      // an object file (disk or memory) was produced
};

// Compiles `source` (the bytes of a preprocessed source).
CompileResult compile(std::string_view source, const CompileOptions& opts);

// The -d flag of the running compilation.
bool listing_flag();
// 0 at file level, 1 inside a function body.
int function_depth();

}  // namespace q9cc

namespace q9cc {
// Reports S2001 for an input file that cannot be opened, or S1002 (name
// none) for one that cannot be read, or S1005 for one past the input limit;
// returns the exit status.
int report_input_error(const char* name, q9::ToolMsgSender* sender, bool too_large = false);

// The largest source q9cc reads: a device that never ends (/dev/zero) would
// otherwise fill the memory.
inline constexpr size_t kMaxSourceSize = size_t(64) << 20;
}  // namespace q9cc
