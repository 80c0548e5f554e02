// The compile entry: one call compiles one preprocessed source. Each call
// works on a fresh compilation state of its own (state.h), so a process
// (tests, fuzzer) may run any number of compilations one after the other.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "message_options.h"

namespace q9cc {

// The letter a diagnostic's code starts with.
enum class Severity : char {
    warning = 'W',  // reported only
    error = 'F',    // the compilation goes on, but fails and writes no object file
    stop = 'S',     // the compilation stops here
};

// One diagnostic as reported: where the reader stood, and the message.
struct Diagnostic {
    Severity severity = Severity::error;
    std::string code;   // "F6006"
    std::string file;   // the file name of the last line-position line, or empty
    int line = 0;
    std::string text;   // the whole message, code first, as it is printed
};

// The line q9cc prints for a diagnostic (and hands to q9dev), newline
// included: "<file> <line>: <text>", at most 1023 bytes.
std::string format_diagnostic(const Diagnostic& d);
// The same in the format asked for; the GNU form is "<file>:<line>: error:
// <text>" ("warning:" for W), "<stdin>:<line>:" before the first line
// marker, "q9cc: error: <text>" for a diagnostic at line 0.
std::string format_diagnostic(const Diagnostic& d, q9::DiagnosticsFormat format);

struct CompileOptions {
    bool listing = false;            // -d
    std::string object_name;         // -o; empty: no object file on disk
    std::string source_path;         // the input file; empty: standard input
    bool object_to_memory = false;   // put the object file bytes into the result
    // -g: the debug file beside the object file (debug_file_name), and with
    // object_to_memory its text in the result as well.
    bool debug_info = false;
    // The English texts of the messages (--lang=en) instead of the Japanese.
    bool english = false;
    // The form of the diagnostics' lines on the output; on_diagnostic gets
    // the record, from which q9cc sends q9dev the own form whatever this is.
    q9::DiagnosticsFormat format = q9::DiagnosticsFormat::q9;
    // The compiler's standard output (the listing and every diagnostic's
    // line, in order) as it is written. Without it the text is collected in
    // CompileResult::output.
    std::function<void(std::string_view)> write_output;
    // Called with every diagnostic as it is reported, after its line went
    // to the output.
    std::function<void(const Diagnostic&)> on_diagnostic;
};

// How a compilation ended. No exception leaves compile() or
// compile_then_exit(): every end is one of these.
enum class CompileOutcome {
    ok,              // status 0: compiled (W diagnostics at most)
    failed,          // status 1: an F diagnostic; no object file
    stopped,         // status -1: an S diagnostic stopped the compilation
    no_resources,    // status 2: memory or the scanner's buffer was missing
    internal_error,  // status 2: anything else went wrong (also a callback that threw)
};

// The exit status q9cc gives for an outcome.
int exit_status(CompileOutcome outcome);

struct CompileResult {
    CompileOutcome outcome = CompileOutcome::ok;
    int status = 0;                   // exit_status(outcome): 0, 1 (F), -1 (S), 2
    std::string output;               // the standard output (without write_output)
    std::vector<Diagnostic> diagnostics;  // in order
    std::vector<uint8_t> object;      // with object_to_memory and status 0 or 1
    bool object_written = false;      // an object file (disk or memory) was produced
    std::string debug;                // the debug file's text, with debug_info and object_to_memory
};

// Compiles `source` (the bytes of a preprocessed source).
CompileResult compile(std::string_view source, const CompileOptions& opts) noexcept;

// As compile(), for a process that ends right after: the compilation's
// tables are left for the system to take back, which it does faster than
// their destructors would.
const CompileResult& compile_then_exit(std::string_view source, const CompileOptions& opts) noexcept;

// The lines of format_diagnostic for all of a result's diagnostics.
std::string diagnostic_lines(const CompileResult& r);

// The diagnostic for an input file that cannot be opened (S2001 with its
// name), cannot be read (S1002, name none), or is past the input limit
// (S1005). Each stops the compilation before it starts: exit status -1.
Diagnostic input_error(const char* name, bool too_large = false, bool english = false);

// The longest object file name (-o) q9cc creates. A longer one is refused
// with S2002, the create message: cut short, it would name another file.
inline constexpr size_t kMaxObjectName = 255;

// The largest source q9cc reads: a device that never ends (/dev/zero) would
// otherwise fill the memory.
inline constexpr size_t kMaxSourceSize = size_t(64) << 20;

}  // namespace q9cc
