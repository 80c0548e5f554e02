#include "source.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "atomic_output.h"
#include "messages.h"
#include "output.h"
#include "reader.h"

namespace q9pp {

namespace {

// Keeps the reading position of the innermost source in the fast pointers.
void enter_top()
{
    if (g->nsources == 0) {
        g->in_p = g->in_end = nullptr;
        return;
    }
    Source& s = g->sources[g->nsources - 1];
    auto* base = reinterpret_cast<const unsigned char*>(s.data.data());
    g->in_p = base + s.pos;
    g->in_end = base + s.data.size();
}

void leave_top()
{
    if (g->nsources == 0) return;
    Source& s = g->sources[g->nsources - 1];
    s.pos = static_cast<size_t>(g->in_p - reinterpret_cast<const unsigned char*>(s.data.data()));
}

// The innermost source has ended: close it and go back to the one below.
void pop_source()
{
    Source& s = g->sources[g->nsources - 1];
    if (s.read_error) {
        g->input_failed = true;
        report_fatal(Msg::CantWrite);
    }
    std::string().swap(s.data);
    s.pos = 0;
    g->out_line = -2;
    --g->nsources;
    enter_top();
}

}  // namespace

bool load_file(const std::string& path, std::string& data, bool& read_error, bool regular_only)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regular_only ? O_NONBLOCK : 0));
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || (regular_only && !S_ISREG(st.st_mode))) {
        ::close(fd);
        return false;
    }
    // Reading the file the -o output replaces would make the output out of
    // itself: the run stops with the output's open message.
    if (g->out_file && g->out_file->replaces(q9::file_identity(fd))) {
        ::close(fd);
        g->input_failed = true;
        report_fatal(Msg::CantOpen, g->out_file_name.c_str());
    }
    data.clear();
    if (S_ISREG(st.st_mode) && st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    read_error = false;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            read_error = true;
            break;
        }
        if (n == 0) break;
        // A device that never ends (/dev/zero) would fill the memory.
        if (data.size() + static_cast<size_t>(n) > kMaxInputSize) {
            ::close(fd);
            g->input_failed = true;
            report_fatal(Msg::InputTooLarge, path.c_str());
        }
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

std::string fit_name(std::string_view name)
{
    return std::string(name.substr(0, kNameMax));
}

void push_source(const std::string& name, std::string&& data, bool read_error)
{
    leave_top();
    Source& s = g->sources[g->nsources++];
    s.data = std::move(data);
    s.pos = 0;
    s.name = fit_name(name);
    s.line = 1;
    s.read_error = read_error;
    s.zero_reported = false;
    enter_top();
    g->out_line = -1;
    line_sync();
}

void open_top_source(const std::string& name)
{
    std::string data;
    bool read_error = false;
    if (!load_file(name, data, read_error)) {
        g->input_failed = true;
        report_error(Msg::CantOpen, name.c_str());
        return;
    }
    push_source(name, std::move(data), read_error);
}

void open_stdin_source(std::string&& data)
{
    push_source("", std::move(data), false);
}

const std::string& current_name()
{
    return g->sources[g->nsources > 0 ? g->nsources - 1 : 0].name;
}

int current_line()
{
    return g->sources[g->nsources > 0 ? g->nsources - 1 : 0].line;
}

int raw_char_slow()
{
    bool returned = false;
    for (;;) {
        if (g->nsources == 0) return 0;
        if (g->in_p >= g->in_end) {
            pop_source();
            returned = true;
            continue;
        }
        int c = *g->in_p++;
        if (c == kMarker) continue;
        // A CR directly before LF belongs to a Windows line end.
        if (c == '\r' && g->in_p < g->in_end && *g->in_p == '\n') continue;
        Source& s = g->sources[g->nsources - 1];
        if (c == 0) {
            // The readers take 0 for the end of all input; a zero byte
            // inside a file is read as a blank instead, so nothing after it
            // is lost, and said once per file.
            c = ' ';
            if (!s.zero_reported) {
                s.zero_reported = true;
                report_error(Msg::ZeroByte);
            }
        }
        // Back in the including file: its numbering is written again before
        // any of its text. When the byte ends a token of the included file,
        // that token is written first, so the #line line waits for the next one.
        if (returned) {
            if (g->mid_token) g->sync_pending = true;
            else line_sync();
        }
        if (c == '\n') s.line = next_line(s.line);
        return c;
    }
}

}  // namespace q9pp
