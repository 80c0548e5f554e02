// CP932 <-> Unicode through tables made once from the kit's CP932 module.
#include "cp932_text.h"

#include <array>
#include <optional>
#include <vector>

#include "cp932.h"

namespace q9dev {

namespace {

constexpr char32_t kNone = 0xFFFFFFFF;
constexpr char32_t kReplacement = 0xFFFD;

struct Tables {
    std::array<char32_t, 256> single{};        // kNone: not a character of its own
    std::vector<char32_t> pair;                 // index lead<<8|trail; kNone: invalid pair
    std::vector<uint16_t> bmp_out;              // the bytes CP932 writes for U+0000-U+FFFF; kNoCode: none
};

constexpr uint16_t kNoCode = 0xFFFF;  // never a CP932 code: 0xFF is no trail byte

// The kit's CP932 module decides what each byte and pair is and which bytes
// a character is written with; the tables only make that quick and mark the
// bytes it would not give back (written again as they came).
Tables make_tables()
{
    namespace cp932 = q9::cp932;
    Tables t;
    t.single.fill(kNone);
    t.pair.assign(0x10000, kNone);
    t.bmp_out.assign(0x10000, kNoCode);
    auto canonical = [](char32_t c) -> int {
        const std::optional<uint16_t> code = cp932::encode(c);
        return code ? *code : -1;
    };
    for (int b = 0; b < 256; ++b) {
        const std::optional<char32_t> c = cp932::decode(static_cast<unsigned char>(b));
        if (c && canonical(*c) == b) t.single[b] = *c;
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!cp932::is_lead(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::optional<char32_t> c =
                cp932::decode(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
            if (!c) continue;
            int code = lead << 8 | trail;
            t.pair[code] = canonical(*c) == code ? *c : kCp932RawPlane + code;
        }
    }
    for (char32_t c = 0; c < 0x10000; ++c)
        if (const std::optional<uint16_t> code = cp932::encode(c)) t.bmp_out[c] = *code;
    return t;
}

const Tables& tables()
{
    static const Tables t = make_tables();
    return t;
}

void put_code(std::string& out, int code)
{
    if (code > 0xFF) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
}

// The bytes for one character, or -1 when CP932 cannot hold it.
int code_of(const Tables& t, char32_t c)
{
    if (c >= kCp932RawPlane && c <= kCp932RawPlane + 0xFF) return static_cast<int>(c - kCp932RawPlane);
    if (c >= kCp932RawPlane + 0x8100 && c <= kCp932RawPlane + 0xFCFF) {
        int code = static_cast<int>(c - kCp932RawPlane);
        return t.pair[code] == c ? code : -1;
    }
    if (c < 0x10000) return t.bmp_out[c] == kNoCode ? -1 : t.bmp_out[c];
    return -1;  // CP932 holds no character beyond the BMP
}

}  // namespace

namespace {

// Hands each character of the bytes to put, in order.
template <class Put>
void decode_each(std::string_view bytes, Put&& put)
{
    const Tables& t = tables();
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (q9::cp932::char_length(bytes, i) == 2) {
            char32_t c = t.pair[b << 8 | static_cast<unsigned char>(bytes[i + 1])];
            if (c != kNone) {
                put(c);
                ++i;
                continue;
            }
        }
        put(t.single[b] != kNone ? t.single[b] : kCp932RawPlane + b);
    }
}

// One character into r: its bytes, or '?' counted as unmappable.
void encode_one(const Tables& t, char32_t c, Cp932Encoded& r)
{
    int code = code_of(t, c);
    if (code < 0) {
        r.bytes += '?';
        ++r.unmappable;
    } else {
        put_code(r.bytes, code);
    }
}

void put_utf16(std::u16string& out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

}  // namespace

std::u32string cp932_decode(std::string_view bytes)
{
    std::u32string out;
    out.reserve(bytes.size());
    decode_each(bytes, [&out](char32_t c) { out += c; });
    return out;
}

Cp932Encoded cp932_encode(std::u32string_view text)
{
    const Tables& t = tables();
    Cp932Encoded r;
    r.bytes.reserve(text.size());
    for (char32_t c : text) encode_one(t, c, r);
    return r;
}

int cp932_width(char32_t c)
{
    return code_of(tables(), c) > 0xFF ? 2 : 1;
}

std::string utf8_from(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
        q9::cp932::append_utf8(out, c);
    }
    return out;
}

std::u32string utf32_from_utf8(std::string_view s, std::size_t* malformed)
{
    std::u32string out;
    out.reserve(s.size());
    size_t bad = 0;
    for (size_t i = 0; i < s.size();) {
        const q9::cp932::Utf8Char c = q9::cp932::utf8_at(s, i);
        if (!c.ok()) {
            out += kReplacement;
            ++bad;
            ++i;
            continue;
        }
        out += c.cp;
        i += c.length;
    }
    if (malformed) *malformed = bad;
    return out;
}

std::u16string utf16_from(std::u32string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char32_t c : text) put_utf16(out, c);
    return out;
}

char32_t utf16_char_at(std::u16string_view s, std::size_t i, std::size_t& len)
{
    char32_t c = s[i];
    len = 1;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
        len = 2;
    }
    return c;
}

std::u32string utf32_from_utf16(std::u16string_view s, std::size_t* malformed)
{
    std::u32string out;
    out.reserve(s.size());
    size_t bad = 0;
    for (size_t i = 0, len = 0; i < s.size(); i += len) {
        char32_t c = utf16_char_at(s, i, len);
        if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
            ++bad;
        }
        out += c;
    }
    if (malformed) *malformed = bad;
    return out;
}

std::string cp932_to_utf8(std::string_view bytes)
{
    return utf8_from(cp932_decode(bytes));
}

Cp932Encoded utf8_to_cp932(std::string_view utf8)
{
    return cp932_encode(utf32_from_utf8(utf8));
}

// The editor's whole text goes through these two: straight between bytes and
// UTF-16, without a UTF-32 copy four times the text's size.
std::u16string cp932_to_utf16(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    decode_each(bytes, [&out](char32_t c) { put_utf16(out, c); });
    return out;
}

Cp932Encoded utf16_to_cp932(std::u16string_view s)
{
    const Tables& t = tables();
    Cp932Encoded r;
    r.bytes.reserve(s.size());
    for (size_t i = 0, len = 0; i < s.size(); i += len) {
        char32_t c = utf16_char_at(s, i, len);
        if (c >= 0xD800 && c <= 0xDFFF) c = kReplacement;
        encode_one(t, c, r);
    }
    return r;
}

}  // namespace q9dev
