// Find in CP932 bytes, caret columns and the status text, the tab stop.
#include "caret.h"
#include "cp932_text.h"
#include "find_text.h"

#include <gtest/gtest.h>

namespace {

using namespace q9dev;

const std::vector<std::string> kLines = {
    "abc aa",              // 0
    "aaa",                 // 1
    std::string(255, '-') + "zz",  // 2: zz beyond the searched part
    "x \x83\x40 @ y",      // 3: katakana small a = 0x83 0x40, then '@' (0x40)
    "abc",                 // 4
};

TEST(Find, ForwardSearchStartsAtTheSelectionEndAndNeverWraps)
{
    struct Case {
        int line;
        size_t column;
        const char* find;
        std::optional<FindMatch> match;
    } cases[] = {
        {0, 0, "abc", FindMatch{0, 0, 3}},
        {0, 1, "abc", FindMatch{4, 0, 3}},   // past the first: the next line's
        {0, 5, "aa", FindMatch{1, 0, 2}},    // "aa" at 4 begins before column 5
        {0, 4, "aa", FindMatch{0, 4, 2}},
        {0, 99, "aa", FindMatch{1, 0, 2}},   // a selection that ends on a later line
        {2, 0, "zz", std::nullopt},          // only the first 255 bytes count
        {2, 0, "-z", std::nullopt},
        {3, 0, "@", FindMatch{3, 3, 1}},     // bytes: the katakana's trail byte matches
        {4, 1, "abc", std::nullopt},         // no wrap to the top
        {0, 0, "ABC", std::nullopt},         // case counts
        {0, 0, "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(find_forward(kLines, c.line, c.column, c.find), c.match) << c.find;
    EXPECT_EQ(forward_start_column(3, 3, 7), 7u);
    EXPECT_EQ(find_forward(kLines, 0, forward_start_column(0, 2, 1), "abc"), (FindMatch{4, 0, 3}));
}

TEST(Find, BackwardSearchTakesTheLastMatchScanningFromTheLeft)
{
    struct Case {
        int line;
        size_t column;
        const char* find;
        std::optional<FindMatch> match;
    } cases[] = {
        {1, 3, "aa", FindMatch{1, 0, 2}},    // aa in aaa with the caret at the end: columns 0-1
        {1, 2, "aa", FindMatch{1, 0, 2}},
        {1, 1, "aa", FindMatch{0, 4, 2}},    // before column 1 nothing: the line above
        {0, 6, "a", FindMatch{0, 5, 1}},
        {4, 0, "abc", FindMatch{0, 0, 3}},
        {0, 0, "abc", std::nullopt},         // nothing above line 0
        {2, 300, "zz", std::nullopt},
        {99, 0, "abc", FindMatch{4, 0, 3}},  // a line past the end starts at the last
    };
    for (const auto& c : cases) EXPECT_EQ(find_backward(kLines, c.line, c.column, c.find), c.match) << c.find;
}

TEST(Find, TheDialogTakesTheSelectionWithoutSplittingACharacter)
{
    EXPECT_EQ(selection_find_text("hello world", 6, 5), "world");
    EXPECT_EQ(selection_find_text("hello world", 6, 50), "world");
    EXPECT_EQ(selection_find_text("hello", 9, 5), "");
    std::string wide;
    for (int i = 0; i < 50; ++i) wide += "\x82\xa0";
    EXPECT_EQ(selection_find_text(wide, 0, 1000).size(), 78u);  // 39 whole characters
    EXPECT_EQ(selection_find_text(std::string(100, 'a'), 0, 1000).size(), 79u);
}

TEST(Caret, ColumnsCountCp932Bytes)
{
    std::u16string line = u"a\u3042\uFF71b\U000F0080c";  // あ (2 bytes), half-width ｱ (1), raw 0x80 (1)
    struct Case {
        size_t pos, column;
    } cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 5}, {6, 6}, {7, 7}, {99, 7}};
    for (const auto& c : cases) EXPECT_EQ(cp932_column(line, c.pos), c.column) << c.pos;
    EXPECT_EQ(utf16_position(line, 3), 2u);
    EXPECT_EQ(utf16_position(line, 2), 1u);  // inside あ: its start
    EXPECT_EQ(utf16_position(line, 6), 6u);  // after the surrogate pair
    EXPECT_EQ(utf16_position(line, 99), line.size());
}

TEST(Caret, StatusTextAndTabStop)
{
    EXPECT_EQ(caret_status_utf8(0, 0), "     1：  1");
    EXPECT_EQ(caret_status_utf8(1233, 79), "  1234： 80");
    EXPECT_EQ(utf8_to_cp932(caret_status_utf8(0, 0)).bytes, "     1\x81\x46  1");
    EXPECT_EQ(caret_status_utf8(9999999, 1000), "10000000：1001");
    EXPECT_EQ(tab_stop_dialog_units(32, 8), 16);
    EXPECT_EQ(tab_stop_dialog_units(30, 7), 17);
    EXPECT_EQ(tab_stop_pixels(32, 8), 32);
    EXPECT_EQ(tab_stop_dialog_units(32, 0), 16);  // no base unit: 8 is assumed
}

}  // namespace
