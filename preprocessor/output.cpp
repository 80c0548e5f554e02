#include "output.h"

#include <cstdio>

#include "atomic_output.h"
#include "messages.h"
#include "descriptors.h"

namespace q9pp {

namespace {

void write_out(State& st, int fd, const char* p, size_t n)
{
    // Standard output goes through stdio, which shows the text as UTF-8 on
    // a UTF-8 terminal; files and pipes get the bytes as they are.
    if (fd == 1) {
        if (std::fwrite(p, 1, n, stdout) != n || std::fflush(stdout) != 0) st.out_error = true;
        return;
    }
    if (!q9::write_all(fd, p, n)) st.out_error = true;
}

char last_written(State& st)
{
    return st.out.empty() ? st.flushed_last : st.out.back();
}

}  // namespace

void flush_output(State& st)
{
    if (st.out_fd < 0 || st.out.empty()) return;
    if (!st.out_error) write_out(st, st.out_fd, st.out.data(), st.out.size());
    st.out_flushed += st.out.size();
    st.flushed_last = st.out.back();
    st.out.clear();
}

void put_string(State& st, const char* s)
{
    for (; *s; ++s) put_char(st, static_cast<unsigned char>(*s));
    flush_point(st);
}

void flush_point(State& st)
{
    if (st.out.size() >= kOutFlushAt) {
        if (st.out_flushed + st.out.size() > st.limits.max_output_bytes) output_runaway(st);
        flush_output(st);
    }
}

void output_runaway(State& st)
{
    // Nothing of the runaway text is written any more, and the -o file goes.
    st.out.clear();
    st.out_error = true;
    report_fatal(st, Msg::OutputTooLarge);
}

void line_sync(State& st)
{
    if (st.nsources == 0) return;
    const Source& s = st.sources[st.nsources - 1];
    int line = s.line;
    if (st.out_line == line) return;
    if (st.out_line < 0 || st.out_line > line) {
        st.out_line = line;
        if (st.no_line_lines) return;
        // A #line line must stand at the start of an output line, or the
        // compiler would take it for text: an included file whose last line
        // has no newline, or blanks before a directive, would leave it inside
        // a line.
        if (last_written(st) != '\n') st.out.push_back('\n');
        st.out += "#line " + std::to_string(line) + " \"" + s.name + "\"\n";
        return;
    }
    while (st.out_line < line) put_char(st, '\n');
}

void finish_output_file(State& st)
{
    if (!st.out_file) return;  // no -o in this run
    // A runaway output is no preprocessed source: nothing of it is left.
    if (st.input_failed || st.out_error) st.out_file->discard();
    else if (!st.out_file->commit()) st.out_error = true;
    st.out_file = nullptr;
    st.out_fd = -1;
}

void close_output(State& st)
{
    flush_output(st);
    finish_output_file(st);
    if (st.out_error) report_fatal(st, Msg::CantWrite);
}

}  // namespace q9pp
