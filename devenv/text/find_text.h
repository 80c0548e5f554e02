// Find forward and backward in the source's lines, comparing CP932 bytes
// exactly (letter case counts; double-byte characters are not special).
// Only the first 255 bytes of a line are searched, and a search never wraps
// around the ends of the text.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace q9dev {

inline constexpr std::size_t kFindWindow = 255;  // bytes of a line that are searched
inline constexpr std::size_t kFindTextMax = 80;  // bytes of the find text

struct FindMatch {
    int line;
    std::size_t column;  // bytes from the line's start
    std::size_t length;
    bool operator==(const FindMatch&) const = default;
};

// Where a forward search starts on the line of the selection's start: the
// selection end's column when the selection ends on that line, otherwise
// past the line's end (so the search goes on at the next line).
std::size_t forward_start_column(int start_line, int end_line, std::size_t end_column);

// Forward: the first occurrence at or after column on line, then from column
// 0 on each later line. An empty find text finds nothing.
std::optional<FindMatch> find_forward(const std::vector<std::string>& lines, int line, std::size_t column,
                                      std::string_view find);

// Backward: on line only the part before column counts, then the lines above;
// on each line the last occurrence found by scanning from the left, each
// scan going on just behind the previous match (so "aa" in "aaa" is at 0).
std::optional<FindMatch> find_backward(const std::vector<std::string>& lines, int line, std::size_t column,
                                       std::string_view find);

// The find dialog's start text from the selection: the bytes of the line
// from column on, at most selection_length of them and at most 79, never
// ending in the first half of a double-byte character.
std::string selection_find_text(std::string_view line, std::size_t column, std::size_t selection_length);

}  // namespace q9dev
