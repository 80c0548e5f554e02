// Whether a window is wide enough for its frame to show the whole title.
#pragma once
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

namespace q9dev_test {

// The title in bold beside the icon and three buttons of the title bar's
// height (minimise, maximise, close).
inline bool holds_title(const QWidget& w)
{
    QFont bold = w.font();
    bold.setBold(true);
    const int square = w.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &w);
    return w.width() >= QFontMetrics(bold).horizontalAdvance(w.windowTitle()) + 4 * square;
}

}  // namespace q9dev_test
