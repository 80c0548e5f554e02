// CP932 characters and their conversion, over the generated table.
#include "cp932.h"

namespace q9 {

extern const uint16_t kCp932Single[256];
extern const uint16_t kCp932Double[60 * 189];
extern const uint16_t kCp932FromUnicode[][2];
extern const int kCp932FromUnicodeCount;

namespace cp932 {

namespace {

constexpr uint16_t kNone = 0xFFFF;  // the table's mark for no character
constexpr char32_t kReplacement = 0xFFFD;

uint16_t pair_code(unsigned char lead, unsigned char trail)
{
    if (trail < 0x40 || trail > 0xFC) return kNone;
    int row = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
    return kCp932Double[row * 189 + (trail - 0x40)];
}

// The code point of the UTF-8 sequence at s[i] (advancing i), or -1 for a
// byte that does not begin a well-formed one (overlong forms and surrogates
// included).
int32_t next_utf8(std::string_view s, size_t& i)
{
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) return s[i++];
    int n = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? (c <= 0xEF ? 2 : -1) : c >= 0xC2 ? 1 : -1;
    if (n < 0 || i + static_cast<size_t>(n) >= s.size()) return -1;
    int32_t cp = c & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
        unsigned char t = b(i + static_cast<size_t>(k));
        if ((t & 0xC0) != 0x80) return -1;
        cp = cp << 6 | (t & 0x3F);
    }
    static constexpr int32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    i += static_cast<size_t>(n) + 1;
    return cp;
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
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (kCp932FromUnicode[mid][0] < cp) lo = mid + 1;
        else hi = mid;
    }
    if (lo < kCp932FromUnicodeCount && kCp932FromUnicode[lo][0] == cp) return kCp932FromUnicode[lo][1];
    return std::nullopt;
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
            pending_ = -1;
            if (cp != kNone) {
                append_utf8(out, cp);
                continue;
            }
            // A broken pair: the lead byte stands for nothing, and the byte
            // after it is read again on its own (it may be a newline).
            append_utf8(out, kReplacement);
        }
        if (is_lead(c)) {
            pending_ = c;
            continue;
        }
        uint16_t cp = kCp932Single[c];
        append_utf8(out, cp == kNone ? kReplacement : cp);
    }
    return out;
}

std::string Cp932ToUtf8::finish()
{
    std::string out;
    if (pending_ >= 0) append_utf8(out, kReplacement);
    pending_ = -1;
    return out;
}

std::string to_utf8(std::string_view cp932)
{
    Cp932ToUtf8 conv;
    std::string out = conv.convert(cp932);
    return out += conv.finish();
}

bool is_utf8(std::string_view utf8)
{
    for (size_t i = 0; i < utf8.size();)
        if (next_utf8(utf8, i) < 0) return false;
    return true;
}

std::optional<std::string> from_utf8(std::string_view utf8, char unmappable)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        int32_t cp = next_utf8(utf8, i);
        if (cp < 0) return std::nullopt;
        std::optional<uint16_t> code = encode(static_cast<char32_t>(cp));
        if (!code) {
            out += unmappable;
            continue;
        }
        if (*code > 0xFF) out += static_cast<char>(*code >> 8);
        out += static_cast<char>(*code & 0xFF);
    }
    return out;
}

}  // namespace cp932
}  // namespace q9
