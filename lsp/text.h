// A document's text as lines, and positions in it converted between byte
// columns (what the server works in) and the client's position encoding.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace q9ls {

// How the client counts a column: UTF-16 code units (the protocol's
// default), UTF-8 bytes or code points.
enum class PositionEncoding { utf16, utf8, utf32 };

// The protocol's name of an encoding ("utf-16") and back (false: unknown).
const char* encoding_name(PositionEncoding e);
bool parse_encoding(std::string_view name, PositionEncoding& out);

// A place in a text: 0-based line and byte column within the line.
struct Place {
    int line = 0;
    int col = 0;
    bool operator==(const Place&) const = default;
};

// A UTF-8 text with the byte offset of each line's start. A line ends at
// "\n"; a "\r" before it is not part of the line's content.
class Text {
public:
    Text() { reindex(); }
    explicit Text(std::string s) : text_(std::move(s)) { reindex(); }

    const std::string& str() const { return text_; }
    int line_count() const { return static_cast<int>(starts_.size()); }
    // The line's content without its line end ("" past the last line).
    std::string_view line(int n) const;
    size_t line_start(int n) const;
    // The byte offset of a place, clamped into the text.
    size_t offset(Place p) const;
    Place place(size_t offset) const;

    // Client column (in `enc` units) on a line <-> byte column; a column past
    // the line's end is the end, one inside a character its start.
    int byte_col(int line, int client_col, PositionEncoding enc) const;
    int client_col(int line, int byte_col, PositionEncoding enc) const;

    // Replaces the bytes [from, to) by `with`.
    void replace(size_t from, size_t to, std::string_view with);
    void assign(std::string s);

private:
    void reindex();
    std::string text_;
    std::vector<size_t> starts_;
};

// The units one code point takes in an encoding, from its UTF-8 lead byte.
int units_of(unsigned char lead, PositionEncoding enc);
// The length of the UTF-8 sequence at s[i] (1 for a byte that starts none).
size_t utf8_length(std::string_view s, size_t i);

// True when the bytes are well-formed UTF-8.
bool is_utf8(std::string_view bytes);
bool is_ascii(std::string_view bytes);

// A file's bytes as UTF-8: kept when they are UTF-8 already, else read as
// CP932 (what q9dev writes).
std::string file_text_utf8(std::string_view bytes);

}  // namespace q9ls
