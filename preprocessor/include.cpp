// #include and the search for include files.
#include <string>

#include "charset.h"
#include "directives.h"
#include "make_deps.h"
#include "message_text.h"
#include "macros.h"
#include "messages.h"
#include "reader.h"
#include "source.h"

namespace q9pp {

namespace {

// Tries one candidate path. A path longer than the path buffer is never
// tried: cutting it would open some other file. The kit's own folder, which
// lies wherever the kit was installed, is not held to that buffer.
bool try_candidate(State& st, const std::string& path, std::string& data, bool& read_error,
                   size_t path_max = kPathMax)
{
    if (path.size() > path_max) return false;
    if (!load_file(st, path, data, read_error, true)) return false;
    note_dependency(st, path);
    return true;
}

// `dir` joined with `name` by a slash, unless it is empty or ends in one.
std::string joined_path(const std::string& dir, const std::string& name)
{
    return dir.empty() || dir.back() == '/' ? dir + name : dir + '/' + name;
}

// The candidates are opened by their file-system names (UTF-8 for a UTF-8
// source); the entry keeps the name as the source text holds it.
void open_include(State& st, const std::string& name, char kind)
{
    if (st.nsources >= kMaxSources) {
        report_error(st, Msg::IncludeNested);
        return;
    }
    std::string data;
    bool read_error = false;
    const std::string fs_name = system_name(st, name);
    if (kind == '"') {
        const std::string& cur = current_name(st);
        size_t slash = cur.rfind('/');
        std::string joined = (slash == std::string::npos ? std::string() : cur.substr(0, slash + 1)) + name;
        if (try_candidate(st, system_name(st, joined), data, read_error)) {
            push_source(st, joined, std::move(data), read_error);
            return;
        }
    }
    for (const std::string& dir : st.include_dirs) {
        if (try_candidate(st, joined_path(dir, fs_name), data, read_error)) {
            push_source(st, name, std::move(data), read_error);
            return;
        }
    }
    // The kit's headers, as a compiler's system headers, after the -I folders.
    if (!st.kit_include.empty() &&
        try_candidate(st, joined_path(st.kit_include, fs_name), data, read_error, kMaxKitPath)) {
        push_source(st, name, std::move(data), read_error);
        return;
    }
    if (try_candidate(st, fs_name, data, read_error)) {
        push_source(st, name, std::move(data), read_error);
        return;
    }
    report_error(st, Msg::CantOpen, q9::message_file_name(name).c_str());
}

}  // namespace

void do_include(State& st)
{
    int k = xtoken_nb(st);
    if (k == kString) {
        if (!st.literal_closed || tok_len(st) < 2) {
            report_error(st, Msg::IncludeQuote);
            return;
        }
        open_include(st, std::string(tok_text(st) + 1, tok_len(st) - 2), '"');
        return;
    }
    if (k == '<') {
        std::string name;
        for (;;) {
            int c = strict_char(st);
            if (c == '>') break;
            if (c == '\n') {
                // The newline is gone; the message names the directive's line.
                report_error_at(st, Msg::IncludeAngle, "", current_name(st), current_line(st) - 1);
                return;
            }
            name.push_back(static_cast<char>(c));
        }
        open_include(st, name, '<');
        return;
    }
    report_error_in_line(st, Msg::IncludeName);
}

}  // namespace q9pp
