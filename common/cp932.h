// CP932 (Shift-JIS) characters: which bytes begin and end a two-byte
// character, the step over one character, and conversion to and from UTF-8
// through the table the build generates (tools/cp932gen.cpp).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace q9::cp932 {

// True for a byte that begins a two-byte character.
constexpr bool is_lead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// True for a byte that can end a two-byte character.
constexpr bool is_trail(unsigned char c)
{
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// The bytes of the character at s[i]: 2 for a lead byte with a byte after
// it (whatever that byte is), else 1.
constexpr std::size_t char_length(std::string_view s, std::size_t i)
{
    return is_lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// As char_length, but 2 only when the byte after the lead byte is a trail
// byte: a lead byte before anything else stands alone.
constexpr std::size_t pair_length(std::string_view s, std::size_t i)
{
    return is_lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() &&
                   is_trail(static_cast<unsigned char>(s[i + 1]))
               ? 2
               : 1;
}

// A set of lead bytes, for the tools whose -y option chooses which bytes
// begin a two-byte character.
using LeadTable = std::array<bool, 256>;

constexpr LeadTable make_lead_table(int first, int last, int first2, int last2)
{
    LeadTable t{};
    for (int c = 0; c < 256; ++c) t[c] = (c >= first && c <= last) || (c >= first2 && c <= last2);
    return t;
}

inline constexpr LeadTable kLeadCp932 = make_lead_table(0x81, 0x9F, 0xE0, 0xFC);  // is_lead's bytes
inline constexpr LeadTable kLeadWide = make_lead_table(0x81, 0xFC, 1, 0);         // 0x81-0xFC
inline constexpr LeadTable kLeadWider = make_lead_table(0x81, 0xFD, 1, 0);        // 0x81-0xFD
inline constexpr LeadTable kLeadNone = make_lead_table(1, 0, 1, 0);               // single bytes only

constexpr bool is_lead(const LeadTable& leads, unsigned char c)
{
    return leads[c];
}

// The character of one byte, or of a lead and a trail byte, as a code point;
// nullopt where CP932 has none (a lead byte alone, 0x80, 0xA0, 0xFD-0xFF).
std::optional<char32_t> decode(unsigned char byte);
std::optional<char32_t> decode(unsigned char lead, unsigned char trail);

// The bytes CP932 writes for a code point (lead << 8 | trail, or the one
// byte), nullopt for one it cannot hold.
std::optional<uint16_t> encode(char32_t cp);

// Appends the one or two bytes CP932 writes for a code point; false, with
// nothing appended, for one it cannot hold.
bool append_cp932(std::string& out, char32_t cp);

inline constexpr char32_t kUnicodeReplacement = 0xFFFD;

// CP932 to UTF-8 over a stream of pieces: a lead byte at the end of one
// piece is kept for the next. Bytes with no character become the
// replacement (U+FFFD unless another is given), one for each byte; the byte
// after a lead byte that makes no pair is read again on its own.
class Cp932ToUtf8 {
public:
    Cp932ToUtf8() = default;
    explicit Cp932ToUtf8(char32_t replacement) : replacement_(replacement) {}
    std::string convert(std::string_view piece);
    // What is left at the end of the stream (a lone lead byte: the replacement).
    std::string finish();

private:
    int pending_ = -1;
    char32_t replacement_ = kUnicodeReplacement;
};

// A whole text from CP932 to UTF-8, as Cp932ToUtf8 does it.
std::string to_utf8(std::string_view cp932, char32_t replacement = kUnicodeReplacement);

// UTF-8, one character at a time: the one reading of a sequence that every
// part of the kit uses, each deciding for itself what to do with a fault.
//
// The bytes a lead byte's form takes: 1 for 0xxxxxxx, 2 for 110xxxxx, 3 for
// 1110xxxx, 4 for 11110xxx; 0 for a byte that begins none (10xxxxxx, and
// 0xF8-0xFF). The form alone: 0xC0 and 0xF5 begin forms whose values are bad.
constexpr std::size_t utf8_form_length(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead < 0xC0 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 0;
}

enum class Utf8Fault {
    none,
    not_lead,          // a continuation byte or 0xF8-0xFF, where a character should begin
    truncated,         // the text ends inside the sequence
    bad_continuation,  // a byte inside the sequence is not 10xxxxxx
    overlong,          // more bytes than the value needs (0xC0 0xAF, 0xE0 0x80 0x80, ...)
    surrogate,         // U+D800 to U+DFFF, which UTF-8 may not carry
    too_large,         // beyond U+10FFFF (0xF4 0x90 and up, 0xF5-0xF7)
};

struct Utf8Char {
    // The code point; for overlong, surrogate and too_large the value the
    // bytes spell; 0 for the other faults.
    char32_t cp = 0;
    // The bytes read: the whole sequence, or for not_lead, truncated and
    // bad_continuation the lead byte and the continuation bytes before the
    // fault (at least 1).
    std::size_t length = 1;
    Utf8Fault fault = Utf8Fault::none;
    bool ok() const { return fault == Utf8Fault::none; }
    // The bytes have a sequence's form (a lead byte and all its continuation
    // bytes), whether or not the value they spell is allowed.
    bool whole_form() const
    {
        return fault == Utf8Fault::none || fault == Utf8Fault::overlong || fault == Utf8Fault::surrogate ||
               fault == Utf8Fault::too_large;
    }
};

// The character whose sequence begins at s[i] (i < s.size()). Only a
// sequence with no fault is well-formed UTF-8.
Utf8Char utf8_at(std::string_view s, std::size_t i);

// True when the text is well-formed UTF-8 (overlong forms and surrogates
// are not), read without making a copy.
bool is_utf8(std::string_view utf8);

// A UTF-8 text in CP932, each character CP932 lacks as `unmappable`;
// nullopt when the text is not well-formed UTF-8 (overlong forms and
// surrogates included).
std::optional<std::string> from_utf8(std::string_view utf8, char unmappable = '?');

// Appends the UTF-8 form of a code point (up to U+FFFF).
void append_utf8(std::string& out, char32_t cp);

}  // namespace q9::cp932
