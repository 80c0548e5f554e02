// The thumbnail editor's palette tool window: the left and right drawing
// colours as two overlapping swatches, and the 16 pen colours to pick them
// with the left and right mouse buttons.
#pragma once
#include <QRect>
#include <QWidget>

#include "thumbnail_picture.h"
#include "thumbnail.h"

namespace q9dev {

class PaletteWindow : public QWidget {
    Q_OBJECT
public:
    PaletteWindow(ThumbnailPicture& picture, const q9::PenPalette& palette, QWidget* owner);

    // Where swatch id 1901 (left colour), 1902 (right colour) or 1903 + k
    // (pen colour k) lies in the window.
    QRect swatchRect(int id) const;
    // The pen colour under a point, or -1.
    int penAt(const QPoint& point) const;

Q_SIGNALS:
    void coloursChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    ThumbnailPicture& picture_;
    const q9::PenPalette& palette_;
    // The swatches' column pair sits in the middle of a window made wide
    // enough for its title bar.
    int left_ = 0;
};

// A pen colour (0x00BBGGRR) as a Qt colour.
QColor pen_colour(uint32_t bgr);

}  // namespace q9dev
