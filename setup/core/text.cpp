// CP932 and UTF-8 conversion over the kit's CP932 module, and small text helpers.
#include "text.h"

#include <algorithm>
#include <optional>

#include "cp932.h"

namespace q9setup {

// A character that does not convert, or a byte that is no character, becomes
// one '?' for its first byte, and the conversion goes on at the next byte.
std::string to_utf8(std::string_view cp932)
{
    return q9::cp932::to_utf8(cp932, U'?');
}

std::string to_cp932(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const q9::cp932::Utf8Char c = q9::cp932::utf8_at(utf8, i);
        if (c.ok() && q9::cp932::append_cp932(out, c.cp)) {
            i += c.length;
        } else {
            out += '?';
            ++i;
        }
    }
    return out;
}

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
        if (q9::cp932::char_length(out, i) == 2) ++i;
        else if (out[i] == '\\') out[i] = '/';
    }
    return out;
}

}  // namespace q9setup
