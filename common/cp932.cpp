// CP932 characters and their conversion, over the generated table.
#include "cp932.h"

namespace q9 {

// Converts between CP932 bytes, code points and UTF-8. Decoding indexes two tables directly, one
// for single bytes and one for pairs; encoding is a binary search in a third, which must be sorted
// by code point. The stream converter keeps a lead byte from one piece to the next, so finish()
// has to follow the last piece, as to_utf8() does. Reading UTF-8 goes through utf8_at(), whose
// length tells is_utf8() and from_utf8() how far to step.
extern const uint16_t kCp932Single[256];
extern const uint16_t kCp932Double[60 * 189];
extern const uint16_t kCp932FromUnicode[][2];
extern const int kCp932FromUnicodeCount;

namespace cp932 {

namespace {

constexpr uint16_t kNone = 0xFFFF;  // the table's mark for no character

uint16_t pair_code(unsigned char lead, unsigned char trail)
{
    // A row has 189 columns, for the trail values 0x40 to 0xFC; any other value would land in a
    // neighbouring row or outside the table.
    if (trail < 0x40 || trail > 0xFC) return kNone;
    // Leads 0x81-0x9F are rows 0 to 30 and 0xE0-0xFC rows 31 to 59, so the caller must pass a lead
    // byte. The pair 0xE0 0x40 is entry 31 * 189 + 0 = 5859.
    int row = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
    return kCp932Double[row * 189 + (trail - 0x40)];
}

}  // namespace

std::optional<char32_t> decode(unsigned char byte)
{
    if (is_lead(byte) || kCp932Single[byte] == kNone) return std::nullopt;
    return kCp932Single[byte];
}

std::optional<char32_t> decode(unsigned char lead, unsigned char trail)
{
    if (!is_lead(lead)) return std::nullopt;
    uint16_t cp = pair_code(lead, trail);
    if (cp == kNone) return std::nullopt;
    return cp;
}

std::optional<uint16_t> encode(char32_t cp)
{
    if (cp < 0x80) return static_cast<uint16_t>(cp);
    int lo = 0, hi = kCp932FromUnicodeCount;
    // Finds the first entry not below cp. When all are below it, lo ends at the count, which the
    // check after the loop tests before reading the table.
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (kCp932FromUnicode[mid][0] < cp) lo = mid + 1;
        else hi = mid;
    }
    if (lo < kCp932FromUnicodeCount && kCp932FromUnicode[lo][0] == cp) return kCp932FromUnicode[lo][1];
    return std::nullopt;
}

bool append_cp932(std::string& out, char32_t cp)
{
    const std::optional<uint16_t> code = encode(cp);
    if (!code) return false;
    // The lead byte goes out first: 0x82A0 is written as 0x82 0xA0.
    if (*code > 0xFF) out += static_cast<char>(*code >> 8);
    out += static_cast<char>(*code & 0xFF);
    return true;
}

Utf8Char utf8_at(std::string_view s, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const size_t n = utf8_form_length(byte(i));
    if (n == 1) return {byte(i), 1, Utf8Fault::none};
    if (n == 0) return {0, 1, Utf8Fault::not_lead};
    // The shifted mask keeps the lead byte's value bits, 0x0F for a three-byte form. 0xE3 0x81
    // 0x82 gives 0x3, then 0xC1, then 0x3042.
    char32_t cp = byte(i) & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if (i + k >= s.size()) return {0, k, Utf8Fault::truncated};
        const unsigned char t = byte(i + k);
        // The length k leaves the offending byte out, so a caller that steps on by it reads that
        // byte again as a possible start.
        if ((t & 0xC0) != 0x80) return {0, k, Utf8Fault::bad_continuation};
        cp = cp << 6 | (t & 0x3F);
    }
    static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};  // by length
    // The value is judged only once the whole form is read, so these faults carry the full length.
    // 0xC0 0xAF spells 0x2F, below the 0x80 a two-byte form must reach.
    if (cp < kLeast[n]) return {cp, n, Utf8Fault::overlong};
    if (cp > 0x10FFFF) return {cp, n, Utf8Fault::too_large};
    if (cp >= 0xD800 && cp <= 0xDFFF) return {cp, n, Utf8Fault::surrogate};
    return {cp, n, Utf8Fault::none};
}

void append_utf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Cp932ToUtf8::convert(std::string_view piece)
{
    std::string out;
    out.reserve(piece.size() + piece.size() / 2);
    for (unsigned char c : piece) {
        if (pending_ >= 0) {
            uint16_t cp = pair_code(static_cast<unsigned char>(pending_), c);
            // Cleared before the pair is judged, because after a broken pair c goes through the
            // code below and may itself become the pending lead. 0x81 0x0A gives the replacement
            // and then the newline.
            pending_ = -1;
            if (cp != kNone) {
                append_utf8(out, cp);
                continue;
            }
            // A broken pair: the lead byte stands for nothing, and the byte
            // after it is read again on its own (it may be a newline).
            append_utf8(out, replacement_);
        }
        if (is_lead(c)) {
            pending_ = c;
            continue;
        }
        uint16_t cp = kCp932Single[c];
        append_utf8(out, cp == kNone ? replacement_ : cp);
    }
    return out;
}

std::string Cp932ToUtf8::finish()
{
    std::string out;
    // A lead byte still held has no partner coming; clearing it afterwards leaves the converter
    // ready for a new stream.
    if (pending_ >= 0) append_utf8(out, replacement_);
    pending_ = -1;
    return out;
}

std::string to_utf8(std::string_view cp932, char32_t replacement)
{
    Cp932ToUtf8 conv(replacement);
    std::string out = conv.convert(cp932);
    return out += conv.finish();
}

bool is_utf8(std::string_view utf8)
{
    for (size_t i = 0; i < utf8.size();) {
        const Utf8Char c = utf8_at(utf8, i);
        if (!c.ok()) return false;
        i += c.length;
    }
    return true;
}

std::optional<std::string> from_utf8(std::string_view utf8, char unmappable)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const Utf8Char c = utf8_at(utf8, i);
        // One fault gives up the whole text, including what was already converted.
        if (!c.ok()) return std::nullopt;
        i += c.length;
        // One unmappable for each character, not for each byte: a three-byte sequence CP932 lacks
        // adds a single byte, appended as given.
        if (!append_cp932(out, c.cp)) out += unmappable;
    }
    return out;
}

}  // namespace cp932
}  // namespace q9
