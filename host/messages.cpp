// The language of q9run's and q9dis's messages, and reading back a run-time error line.
#include "messages.h"

#include <cstdarg>
#include <cstdio>

namespace q9host {

// Holds the language switch that Q9MSG consults, formats message texts, and takes a finished
// run-time error line apart again. The reader uses the same format strings that worded the
// message, so the two stay in step when a text is changed, as long as the formats keep to the
// conversions match_format() knows.
static bool g_japanese = false;

void set_japanese(bool on) { g_japanese = on; }
bool japanese() { return g_japanese; }

namespace {

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Matches message against a format of literal text and the conversions
// %08X, %d and a last %s; sets line from %d and text from %s.
bool match_format(std::string_view fmt, std::string_view message, int& line, std::string_view& text)
{
    line = 0;
    size_t m = 0;
    for (size_t f = 0; f < fmt.size();) {
        if (fmt.substr(f, 4) == "%08X") {
            for (int k = 0; k < 8; ++k, ++m)
                if (m >= message.size() || !is_hex(message[m])) return false;
            f += 4;
        } else if (fmt.substr(f, 2) == "%d") {
            size_t start = m;
            long long v = 0;
            while (m < message.size() && message[m] >= '0' && message[m] <= '9' && v < 1000000000)
                v = v * 10 + (message[m++] - '0');
            if (m == start) return false;
            line = static_cast<int>(v);
            f += 2;
        } else if (fmt.substr(f) == "%s") {
            // %s takes the rest of the message, so it can only stand last in a format.
            text = message.substr(m);
            return true;
        } else {
            if (m >= message.size() || message[m] != fmt[f]) return false;
            ++f;
            ++m;
        }
    }
    return false;
}

}  // namespace

bool read_runtime_message(std::string_view message, int& line, std::string_view& text)
{
    for (const char* fmt : {q9msg::runtime_line_en, q9msg::runtime_line_ja, q9msg::runtime_en, q9msg::runtime_ja})
        if (match_format(fmt, message, line, text)) return true;
    return false;
}

std::string format(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    // The measuring call uses up ap, so the second pass needs its own copy.
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string out;
    if (n > 0) {
        // One byte more for the terminating zero that vsnprintf writes; it is cut off again below.
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, ap2);
        out.resize(static_cast<size_t>(n));
    }
    va_end(ap2);
    return out;
}

std::string tool_lines(std::string_view tool, std::string_view text)
{
    std::string lines;
    // "a\nb" and "a\nb\n" both give two lines, while an empty line in the middle still gets its
    // prefix.
    for (size_t at = 0; at < text.size();) {
        const size_t nl = text.find('\n', at);
        const size_t end = nl == std::string_view::npos ? text.size() : nl;
        lines.append(tool).append(": ").append(text.substr(at, end - at)).append("\n");
        at = end + 1;
    }
    return lines;
}

}  // namespace q9host
