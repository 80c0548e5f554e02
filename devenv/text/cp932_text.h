// CP932 (Shift-JIS with the vendor extensions) bytes to Unicode and back, for
// the editor and the output pane, so that every byte of a file survives being
// shown and saved again.
//
// Bytes that do not decode, and pairs whose character is normally written
// with other bytes (the duplicate NEC / IBM extension codes), are kept in the
// Supplementary Private Use Area-A:
//
//   U+F0000 + b                 a single byte b that is not a character of
//                               its own (0x80, 0xA0, 0xFD-0xFF, a lead byte
//                               without a valid trail byte)
//   U+F0000 + (lead << 8 | trail)   a valid pair whose character would be
//                               written back as another pair (for example
//                               0xED 0x40, whose character is written 0xFA 0x5C)
//
// So decode followed by encode gives back the very same bytes for any input.
// The user-defined area 0xF040-0xF9FC decodes to U+E000-U+E757 as usual.
// Characters that CP932 cannot hold are written as '?' and counted, so the
// caller can warn before it saves.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace q9dev {

inline constexpr char32_t kCp932RawPlane = 0xF0000;
inline constexpr char32_t kCp932RawLast = 0xFFFFF;

// Unicode text from CP932 bytes; never fails.
std::u32string cp932_decode(std::string_view bytes);

struct Cp932Encoded {
    std::string bytes;
    std::size_t unmappable = 0;  // characters written as '?'
};
Cp932Encoded cp932_encode(std::u32string_view text);

// The same for UTF-8 (std::string) and UTF-16 (std::u16string, as QString
// holds it). Malformed UTF-8 / lone surrogates count as unmappable.
std::string cp932_to_utf8(std::string_view bytes);
Cp932Encoded utf8_to_cp932(std::string_view utf8);
std::u16string cp932_to_utf16(std::string_view bytes);
Cp932Encoded utf16_to_cp932(std::u16string_view utf16);

// How many CP932 bytes the character takes when encoded (1 or 2).
int cp932_width(char32_t c);

// Unicode <-> UTF-8 / UTF-16 helpers used by the functions above.
std::string utf8_from(std::u32string_view text);
std::u32string utf32_from_utf8(std::string_view utf8, std::size_t* malformed = nullptr);
std::u16string utf16_from(std::u32string_view text);
std::u32string utf32_from_utf16(std::u16string_view utf16, std::size_t* malformed = nullptr);
// The character at utf16[i] (a surrogate pair taken whole, a lone surrogate
// as itself) and in len its length (1 or 2).
char32_t utf16_char_at(std::u16string_view utf16, std::size_t i, std::size_t& len);

}  // namespace q9dev
