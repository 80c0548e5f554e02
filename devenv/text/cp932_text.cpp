// CP932 <-> Unicode through tables made once from glibc's CP932 converter.
#include "cp932_text.h"

#include <array>
#include <iconv.h>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform.h"

namespace q9dev {

namespace {

constexpr char32_t kNone = 0xFFFFFFFF;
constexpr char32_t kReplacement = 0xFFFD;

// One conversion through iconv; kNone unless the input became exactly one
// character and was consumed whole.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (cd_ != (iconv_t)-1) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Returns the number of output bytes, or -1.
    int run(const char* in, size_t in_len, char* out, size_t out_len)
    {
        if (cd_ == (iconv_t)-1) return -1;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* ip = const_cast<char*>(in);
        char* op = out;
        size_t ol = out_len;
        if (iconv(cd_, &ip, &in_len, &op, &ol) == (size_t)-1 || in_len != 0) return -1;
        return static_cast<int>(out_len - ol);
    }

private:
    iconv_t cd_;
};

struct Tables {
    std::array<char32_t, 256> single{};        // kNone: not a character of its own
    std::vector<char32_t> pair;                 // index lead<<8|trail; kNone: invalid pair
    std::unordered_map<char32_t, uint16_t> out; // character -> its usual bytes (<0x100: one byte)
    std::vector<uint16_t> bmp_out;              // the same for U+0000-U+FFFF; kNoCode: none
};

constexpr uint16_t kNoCode = 0xFFFF;  // never a CP932 code: 0xFF is no trail byte

char32_t utf32le(const char* p)
{
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    return char32_t(u[0]) | char32_t(u[1]) << 8 | char32_t(u[2]) << 16 | char32_t(u[3]) << 24;
}

char32_t decode_one(Converter& dec, const char* in, size_t n)
{
    char out[16];
    return dec.run(in, n, out, sizeof out) == 4 ? utf32le(out) : kNone;
}

// The bytes CP932 normally writes for c, or -1.
int encode_one(Converter& enc, char32_t c)
{
    char in[4] = {char(c & 0xFF), char(c >> 8 & 0xFF), char(c >> 16 & 0xFF), char(c >> 24)};
    unsigned char out[8];
    int n = enc.run(in, 4, reinterpret_cast<char*>(out), sizeof out);
    if (n == 1) return out[0];
    if (n == 2) return out[0] << 8 | out[1];
    return -1;
}

Tables make_tables()
{
    Tables t;
    t.single.fill(kNone);
    t.pair.assign(0x10000, kNone);
    Converter dec("UTF-32LE", "CP932");
    Converter enc("CP932", "UTF-32LE");
    auto canonical = [&](char32_t c) -> int {
        auto it = t.out.find(c);
        if (it != t.out.end()) return it->second;
        int code = encode_one(enc, c);
        if (code >= 0) t.out.emplace(c, static_cast<uint16_t>(code));
        return code;
    };
    // ASCII is itself in CP932, even if the converter were missing.
    for (int b = 0; b < 0x80; ++b) {
        t.single[b] = static_cast<char32_t>(b);
        t.out.emplace(static_cast<char32_t>(b), static_cast<uint16_t>(b));
    }
    for (int b = 0x80; b < 256; ++b) {
        if (q9::is_sjis_lead(static_cast<unsigned char>(b))) continue;
        char in = static_cast<char>(b);
        char32_t c = decode_one(dec, &in, 1);
        if (c != kNone && canonical(c) == b) t.single[b] = c;
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!q9::is_sjis_lead(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            char32_t c = decode_one(dec, in, 2);
            if (c == kNone) continue;
            int code = lead << 8 | trail;
            t.pair[code] = canonical(c) == code ? c : kCp932RawPlane + code;
        }
    }
    t.bmp_out.assign(0x10000, kNoCode);
    for (const auto& [c, code] : t.out)
        if (c < 0x10000) t.bmp_out[c] = code;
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
        if (q9::is_sjis_lead(b) && i + 1 < bytes.size()) {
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
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u32string utf32_from_utf8(std::string_view s, std::size_t* malformed)
{
    std::u32string out;
    out.reserve(s.size());
    size_t bad = 0;
    for (size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        char32_t c = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char cb = static_cast<unsigned char>(s[i + k]);
            if ((cb & 0xC0) != 0x80) ok = false;
            c = c << 6 | (cb & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed.
        if (ok && ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
                   (c >= 0xD800 && c <= 0xDFFF)))
            ok = false;
        if (!ok) {
            out += kReplacement;
            ++bad;
            ++i;
            continue;
        }
        out += c;
        i += static_cast<size_t>(len);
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

std::u32string utf32_from_utf16(std::u16string_view s, std::size_t* malformed)
{
    std::u32string out;
    out.reserve(s.size());
    size_t bad = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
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
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        encode_one(t, c, r);
    }
    return r;
}

}  // namespace q9dev
