// The item table: width rules and pixel limits on create, sorting, and the
// pending states that commit and the undo toggle move.
#include "item_table.h"

#include <gtest/gtest.h>

#include "test_metrics.h"

namespace {

using namespace q9dev;

TEST(CreateItem, WidthRulesAndPixelLimits)
{
    const struct {
        const char* what;
        int kind, position, length;
        std::optional<std::string_view> title;
        int want_position, want_length;
    } cases[] = {
        {"button keeps its length", kPushButton, 100, 40, "OK", 100, 40},
        {"static text from its text", kStaticText, 100, 40, "Static", 100, 19},  // (36-6+8)*4/8
        {"static with an empty title measures a space", kStaticText, 100, 40, "", 100, 4},
        {"static without a title measures a space", kStaticText, 100, 40, std::nullopt, 100, 4},
        {"separator", kSeparator, 100, 40, std::nullopt, 100, 4},
        {"radio adds its square", kRadioButton, 100, 40, "Radio1", 100, 27},  // (36+11+8)*4/8
        {"check box likewise", kCheckBox, 100, 40, "Check1", 100, 27},
        {"ampersand not measured", kCheckBox, 100, 40, "&Check", 100, 24},
        {"left edge raised to 16 px", kEditField, 3, 40, "", 8, 40},
        {"right edge lowered to 1024 px", kEditField, 500, 40, "", 472, 40},
        {"width lowered to 640 px", kDropList, 20, 330, "", 20, 320},
        {"wide item near the end", kDropList, 400, 330, "", 192, 320},
    };
    const Metrics m = q9test::fixed_metrics();
    for (const auto& c : cases) {
        ItemTable table;
        auto slot = table.create(m, c.kind, c.position, c.length, c.title, std::string_view("p"));
        ASSERT_EQ(slot, 0) << c.what;
        EXPECT_EQ(table[0].position, c.want_position) << c.what;
        EXPECT_EQ(table[0].length, c.want_length) << c.what;
        EXPECT_EQ(table[0].pending, kPendingCreated) << c.what;
        EXPECT_FALSE(table[0].selected) << c.what;
    }
}

TEST(CreateItem, OtherBaseUnitsConvertWithTruncation)
{
    Metrics m = q9test::fixed_metrics();
    m.base_unit = 7;  // 84 dpi
    ItemTable table;
    table.create(m, kPushButton, 101, 41, "B", std::nullopt);
    EXPECT_EQ(table[0].position, 101 * 7 / 4 * 4 / 7);
    EXPECT_EQ(table[0].length, 41 * 7 / 4 * 4 / 7);
}

TEST(CreateItem, TextsAreCutAt255BytesBetweenCharacters)
{
    const Metrics m = q9test::fixed_metrics();
    ItemTable table;
    std::string title = "a" + std::string(300, '\x82');  // 0x82 0x82 pairs after one byte
    table.create(m, kPushButton, 100, 40, title, std::string(300, 'p'));
    EXPECT_EQ(table[0].title.size(), 255u);
    EXPECT_EQ(table[0].parameter, std::string(255, 'p'));
    title = std::string(300, '\x82');
    table.create(m, kPushButton, 100, 40, title, std::nullopt);
    EXPECT_EQ(table[1].title.size(), 254u);  // 255 would split the 128th pair
}

// Every title is written back so that reading it again gives the same title.
TEST(CreateItem, TextsEndWhereTheyCanBeReadBack)
{
    const Metrics m = q9test::fixed_metrics();
    const struct { int kind; std::string title, kept; } cases[] = {
        {kPushButton, "ab\x81", "ab"},                        // a lead byte without its second byte
        {kPushButton, "ab \x81", "ab"},                       // and the blank it leaves
        {kPushButton, "C:\\dir\\", "C:\\dir"},              // would escape the closing quote
        {kPushButton, "ab\xeb \"\\", "ab"},                   // and what dropping it leaves
        {kStaticText, "a\\\\", "a\\\\"},                   // an escaped backslash is fine
        {kCheckBox, "\x95\\", "\x95\\"},                    // 0x5C as a second byte is fine
        {kEditField, "buf\\", "buf\\"},                      // bare titles are not quoted
        {kPushButton, std::string(254, 'a') + " \"xyz", std::string(254, 'a')},  // cut at 255
    };
    for (const auto& c : cases) {
        ItemTable table;
        table.create(m, c.kind, 100, 40, c.title, std::nullopt);
        EXPECT_EQ(table[0].title, c.kept) << c.title;
    }
}

TEST(CreateItem, AFullTableCreatesNothing)
{
    const Metrics m = q9test::fixed_metrics();
    ItemTable table;
    for (int i = 0; i < kItemSlots; ++i) ASSERT_EQ(table.create(m, kPushButton, i, 10, "B", std::nullopt), i);
    EXPECT_FALSE(table.create(m, kPushButton, 0, 10, "B", std::nullopt));
    // A deleted item still takes its slot until the next commit.
    table.commit();
    table[5].selected = true;
    table.delete_selection();
    EXPECT_FALSE(table.create(m, kPushButton, 0, 10, "B", std::nullopt));
    table.commit();
    EXPECT_EQ(table.create(m, kPushButton, 0, 10, "B", std::nullopt), kItemSlots - 1);
}

TEST(ItemTableSort, UsedSlotsByPositionFreeSlotsLast)
{
    const Metrics m = q9test::fixed_metrics();
    ItemTable table;
    table.create(m, kPushButton, 300, 10, "C", std::nullopt);
    table.create(m, kPushButton, 100, 10, "A", std::nullopt);
    table.create(m, kPushButton, 200, 10, "B1", std::nullopt);
    table.create(m, kPushButton, 200, 10, "B2", std::nullopt);
    table[0] = Item{};  // a hole before the others
    table.sort();
    EXPECT_EQ(table[0].title, "A");
    EXPECT_EQ(table[1].title, "B1");
    EXPECT_EQ(table[2].title, "B2");
    EXPECT_FALSE(table[3].used());
}

// Sequences of edits; after each step, the titles of the live items in
// table order, and the pending states of all used slots.
TEST(PendingStates, CommitUndoAndDeleteSequences)
{
    const Metrics m = q9test::fixed_metrics();
    ItemTable table;
    auto live = [&] {
        std::string out;
        for (const Item& it : table.slots())
            if (it.live()) out += it.title;
        return out;
    };
    table.create(m, kPushButton, 100, 10, "A", std::nullopt);
    table.create(m, kPushButton, 200, 10, "B", std::nullopt);
    EXPECT_EQ(live(), "AB");
    table.undo_toggle();  // right after a load every item is a pending creation
    EXPECT_EQ(live(), "");
    table.undo_toggle();
    EXPECT_EQ(live(), "AB");
    table.commit();
    table.undo_toggle();  // nothing pending: no change
    EXPECT_EQ(live(), "AB");

    table[1].selected = true;
    table.delete_selection();
    EXPECT_EQ(live(), "A");
    EXPECT_EQ(table.used_count(), 2);
    table.undo_toggle();
    EXPECT_EQ(live(), "AB");
    table.undo_toggle();
    EXPECT_EQ(live(), "A");
    table.commit();
    EXPECT_EQ(table.used_count(), 1);
    table.undo_toggle();
    EXPECT_EQ(live(), "A");

    // A pending creation that is selected is not deleted: delete commits first,
    // then marks only committed items.
    table.create(m, kPushButton, 300, 10, "C", std::nullopt);
    table[1].selected = true;
    table[0].selected = false;
    table.delete_selection();
    EXPECT_EQ(live(), "A");
    table.undo_toggle();
    EXPECT_EQ(live(), "AC");
}

TEST(PendingStates, ClearEmptiesEverySlot)
{
    const Metrics m = q9test::fixed_metrics();
    ItemTable table;
    table.create(m, kPushButton, 100, 10, "A", std::nullopt);
    table.clear();
    EXPECT_EQ(table.used_count(), 0);
    table.undo_toggle();
    EXPECT_EQ(table.used_count(), 0);
}

TEST(Units, BaseUnitFollowsTheResolution)
{
    EXPECT_EQ(base_unit_for_dpi(96), 8);
    EXPECT_EQ(base_unit_for_dpi(120), 10);
    EXPECT_EQ(base_unit_for_dpi(144), 12);
    EXPECT_EQ(base_unit_for_dpi(72), 6);
    EXPECT_EQ(base_unit_for_dpi(0), 8);
    EXPECT_EQ(base_unit_for_dpi(5), 1);
}

TEST(Ampersands, DroppedExceptAsSecondByte)
{
    EXPECT_EQ(without_ampersands("&File&&"), "File");
    EXPECT_EQ(without_ampersands("\x81&&x"), "\x81&x");
    EXPECT_EQ(without_ampersands("ab\x81"), "ab\x81");
}

}  // namespace
