// Drawing the thumbnail: preview, grid, cells and lines under the mouse.
#include "thumbnail_pane.h"

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>

#include "palette_window.h"
#include "pane_text.h"

namespace q9dev {

// Shows a 64 by 64 picture as a small preview and an enlarged grid, and edits it with the mouse.
// The picture holds pen numbers, which are looked up in the document's palette whenever it is
// drawn. A press takes an undo snapshot and sets one cell, and moves extend the stroke from
// last_cell. An imported image is scaled and each pixel mapped to its nearest pen. The floating
// palette window shares the document's picture and palette by reference, so a colour picked there
// is used by the next stroke.
int nearest_pen(const q9::PenPalette& palette, int red, int green, int blue)
{
    int best = 0;
    long best_distance = -1;
    for (int k = 0; k < 16; ++k) {
        QColor c = pen_colour(palette[size_t(k)]);
        long d = long(c.red() - red) * (c.red() - red) + long(c.green() - green) * (c.green() - green) +
                 long(c.blue() - blue) * (c.blue() - blue);
        // A negative best_distance means no pen has been tried yet. The strict comparison lets the
        // lowest-numbered pen win a tie.
        if (best_distance < 0 || d < best_distance) {
            best = k;
            best_distance = d;
        }
    }
    return best;
}

ThumbnailPane::ThumbnailPane(ThumbnailDocument& doc, QWidget* parent) : QWidget(parent), doc_(doc)
{
    setObjectName(QStringLiteral("thumbnailPane"));
    // Qt no longer clears the background, so paintEvent() has to cover the whole widget itself,
    // workspace strips included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // shape over the grid.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    doc_.palette = read_pen_palette();
    // The palette window keeps references into doc_, so the document must outlive it.
    palette_window_ = new PaletteWindow(doc_.picture, doc_.palette, parent ? parent->window() : nullptr);
}

ThumbnailPane::~ThumbnailPane() { delete palette_window_; }

PaletteWindow* ThumbnailPane::paletteWindow() const { return palette_window_; }

QImage ThumbnailPane::image() const
{
    QImage img(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            img.setPixelColor(x, y, pen_colour(doc_.palette[size_t(doc_.picture.pixel({x, y}))]));
    return img;
}

QRect ThumbnailPane::cellRect(const Cell& c) const
{
    const int s = geometryNow().cell;
    return {ThumbnailGeometry::kGridLeft + c.x * s, ThumbnailGeometry::kGridTop + c.y * s, s, s};
}

void ThumbnailPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const ThumbnailGeometry g = geometryNow();
    const int side = g.grid_side();
    const QImage img = image();
    p.drawImage(QRect(ThumbnailGeometry::kPreviewLeft, ThumbnailGeometry::kPreviewTop, 64, 64), img);
    // No smoothing hint is set, so each picture pixel is enlarged to a sharp-edged square.
    if (side > 0) p.drawImage(QRect(ThumbnailGeometry::kGridLeft, ThumbnailGeometry::kGridTop, side, side), img);
    if (g.has_grid_lines()) {
        // A one-pixel frame around every other row and column draws a line
        // between every two cells and around the grid.
        p.setPen(palette().color(QPalette::Button));
        p.setBrush(Qt::NoBrush);
        const int c = g.cell;
        // With 8-pixel cells, frame 1 has its horizontal edges at y = 24 and 32, the top and
        // bottom of row 2.
        for (int i = 0; i < 32; ++i) {
            p.drawRect(80, 8 + 2 * i * c, 64 * c, c);
            p.drawRect(80 + 2 * i * c, 8, c, 64 * c);
        }
    }
    const QColor workspace = palette().color(QPalette::Dark);
    const int w = width(), h = height();
    // Rectangles built from two points include both corners, so this strip covers columns 0 to 7.
    p.fillRect(QRect(QPoint(0, 0), QPoint(7, h - 1)), workspace);
    p.fillRect(QRect(QPoint(0, 0), QPoint(w - 1, 7)), workspace);
    p.fillRect(QRect(QPoint(0, 72), QPoint(71, h - 1)), workspace);
    p.fillRect(QRect(QPoint(72, 0), QPoint(79, h - 1)), workspace);
    // Grid lines reach one pixel past the last cell, and the workspace must start after them or it
    // would paint over them. A side of 512 gives right = 593 with lines and 592 without.
    const int right = 80 + side + (g.has_grid_lines() ? 1 : 0), bottom = 8 + side + (g.has_grid_lines() ? 1 : 0);
    p.fillRect(QRect(QPoint(right, 8), QPoint(w - 1, h - 1)), workspace);
    p.fillRect(QRect(QPoint(80, bottom), QPoint(w - 1, h - 1)), workspace);
}

void ThumbnailPane::paintCells(const std::vector<Cell>& cells)
{
    // The extra pixel takes in the grid line on the cell's right and bottom edge.
    for (const Cell& c : cells) update(cellRect(c).adjusted(0, 0, 1, 1));
    update(QRect(ThumbnailGeometry::kPreviewLeft, ThumbnailGeometry::kPreviewTop, 64, 64));
}

void ThumbnailPane::mousePressEvent(QMouseEvent* event)
{
    const bool left = event->button() == Qt::LeftButton;
    if (!left && event->button() != Qt::RightButton) return;
    // Taken before the first pixel changes and not repeated by moves, so one snapshot covers the
    // whole stroke.
    doc_.picture.snapshot();
    auto cell = geometryNow().cell_at(event->position().toPoint().x(), event->position().toPoint().y());
    if (cell) {
        int colour = left ? doc_.picture.left_colour : doc_.picture.right_colour;
        doc_.picture.set_pixel(*cell, colour);
        doc_.picture.last_cell = *cell;
        doc_.drawn = true;
        paintCells({*cell});
    }
    Q_EMIT modified();
}

void ThumbnailPane::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    auto cell = geometryNow().cell_at(at.x(), at.y());
    setCursor(cell ? Qt::CrossCursor : Qt::ArrowCursor);
    // While a modifier is held nothing is drawn and last_cell stays put, so a resumed stroke joins
    // up from the last drawn cell.
    if (!cell || event->modifiers() != Qt::NoModifier) return;
    int colour;
    // buttons() is compared with a single button, so holding both draws nothing.
    if (event->buttons() == Qt::LeftButton)
        colour = doc_.picture.left_colour;
    else if (event->buttons() == Qt::RightButton)
        colour = doc_.picture.right_colour;
    else
        return;
    // A fast mouse skips cells between two events; the line from the previous cell closes the gap.
    paintCells(doc_.picture.draw_line(doc_.picture.last_cell, *cell, colour));
    doc_.picture.last_cell = *cell;
    doc_.drawn = true;
}

void ThumbnailPane::undo()
{
    if (doc_.picture.undo()) update();
}

void ThumbnailPane::reloadPalette()
{
    // Assigned in place, so the palette window's reference sees the new colours and both widgets
    // only need a repaint. The picture's pen numbers stay as they are.
    doc_.palette = read_pen_palette();
    update();
    if (palette_window_) palette_window_->update();
}

void ThumbnailPane::pictureReplaced()
{
    update();
    // The palette window shows the picture's left and right colours, which may differ in the new
    // picture.
    if (palette_window_) palette_window_->update();
}

bool ThumbnailPane::importPicture(const QString& path)
{
    QImage source(path);
    // Leaving before the snapshot keeps both the picture and its undo state untouched when the
    // file cannot be read.
    if (source.isNull()) return false;
    // Transparent parts count as white, the usual paper of a thumbnail.
    QImage flat(64, 64, QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // The inner block ends the painter before flat's pixels are read.
        QPainter p(&flat);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The source is stretched to the square without keeping its proportions: a 640 by 320
        // image is shrunk ten times across but five times down.
        p.drawImage(QRect(0, 0, 64, 64), source);
    }
    doc_.picture.snapshot();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            QColor c = flat.pixelColor(x, y);
            doc_.picture.set_pixel({x, y}, nearest_pen(doc_.palette, c.red(), c.green(), c.blue()));
        }
    doc_.drawn = true;
    update();
    Q_EMIT modified();
    return true;
}

void ThumbnailPane::chooseImport()
{
    QString path = QFileDialog::getOpenFileName(this, pane_text(q9msg::import_title), QString(),
                                                pane_text(q9msg::import_filter));
    // Cancelling the file dialog gives an empty path, which is not reported as a failure.
    if (path.isEmpty()) return;
    if (!importPicture(path))
        QMessageBox::warning(this, pane_text(q9msg::bitmap_caption), pane_text(q9msg::import_failed, path));
}

void ThumbnailPane::contextMenuEvent(QContextMenuEvent* event)
{
    // On X11 the right button's press itself brings this event; over the grid
    // that press starts a stroke, so the menu there would swallow the stroke.
    // The menu is offered beside the grid and on the menu key. Accepted either
    // way, so no parent offers a menu of its own instead.
    event->accept();
    const QPoint at = event->pos();
    if (event->reason() == QContextMenuEvent::Mouse && geometryNow().cell_at(at.x(), at.y())) return;
    QMenu menu(this);
    menu.addAction(pane_text(q9msg::import_picture), this, &ThumbnailPane::chooseImport);
    // The menu is a local object, so run_menu must be done with it when it returns.
    if (run_menu)
        run_menu(menu, event->globalPos());
    else
        menu.exec(event->globalPos());
}

void ThumbnailPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!palette_window_) return;
    // Follows the pane into a new top-level window. When the pane is itself the top level, the
    // palette window keeps its current owner.
    if (palette_window_->parentWidget() != window() && window() != this) {
        palette_window_->setParent(window(), Qt::Tool);
        palette_placed_ = false;
    }
    if (!palette_placed_) {
        QPoint corner = mapToGlobal(QPoint(width() - palette_window_->width() - 16, 8));
        palette_window_->move(corner);
        palette_placed_ = true;
    }
    palette_window_->show();
}

void ThumbnailPane::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The palette window is not a child of the pane, so Qt would not hide it along with the pane.
    if (palette_window_) palette_window_->hide();
}

}  // namespace q9dev
