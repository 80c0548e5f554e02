// Layout arithmetic of the main window and the splitter.
#include "layout.h"

#include <gtest/gtest.h>

#include "command_table.h"

namespace {

using namespace q9dev;

// Toolbar client 26 (T = 28), status bar 20, client 800 x 600.
constexpr Frame kFrame{26, 20, 800, 600};

// Worked from the bottom up: the output starts at 600 - 20 - 96 = 484, the splitter at 481, and
// the pane takes the rest from 28 to 481, which is 453. The last two checks make sure that the
// parts meet without a gap or overlap.
TEST(Layout, PartsStackFromToolbarToStatusBar)
{
    Layout l = layout_window(kFrame, 96);
    EXPECT_EQ(l.output_height, 96);
    EXPECT_EQ(l.output, (Rect{0, 600 - 20 - 96, 800, 96}));
    EXPECT_EQ(l.splitter, (Rect{0, 600 - 20 - 96 - 3, 800, 3}));
    EXPECT_EQ(l.pane, (Rect{0, 28, 800, 600 - 28 - 20 - 96 - 3}));
    EXPECT_EQ(l.pane.y + l.pane.height, l.splitter.y);
    EXPECT_EQ(l.splitter.y + 3, l.output.y);
}

// The output may take what is left after toolbar, status bar, splitter and four pixels of pane.
// For a height of 150 that is 150 - 28 - 20 - 3 - 4 = 95, one less than the stored 96. Only the
// upper end is limited.
TEST(Layout, TheWorkspaceKeepsFourPixels)
{
    struct Case {
        Frame frame;
        int stored;
        int output;
    } cases[] = {
        {kFrame, 96, 96},
        {kFrame, 545, 545},             // 600 - 28 - 20 - 3 - 4: just fits
        {kFrame, 600, 545},             // too tall: shrinks
        {{26, 20, 197, 150}, 96, 95},   // small window with the stored 96
        {kFrame, -50, -50},             // the window's rule keeps the stored value
    };
    for (const Case& c : cases) {
        Layout l = layout_window(c.frame, c.stored);
        EXPECT_EQ(l.output_height, c.output) << c.stored;
        if (c.output >= 0) {
            EXPECT_GE(l.pane.height, 4);
        }
    }
}

TEST(Layout, WindowCommandsSetTheOutputHeight)
{
    EXPECT_EQ(window_command_output_height(kCmdTile, kFrame, 300), 96);
    EXPECT_EQ(window_command_output_height(kCmdWorkspace, kFrame, 300), 4);
    // Asks for the tallest output by way of the layout: whatever height comes back must leave the
    // pane at its minimum.
    int tall = window_command_output_height(kCmdOutput, kFrame, 300);
    EXPECT_EQ(layout_window(kFrame, tall).pane.height, 4);
    EXPECT_EQ(layout_window(kFrame, 4).output.height, 4);
    // A command that does not arrange the panes hands back the current height.
    EXPECT_EQ(window_command_output_height(kCmdFind, kFrame, 300), 300);
}

// The splitter's top is the cursor less 1, held between 28 + 4 = 32 and 600 - 20 - 7 = 573, and
// the output gets what lies below it. Cursor 400 gives 600 - 399 - 3 - 20 = 178; cursor 590 is
// held at 573 and gives 4.
TEST(Layout, SplitterDragStaysInsideTheWindow)
{
    struct Case {
        int cursor_y;
        int output;
    } cases[] = {
        {400, 600 - 399 - 3 - 20},  // y = cursor - 1
        {0, 600 - 32 - 3 - 20},     // raised to T + 4
        {32, 600 - 32 - 3 - 20},
        {590, 600 - 573 - 3 - 20},  // lowered to H - S - 7
        {10000, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(splitter_output_height(kFrame, c.cursor_y), c.output) << c.cursor_y;
    // Uses place_parts directly, so the height from the drag must already leave the pane its four
    // pixels without the limit in layout_window.
    Layout l = place_parts(kFrame, splitter_output_height(kFrame, 0));
    EXPECT_EQ(l.pane.height, 4);
}

}  // namespace
