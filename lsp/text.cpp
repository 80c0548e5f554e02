// Lines of a document and the conversion of columns between encodings.
#include "text.h"

#include <algorithm>

#include "cp932.h"

namespace q9ls {

const char* encoding_name(PositionEncoding e)
{
    switch (e) {
    case PositionEncoding::utf8: return "utf-8";
    case PositionEncoding::utf32: return "utf-32";
    case PositionEncoding::utf16: break;
    }
    return "utf-16";
}

// out is written only for a known name; a caller's preset default survives a false.
bool parse_encoding(std::string_view name, PositionEncoding& out)
{
    if (name == "utf-16") out = PositionEncoding::utf16;
    else if (name == "utf-8") out = PositionEncoding::utf8;
    else if (name == "utf-32") out = PositionEncoding::utf32;
    else return false;
    return true;
}

// A byte that starts no whole sequence counts as a character of its own, so the column loops move
// past malformed text byte by byte.
size_t utf8_length(std::string_view s, size_t i)
{
    // A sequence of the right form counts as one character, even where its
    // value is overlong or a surrogate: columns still step over it whole.
    const q9::cp932::Utf8Char c = q9::cp932::utf8_at(s, i);
    return c.whole_form() ? c.length : 1;
}

int units_of(unsigned char lead, PositionEncoding enc)
{
    // Called with the first byte of a sequence utf8_length accepted.
    const size_t n = q9::cp932::utf8_form_length(lead);
    switch (enc) {
    case PositionEncoding::utf8: return static_cast<int>(n);
    case PositionEncoding::utf32: return 1;
    case PositionEncoding::utf16: break;
    }
    // A four-byte form lies beyond U+FFFF and takes a surrogate pair in UTF-16, hence two units;
    // shorter forms take one.
    return n == 4 ? 2 : 1;
}

bool is_utf8(std::string_view bytes)
{
    // Every byte beyond ASCII belongs to a sequence of the right form.
    for (size_t i = 0; i < bytes.size();) {
        const q9::cp932::Utf8Char c = q9::cp932::utf8_at(bytes, i);
        if (!c.whole_form()) return false;
        i += c.length;
    }
    return true;
}

bool is_ascii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string file_text_utf8(std::string_view bytes)
{
    if (is_ascii(bytes) || is_utf8(bytes)) return std::string(bytes);
    return q9::cp932::to_utf8(bytes);
}

// starts_ always begins with 0, so even an empty text has one line. "a\nb\n" gives 0, 2, 4: three
// lines, the last one empty.
void Text::reindex()
{
    starts_.clear();
    starts_.push_back(0);
    for (size_t i = 0; i < text_.size(); ++i)
        if (text_[i] == '\n') starts_.push_back(i + 1);
}

void Text::assign(std::string s)
{
    text_ = std::move(s);
    reindex();
}

void Text::replace(size_t from, size_t to, std::string_view with)
{
    from = std::min(from, text_.size());
    // An end before the start is raised to the start, which turns the call into a plain insertion.
    to = std::clamp(to, from, text_.size());
    text_.replace(from, to - from, with);
    reindex();
}

size_t Text::line_start(int n) const
{
    if (n < 0) return 0;
    if (n >= line_count()) return text_.size();
    return starts_[static_cast<size_t>(n)];
}

std::string_view Text::line(int n) const
{
    if (n < 0 || n >= line_count()) return {};
    size_t b = starts_[static_cast<size_t>(n)];
    size_t e = n + 1 < line_count() ? starts_[static_cast<size_t>(n) + 1] - 1 : text_.size();
    // The '\r' is cut only when a '\n' follows it; a lone '\r' remains part of the line.
    if (e > b && text_[e - 1] == '\r' && e < text_.size() && text_[e] == '\n') --e;
    return std::string_view(text_).substr(b, e - b);
}

size_t Text::offset(Place p) const
{
    if (p.line < 0) return 0;
    if (p.line >= line_count()) return text_.size();
    return line_start(p.line) + static_cast<size_t>(std::clamp(p.col, 0, static_cast<int>(line(p.line).size())));
}

Place Text::place(size_t off) const
{
    off = std::min(off, text_.size());
    auto it = std::upper_bound(starts_.begin(), starts_.end(), off);
    int ln = static_cast<int>(it - starts_.begin()) - 1;
    int col = static_cast<int>(off - starts_[static_cast<size_t>(ln)]);
    // An offset within the line's ending is pulled back to the end of its visible text.
    return {ln, std::min(col, static_cast<int>(line(ln).size()))};
}

// For a line that begins with a four-byte character, UTF-16 column 2 gives byte 4, while column 1
// falls inside the pair and gives byte 0. A column past the end gives the line's length.
int Text::byte_col(int ln, int client_col, PositionEncoding enc) const
{
    std::string_view s = line(ln);
    size_t i = 0;
    int units = 0;
    while (i < s.size() && units < client_col) {
        size_t n = utf8_length(s, i);
        int u = n == 1 ? 1 : units_of(static_cast<unsigned char>(s[i]), enc);
        if (units + u > client_col) break;  // inside a character: its start
        units += u;
        i += n;
    }
    return static_cast<int>(i);
}

// A byte column inside a character counts that character whole: for a three-byte one, columns 1 to
// 3 all give 1 in UTF-16 and 3 in UTF-8.
int Text::client_col(int ln, int bcol, PositionEncoding enc) const
{
    std::string_view s = line(ln);
    size_t end = std::min(static_cast<size_t>(std::max(bcol, 0)), s.size());
    int units = 0;
    for (size_t i = 0; i < end;) {
        size_t n = utf8_length(s, i);
        units += n == 1 ? 1 : units_of(static_cast<unsigned char>(s[i]), enc);
        i += n;
    }
    return units;
}

}  // namespace q9ls
