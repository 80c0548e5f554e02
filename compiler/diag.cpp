// Diagnostics and the compiler's standard output. In-process compilations
// collect the output as text; the q9cc program prints it as it is written, so
// a stopped run still shows every line before the stop.
#include "diag.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "diag_state.h"
#include "front_msg.h"

namespace q9cc {

namespace {

// The compilation stops at the 100th error, as a C compiler does at its
// error limit: past that the messages only bury the first one.
constexpr int kMaxErrors = 100;

}  // namespace

DiagState g_diag;

void diag_reset(bool echo, q9::ToolMsgSender* sender)
{
    g_diag.error = false;
    g_diag.errors = 0;
    g_diag.output.clear();
    g_diag.diagnostics.clear();
    g_diag.echo = echo;
    g_diag.sender = sender;
}

bool error_flag() { return g_diag.error; }

void out_write(const char* data, size_t n)
{
    // Printed output is not kept as well: a listing of a large source would
    // only pile up in memory.
    if (g_diag.echo)
        std::fwrite(data, 1, n, stdout);
    else
        g_diag.output.append(data, n);
}

void out_printf(const char* fmt, ...)
{
    char buf[2048];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) return;
    if (static_cast<size_t>(n) >= sizeof buf) n = sizeof buf - 1;
    out_write(buf, static_cast<size_t>(n));
}

void report_diagnostic(const char* fmt, ...)
{
    // The text holds at most 511 bytes, the file name 255, the line 1023.
    char text[512];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    if (n < 0) text[0] = '\0';

    char line[1024];
    int len = std::snprintf(line, sizeof line, "%.255s %d: %s\n", current_file_name(),
                            current_line(), text);
    if (len < 0) len = 0;
    if (static_cast<size_t>(len) >= sizeof line) {
        len = sizeof line - 1;
        line[len - 1] = '\n';
    }
    out_write(line, static_cast<size_t>(len));
    g_diag.diagnostics.append(line, static_cast<size_t>(len));
    if (g_diag.echo) std::fflush(stdout);
    if (g_diag.sender) g_diag.sender->send(std::string_view(line, static_cast<size_t>(len)));

    if (text[0] == 'S') throw CompileStop{-1};
    if (text[0] == 'F') {
        g_diag.error = true;
        if (++g_diag.errors == kMaxErrors) {
            report_diagnostic(q9msg::fr_F2099);
            throw CompileStop{1};
        }
    }
}

}  // namespace q9cc
