#include "output.h"

#include <cstdio>

#include "atomic_output.h"
#include "messages.h"
#include "platform.h"

namespace q9pp {

namespace {

void write_out(int fd, const char* p, size_t n)
{
    // Standard output goes through stdio, which shows the text as UTF-8 on
    // a UTF-8 terminal; files and pipes get the bytes as they are.
    if (fd == 1) {
        if (std::fwrite(p, 1, n, stdout) != n || std::fflush(stdout) != 0) g->out_error = true;
        return;
    }
    if (!q9::write_all(fd, p, n)) g->out_error = true;
}

char last_written()
{
    return g->out.empty() ? g->flushed_last : g->out.back();
}

}  // namespace

void flush_output()
{
    if (g->out_fd < 0 || g->out.empty()) return;
    if (!g->out_error) write_out(g->out_fd, g->out.data(), g->out.size());
    g->out_flushed += g->out.size();
    g->flushed_last = g->out.back();
    g->out.clear();
}

void put_string(const char* s)
{
    for (; *s; ++s) put_char(static_cast<unsigned char>(*s));
    if (g->out.size() >= kOutFlushAt) {
        if (g->out_flushed + g->out.size() > g->limits.max_output_bytes) output_runaway();
        flush_output();
    }
}

void output_runaway()
{
    // Nothing of the runaway text is written any more, and the -o file goes.
    g->out.clear();
    g->out_error = true;
    report_fatal(Msg::OutputTooLarge);
}

void line_sync()
{
    if (g->nsources == 0) return;
    const Source& s = g->sources[g->nsources - 1];
    int line = s.line;
    if (g->out_line == line) return;
    if (g->out_line < 0 || g->out_line > line) {
        g->out_line = line;
        if (g->no_line_lines) return;
        // A #line line must stand at the start of an output line, or the
        // compiler would take it for text: an included file whose last line
        // has no newline, or blanks before a directive, would leave it inside
        // a line.
        if (last_written() != '\n') g->out.push_back('\n');
        g->out += "#line " + std::to_string(line) + " \"" + s.name + "\"\n";
        return;
    }
    while (g->out_line < line) put_char('\n');
}

void finish_output_file()
{
    if (!g->out_file) return;  // no -o in this run
    // A runaway output is no preprocessed source: nothing of it is left.
    if (g->input_failed || g->out_error) g->out_file->discard();
    else if (!g->out_file->commit()) g->out_error = true;
    g->out_file = nullptr;
    g->out_fd = -1;
}

void close_output()
{
    flush_output();
    finish_output_file();
    if (g->out_error) report_fatal(Msg::CantWrite);
}

}  // namespace q9pp
