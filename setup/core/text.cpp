// CP932 and UTF-8 conversion through iconv, and small text helpers.
#include "text.h"

#include <iconv.h>

#include "platform.h"

namespace q9setup {

namespace {

std::string convert(std::string_view in, const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    std::string src(in);
    char* ip = src.data();
    std::size_t il = src.size();
    while (il > 0) {
        char buf[256];
        char* op = buf;
        std::size_t ol = sizeof buf;
        std::size_t r = iconv(cd, &ip, &il, &op, &ol);
        out.append(buf, static_cast<std::size_t>(op - buf));
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // An unconvertible or cut-off character: one '?' for its first byte.
            out += '?';
            ++ip;
            --il;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string to_utf8(std::string_view cp932) { return convert(cp932, "UTF-8", "CP932"); }
std::string to_cp932(std::string_view utf8) { return convert(utf8, "CP932", "UTF-8"); }

std::string format1(std::string_view fmt, std::string_view arg)
{
    std::string out(fmt);
    std::size_t at = out.find("%s");
    if (at == std::string::npos) at = out.find("%u");
    if (at != std::string::npos) out.replace(at, 2, arg);
    return out;
}

std::vector<std::string> split_command(std::string_view line)
{
    std::vector<std::string> words;
    std::string word;
    bool in_word = false, quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (in_word) words.push_back(std::move(word));
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(std::move(word));
    return words;
}

std::string slashes(std::string_view p)
{
    std::string out(p);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (q9::is_sjis_lead(static_cast<unsigned char>(out[i]))) ++i;
        else if (out[i] == '\\') out[i] = '/';
    }
    return out;
}

}  // namespace q9setup
