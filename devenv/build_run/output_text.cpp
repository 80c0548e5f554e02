// Output pane text, trimming and the jump parse.
#include "output_text.h"

#include <algorithm>
#include <vector>

#include <cctype>

#include "cp932.h"
#include "devenv_text_msg.h"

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

// "(line N)" of q9run's English run-time errors, "(N行)" of its Japanese ones.
constexpr char kRunLineEn[] = "(line ";

// Digits at s[i...] as a number; -1 when there are none.
int number_at(std::string_view s, size_t i, size_t* end = nullptr)
{
    size_t j = i;
    long v = 0;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])) && v < 100000000)
        v = v * 10 + (s[j++] - '0');
    if (end) *end = j;
    return j == i ? -1 : int(v);
}

std::vector<std::string> lines_of(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t lf = text.find('\n', start);
        lines.emplace_back(text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start));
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

int message_line_number(std::string_view cp932_line)
{
    const std::string_view s = cp932_line.substr(0, kJumpLineBytes);
    // A tool message: a word, white space, a number and a colon.
    if (auto n = jump_line_number(s); n && *n > 0 && *n <= kMaxLineNumber) return int(*n);
    // A run-time error of q9run.
    if (size_t p = s.find(kRunLineEn); p != std::string_view::npos) {
        size_t end = 0;
        int n = number_at(s, p + sizeof kRunLineEn - 1, &end);
        if (n > 0 && end < s.size() && s[end] == ')') return n;
    }
    if (size_t p = s.find(q9msg::run_error_line_end); p != std::string_view::npos) {
        size_t b = p;
        while (b > 0 && std::isdigit(static_cast<unsigned char>(s[b - 1]))) --b;
        if (b > 0 && s[b - 1] == '(') {
            int n = number_at(s, b);
            if (n > 0) return n;
        }
    }
    return 0;
}

std::optional<int> jump_target(std::string_view line, int line_count)
{
    return jump_target(message_line_number(line), line_count);
}

std::optional<int> jump_target(int line_number, int line_count)
{
    if (line_number < 1 || line_number > line_count) return std::nullopt;
    return line_number - 1;
}

std::optional<int> next_message_line(const std::vector<std::string>& lines, int from, bool forward)
{
    const int count = static_cast<int>(lines.size());
    for (int i = forward ? std::max(from + 1, 0) : std::min(from - 1, count - 1); i >= 0 && i < count;
         i += forward ? 1 : -1)
        if (message_line_number(lines[static_cast<size_t>(i)]) > 0) return i;
    return std::nullopt;
}

std::optional<int> next_message_line(std::string_view text, int from, bool forward)
{
    return next_message_line(lines_of(text), from, forward);
}

namespace {

// The programs that run a package and write its run-time error, each name
// with the colon and blank its lines begin with.
constexpr std::string_view kRunners[] = {"q9run: ", "q9host: "};

}  // namespace

bool holds_runner_name(std::string_view output)
{
    return std::any_of(std::begin(kRunners), std::end(kRunners),
                       [&](std::string_view r) { return output.find(r) != std::string_view::npos; });
}

std::optional<int> run_error_line(const std::vector<std::string>& lines)
{
    auto by_runner = [&](const std::string& line) {
        return std::any_of(std::begin(kRunners), std::end(kRunners),
                           [&](std::string_view r) { return line.starts_with(r); });
    };
    for (auto i = next_message_line(lines, static_cast<int>(lines.size()), false); i;
         i = next_message_line(lines, *i, false))
        if (by_runner(lines[static_cast<size_t>(*i)])) return i;
    return std::nullopt;
}

std::optional<int> step_message_line(const std::vector<std::string>& lines, int from, bool forward)
{
    if (auto next = next_message_line(lines, from, forward)) return next;
    // Round the end: from the other end on, up to and with line from.
    return next_message_line(lines, forward ? -1 : static_cast<int>(lines.size()), forward);
}

}  // namespace q9dev
