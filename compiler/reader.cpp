// The source reader hands the lexer stored lines: a run of plain lines at a
// time, any other line alone. The line number counts a line from the moment
// the scanner looks at its first byte, so it is always that of the text being
// scanned: at a hand-over for the first line, through the lexer's newlines
// for the lines after a newline.
#include "reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "diag.h"
#include "cp932.h"
#include "state.h"

namespace q9cc {
namespace {

constexpr size_t kPhysicalMax = 257;   // bytes of one physical line, newline included
constexpr int kLogicalMax = 512;

// One physical line as a text-mode fgets of 257 bytes would return it: a CR
// before LF is dropped, the line stops after its newline or at 257 bytes, and
// a zero byte ends the text (the rest of that physical line is lost).
size_t read_physical(ReaderState& r, char* out)
{
    std::string_view s = r.source;
    size_t n = 0;
    while (n < kPhysicalMax && r.pos < s.size()) {
        // Copy up to the next newline or carriage return in one piece.
        size_t room = std::min(kPhysicalMax - n, s.size() - r.pos);
        const char* from = s.data() + r.pos;
        const char* stop = static_cast<const char*>(std::memchr(from, '\n', room));
        const char* cr = static_cast<const char*>(std::memchr(from, '\r', stop ? stop - from : room));
        if (cr) stop = cr;
        size_t take = stop ? static_cast<size_t>(stop - from) + 1 : room;
        std::memcpy(out + n, from, take);
        n += take;
        r.pos += take;
        if (!stop) break;
        char last = out[n - 1];
        if (last == '\n') break;
        // A carriage return directly before a line feed is dropped.
        if (r.pos < s.size() && s[r.pos] == '\n') --n;
    }
    return strnlen(out, n);
}

// Every lead byte followed by 0x5C becomes the escape text \xNN\x5C, so the
// pair can neither escape the next character nor continue the line.
size_t rewrite(const char* in, size_t n, char* out)
{
    if (n >= 5 && std::memcmp(in, "#line", 5) == 0) {
        std::memcpy(out, in, n);
        return n;
    }
    size_t first = 0;
    while (first < n && static_cast<unsigned char>(in[first]) < 0x81) ++first;
    std::memcpy(out, in, first);
    size_t o = first;
    const std::string_view line(in, n);
    for (size_t i = first; i < n; ++i) {
        if (q9::cp932::char_length(line, i) == 2) {
            if (in[i + 1] == '\\') {
                o += static_cast<size_t>(
                    std::snprintf(out + o, 9, "\\x%02X\\x5C", static_cast<unsigned char>(in[i])));
            } else {
                out[o++] = in[i];
                out[o++] = in[i + 1];
            }
            ++i;
            continue;
        }
        out[o++] = in[i];
    }
    return o;
}

// Bytes that a line can hold without any of the work of read_physical and
// rewrite: everything but the newline, CR, the zero byte and bytes from 0x81.
constexpr auto kPlainByte = [] {
    struct Table { bool plain[256]; } t{};
    for (int c = 1; c < 0x81; ++c) t.plain[c] = c != '\n' && c != '\r';
    return t;
}();

// The length of the next physical line, newline included, when it is a plain
// one: it ends in a newline within the physical limit and holds only plain
// bytes, so it is stored as it stands. 0 for any other line.
size_t plain_line_length(const ReaderState& r)
{
    const char* p = r.source.data() + r.pos;
    size_t room = std::min(kPhysicalMax, r.source.size() - r.pos);
    size_t i = 0;
    while (i < room && kPlainByte.plain[static_cast<unsigned char>(p[i])]) ++i;
    return i < room && p[i] == '\n' ? i + 1 : 0;
}

// Counts a stored line of len bytes into the logical line (a line ending in a
// backslash continues it) and returns the bytes handed to the lexer.
size_t count_logical(Compilation& c, const char* stored, size_t len)
{
    ReaderState& r = c.reader;
    if (len >= 2 && stored[len - 2] == '\\') {
        len -= 2;
        r.logical += static_cast<int>(len);
        if (r.logical > kLogicalMax) report(c, Msg::fr_S1004);
    } else {
        r.logical += static_cast<int>(len) - 1;
        if (r.logical > kLogicalMax) report(c, Msg::fr_S1004);
        r.logical = 0;
    }
    if (!r.after_newline) ++r.line;
    return len;
}

// Plain lines after the first of a delivery go along with it, up to the
// room the lexer offers, as long as none continues into the next: the
// lexer's count of their newlines numbers them.
size_t append_plain_lines(ReaderState& r, size_t len, size_t max)
{
    for (;;) {
        size_t n = plain_line_length(r);
        const char* line = r.source.data() + r.pos;
        if (n == 0 || len + n > max || (n >= 2 && line[n - 2] == '\\')) return len;
        r.pos += n;
        len += n;
    }
}

size_t deliver(ReaderState& r, char* buf, const char* text, size_t len)
{
    std::memcpy(buf, text, len);
    r.after_newline = len > 0 && text[len - 1] == '\n';
    return len;
}

}  // namespace


size_t reader_fill(Compilation& c, char* buf, size_t max)
{
    ReaderState& r = c.reader;
    if (r.at_end) return 0;
    if (size_t n = plain_line_length(r)) {
        const char* line = r.source.data() + r.pos;
        r.pos += n;
        size_t len = std::min(count_logical(c, line, n), max);
        if (len == n) len = append_plain_lines(r, len, max);
        return deliver(r, buf, line, len);
    }
    char raw[kPhysicalMax + 1];
    size_t n = read_physical(r, raw);
    while (n == 0) {
        if (r.pos >= r.source.size()) {
            r.at_end = true;
            // No line follows the last newline, but the lexer will still
            // count it.
            if (r.after_newline) --r.line;
            return 0;
        }
        // A line cut to nothing by a zero byte in its first column delivers
        // nothing; an empty delivery would read as the end of input.
        ++r.line;
        n = read_physical(r, raw);
    }
    if (n == kPhysicalMax && raw[n - 1] != '\n') report(c, Msg::fr_S1003);

    char stored[kPhysicalMax * 4 + 8];
    size_t len = count_logical(c, stored, rewrite(raw, n, stored));
    // The lexer's buffer always holds far more than one stored line.
    if (len > max) len = max;
    return deliver(r, buf, stored, len);
}

void reader_set_line(Compilation& c, int line) { c.reader.line = line; }

void reader_newlines(Compilation& c, int n) { c.reader.line += n; }

void reader_set_file(Compilation& c, const char* quoted, size_t n)
{
    ReaderState& r = c.reader;
    // Keep the text between the quotes; a name beyond the field is cut.
    size_t inner = n >= 2 ? n - 2 : 0;
    if (inner > sizeof r.file - 3) inner = sizeof r.file - 3;
    std::memcpy(r.file, quoted + 1, inner);
    r.file[inner] = '\0';
}

const char* current_file_name(const Compilation& c) { return c.reader.file; }
int current_line(const Compilation& c) { return c.reader.line; }

}  // namespace q9cc
