#include "source.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "atomic_output.h"
#include "charset.h"
#include "make_deps.h"
#include "message_text.h"
#include "messages.h"
#include "output.h"
#include "reader.h"

namespace q9pp {

namespace {

// Keeps the reading position of the innermost source in the fast pointers.
void enter_top(State& st)
{
    if (st.nsources == 0) {
        st.in_p = st.in_end = nullptr;
        return;
    }
    Source& s = st.sources[st.nsources - 1];
    auto* base = reinterpret_cast<const unsigned char*>(s.data.data());
    st.in_p = base + s.pos;
    st.in_end = base + s.data.size();
}

void leave_top(State& st)
{
    if (st.nsources == 0) return;
    Source& s = st.sources[st.nsources - 1];
    s.pos = static_cast<size_t>(st.in_p - reinterpret_cast<const unsigned char*>(s.data.data()));
}

// The innermost source has ended: close it and go back to the one below.
void pop_source(State& st)
{
    Source& s = st.sources[st.nsources - 1];
    if (s.read_error) {
        st.input_failed = true;
        report_fatal(st, Msg::CantWrite);
    }
    std::string().swap(s.data);
    s.pos = 0;
    st.out_line = -2;
    --st.nsources;
    enter_top(st);
}

}  // namespace

bool load_file(State& st, const std::string& path, std::string& data, bool& read_error, bool regular_only)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regular_only ? O_NONBLOCK : 0));
    if (fd < 0) return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) || (regular_only && !S_ISREG(info.st_mode))) {
        ::close(fd);
        return false;
    }
    // Reading the file the -o output replaces would make the output out of
    // itself: the run stops with the output's open message.
    if (st.out_file && st.out_file->replaces(q9::file_identity(fd))) {
        ::close(fd);
        st.input_failed = true;
        report_fatal(st, Msg::CantOpen, q9::message_file_name(st.out_file_name).c_str());
    }
    data.clear();
    if (S_ISREG(info.st_mode) && info.st_size > 0) data.reserve(static_cast<size_t>(info.st_size));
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
            st.input_failed = true;
            report_fatal(st, Msg::InputTooLarge, q9::message_file_name(path).c_str());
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

void push_source(State& st, const std::string& name, std::string&& data, bool read_error)
{
    std::string entry = fit_name(name);
    prepare_source_text(st, entry, data);
    leave_top(st);
    Source& s = st.sources[st.nsources++];
    s.data = std::move(data);
    s.pos = 0;
    s.name = std::move(entry);
    s.line = 1;
    s.read_error = read_error;
    s.zero_reported = false;
    enter_top(st);
    st.out_line = -1;
    line_sync(st);
}

void open_top_source(State& st, const std::string& name)
{
    std::string data;
    bool read_error = false;
    // The name goes into the output's #line lines, which a newline would
    // break in two: such a file is not opened.
    if (name.find('\n') != std::string::npos || !load_file(st, name, data, read_error)) {
        st.input_failed = true;
        report_error(st, Msg::CantOpen, q9::message_file_name(name).c_str());
        return;
    }
    note_dependency(st, name);
    push_source(st, entry_name(st, name), std::move(data), read_error);
}

void open_stdin_source(State& st, std::string&& data, bool read_error)
{
    push_source(st, "", std::move(data), read_error);
}

const std::string& current_name(State& st)
{
    return st.sources[st.nsources > 0 ? st.nsources - 1 : 0].name;
}

int current_line(State& st)
{
    return st.sources[st.nsources > 0 ? st.nsources - 1 : 0].line;
}

int raw_char_slow(State& st)
{
    bool returned = false;
    for (;;) {
        if (st.nsources == 0) return 0;
        if (st.in_p >= st.in_end) {
            pop_source(st);
            returned = true;
            continue;
        }
        int c = *st.in_p++;
        if (c == kMarker) continue;
        // A CR directly before LF belongs to a Windows line end.
        if (c == '\r' && st.in_p < st.in_end && *st.in_p == '\n') continue;
        Source& s = st.sources[st.nsources - 1];
        if (c == 0) {
            // The readers take 0 for the end of all input; a zero byte
            // inside a file is read as a blank instead, so nothing after it
            // is lost, and said once per file.
            c = ' ';
            if (!s.zero_reported) {
                s.zero_reported = true;
                report_error(st, Msg::ZeroByte);
            }
        }
        // Back in the including file: its numbering is written again before
        // any of its text. When the byte ends a token of the included file,
        // that token is written first, so the #line line waits for the next one.
        if (returned) {
            if (st.mid_token) st.sync_pending = true;
            else line_sync(st);
        }
        if (c == '\n') s.line = next_line(s.line);
        return c;
    }
}

}  // namespace q9pp
