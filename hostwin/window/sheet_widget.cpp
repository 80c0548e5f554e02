// Painting the sheet and taking zoom, pan and picks from the mouse and keys.
#include "sheet_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>
#include <vector>

#include "svg.h"

namespace q9hostwin {

namespace {

constexpr int kScrollMarginPx = 200;  // the scroll bars reach this far beyond the paper
constexpr double kHighlightExtraPx = 2;
const QColor kDesk(0x80, 0x80, 0x80);
const QColor kGrid(0xE4, 0xE8, 0xF0);
const QColor kHighlight(0xFF, 0x66, 0x00);

Qt::PenStyle pen_style(int32_t ltype)
{
    switch (ltype) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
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
    snap_ = std::move(s);
    if (first && !fitted_) fit();
    syncScrollBars();
    viewport()->update();
}

void SheetWidget::setLayerHidden(int layer, bool hidden)
{
    if (hidden)
        hidden_.insert(layer);
    else
        hidden_.erase(layer);
    viewport()->update();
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
    view_.fit(paperW(), paperH());
    fitted_ = true;
    syncScrollBars();
    viewport()->update();
}

void SheetWidget::zoomBy(double factor)
{
    view_.zoom_at(factor, view_.width() / 2.0, view_.height() / 2.0);
    syncScrollBars();
    viewport()->update();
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
    horizontalScrollBar()->setRange(int(-kScrollMarginPx), int(paperW() * z) + kScrollMarginPx);
    verticalScrollBar()->setRange(int(-kScrollMarginPx), int(paperH() * z) + kScrollMarginPx);
    horizontalScrollBar()->setPageStep(w);
    verticalScrollBar()->setPageStep(h);
    horizontalScrollBar()->setValue(int(std::lround(view_.centre().x * z)));
    verticalScrollBar()->setValue(int(std::lround((paperH() - view_.centre().y) * z)));
    syncing_ = false;
}

void SheetWidget::scrollContentsBy(int, int)
{
    if (syncing_) return;
    const double z = view_.zoom();
    view_.set_centre({horizontalScrollBar()->value() / z, paperH() - verticalScrollBar()->value() / z});
    viewport()->update();
}

void SheetWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    view_.resize(viewport()->width(), viewport()->height());
    if (!fitted_ || !snap_) fit();
    syncScrollBars();
}

void SheetWidget::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    paintSheet(p);
}

void SheetWidget::paintSheet(QPainter& p)
{
    const double z = view_.zoom();
    double ox, oy;  // the pixel of paper point (0, 0)
    view_.to_pixel({0, 0}, ox, oy);
    p.fillRect(QRect(0, 0, view_.width(), view_.height()), kDesk);
    const QRectF paper(ox, oy - paperH() * z, paperW() * z, paperH() * z);
    p.fillRect(paper, Qt::white);

    // What of the paper the widget shows, in mm: objects outside are skipped.
    const PaperPoint a = view_.to_paper(0, view_.height()), b = view_.to_paper(view_.width(), 0);
    PaperBox shown;
    shown.add(a.x, a.y);
    shown.add(b.x, b.y);

    // The grid, on the paper only.
    const double step = view_.grid_step();
    p.setPen(QPen(kGrid, 0));
    std::vector<QLineF> grid;
    const double gx0 = std::max(0.0, std::ceil(shown.x0 / step) * step), gx1 = std::min(paperW(), shown.x1);
    const double gy0 = std::max(0.0, std::ceil(shown.y0 / step) * step), gy1 = std::min(paperH(), shown.y1);
    for (double x = gx0; x <= gx1; x += step) grid.emplace_back(ox + x * z, paper.top(), ox + x * z, paper.bottom());
    for (double y = gy0; y <= gy1; y += step) grid.emplace_back(paper.left(), oy - y * z, paper.right(), oy - y * z);
    p.drawLines(grid.data(), int(grid.size()));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(paper);
    if (!snap_) return;

    std::vector<QLineF> lines;
    std::vector<QPointF> chain;
    for (const Run& r : snap_->scene.runs) {
        if (r.box.empty || hidden_.count(r.layer) || !r.box.meets(shown)) continue;
        const QColor colour = r.highlight ? kHighlight : QColor::fromRgb(r.rgb);
        const double width = std::max(1.0, r.width_mm * z) + (r.highlight ? kHighlightExtraPx : 0);
        QPen pen(colour, width < 1.5 ? 0 : width, pen_style(r.ltype), Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        if (r.ltype != 0) {
            // Dashes in millimetres of paper, as the drawing's SVG has them.
            QList<qreal> dashes;
            for (const QString& d : QString::fromLatin1(q9model::dash_pattern(r.ltype)).split(u' ', Qt::SkipEmptyParts))
                dashes.push_back(std::max(0.5, d.toDouble() * z) / std::max(1.0, width));
            pen.setDashPattern(dashes);
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
        }
        const double* xy = r.xy.data();
        lines.clear();
        for (const Path& path : r.paths) {
            if (!path.box.meets(shown)) continue;
            const double* q = xy + 2 * size_t(path.first);
            if (r.ltype == 0) {  // solid: every segment of the run in one call
                for (uint32_t i = 1; i < path.count; ++i)
                    lines.emplace_back(ox + q[2 * i - 2] * z, oy - q[2 * i - 1] * z, ox + q[2 * i] * z, oy - q[2 * i + 1] * z);
                continue;
            }
            chain.clear();
            for (uint32_t i = 0; i < path.count; ++i) chain.emplace_back(ox + q[2 * i] * z, oy - q[2 * i + 1] * z);
            p.drawPolyline(chain.data(), int(chain.size()));
        }
        if (!lines.empty()) p.drawLines(lines.data(), int(lines.size()));
        if (!r.points.empty()) {
            p.setBrush(colour);
            p.setPen(Qt::NoPen);
            const double rad = std::max(1.5, r.width_mm * z);
            for (size_t i = 0; i + 1 < r.points.size(); i += 2)
                p.drawEllipse(QPointF(ox + r.points[i] * z, oy - r.points[i + 1] * z), rad, rad);
            p.setBrush(Qt::NoBrush);
            p.setPen(pen);
        }
        for (const Label& l : r.labels) {
            const double px = l.height * z;
            if (px < 1) continue;
            QFont f = font();
            f.setPixelSize(std::max(1, int(std::lround(px))));
            p.save();
            p.setFont(f);
            p.translate(ox + l.x * z, oy - l.y * z);
            p.rotate(-l.angle);
            const QString s = QString::fromUtf8(l.utf8.data(), qsizetype(l.utf8.size()));
            const double natural = QFontMetricsF(f).horizontalAdvance(s);
            if (l.length > 0 && natural > 0) p.scale(l.length * z / natural, 1);
            p.setPen(QPen(colour));
            p.drawText(QPointF(0, -QFontMetricsF(f).descent()), s);
            p.restore();
        }
    }
}

void SheetWidget::wheelEvent(QWheelEvent* event)
{
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) return;
    const QPointF at = event->position();
    view_.zoom_at(std::pow(kZoomStep, notches), at.x(), at.y());
    syncScrollBars();
    viewport()->update();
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
    syncScrollBars();
    viewport()->update();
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
    syncScrollBars();
    viewport()->update();
}

}  // namespace q9hostwin
