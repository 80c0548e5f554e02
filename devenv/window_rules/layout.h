// Where the main window's parts go: toolbar on top, one workspace pane, a
// 3-pixel splitter, the output pane and the status bar, as arithmetic over
// pixel sizes. The workspace never gets less than 4 pixels when the window
// is laid out; the output height that results is stored back in the settings.
#pragma once

namespace q9dev {

inline constexpr int kSplitterHeight = 3;
inline constexpr int kMinWorkspace = 4;
inline constexpr int kMinWindowSide = 197;  // smallest main window, both ways
inline constexpr int kTileOutputHeight = 96;
inline constexpr int kCollapsedOutputHeight = 4;
// A stored output height is taken within this many pixels either way (more
// than any screen), so the layout's sums stay in range.
inline constexpr int kOutputHeightLimit = 100000;

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;  // sizes never below 0
    bool operator==(const Rect&) const = default;
};

struct Frame {
    int toolbar_height;  // the toolbar's client height
    int status_height;   // the status bar's client height
    int width;           // the main window's client size
    int height;
};

struct Layout {
    int output_height;   // to store in the settings
    Rect pane;           // each of the three workspace panes
    Rect splitter;
    Rect output;
};

// Top of the workspace: the toolbar's client height + 2.
int workspace_top(const Frame& f);

// Full layout for a stored output height (window resize, Window commands).
// The client size is a widget's, at most 16777215 pixels each way.
Layout layout_window(const Frame& f, int output_height);

// Places the parts for an output height without the workspace minimum
// (used while the splitter is dragged).
Layout place_parts(const Frame& f, int output_height);

// The output height for a splitter drag with the cursor at cursor_y in the
// main window's client coordinates.
int splitter_output_height(const Frame& f, int cursor_y);

// The output height that a Window command asks for before the layout:
// 40031 tile -> 96, 40032 workspace -> 4, 40033 output -> all but 4 pixels
// of workspace. Other ids keep the current height.
int window_command_output_height(int command_id, const Frame& f, int current);

}  // namespace q9dev
