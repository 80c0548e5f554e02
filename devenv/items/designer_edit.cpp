// The designer's edits of the item table: geometry, placing, selecting,
// moving and the property dialog's OK.
#include "designer_edit.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

namespace q9dev {

// Applies the designer's mouse, keyboard and dialog actions to the item table. Items store
// position and length in dialog units while hit tests, bands and drags work in canvas pixels, so
// Metrics converts at each crossing. Moves and property edits do not change an item in place: they
// mark the old one deleted, create a replacement, select it and sort the table. A nudge is clamped
// first and then takes the same path as a drag. Slot numbers should not be kept across these
// edits.
BarRect BarRect::normalized() const
{
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

BarRect item_rect(const Item& item, const Metrics& m)
{
    int x = static_cast<int>(m.to_pixels(item.position));
    int w = static_cast<int>(m.to_pixels(item.length));
    switch (item.kind) {
    case kStaticText:
    case kRadioButton:
    case kCheckBox:
        return {x, 14, x + w, 26};
    case kSeparator:
        // A separator is 8 pixels wide whatever its length: at x = 100 it spans 97 to 105, and its
        // hit rectangle 93 to 109.
        return {x - 3, kBarTop, x + 5, kBarBottom};
    default:
        return {x, 10, x + w, 30};
    }
}

BarRect hit_rect(const Item& item, const Metrics& m) { return item_rect(item, m).inflated(4); }

std::optional<int> item_at(const ItemTable& table, const Metrics& m, int x, int y)
{
    // Hit rectangles reach 4 pixels past the items, so neighbours can overlap; the lowest slot
    // then wins.
    for (int i = 0; i < kItemSlots; ++i)
        if (table[i].live() && hit_rect(table[i], m).contains(x, y)) return i;
    return std::nullopt;
}

bool in_place_area(int x, int y) { return x >= 0 && x <= kPlaceRightPx && y > 7 && y <= kBarBottom; }

PlaceDefaults place_defaults(const ItemTable& table, int kind)
{
    // Numbers by count: with two used radio buttons the next title is "Radio3".
    auto numbered = [&](const char* stem) {
        char text[32];
        std::snprintf(text, sizeof text, "%s%d", stem, table.used_count_of(kind) + 1);
        return std::string(text);
    };
    switch (kind) {
    case kStaticText:
        return {"Static", std::nullopt};
    case kRadioButton:
        return {numbered("Radio"), "0"};
    case kCheckBox:
        return {numbered("Check"), "0"};
    case kPushButton:
        return {numbered("Button"), "0"};
    default:
        return {};
    }
}

namespace {

std::optional<int> first_selected(const ItemTable& table)
{
    for (int i = 0; i < kItemSlots; ++i)
        if (table[i].used() && table[i].selected && table[i].pending >= 0) return i;
    return std::nullopt;
}

}  // namespace

EditResult place_item(ItemTable& table, const Metrics& m, int kind, int x)
{
    PlaceDefaults d = place_defaults(table, kind);
    auto slot = table.create(m, kind, static_cast<int>(m.to_units(x)), kPlacedLength, d.title, d.parameter);
    if (!slot) return EditResult::table_full;
    // Selected before the sort, while the slot number still refers to the new item.
    table[*slot].selected = true;
    table.sort();
    return EditResult::done;
}

void select_in_rect(ItemTable& table, const Metrics& m, const BarRect& band, bool add)
{
    // Runs before the empty-band test, so a band without area still clears the selection unless
    // add is set.
    if (!add) table.deselect_all();
    // A band dragged left or up arrives with its edges swapped and would otherwise look empty.
    BarRect r = band.normalized();
    if (r.width() <= 0 || r.height() <= 0) return;  // an empty band meets nothing
    for (int i = 0; i < kItemSlots; ++i)
        if (table[i].live() && hit_rect(table[i], m).intersects(r)) table[i].selected = true;
}

int clamp_move(const ItemTable& table, const Metrics& m, int dx)
{
    int64_t left = INT64_MAX, right = INT64_MIN;
    for (const Item& it : table.slots()) {
        if (!it.live() || !it.selected) continue;
        left = std::min(left, m.to_pixels(it.position));
        // The sum is taken in 64 bits, so a large position plus length cannot overflow int.
        right = std::max(right, m.to_pixels(int64_t(it.position) + it.length));
    }
    // With nothing selected there is no edge to hold, so dx comes back unchanged.
    if (left == INT64_MAX) return dx;
    // With the left limit at 16, a selection from 40 to 200 and dx = -50 give max(-50, -24) = -24.
    // The right limit is applied last, so it wins when the selection is wider than the bar.
    int64_t d = std::max<int64_t>(dx, kBarLeftPx - left);
    d = std::min<int64_t>(d, kBarRightPx - right);
    return static_cast<int>(std::clamp<int64_t>(d, INT_MIN, INT_MAX));
}

EditResult move_selection(ItemTable& table, const Metrics& m, int dx)
{
    // Earlier pending edits are settled first, so that one undo takes back this move alone.
    table.commit();
    std::vector<int> moving;
    // The slots are listed before any item is created, so a copy made by this move cannot be
    // picked up and moved again.
    for (int i = 0; i < kItemSlots; ++i)
        if (table[i].used() && table[i].selected && table[i].pending == kCommitted) moving.push_back(i);
    EditResult result = EditResult::done;
    for (int i : moving) {
        // A copy, so the texts and sizes stay usable while create changes the table.
        Item old = table[i];
        table[i].pending = kPendingDeleted;
        int position = static_cast<int>(m.to_units(m.to_pixels(old.position) + dx));
        auto slot = table.create(m, old.kind, position, old.length, old.title, old.parameter);
        if (!slot) {
            result = EditResult::table_full;
            break;
        }
        table[*slot].selected = true;
    }
    table.sort();
    return result;
}

EditResult nudge_selection(ItemTable& table, const Metrics& m, int units)
{
    if (!first_selected(table)) return EditResult::unchanged;
    int dx = clamp_move(table, m, static_cast<int>(m.to_pixels(units)));
    // At the bar's edge the clamp leaves 0; returning here skips move_selection's commit and a
    // pointless deletion and creation.
    if (dx == 0) return EditResult::unchanged;
    return move_selection(table, m, dx);
}

// The flags stand in the order title, parameter, position, length. property_values and
// apply_properties both use them, so a field disabled here is shown empty or 0 and is also stored
// that way on OK.
PropertyFields property_fields(int kind)
{
    switch (kind) {
    case kStaticText:
        return {true, false, true, false};
    case kEditField:
    case kDropList:
    case kPushButton:
        return {true, false, true, true};
    case kRadioButton:
    case kCheckBox:
        return {true, true, true, false};
    default:
        return {false, false, true, false};
    }
}

PropertyValues property_values(const Item& item)
{
    PropertyFields f = property_fields(item.kind);
    PropertyValues v;
    if (f.title) v.title = item.title;
    if (f.parameter) v.parameter = item.parameter;
    v.position = item.position;
    if (f.length) v.length = item.length;
    return v;
}

// " 12a" reads as 12, "-5" as 0.
int read_unsigned(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    int64_t v = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        any = true;
        // Capping at every digit keeps v within INT_MAX, so the next multiplication by 10 fits in
        // 64 bits however long the text is.
        v = std::min<int64_t>(v * 10 + (text[i] - '0'), INT_MAX);
    }
    return any ? static_cast<int>(v) : 0;
}

EditResult apply_properties(ItemTable& table, const Metrics& m, int slot, const PropertyValues& values)
{
    // Read before the commit, after which the slot may no longer hold this item.
    const int kind = table[slot].kind;
    PropertyFields f = property_fields(kind);
    table[slot].pending = kPendingDeleted;
    // The commit follows the deletion mark, so the old item goes for good; move_selection commits
    // before marking, which keeps its deletions undoable.
    table.commit();
    auto created = table.create(m, kind, values.position, f.length ? values.length : 0,
                                std::string_view(f.title ? values.title : std::string()),
                                std::string_view(f.parameter ? values.parameter : std::string()));
    if (!created) return EditResult::table_full;
    table[*created].selected = true;
    table.sort();
    return EditResult::done;
}

int clamp_scroll(int position, int client_width)
{
    // A 400-pixel client scrolls up to 640. One of 1200 makes the upper bound -160, and the outer
    // max brings that back to 0.
    return std::max(0, std::min(position, kCanvasWidth - client_width));
}

}  // namespace q9dev
