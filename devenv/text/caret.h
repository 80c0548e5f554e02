// The caret position as q9dev shows it: line and column counted in CP932
// bytes of the line, in status-bar part 0 as "%6d：%3d"; and the editor's tab
// stop from the width of "7777".
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace q9dev {

// CP932 bytes before UTF-16 position pos of line (as QString holds it).
std::size_t cp932_column(std::u16string_view line, std::size_t pos);

// The UTF-16 position of a CP932 byte column; a column inside a double-byte
// character gives that character's start, one past the end the line's end.
std::size_t utf16_position(std::u16string_view line, std::size_t column);

// "%6d：%3d" with line + 1 and column + 1 (both counted from 0).
std::string caret_status_utf8(int line, int column);

// The single tab stop in dialog units: the width of "7777" in pixels x 4 /
// the horizontal dialog base unit; and the same distance in pixels.
int tab_stop_dialog_units(int width_7777, int base_unit);
int tab_stop_pixels(int width_7777, int base_unit);

}  // namespace q9dev
