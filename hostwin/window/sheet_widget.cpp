// Painting the sheet and taking zoom, pan and picks from the mouse and keys.
#include "sheet_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace q9hostwin {

namespace {

constexpr int kScrollMarginPx = 200;  // the scroll bars reach this far beyond the paper

// A scroll bar's pixels, kept where an int holds them (a drawing can reach
// far off at a close zoom).
int scroll_pixels(double v)
{
    constexpr double kLimit = 1e9;
    return std::isnan(v) ? 0 : int(std::lround(std::clamp(v, -kLimit, kLimit)));
}

}  // namespace

SheetWidget::SheetWidget(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("sheet"));
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void SheetWidget::setSnapshot(std::shared_ptr<const Snapshot> s)
{
    const bool first = !snap_;
    // A snapshot after an event that drew nothing (a message box, a change
    // of the bar) shows what the frame shows already: it is not drawn again.
    const bool same = snap_ && s && same_picture(snap_->scene, s->scene);
    snap_ = std::move(s);
    if (same) return;
    if (first && at_fit_) fit();
    syncScrollBars();
    invalidate();
}

void SheetWidget::setLayerHidden(int layer, bool hidden)
{
    if (hidden)
        hidden_.insert(layer);
    else
        hidden_.erase(layer);
    invalidate();
}

void SheetWidget::setPicking(bool on)
{
    picking_ = on;
    viewport()->setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
    if (on) setFocus();
}

void SheetWidget::fit()
{
    view_.resize(viewport()->width(), viewport()->height());
    const PaperBox b = extent();
    view_.fit_box(b.x0, b.y0, b.x1, b.y1);
    at_fit_ = true;
    syncScrollBars();
    invalidate();
}

void SheetWidget::zoomBy(double factor)
{
    view_.zoom_at(factor, view_.width() / 2.0, view_.height() / 2.0);
    userMoved();
}

void SheetWidget::userMoved()
{
    at_fit_ = false;
    syncScrollBars();
    invalidate();
}

QPointF SheetWidget::drawingPoint(QPointF pixel) const
{
    const PaperPoint p = view_.to_paper(pixel.x(), pixel.y());
    const double s = snap_ ? snap_->scale : 1;
    return {p.x * s, p.y * s};
}

// Scroll bars in pixels at the current zoom: the paper plus a margin.
void SheetWidget::syncScrollBars()
{
    syncing_ = true;
    const double z = view_.zoom();
    const int w = viewport()->width(), h = viewport()->height();
    // The bars span the paper and what is drawn beyond it, in pixels from
    // the extent's left and top.
    const PaperBox b = extent();
    horizontalScrollBar()->setRange(-kScrollMarginPx, scroll_pixels((b.x1 - b.x0) * z) + kScrollMarginPx);
    verticalScrollBar()->setRange(-kScrollMarginPx, scroll_pixels((b.y1 - b.y0) * z) + kScrollMarginPx);
    horizontalScrollBar()->setPageStep(w);
    verticalScrollBar()->setPageStep(h);
    horizontalScrollBar()->setValue(scroll_pixels((view_.centre().x - b.x0) * z));
    verticalScrollBar()->setValue(scroll_pixels((b.y1 - view_.centre().y) * z));
    syncing_ = false;
}

void SheetWidget::scrollContentsBy(int, int)
{
    if (syncing_) return;
    const double z = view_.zoom();
    const PaperBox b = extent();
    view_.set_centre({b.x0 + horizontalScrollBar()->value() / z, b.y1 - verticalScrollBar()->value() / z});
    at_fit_ = false;  // the user moved a scroll bar
    invalidate();
}

PaperBox SheetWidget::extent() const
{
    if (snap_) return sheet_extent(snap_->scene);
    PaperBox b;
    b.add(0, 0);
    b.add(kBarePaperW, kBarePaperH);
    return b;
}

void SheetWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    view_.resize(viewport()->width(), viewport()->height());
    if (at_fit_) fit();
    syncScrollBars();
}

void SheetWidget::invalidate()
{
    frame_dirty_ = true;
    viewport()->update();
}

void SheetWidget::paintEvent(QPaintEvent*)
{
    // The sheet is drawn again only when it changed; other repaints (a
    // window over it, the cursor) show the frame drawn last.
    const QSize size(view_.width(), view_.height());
    if (frame_dirty_ || frame_.size() != size) {
        if (frame_.size() != size) frame_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        renderFrame(frame_);
        frame_dirty_ = false;
        ++frames_drawn_;
    }
    QPainter p(viewport());
    p.drawImage(0, 0, frame_);
}

SheetPaint SheetWidget::paintOf(const QFont& base_font) const
{
    SheetPaint s;
    s.view = view_;
    s.scene = snap_ ? &snap_->scene : nullptr;
    s.hidden = &hidden_;
    s.font = base_font;
    return s;
}

void SheetWidget::renderFrame(QImage& image) { render_sheet(image, paintOf(font())); }

void SheetWidget::wheelEvent(QWheelEvent* event)
{
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) return;
    const QPointF at = event->position();
    view_.zoom_at(std::pow(kZoomStep, notches), at.x(), at.y());
    userMoved();
}

void SheetWidget::mousePressEvent(QMouseEvent* event)
{
    if (picking_ && event->button() == Qt::LeftButton) {
        Q_EMIT picked(drawingPoint(event->position()));
        return;
    }
    if (picking_ && event->button() == Qt::RightButton) {
        Q_EMIT pickCancelled();
        return;
    }
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
        dragging_ = true;
        drag_from_ = event->position();
        viewport()->setCursor(Qt::ClosedHandCursor);
    }
}

void SheetWidget::mouseMoveEvent(QMouseEvent* event)
{
    Q_EMIT cursorAt(drawingPoint(event->position()));
    if (!dragging_) return;
    const QPointF d = event->position() - drag_from_;
    drag_from_ = event->position();
    view_.pan_pixels(d.x(), d.y());
    userMoved();
}

void SheetWidget::mouseReleaseEvent(QMouseEvent*)
{
    if (!dragging_) return;
    dragging_ = false;
    viewport()->setCursor(picking_ ? Qt::CrossCursor : Qt::ArrowCursor);
}

void SheetWidget::keyPressEvent(QKeyEvent* event)
{
    const double pan = view_.width() / 8.0;
    switch (event->key()) {
    case Qt::Key_Escape:
        if (picking_) Q_EMIT pickCancelled();
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal: return zoomBy(kZoomStep);
    case Qt::Key_Minus: return zoomBy(1 / kZoomStep);
    case Qt::Key_Home: return fit();
    case Qt::Key_Left: view_.pan_pixels(pan, 0); break;
    case Qt::Key_Right: view_.pan_pixels(-pan, 0); break;
    case Qt::Key_Up: view_.pan_pixels(0, pan); break;
    case Qt::Key_Down: view_.pan_pixels(0, -pan); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    userMoved();
}

}  // namespace q9hostwin
