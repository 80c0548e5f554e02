// Layout arithmetic of the main window.
#include "layout.h"

#include <algorithm>

#include "command_table.h"

namespace q9dev {

namespace {

// Shares out the window height between the workspace, splitter and output pane. A stored height
// goes through layout_window(), which enforces the workspace minimum, while a drag limits the
// cursor position first and then needs only place_parts(). Sizes below zero become 0 here.
Rect rect(int x, int y, int w, int h)
{
    return {x, y, std::max(w, 0), std::max(h, 0)};
}

}  // namespace

int workspace_top(const Frame& f)
{
    return f.toolbar_height + 2;
}

Layout place_parts(const Frame& f, int o)
{
    const int t = workspace_top(f), s = f.status_height, h = f.height;
    Layout l;
    l.output_height = o;
    l.output = rect(0, h - s - o, f.width, o);
    l.pane = rect(0, t, f.width, h - t - s - o - kSplitterHeight);
    l.splitter = rect(0, h - s - o - kSplitterHeight, f.width, kSplitterHeight);
    return l;
}

Layout layout_window(const Frame& f, int output_height)
{
    const int t = workspace_top(f), s = f.status_height, h = f.height;
    // A stored height may be any 32-bit value; beyond the limit it would
    // overflow the sums below.
    const int o = std::clamp(output_height, -kOutputHeightLimit, kOutputHeightLimit);
    // With h 600, t 32 and s 20, o = 96 gives k = 449 and comes back as 96; o = 1000 gives the
    // minimum k = 4 and comes back as 541.
    int k = std::max(h - t - s - o - kSplitterHeight, kMinWorkspace);
    return place_parts(f, h - t - s - k - kSplitterHeight);
}

int splitter_output_height(const Frame& f, int cursor_y)
{
    const int t = workspace_top(f), s = f.status_height, h = f.height;
    int y = cursor_y - 1;
    y = std::max(y, t + kMinWorkspace);
    // The 7 is the splitter plus 4 pixels of output. This limit comes last, so it wins in a window
    // too low for both.
    y = std::min(y, h - s - 7);
    return h - y - kSplitterHeight - s;
}

int window_command_output_height(int command_id, const Frame& f, int current)
{
    switch (command_id) {
    case kCmdTile: return kTileOutputHeight;
    case kCmdWorkspace: return kCollapsedOutputHeight;
    case kCmdOutput: return f.height - workspace_top(f) - f.status_height - 7;
    default: return current;
    }
}

}  // namespace q9dev
