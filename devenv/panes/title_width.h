// How wide a window must be for its frame to show the whole title and the
// title bar's buttons: the window manager draws the frame, so the width is
// measured from the window's font and the style's title-bar height.
#pragma once

class QWidget;

namespace q9dev {

// The buttons a frame commonly draws beside the title: minimise, maximise
// and close.
inline constexpr int kTitleBarButtons = 3;

// The title in a bold face of the window's font (title bars commonly draw it
// so), and a square of the title bar's height for the window icon, for each
// button and for the frame's padding.
int title_bar_width(const QWidget& window, int buttons = kTitleBarButtons);

}  // namespace q9dev
