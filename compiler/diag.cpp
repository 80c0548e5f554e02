// Diagnostics and the compiler's standard output. Every diagnostic becomes a
// record of the result; its printed line goes to the standard output along
// with the listing, which the caller either takes as it is written (q9cc
// prints it, so a stopped run still shows every line before the stop) or
// finds collected in the result.
#include "diag.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "message_options.h"
#include "message_text.h"
#include "state.h"

namespace q9cc {

namespace {

// The compilation stops at the 100th error, as a C compiler does at its
// error limit: past that the messages only bury the first one.
constexpr int kMaxErrors = 100;

}  // namespace

bool error_flag(const Compilation& c) { return c.diag.errors > 0; }

void out_write(Compilation& c, const char* data, size_t n)
{
    // Output handed on is not kept as well: a listing of a large source
    // would only pile up in memory.
    if (c.opts.write_output)
        c.opts.write_output(std::string_view(data, n));
    else
        c.result.output.append(data, n);
}

std::string format_diagnostic(const Diagnostic& d)
{
    // The file name holds at most 255 bytes, the line 1023; a UTF-8 name is
    // written in CP932, the charset of the message text.
    char line[1024];
    const std::string file = q9::message_file_name(d.file);
    int len = std::snprintf(line, sizeof line, "%.255s %d: %s\n", file.c_str(), d.line, d.text.c_str());
    if (len < 0) len = 0;
    if (static_cast<size_t>(len) >= sizeof line) {
        len = sizeof line - 1;
        line[len - 1] = '\n';
    }
    return std::string(line, static_cast<size_t>(len));
}

std::string format_diagnostic(const Diagnostic& d, q9::DiagnosticsFormat format)
{
    if (format == q9::DiagnosticsFormat::q9) return format_diagnostic(d);
    const std::string file = q9::message_file_name(d.file);
    std::string line = q9::gnu_message_line(std::string_view(file).substr(0, 255), d.line,
                                            d.severity == Severity::warning ? "warning" : "error", d.text, "q9cc");
    if (line.size() > 1023) {
        line.resize(1023);
        line.back() = '\n';
    }
    return line;
}

std::string diagnostic_lines(const CompileResult& r)
{
    std::string out;
    for (const Diagnostic& d : r.diagnostics) out += format_diagnostic(d);
    return out;
}

void report(Compilation& c, Msg m, ...)
{
    const MessageInfo& info = message_info(m);
    // The text holds at most 511 bytes.
    char text[512];
    va_list ap;
    va_start(ap, m);
    int n = std::vsnprintf(text, sizeof text, c.opts.english ? info.format_en : info.format, ap);
    va_end(ap);
    if (n < 0) text[0] = '\0';

    Diagnostic& d = c.result.diagnostics.emplace_back();
    d.severity = info.severity;
    d.code = info.code;
    d.file = current_file_name(c);
    d.line = current_line(c);
    d.text = text;
    std::string line = format_diagnostic(d, c.opts.format);
    out_write(c, line.data(), line.size());
    if (c.opts.on_diagnostic) c.opts.on_diagnostic(d);

    switch (info.severity) {
    case Severity::stop:
        throw CompileStop{-1};
    case Severity::error:
        if (++c.diag.errors == kMaxErrors) {
            report(c, Msg::fr_F2099);
            throw CompileStop{1};
        }
        break;
    case Severity::warning:
        break;
    }
}

}  // namespace q9cc
