// Caret status text, byte columns and the tab stop.
#include "caret.h"

#include <cstdio>

#include "cp932_text.h"
#include "devenv_text_msg.h"

namespace q9dev {

namespace {

constexpr int kDefaultBaseUnit = 8;

std::string status(int line, int column, const std::string& separator)
{
    char a[16], b[16];
    std::snprintf(a, sizeof a, "%6d", line + 1);
    std::snprintf(b, sizeof b, "%3d", column + 1);
    return a + separator + b;
}

// Zero or a negative base unit becomes 8, which keeps the division in tab_stop_dialog_units off
// zero.
int base_or_default(int base_unit)
{
    return base_unit > 0 ? base_unit : kDefaultBaseUnit;
}

}  // namespace

std::size_t cp932_column(std::u16string_view line, std::size_t pos)
{
    std::size_t bytes = 0, len = 0;
    // utf16_char_at sets len before i += len uses it, so a surrogate pair counts whole even when
    // pos falls between its halves.
    for (std::size_t i = 0; i < line.size() && i < pos; i += len) bytes += cp932_width(utf16_char_at(line, i, len));
    return bytes;
}

std::size_t utf16_position(std::u16string_view line, std::size_t column)
{
    std::size_t bytes = 0, i = 0, len = 0;
    while (i < line.size()) {
        std::size_t w = cp932_width(utf16_char_at(line, i, len));
        // Stops before a character that would pass the column: for column 2 in "aあ", 1 + 2 > 2
        // leaves i at 1.
        if (bytes + w > column) break;
        bytes += w;
        i += len;
    }
    return i;
}

std::string caret_status_utf8(int line, int column)
{
    return status(line, column, cp932_to_utf8(q9msg::caret_separator));
}

int tab_stop_dialog_units(int width_7777, int base_unit)
{
    return width_7777 * 4 / base_or_default(base_unit);
}

int tab_stop_pixels(int width_7777, int base_unit)
{
    // Starts from whole dialog units, so their rounding stays: width 29 and base 8 give 14 units,
    // then 28 pixels.
    return tab_stop_dialog_units(width_7777, base_unit) * base_or_default(base_unit) / 4;
}

}  // namespace q9dev
