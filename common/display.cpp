#include "display.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform.h"

namespace q9 {

extern const uint16_t kCp932Single[256];
extern const uint16_t kCp932Double[60 * 189];
extern const uint16_t kCp932FromUnicode[][2];
extern const int kCp932FromUnicodeCount;

namespace {

constexpr uint16_t kNone = 0xFFFF;
constexpr uint32_t kReplacement = 0xFFFD;

void append_utf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

uint16_t pair_code(unsigned char lead, unsigned char trail)
{
    if (trail < 0x40 || trail > 0xFC) return kNone;
    int row = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
    return kCp932Double[row * 189 + (trail - 0x40)];
}

bool equals_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The charset the user asked for in Q9_CHARSET; false when unset or unknown.
bool charset_override(Charset& out)
{
    const char* v = std::getenv("Q9_CHARSET");
    if (!v || !*v) return false;
    if (equals_ignoring_case(v, "cp932") || equals_ignoring_case(v, "sjis") ||
        equals_ignoring_case(v, "shift_jis")) {
        out = Charset::cp932;
        return true;
    }
    if (equals_ignoring_case(v, "utf-8") || equals_ignoring_case(v, "utf8")) {
        out = Charset::utf8;
        return true;
    }
    return false;
}

// The locale that governs character types, named as the C library would
// choose it; the programs never call setlocale, so their own character
// handling stays that of the "C" locale.
const char* ctype_locale_name()
{
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return v;
    }
    return "";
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

// The CP932 bytes of a character outside ASCII, or 0 when it has none.
uint16_t cp932_code(int32_t cp)
{
    int lo = 0, hi = kCp932FromUnicodeCount;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (kCp932FromUnicode[mid][0] < cp) lo = mid + 1;
        else hi = mid;
    }
    return lo < kCp932FromUnicodeCount && kCp932FromUnicode[lo][0] == cp ? kCp932FromUnicode[lo][1] : 0;
}

struct Cookie {
    int fd;
    Cp932ToUtf8 conv;
};

ssize_t cookie_write(void* c, const char* buf, size_t n)
{
    auto* k = static_cast<Cookie*>(c);
    std::string out = k->conv.convert(std::string_view(buf, n));
    if (!write_all(k->fd, out.data(), out.size())) return -1;
    return static_cast<ssize_t>(n);
}

int cookie_close(void* c)
{
    auto* k = static_cast<Cookie*>(c);
    std::string rest = k->conv.finish();
    return write_all(k->fd, rest.data(), rest.size()) ? 0 : -1;
}

// One converter per standard stream, for the whole run: the streams are
// never closed before exit, so the converters live as long as the program.
Cookie g_cookies[3] = {{0, {}}, {1, {}}, {2, {}}};

FILE* converting_stream(int fd, int buffering)
{
    cookie_io_functions_t io = {nullptr, cookie_write, nullptr, cookie_close};
    FILE* f = fopencookie(&g_cookies[fd], "w", io);
    if (!f) return nullptr;
    std::setvbuf(f, nullptr, buffering, buffering == _IONBF ? 0 : BUFSIZ);
    return f;
}

}  // namespace

bool locale_names_utf8(const char* name)
{
    if (!name) return false;
    std::string_view s(name);
    size_t dot = s.find('.');
    if (dot == std::string_view::npos) return false;
    std::string_view codeset = s.substr(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    return equals_ignoring_case(codeset, "utf-8") || equals_ignoring_case(codeset, "utf8");
}

Charset display_charset(int fd)
{
    Charset chosen;
    if (charset_override(chosen)) return chosen;
    return isatty(fd) && locale_names_utf8(ctype_locale_name()) ? Charset::utf8 : Charset::cp932;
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
        if (is_sjis_lead(c)) {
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

std::string message_file_name(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        int32_t cp = next_utf8(name, i);
        if (cp < 0) return std::string(name);  // not UTF-8: the bytes as they are
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        uint16_t code = cp932_code(cp);
        if (code > 0xFF) out += static_cast<char>(code >> 8);
        out += code ? static_cast<char>(code & 0xFF) : '?';
    }
    return out;
}

void show_standard_streams_for_display()
{
    // Anything written before the switch would be lost in the old buffers.
    std::fflush(stdout);
    std::fflush(stderr);
    if (display_charset(1) == Charset::utf8)
        if (FILE* f = converting_stream(1, _IOLBF)) stdout = f;
    if (display_charset(2) == Charset::utf8)
        if (FILE* f = converting_stream(2, _IONBF)) stderr = f;
}

}  // namespace q9
