// The palette tool window: 18 swatches in a narrow column pair.
#include "palette_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

#include "pane_text.h"
#include "title_width.h"

namespace q9dev {

namespace {

// Dialog units to pixels at the window's base unit (8 at 96 dpi): x * b / 4,
// y * 2b / 8.
int du_x(int units) { return units * 2; }
// At base unit 8 the factors are 8 / 4 and 16 / 8, so both axes simply double.
int du_y(int units) { return units * 2; }

constexpr int kLeftSwatch = 1901, kRightSwatch = 1902, kFirstPen = 1903;
// The height is the top of the first pen row, seven steps of 12 to the eighth row, that row's 10
// and a margin of 3: 124 units, or 248 pixels.
constexpr int kColumnsWidth = 23, kColumnsHeight = 27 + 12 * 7 + 10 + 3;  // dialog units

}  // namespace

// The lowest byte is red: 0x00FF8000 gives red 0, green 128, blue 255.
QColor pen_colour(uint32_t bgr) { return QColor(int(bgr & 0xFF), int(bgr >> 8 & 0xFF), int(bgr >> 16 & 0xFF)); }

PaletteWindow::PaletteWindow(ThumbnailPicture& picture, const q9::PenPalette& palette, QWidget* owner)
    : QWidget(owner, Qt::Tool), picture_(picture), palette_(palette)
{
    setWindowTitle(pane_text(q9msg::palette_title));
    setObjectName(QStringLiteral("paletteWindow"));
    const int width = std::max(du_x(kColumnsWidth), title_bar_width(*this));
    // Spare width is split evenly: a title needing 100 pixels leaves 27 on each side of the
    // 46-pixel columns.
    left_ = (width - du_x(kColumnsWidth)) / 2;
    setFixedSize(width, du_y(kColumnsHeight));
}

QRect PaletteWindow::swatchRect(int id) const
{
    if (id == kLeftSwatch) return {left_ + du_x(4), du_y(5), du_x(9), du_y(10)};
    if (id == kRightSwatch) return {left_ + du_x(9), du_y(10), du_x(9), du_y(10)};
    // Pens run two to a row with the even ones on the right. Pen 5 lands in the left column of row
    // 2, at 27 + 24 = 51 units down.
    int k = id - kFirstPen;
    int x = k % 2 == 0 ? 12 : 1;
    return {left_ + du_x(x), du_y(27 + 12 * (k / 2)), du_x(9), du_y(10)};
}

int PaletteWindow::penAt(const QPoint& point) const
{
    for (int k = 0; k < 16; ++k)
        if (swatchRect(kFirstPen + k).contains(point)) return k;
    return -1;
}

void PaletteWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = QRect(left_ + du_x(1), du_y(2), du_x(21), du_y(22));
    frame.frameShape = QFrame::Box;
    frame.state |= QStyle::State_Sunken;
    frame.lineWidth = 1;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &p, this);
    auto swatch = [&](int id, uint32_t colour) {
        QRect r = swatchRect(id);
        p.fillRect(r, pen_colour(colour));
        // drawRect() with a one-pixel pen covers one pixel more than the rectangle's size, so the
        // outline is shrunk to stay inside the swatch.
        p.setPen(palette().color(QPalette::Shadow));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    };
    // The right colour is painted first so that the left one overlaps it. The mask keeps the index
    // within the 16 pens.
    swatch(kRightSwatch, palette_[size_t(picture_.right_colour & 15)]);
    swatch(kLeftSwatch, palette_[size_t(picture_.left_colour & 15)]);
    for (int k = 0; k < 16; ++k) swatch(kFirstPen + k, palette_[size_t(k)]);
}

void PaletteWindow::mousePressEvent(QMouseEvent* event)
{
    int k = penAt(event->position().toPoint());
    // A click in a gap or on the two large swatches changes nothing.
    if (k < 0) return;
    if (event->button() == Qt::LeftButton)
        picture_.left_colour = k;
    else if (event->button() == Qt::RightButton)
        picture_.right_colour = k;
    else
        return;
    update();
    Q_EMIT coloursChanged();
}

}  // namespace q9dev
