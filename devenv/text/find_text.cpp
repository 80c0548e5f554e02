// Byte-exact find in the editor's lines.
#include "find_text.h"

#include <algorithm>

#include "cp932.h"

namespace q9dev {

namespace {

// A view into line, not a copy, so line must outlive it. A match has to lie wholly inside the
// window.
std::string_view window_of(const std::string& line)
{
    return std::string_view(line).substr(0, kFindWindow);
}

// The last occurrence by repeated scans from the left, or npos.
std::size_t last_by_scanning(std::string_view text, std::string_view find)
{
    std::size_t last = std::string_view::npos;
    // find must not be empty: the step would be 0 and the loop would never end. Both callers'
    // results rest on the skip by find.size(): "aa" in "aaaa" is met at 0 and 2.
    for (std::size_t at = text.find(find); at != std::string_view::npos; at = text.find(find, at + find.size()))
        last = at;
    return last;
}

}  // namespace

std::size_t forward_start_column(int start_line, int end_line, std::size_t end_column)
{
    // npos is greater than any window's size, so find_forward passes over this line and goes on at
    // column 0 of the next.
    return start_line == end_line ? end_column : std::string::npos;
}

std::optional<FindMatch> find_forward(const std::vector<std::string>& lines, int line, std::size_t column,
                                      std::string_view find)
{
    if (find.empty() || line < 0) return std::nullopt;
    for (std::size_t l = static_cast<std::size_t>(line); l < lines.size(); ++l) {
        std::string_view w = window_of(lines[l]);
        std::size_t from = l == static_cast<std::size_t>(line) ? column : 0;
        if (from > w.size()) continue;
        std::size_t at = w.find(find, from);
        if (at != std::string_view::npos) return FindMatch{static_cast<int>(l), at, find.size()};
    }
    return std::nullopt;
}

std::optional<FindMatch> find_backward(const std::vector<std::string>& lines, int line, std::size_t column,
                                       std::string_view find)
{
    if (find.empty() || line < 0 || lines.empty()) return std::nullopt;
    for (int l = std::min(line, static_cast<int>(lines.size()) - 1); l >= 0; --l) {
        std::string_view w = window_of(lines[l]);
        // Cutting the text here means a match must also end at or before column, not just start
        // there. When line is past the last one, l never equals it and the last line is searched
        // whole.
        if (l == line) w = w.substr(0, std::min(column, w.size()));
        std::size_t at = last_by_scanning(w, find);
        if (at != std::string_view::npos) return FindMatch{l, at, find.size()};
    }
    return std::nullopt;
}

std::string selection_find_text(std::string_view line, std::size_t column, std::size_t selection_length)
{
    // Must come before substr, which throws when column is beyond the end.
    if (column >= line.size()) return {};
    std::string_view rest = line.substr(column);
    std::size_t n = std::min({rest.size(), selection_length, kFindTextMax - 1});
    // Walk the characters so a cut never leaves half of a pair.
    std::size_t end = 0;
    while (end < n) {
        std::size_t w = q9::cp932::char_length(rest, end);
        // rest still holds the bytes after n, so a pair across the cut is seen as 2 wide and left
        // out: from 40 pairs, n is 79 and 78 bytes are kept.
        if (end + w > n) break;
        end += w;
    }
    return std::string(rest.substr(0, end));
}

}  // namespace q9dev
