// The message table, reporting with its effect on the exit status, and the
// pieces a diagnostic is written in.
#include "messages.h"

#include <cstdarg>
#include <cstdio>

#include "message_options.h"
#include "message_text.h"
#include "q9cpp_msgtable.h"

namespace q9pp {

namespace {

static_assert(sizeof kMsgTable / sizeof kMsgTable[0] == static_cast<size_t>(Msg::Internal) + 1);

// The word a warning's text starts with, in English and in Japanese ("警告: "
// in CP932); the GNU form says "warning:" instead.
constexpr std::string_view kWarningWord = "Warning: ";
constexpr std::string_view kWarningWordJapanese = "\x8C\x78\x8D\x90: ";
// The same for a note ("注意: ").
constexpr std::string_view kNoteWord = "note: ";
constexpr std::string_view kNoteWordJapanese = "\x92\x8D\x88\xD3: ";

// The buffer a message text is formatted in: a longer text is cut.
constexpr size_t kMessageBuffer = kMessagePieceMax + 1;

std::string format_text(const char* fmt, va_list ap, bool& cut)
{
    char buf[kMessageBuffer];
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    cut = n >= static_cast<int>(sizeof buf);
    if (n < 0) return {};
    return std::string(buf, cut ? sizeof buf - 1 : static_cast<size_t>(n));
}

const MsgEntry& entry(Msg m)
{
    return kMsgTable[static_cast<int>(m)];
}

// The place an error is reported at when no source is open: the outermost
// entry as it stood when its file ended, unless it never read a line.
const Source* error_place(const State& st)
{
    if (st.nsources > 0) return &st.sources[st.nsources - 1];
    if (st.sources[0].line != 0) return &st.sources[0];
    return nullptr;
}

void report_at_source(State& st, Msg m, const Source* s, const char* arg)
{
    if (s) report(st, m, &s->name, s->line, arg);
    else report(st, m, nullptr, 0, arg);
}

// Counts an error that has been reported; the last one allowed ends the run.
void count_error(State& st)
{
    if (++st.errors < kMaxErrors) return;
    report_at_source(st, Msg::TooManyErrors, error_place(st), "");
    throw Stop{1};
}

}  // namespace

const char* msg_text(const State& st, Msg m)
{
    return st.language ? entry(m).ja : entry(m).en;
}

void report(State& st, Msg m, const std::string* file, int line, ...)
{
    const MsgEntry& e = entry(m);
    if (e.severity == Severity::Warning && st.no_warnings) return;
    Diagnostic d;
    d.severity = e.severity;
    d.id = m;
    if (file) {
        d.located = true;
        d.file = *file;
        d.line = line;
    }
    va_list ap;
    va_start(ap, line);
    bool cut = false;
    d.text = format_text(msg_text(st, m), ap, cut);
    va_end(ap);
    // The record holds no line end; a cut text has lost its own already.
    if (e.line_end_in_text && !cut && !d.text.empty() && d.text.back() == '\n') d.text.pop_back();
    if (e.severity == Severity::Error) st.status = 1;
    else if (e.severity == Severity::Warning && st.status != 1) st.status = 2;
    if (st.sink) st.sink(d);
}

void report_warning(State& st, Msg m, const char* arg)
{
    const Source* s = st.nsources > 0 ? &st.sources[st.nsources - 1] : nullptr;
    if (s) report(st, m, &s->name, s->line, arg);
    else report(st, m, nullptr, 0, arg);
}

void report_error(State& st, Msg m, const char* arg)
{
    report_at_source(st, m, error_place(st), arg);
    count_error(st);
}

void report_error_in_line(State& st, Msg m, const char* arg)
{
    if (st.last_kind == '\n' && st.nsources > 0) {
        const Source& s = st.sources[st.nsources - 1];
        report_error_at(st, m, arg, s.name, lines_before(s.line, 1));
    } else {
        report_error(st, m, arg);
    }
}

void report_error_at(State& st, Msg m, const char* arg, const std::string& file, int line)
{
    report(st, m, &file, line, arg);
    count_error(st);
}

void report_fatal(State& st, Msg m, const char* arg)
{
    report_error(st, m, arg);
    throw Stop{1};
}

void report_fatal_at(State& st, Msg m, const char* arg, const std::string& file, int line)
{
    report_error_at(st, m, arg, file, line);
    throw Stop{1};
}

void internal_error(State& st, const char* name)
{
    const Source* s = st.nsources > 0 ? &st.sources[st.nsources - 1] : nullptr;
    if (s) report(st, Msg::Internal, &s->name, s->line, name);
    else report(st, Msg::Internal, nullptr, 0, name);
    throw Stop{1};
}

std::vector<std::string> message_pieces(const Diagnostic& d)
{
    std::vector<std::string> pieces;
    if (d.located) {
        // A UTF-8 name is written in CP932, the charset of the text.
        std::string place = q9::message_file_name(d.file) + " " + std::to_string(d.line) + ": ";
        if (place.size() > kMessagePieceMax) place.resize(kMessagePieceMax);
        pieces.push_back(std::move(place));
    }
    if (entry(d.id).line_end_in_text) {
        std::string text = d.text + "\n";
        if (text.size() > kMessagePieceMax) text.resize(kMessagePieceMax);
        pieces.push_back(std::move(text));
    } else {
        pieces.push_back(d.text);
        pieces.push_back("\n");
    }
    return pieces;
}

std::string gnu_message_line(const Diagnostic& d)
{
    if (entry(d.id).line_end_in_text) {
        std::string line;
        for (const std::string& piece : message_pieces(d)) line += piece;
        return line;
    }
    std::string_view text = d.text;
    const char* kind = "error";
    if (d.severity == Severity::Warning) {
        kind = "warning";
        // The kind says it already.
        for (std::string_view word : {kWarningWord, kWarningWordJapanese})
            if (text.substr(0, word.size()) == word) text.remove_prefix(word.size());
    } else if (d.severity == Severity::Note) {
        kind = "note";
        for (std::string_view word : {kNoteWord, kNoteWordJapanese})
            if (text.substr(0, word.size()) == word) text.remove_prefix(word.size());
    }
    const std::string file = d.located ? q9::message_file_name(d.file) : std::string();
    std::string line = q9::gnu_message_line(file.substr(0, kMessagePieceMax), d.located ? d.line : 0, kind, text,
                                            d.located ? "<stdin>" : "q9cpp");
    if (line.size() > kMessagePieceMax) {
        line.resize(kMessagePieceMax);
        line.back() = '\n';
    }
    return line;
}

std::string messages_text(const std::vector<Diagnostic>& diagnostics)
{
    std::string text;
    for (const Diagnostic& d : diagnostics)
        for (const std::string& piece : message_pieces(d)) text += piece;
    return text;
}

}  // namespace q9pp
