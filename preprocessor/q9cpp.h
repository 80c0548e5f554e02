// q9cpp as a library: one call preprocesses like one run of the program.
#pragma once
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostic.h"

namespace q9pp {

// No macro source needs this much preprocessed text; a run that gets there
// is a runaway expansion and stops instead of filling the disk.
constexpr size_t kMaxOutputBytes = size_t(64) << 20;
// Macro expansions that one use of a macro in the source may cause, the
// expansions inside its expansion included. Honest macros need a handful; a
// chain that doubles at each level (#define m1 m0 m0 ...) needs 2^depth and
// stops here long before its output reaches kMaxOutputBytes.
constexpr long kMaxExpansionsPerUse = 1L << 20;

// The limits that end a runaway run. The program always has these; the
// fuzz target lowers them so that a runaway input ends in milliseconds and
// any slow input is a finding (the messages still name the defaults).
struct RunLimits {
    size_t max_output_bytes = kMaxOutputBytes;
    long max_expansions_per_use = kMaxExpansionsPerUse;
};

// How a run ended. No exception leaves preprocess() or run_program():
// every end is one of these.
enum class RunOutcome {
    ok,              // status 0
    warnings,        // status 2: warnings, no errors
    errors,          // status 1: errors; the run went on to its end
    stopped,         // status 1: a fatal message (or the error limit) stopped the run
    no_memory,       // status 1: memory ran out ("out of memory")
    internal_error,  // status 1: anything else went wrong ("cpp error (...)"), also a sink that threw
};

struct RunResult {
    std::string output;                   // the preprocessed source, unless -o named a file
    std::vector<Diagnostic> diagnostics;  // in the order reported
    RunOutcome outcome = RunOutcome::ok;
    int status = 0;                       // the exit status: 0, 1 (errors) or 2 (warnings only)

    // What the program writes to standard error.
    std::string messages() const { return messages_text(diagnostics); }
};

// Runs the preprocessor in memory. `args` are the arguments after the program
// name; `input` stands for standard input when no file name is given.
// `start_time` fixes __DATE__ and __TIME__ (default: now); `on_diagnostic`,
// when given, also sees each diagnostic as it is reported.
RunResult preprocess(const std::vector<std::string>& args, std::string_view input = {},
                     const std::tm* start_time = nullptr, const RunLimits& limits = {},
                     const DiagnosticSink& on_diagnostic = {}) noexcept;

// One run of the program on the real standard streams (standard input when
// no file is named, standard output unless -o names a file); each diagnostic
// goes to `sink` as it is reported. Returns the exit status.
int run_program(const std::vector<std::string>& args, const DiagnosticSink& sink) noexcept;

// Whether the argument after `arg` is arg's value: -o, -MF, -MT and -MQ
// written alone. Whoever passes over the leading options (to find where
// they end) skips that value as the parser takes it.
bool option_takes_next(std::string_view arg);

}  // namespace q9pp
