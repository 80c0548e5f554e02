// The messages of a run as records: what the library hands out, and the
// pieces in which the program writes one to standard error and the tool
// message channel.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "q9cpp_ids.h"

namespace q9pp {

// From the message table (q9cpp.msg): an error sets exit status 1, a warning
// 2 unless an error did (and -w drops it), a note leaves the status alone.
enum class Severity : uint8_t { Note, Warning, Error };

struct Diagnostic {
    Severity severity = Severity::Error;
    Msg id = Msg::Internal;
    bool located = false;  // file and line name the place (file is "" for standard input)
    std::string file;
    int line = 0;
    std::string text;      // in the run's language (CP932), without its line end

    bool operator==(const Diagnostic&) const = default;
};

// Receives each diagnostic as the run reports it.
using DiagnosticSink = std::function<void(const Diagnostic&)>;

// The pieces the program writes for one diagnostic, in order: "file line: "
// when located, the text, and the line end (its own piece unless the
// message's text carries it). Each piece is at most kMessagePieceMax bytes.
std::vector<std::string> message_pieces(const Diagnostic& d);
constexpr size_t kMessagePieceMax = 1023;

// All pieces of all diagnostics: what the program writes to standard error.
std::string messages_text(const std::vector<Diagnostic>& diagnostics);

// The GNU form of a diagnostic (--diagnostics-format=gnu), one whole line:
// "file:line: error: text", "warning:" (the text without its own "Warning:"),
// "note:"; "q9cpp: error: text" when it names no place. The texts outside the
// catalogue (the banner, the option notices, the trace, an internal error)
// keep their own form.
std::string gnu_message_line(const Diagnostic& d);

}  // namespace q9pp
