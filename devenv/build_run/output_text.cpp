// Output pane text, trimming and the jump parse.
#include "output_text.h"

#include <algorithm>
#include <vector>

#include "cp932.h"

namespace q9dev {

namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The first character boundary at or after n in text.
std::size_t boundary_after(std::string_view text, std::size_t n)
{
    std::size_t i = 0;
    while (i < n && i < text.size())
        i += q9::cp932::char_length(text, i);
    return std::min(i, text.size());
}

std::vector<std::string_view> lines_of(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t lf = text.find('\n', start);
        lines.push_back(text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start));
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    return lines;
}

}  // namespace

OutputText::Appended OutputText::append(std::string_view piece)
{
    Appended r;
    if (size() + piece.size() > kOutputLimit) {
        std::size_t cut = boundary_after(text_, std::max(piece.size(), kOutputTrim));
        line_ends_ -= static_cast<std::size_t>(std::count(text_.begin(), text_.begin() + cut, '\n'));
        text_.erase(0, cut);
        r.trimmed = true;
    }
    text_ += piece;
    line_ends_ += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
    if (!r.trimmed) r.piece = std::string(piece);
    return r;
}

std::optional<long long> jump_line_number(std::string_view line)
{
    line = line.substr(0, kJumpLineBytes);
    std::size_t i = 0;
    while (i < line.size() && is_space(line[i])) ++i;  // the word ...
    std::size_t word = i;
    while (i < line.size() && !is_space(line[i])) ++i;
    if (i == word) return std::nullopt;
    while (i < line.size() && is_space(line[i])) ++i;  // ... white space, the number
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    std::size_t digits = i;
    long long n = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        n = std::min(n * 10 + (line[i] - '0'), 100000000000LL);  // far past any line
    if (i == digits || n == 0) return std::nullopt;
    return negative ? -n : n;
}

std::optional<int> jump_target(std::string_view line, int line_count)
{
    auto n = jump_line_number(line);
    if (!n || *n < 1 || *n > line_count) return std::nullopt;
    return static_cast<int>(*n - 1);
}

std::optional<int> next_message_line(std::string_view text, int from, bool forward)
{
    std::vector<std::string_view> lines = lines_of(text);
    const int count = static_cast<int>(lines.size());
    for (int i = forward ? std::max(from + 1, 0) : std::min(from - 1, count - 1); i >= 0 && i < count;
         i += forward ? 1 : -1)
        if (jump_line_number(lines[i])) return i;
    return std::nullopt;
}

}  // namespace q9dev
