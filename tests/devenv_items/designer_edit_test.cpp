// The designer's edits without a window: rectangles, placing, selecting,
// moving to the bar's limits, nudging and the property dialog's OK.
#include "designer_edit.h"

#include <gtest/gtest.h>

#include "test_metrics.h"

namespace {

using namespace q9dev;

// b = 8: a position of p units is 2p pixels.
class DesignerEdit : public ::testing::Test {
protected:
    Metrics m = q9test::fixed_metrics();
    ItemTable table;

    int add(int kind, int position, int length, const char* title = "T")
    {
        // The result of create is used without a check, so there must be a free slot.
        int slot = *table.create(m, kind, position, length, title, std::string_view("0"));
        table.sort();
        // Sorting can move the new item to another slot, so it is looked up again by position and
        // kind. If two live items matched, the later slot would be returned.
        for (int i = 0; i < kItemSlots; ++i)
            if (table[i].used() && table[i].position == position && table[i].kind == kind) slot = i;
        return slot;
    }
    std::string live_positions() const
    {
        std::string out;
        // Lists live items in slot order with a star after each selected one, as in "50* 100 ".
        // Items marked deleted are left out even while they still hold a slot.
        for (const Item& it : table.slots())
            if (it.live()) out += std::to_string(it.position) + (it.selected ? "* " : " ");
        return out;
    }
};

TEST_F(DesignerEdit, ItemRectanglesByKind)
{
    // Position 50 and length 40 give pixels 100 to 180. Static texts, radio buttons and check
    // boxes are 12 pixels high, fields and buttons 20. A separator ignores its length: it is 8
    // pixels wide and starts 3 to the left of its position.
    const struct { int kind; BarRect rect; } cases[] = {
        {kStaticText, {100, 14, 180, 26}}, {kRadioButton, {100, 14, 180, 26}}, {kCheckBox, {100, 14, 180, 26}},
        {kEditField, {100, 10, 180, 30}},  {kDropList, {100, 10, 180, 30}},    {kPushButton, {100, 10, 180, 30}},
        {kSeparator, {97, 8, 105, 32}},
    };
    for (const auto& c : cases) {
        Item it;
        it.kind = c.kind;
        it.position = 50;
        it.length = 40;
        BarRect r = item_rect(it, m);
        EXPECT_EQ(std::make_tuple(r.left, r.top, r.right, r.bottom),
                  std::make_tuple(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom))
            << c.kind;
    }
}

// The hit rectangle reaches 4 pixels past the item, with the right and bottom edges excluded. For
// 100..180 by 10..30 that is 96..184 by 6..34, so x = 183 hits and x = 184 misses.
TEST_F(DesignerEdit, HitTestUsesTheEnlargedRectangleOfLiveItems)
{
    int button = add(kPushButton, 50, 40);  // pixels 100..180, 10..30
    EXPECT_EQ(item_at(table, m, 96, 6), button);
    EXPECT_EQ(item_at(table, m, 183, 33), button);
    EXPECT_FALSE(item_at(table, m, 95, 20));
    EXPECT_FALSE(item_at(table, m, 184, 20));
    table.commit();
    table[button].selected = true;
    // The deleted item keeps its slot until the next commit, so the hit test has to look at
    // whether an item is live, not merely used.
    table.delete_selection();
    EXPECT_FALSE(item_at(table, m, 120, 20));
}

TEST_F(DesignerEdit, PlaceAreaEdges)
{
    const struct { int x, y; bool inside; } cases[] = {
        {0, 8, true}, {900, 32, true}, {901, 20, false}, {-1, 20, false}, {100, 7, false}, {100, 33, false},
    };
    // Both ends belong to the area here: 0 to 900 across and 8 to 32 down.
    for (const auto& c : cases) EXPECT_EQ(in_place_area(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST_F(DesignerEdit, PlacedItemsGetDefaultsAndTheWidthRules)
{
    // The last argument is in pixels: 200 becomes position 100 at two pixels a unit.
    ASSERT_EQ(place_item(table, m, kPushButton, 200), EditResult::done);
    ASSERT_EQ(place_item(table, m, kStaticText, 400), EditResult::done);
    ASSERT_EQ(place_item(table, m, kRadioButton, 600), EditResult::done);
    EXPECT_EQ(table[0].title, "Button1");
    EXPECT_EQ(table[0].parameter, "0");
    EXPECT_EQ(table[0].length, 40);
    EXPECT_EQ(table[0].position, 100);
    EXPECT_EQ(table[1].title, "Static");
    // The text is 36 pixels wide: 36 - 6 + 8 = 38 pixels, and 38 * 4 / 8 = 19 units.
    EXPECT_EQ(table[1].length, 19);  // (36 - 6 + 8) * 4 / 8
    EXPECT_EQ(table[2].title, "Radio1");
    EXPECT_EQ(table[2].parameter, "0");
    // Each placed item comes out selected, and placing another one does not deselect those before
    // it.
    EXPECT_TRUE(table[0].selected && table[1].selected && table[2].selected);

    // A deleted radio button keeps its slot until the next commit, so the next
    // one is Radio2.
    table.deselect_all();
    // Only the radio button may be selected now, since delete_selection would take the other two
    // placed items along.
    table[2].selected = true;
    table.delete_selection();
    ASSERT_EQ(place_item(table, m, kRadioButton, 600), EditResult::done);
    EXPECT_EQ(table[3].title, "Radio2");
    EXPECT_EQ(table[2].pending, kPendingDeleted);
}

TEST_F(DesignerEdit, PlacingIntoAFullTable)
{
    for (int i = 0; i < kItemSlots; ++i) table.create(m, kSeparator, 10 + i, 0, std::nullopt, std::nullopt);
    EXPECT_EQ(place_item(table, m, kEditField, 100), EditResult::table_full);
    // A refused placement must leave no trace, not even a selected item.
    EXPECT_EQ(table.selected_live_count(), 0);
}

TEST_F(DesignerEdit, RubberBandSelectsOrAdds)
{
    add(kPushButton, 50, 20);   // 100..140
    add(kPushButton, 100, 20);  // 200..240
    add(kPushButton, 200, 20);  // 400..440
    // The corners come in the order they were drawn, so left is greater than right and top greater
    // than bottom. They must be put in order first: 90..250 covers the items at 100 and 200 but
    // not the one at 400.
    select_in_rect(table, m, BarRect{250, 30, 90, 12}, false);  // drawn right to left
    EXPECT_EQ(live_positions(), "50* 100* 200 ");
    // The band ends at 398, short of the button at 400 but past 396, where its hit rectangle
    // begins. With true as the last argument the earlier selection stays.
    select_in_rect(table, m, BarRect{390, 12, 398, 20}, true);  // touches the hit rectangle only
    EXPECT_EQ(live_positions(), "50* 100* 200* ");
    select_in_rect(table, m, BarRect{390, 12, 398, 20}, false);
    EXPECT_EQ(live_positions(), "50 100 200* ");
    // The point lies inside the first button, yet an empty band selects nothing and, without
    // adding, clears the selection.
    select_in_rect(table, m, BarRect{120, 20, 120, 20}, false);  // a click: an empty band
    EXPECT_EQ(live_positions(), "50 100 200 ");
}

TEST_F(DesignerEdit, MovesStopAtTheBarLimits)
{
    add(kPushButton, 50, 20);   // 100..140
    add(kPushButton, 100, 20);  // 200..240
    table.commit();
    table[0].selected = table[1].selected = true;
    // The selection is limited as a whole, which keeps the distances between its items. The
    // leftmost edge is at 100 and may go to 16, hence -84; the rightmost is at 240 and may go to
    // 1024, hence 784.
    EXPECT_EQ(clamp_move(table, m, -1000), -84);  // leftmost at 16 px
    EXPECT_EQ(clamp_move(table, m, 1000), 784);   // rightmost edge at 1024 px
    EXPECT_EQ(clamp_move(table, m, 30), 30);

    // -84 pixels are -42 units, so 50 becomes 8 and 100 becomes 58.
    ASSERT_EQ(move_selection(table, m, clamp_move(table, m, -1000)), EditResult::done);
    EXPECT_EQ(live_positions(), "8* 58* ");
    // The right edge is now at 58 * 2 + 40 = 156, which leaves 868 pixels or 434 units: 8 becomes
    // 442 and 58 becomes 492.
    ASSERT_EQ(move_selection(table, m, clamp_move(table, m, 5000)), EditResult::done);
    EXPECT_EQ(live_positions(), "442* 492* ");  // the right one ends at 984 + 40 = 1024 px
    // One undo takes the whole last move back.
    table.undo_toggle();
    EXPECT_EQ(live_positions(), "8* 58* ");
}

TEST_F(DesignerEdit, MovingInAFullTableStopsWithTheLimit)
{
    for (int i = 0; i < kItemSlots; ++i) table.create(m, kPushButton, 10 + i, 2, "B", std::nullopt);
    table.commit();
    table[0].selected = true;
    // A move marks the old item deleted and makes a new one at the new place, so it needs a free
    // slot even though the number of live items stays the same. Here every slot is taken.
    EXPECT_EQ(move_selection(table, m, 20), EditResult::table_full);
    // The item marked for the move stays marked deleted; an undo brings it back.
    EXPECT_EQ(table.used_count(), kItemSlots);
    EXPECT_EQ(table[0].position, 10);
    EXPECT_EQ(table[0].pending, kPendingDeleted);
    table.undo_toggle();
    EXPECT_TRUE(table[0].live());
}

TEST_F(DesignerEdit, NudgingByDialogUnits)
{
    add(kEditField, 100, 40);
    table.commit();
    EXPECT_EQ(nudge_selection(table, m, 1), EditResult::unchanged);  // nothing selected
    table[0].selected = true;
    // The step is in dialog units, not pixels: 1 takes position 100 to 101, which is two pixels.
    EXPECT_EQ(nudge_selection(table, m, 1), EditResult::done);
    EXPECT_EQ(live_positions(), "101* ");
    EXPECT_EQ(nudge_selection(table, m, -8), EditResult::done);
    EXPECT_EQ(live_positions(), "93* ");
    table.undo_toggle();
    EXPECT_EQ(live_positions(), "101* ");
    table.undo_toggle();
    // Twenty steps of 8 are more than enough to reach the limit. The steps come down to 13, from
    // where a full one would give 5, so the last is cut short to end at 8, the same 16 pixel limit
    // as for a move.
    for (int i = 0; i < 20; ++i) nudge_selection(table, m, -8);
    EXPECT_EQ(live_positions(), "8* ");
    // At the limit no distance is left, so the nudge reports unchanged instead of replacing the
    // item with one at the same place.
    EXPECT_EQ(nudge_selection(table, m, -1), EditResult::unchanged);
}

// The flags stand for title, parameter, position and length. Length can be edited only for edit
// fields, drop lists and push buttons; a separator offers nothing but its position.
TEST_F(DesignerEdit, PropertyFieldsByKind)
{
    const struct { int kind; PropertyFields f; } cases[] = {
        {kStaticText, {true, false, true, false}}, {kEditField, {true, false, true, true}},
        {kDropList, {true, false, true, true}},    {kPushButton, {true, false, true, true}},
        {kRadioButton, {true, true, true, false}}, {kCheckBox, {true, true, true, false}},
        {kSeparator, {false, false, true, false}},
    };
    for (const auto& c : cases) {
        PropertyFields f = property_fields(c.kind);
        EXPECT_EQ(std::make_tuple(f.title, f.parameter, f.position, f.length),
                  std::make_tuple(c.f.title, c.f.parameter, c.f.position, c.f.length))
            << c.kind;
    }
}

TEST_F(DesignerEdit, PropertyOkReplacesTheItemForGood)
{
    int slot = add(kCheckBox, 100, 0, "Old");
    table.commit();
    PropertyValues v = property_values(table[slot]);
    EXPECT_EQ(v.title, "Old");
    EXPECT_EQ(v.parameter, "0");
    EXPECT_EQ(v.length, 0);
    v.title = "Longer title";
    v.parameter = "flag";
    v.position = 150;
    v.length = 99;  // a check box's length is not editable
    ASSERT_EQ(apply_properties(table, m, slot, v), EditResult::done);
    // Unlike a move, the replacement leaves no deleted item waiting in a slot, so one slot is in
    // use.
    EXPECT_EQ(table.used_count(), 1);
    EXPECT_EQ(table[0].title, "Longer title");
    EXPECT_EQ(table[0].parameter, "flag");
    EXPECT_EQ(table[0].position, 150);
    // The 99 is ignored and the length comes from the new title: 72 + 11 + 8 = 91 pixels, and 91 *
    // 4 / 8 = 45 after integer division.
    EXPECT_EQ(table[0].length, (72 + 11 + 8) * 4 / 8);
    EXPECT_TRUE(table[0].selected);
    // Undo removes the item altogether: the old one went with the commit.
    table.undo_toggle();
    EXPECT_EQ(live_positions(), "");
}

// Reading stops at the first character that is not a digit, so "0012x" gives 12 and "x12" gives 0.
// A number too large for an int stops at 2147483647 instead of wrapping round.
TEST_F(DesignerEdit, DigitsOnlyFields)
{
    EXPECT_EQ(read_unsigned(""), 0);
    EXPECT_EQ(read_unsigned("42"), 42);
    EXPECT_EQ(read_unsigned("0012x"), 12);
    EXPECT_EQ(read_unsigned("x12"), 0);
    EXPECT_EQ(read_unsigned("99999999999"), 2147483647);
}

TEST_F(DesignerEdit, ScrollStaysWithinTheCanvas)
{
    EXPECT_EQ(clamp_scroll(-32, 600), 0);
    // The second argument is the visible width. The canvas is 1040 pixels wide, so with 600
    // visible the furthest scroll is 440.
    EXPECT_EQ(clamp_scroll(5000, 600), 440);
    EXPECT_EQ(clamp_scroll(100, 600), 100);
    // With 1200 visible the whole canvas fits and 1040 - 1200 is negative, so the result must be
    // held at 0.
    EXPECT_EQ(clamp_scroll(100, 1200), 0);
}

}  // namespace
