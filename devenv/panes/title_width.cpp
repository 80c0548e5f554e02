// The title bar's width from the font metrics of the window's title.
#include "title_width.h"

#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

namespace q9dev {

int title_bar_width(const QWidget& window, int buttons)
{
    QFont bold = window.font();
    bold.setBold(true);
    const int text = QFontMetrics(bold).horizontalAdvance(window.windowTitle());
    const int square = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return text + (1 + buttons + 1) * square;
}

}  // namespace q9dev
