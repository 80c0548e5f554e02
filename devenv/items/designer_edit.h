// What the dialog-bar designer does to the item table, apart from any window:
// item rectangles and hit tests on the 1024-pixel bar, placing with default
// titles, selecting, moving within the bar's limits, and the property edit.
#pragma once
#include <optional>
#include <string>

#include "item_table.h"

namespace q9dev {

struct BarRect {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool intersects(const BarRect& o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    BarRect inflated(int d) const { return {left - d, top - d, right + d, bottom + d}; }
    BarRect shifted(int dx, int dy = 0) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    BarRect normalized() const;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// The bar's canvas: 1040 pixels scroll under the client area; the bar is the
// button-face band between the window-colour bands.
inline constexpr int kCanvasWidth = 1040;
inline constexpr int kBandLeft = 8, kBandRight = 1032;
inline constexpr int kBarTop = 8, kBarBottom = 32, kBandBottom = 40;
inline constexpr int kPlaceRightPx = 900;  // items are placed at canvas x 0..900
inline constexpr int kPlacedLength = 40;   // dialog units
inline constexpr int kScrollLine = 32;

// The item's rectangle in canvas pixels, and the one that takes clicks.
BarRect item_rect(const Item& item, const Metrics& metrics);
BarRect hit_rect(const Item& item, const Metrics& metrics);

// The first live item whose hit rectangle holds the canvas point.
std::optional<int> item_at(const ItemTable& table, const Metrics& metrics, int x, int y);

// Whether a release at this canvas point places an item.
bool in_place_area(int x, int y);

// The default title and parameter of an item placed with a tool.
struct PlaceDefaults {
    std::optional<std::string> title, parameter;
};
PlaceDefaults place_defaults(const ItemTable& table, int kind);

enum class EditResult { done, unchanged, table_full };

// Places an item of the kind at canvas x with the default texts, selects it
// and sorts the table.
EditResult place_item(ItemTable& table, const Metrics& metrics, int kind, int x);

// Selects every live item whose hit rectangle meets the canvas rectangle,
// after deselecting all unless add is set.
void select_in_rect(ItemTable& table, const Metrics& metrics, const BarRect& band, bool add);

// A horizontal move in pixels held so the selection stays between 16 and
// 1024 pixels.
int clamp_move(const ItemTable& table, const Metrics& metrics, int dx);

// Commits, then moves every selected committed item by dx pixels (already
// clamped) as a deletion plus a creation, so one undo takes the move back.
EditResult move_selection(ItemTable& table, const Metrics& metrics, int dx);

// A keyboard nudge by dialog units (1, or 8 with Shift): converted to pixels,
// clamped, then moved like a drag. unchanged when the selection cannot move.
EditResult nudge_selection(ItemTable& table, const Metrics& metrics, int units);

// The property dialog: which fields a kind lets the user edit, and what OK does.
struct PropertyFields {
    bool title, parameter, position, length;
};
PropertyFields property_fields(int kind);
inline constexpr int kPropertyMax = 600;  // range of the up-down controls
inline constexpr int kPropertyTextChars = 256;

struct PropertyValues {
    std::string title, parameter;
    int position = 0, length = 0;
};
// The values the dialog shows for an item (disabled fields empty or 0).
PropertyValues property_values(const Item& item);
// Reads a digits-only field: its leading decimal digits, 0 without any.
int read_unsigned(std::string_view text);
// OK: the old item goes for good and a new one of its kind takes the values.
EditResult apply_properties(ItemTable& table, const Metrics& metrics, int slot, const PropertyValues& values);

// The scroll position held between 0 and 1040 - client width.
int clamp_scroll(int position, int client_width);

}  // namespace q9dev
