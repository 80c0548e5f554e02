// Painting the sheet and taking zoom, pan and picks from the mouse and keys.
#include "sheet_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>
#include <thread>
#include <vector>

#include "svg.h"

namespace q9hostwin {

namespace {

constexpr int kScrollMarginPx = 200;  // the scroll bars reach this far beyond the paper
constexpr double kHighlightExtraPx = 2;
constexpr double kDotPixels = 1.5;      // an object smaller than this is drawn as a dot
constexpr double kMinStepPixels = 1.0;  // points closer than this to the last drawn are skipped
constexpr double kMinTextPixels = 7;   // texts lower than this are drawn as their baseline
constexpr double kMinDashPixels = 1;    // dashes and gaps are at least this long
constexpr double kCullMarginPx = 16;    // drawn round the area, for wide pens and texts' ink
constexpr size_t kParallelObjects = 2'000;  // sheets with more are painted in bands side by side
constexpr int kPaintBands = 8;
constexpr int kMinBandHeight = 48;
const QColor kDesk(0x80, 0x80, 0x80);
const QColor kGrid(0xE4, 0xE8, 0xF0);
const QColor kHighlight(0xFF, 0x66, 0x00);

// The strokes of a dashed chain: the pattern (on, off, on, ... in pixels)
// runs on along the chain from its start.
void dash_chain(const std::vector<QPointF>& chain, const std::vector<double>& pattern, std::vector<QLineF>& out)
{
    size_t k = 0;
    double left = pattern[0];
    for (size_t i = 1; i < chain.size(); ++i) {
        const QPointF a = chain[i - 1], d = chain[i] - a;
        const double len = std::hypot(d.x(), d.y());
        double t = 0;
        while (len - t > left) {
            if (k % 2 == 0) out.emplace_back(a + d * (t / len), a + d * ((t + left) / len));
            t += left;
            k = (k + 1) % pattern.size();
            left = pattern[k];
        }
        if (k % 2 == 0 && len > t) out.emplace_back(a + d * (t / len), chain[i]);
        left -= len - t;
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
    view_.fit(paperW(), paperH());
    fitted_ = true;
    syncScrollBars();
    invalidate();
}

void SheetWidget::zoomBy(double factor)
{
    view_.zoom_at(factor, view_.width() / 2.0, view_.height() / 2.0);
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
    invalidate();
}

void SheetWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    view_.resize(viewport()->width(), viewport()->height());
    if (!fitted_ || !snap_) fit();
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
    }
    QPainter p(viewport());
    p.drawImage(0, 0, frame_);
}

void SheetWidget::renderFrame(QImage& image)
{
    const int w = image.width(), h = image.height();
    const size_t objects = snap_ ? snap_->scene.objects : 0;
    const int bands = objects < kParallelObjects ? 1 : std::clamp(h / kMinBandHeight, 1, kPaintBands);
    if (bands == 1) {
        QPainter p(&image);
        paintSheet(p, QRect(0, 0, w, h), font());
        return;
    }
    // Bands of the frame painted side by side, each into an image of its own.
    std::vector<QImage> parts(static_cast<size_t>(bands));
    std::vector<std::thread> painters;
    const QFont f = font();
    for (int i = 0; i < bands; ++i) {
        const int top = h * i / bands, bottom = h * (i + 1) / bands;
        parts[size_t(i)] = QImage(w, bottom - top, QImage::Format_ARGB32_Premultiplied);
        painters.emplace_back([this, &parts, i, top, bottom, w, f] {
            QPainter p(&parts[size_t(i)]);
            p.translate(0, -top);
            paintSheet(p, QRect(0, top, w, bottom - top), f);
        });
    }
    for (std::thread& t : painters) t.join();
    QPainter p(&image);
    for (int i = 0; i < bands; ++i) p.drawImage(0, h * i / bands, parts[size_t(i)]);
}

void SheetWidget::paintSheet(QPainter& p, const QRect& area, const QFont& base_font) const
{
    const double z = view_.zoom();
    double ox, oy;  // the pixel of paper point (0, 0)
    view_.to_pixel({0, 0}, ox, oy);
    p.setClipRect(area);
    p.fillRect(area, kDesk);
    const QRectF paper(ox, oy - paperH() * z, paperW() * z, paperH() * z);
    p.fillRect(paper.intersected(QRectF(area)), Qt::white);

    // What of the paper the area shows, in mm (a little more, for wide
    // pens): objects outside are skipped.
    const double margin = kCullMarginPx;
    const PaperPoint a = view_.to_paper(area.left() - margin, area.bottom() + 1 + margin);
    const PaperPoint b = view_.to_paper(area.right() + 1 + margin, area.top() - margin);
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

    std::vector<QLineF> lines, baselines;
    QFont text_font;
    int text_size = -1;
    std::vector<QPointF> chain, dots;
    std::vector<double> dashes;
    for (const Run& r : snap_->scene.runs) {
        if (r.box.empty || hidden_.count(r.layer) || !r.box.meets(shown)) continue;
        const QColor colour = r.highlight ? kHighlight : QColor::fromRgb(r.rgb);
        const double width = std::max(1.0, r.width_mm * z) + (r.highlight ? kHighlightExtraPx : 0);
        const QPen pen(colour, width < 1.5 ? 0 : width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);  // as the SVG has them
        p.setPen(pen);
        // Dashes in millimetres of paper, as the drawing's SVG has them, cut
        // here so that every stroke of the run goes in one call.
        dashes.clear();
        for (const QString& d : QString::fromLatin1(q9model::dash_pattern(r.ltype)).split(u' ', Qt::SkipEmptyParts))
            dashes.push_back(std::max(kMinDashPixels, d.toDouble() * z));
        const double* xy = r.xy.data();
        lines.clear();
        dots.clear();
        for (const Path& path : r.paths) {
            if (!path.box.meets(shown)) continue;
            const double* q = xy + 2 * size_t(path.first);
            // Smaller than a pixel or two: a dot says as much.
            if ((path.box.x1 - path.box.x0) * z < kDotPixels && (path.box.y1 - path.box.y0) * z < kDotPixels) {
                dots.emplace_back(ox + q[0] * z, oy - q[1] * z);
                continue;
            }
            // Points closer than a pixel to the last one kept add nothing.
            chain.clear();
            chain.emplace_back(ox + q[0] * z, oy - q[1] * z);
            for (uint32_t i = 1; i < path.count; ++i) {
                const QPointF pt(ox + q[2 * i] * z, oy - q[2 * i + 1] * z);
                const QPointF d = pt - chain.back();
                if (i + 1 < path.count && std::abs(d.x()) < kMinStepPixels && std::abs(d.y()) < kMinStepPixels) continue;
                chain.push_back(pt);
            }
            if (dashes.empty()) {
                for (size_t i = 1; i < chain.size(); ++i) lines.emplace_back(chain[i - 1], chain[i]);
            } else {
                dash_chain(chain, dashes, lines);
            }
        }
        if (!lines.empty()) p.drawLines(lines.data(), int(lines.size()));
        if (!dots.empty()) p.drawPoints(dots.data(), int(dots.size()));
        if (!r.points.empty()) {
            p.setBrush(colour);
            p.setPen(Qt::NoPen);
            const double rad = std::max(1.5, r.width_mm * z);
            for (size_t i = 0; i + 1 < r.points.size(); i += 2)
                p.drawEllipse(QPointF(ox + r.points[i] * z, oy - r.points[i + 1] * z), rad, rad);
            p.setBrush(Qt::NoBrush);
            p.setPen(pen);
        }
        baselines.clear();
        for (const Label& l : r.labels) {
            if (!l.box.meets(shown)) continue;
            const double px = l.height * z;
            if (px < kMinTextPixels) {  // too small to read: its baseline stands for it
                const double a = l.angle * 3.14159265358979323846 / 180, len = (l.length > 0 ? l.length : l.height) * z;
                const QPointF from(ox + l.x * z, oy - l.y * z);
                baselines.emplace_back(from, from + QPointF(len * std::cos(a), -len * std::sin(a)));
                continue;
            }
            const int size = std::max(1, int(std::lround(px)));
            if (size != text_size) {
                text_font = base_font;
                text_font.setPixelSize(size);
                text_size = size;
            }
            const QFont& f = text_font;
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
        if (!baselines.empty()) {
            p.setPen(pen);
            p.drawLines(baselines.data(), int(baselines.size()));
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
    invalidate();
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
    invalidate();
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
    invalidate();
}

}  // namespace q9hostwin
