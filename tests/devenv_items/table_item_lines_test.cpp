// The item table behind the document passes: which lines the block replaces,
// and that lines making no item are never lost.
#include "table_item_lines.h"

#include <gtest/gtest.h>

#include "test_metrics.h"

namespace {

using namespace q9dev;

// This check is stricter than the one that looks at the first word: an unknown keyword or missing
// arguments make the answer false, so such a line stays in the document. Asking leaves the table
// alone, as the count of 0 at the end shows.
TEST(TableItemLines, OnlyLinesThatMakeAnItemAreReplaced)
{
    ItemTable table;
    Metrics m = q9test::fixed_metrics();
    TableItemLines lines(table, m);
    EXPECT_TRUE(lines.is_item_line("  q9CreateItem(hwnd, ITEM_BUTTON, IDC_BUTTON1, 100, \"OK\", 40);"));
    EXPECT_FALSE(lines.is_item_line("  q9CreateItem(hwnd, ITEM_SLIDER, IDC_SLIDER1, 100, \"OK\", 40);"));
    EXPECT_FALSE(lines.is_item_line("  q9CreateItem(hwnd);"));
    EXPECT_FALSE(lines.is_item_line("// q9CreateItem(hwnd, ITEM_BUTTON, IDC_BUTTON1, 100, \"OK\", 40);"));
    EXPECT_TRUE(lines.is_init_header("int on_initdlg(HWND hwnd)"));
    EXPECT_EQ(lines.take_item_line("q9CreateItem(hwnd, ITEM_SLIDER, 0, 1, a, b);"), ItemTake::ignored);
    EXPECT_EQ(table.used_count(), 0);
}

// Lines that find no slot are kept aside word for word, leading tab and trailing comment included,
// and follow the 256 generated lines. Two refused lines therefore give 258 entries.
TEST(TableItemLines, LinesBeyondTheLimitComeBackAfterTheBlock)
{
    ItemTable table;
    Metrics m = q9test::fixed_metrics();
    TableItemLines lines(table, m);
    int cleared = 0, full = 0;
    lines.on_clear = [&] { ++cleared; };
    lines.on_table_full = [&] { ++full; };
    lines.clear_items();
    for (int i = 0; i < kItemSlots; ++i)
        ASSERT_EQ(lines.take_item_line("q9CreateItem(hwnd, ITEM_BUTTON, 0, 40, \"B\", 2);"), ItemTake::taken);
    const std::string extra = "\tq9CreateItem(hwnd, ITEM_EDIT, IDC_EDIT1, 300, e, 20); // kept";
    EXPECT_EQ(lines.take_item_line(extra), ItemTake::table_full);
    EXPECT_EQ(lines.take_item_line(extra), ItemTake::table_full);
    EXPECT_EQ(full, 1);  // one message for the load
    std::vector<std::string> block = lines.generate_block();
    ASSERT_EQ(block.size(), std::size_t(kItemSlots + 2));
    // Entries carry no newline, unlike the lines in the single string made from a table.
    EXPECT_EQ(block[0], "    q9CreateItem(hwnd, ITEM_BUTTON   , IDC_BUTTON1,   40, \"B\", 2);");
    EXPECT_EQ(block[kItemSlots - 1], "    q9CreateItem(hwnd, ITEM_BUTTON   , IDC_BUTTON256,   40, \"B\", 2);");
    EXPECT_EQ(block.back(), extra);

    // Clearing must also forget the lines kept aside, otherwise they would turn up in the block of
    // the next document.
    lines.clear_items();
    EXPECT_EQ(cleared, 2);
    EXPECT_EQ(table.used_count(), 0);
    EXPECT_TRUE(lines.generate_block().empty());
}

}  // namespace
