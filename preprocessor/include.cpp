// #include and the search for include files.
#include <string>

#include "directives.h"
#include "macros.h"
#include "messages.h"
#include "reader.h"
#include "source.h"

namespace q9pp {

namespace {

// Tries one candidate path. A path longer than the path buffer is never
// tried: cutting it would open some other file.
bool try_candidate(const std::string& path, std::string& data, bool& read_error)
{
    if (path.size() > kPathMax) return false;
    return load_file(path, data, read_error, true);
}

// Tries the directory of the current file (quoted names only), then the include directories in
// order, then the name as given. The first candidate that loads becomes the new source.
void open_include(const std::string& name, char kind)
{
    if (g->nsources >= kMaxSources) {
        report_error(Msg::IncludeNested);
        return;
    }
    std::string data;
    bool read_error = false;
    if (kind == '"') {
        const std::string& cur = current_name();
        size_t slash = cur.rfind('/');
        // With "sub/a.h" as the current file, "b.h" becomes "sub/b.h"; without a slash in the
        // current name, the name is used alone.
        std::string joined = (slash == std::string::npos ? std::string() : cur.substr(0, slash + 1)) + name;
        if (try_candidate(joined, data, read_error)) {
            push_source(joined, std::move(data), read_error);
            return;
        }
    }
    for (const std::string& dir : g->include_dirs) {
        std::string path = dir;
        if (!path.empty() && path.back() != '/') path += '/';
        path += name;
        if (try_candidate(path, data, read_error)) {
            push_source(name, std::move(data), read_error);
            return;
        }
    }
    if (try_candidate(name, data, read_error)) {
        push_source(name, std::move(data), read_error);
        return;
    }
    report_error(Msg::CantOpen, name.c_str());
}

}  // namespace

// The first token is read with expansion, so a macro can supply the name.
void do_include()
{
    int k = xtoken_nb();
    if (k == kString) {
        // An unclosed literal pushes its newline back, so the source still stands on the
        // directive's line and plain report_error names it correctly.
        if (!g->literal_closed || tok_len() < 2) {
            report_error(Msg::IncludeQuote);
            return;
        }
        open_include(std::string(tok_text() + 1, tok_len() - 2), '"');
        return;
    }
    if (k == '<') {
        std::string name;
        for (;;) {
            // Read as characters, not tokens, so blanks and macro names between the brackets stay
            // part of the file name.
            int c = strict_char();
            if (c == '>') break;
            // strict_char leaves last_kind alone, so report_error_in_line would not step back a
            // line here; the line is worked out by hand.
            if (c == '\n') {
                // The newline is gone; the message names the directive's line.
                report_error_at(Msg::IncludeAngle, "", current_name(), current_line() - 1);
                return;
            }
            name.push_back(static_cast<char>(c));
        }
        open_include(name, '<');
        return;
    }
    report_error_in_line(Msg::IncludeName);
}

}  // namespace q9pp
