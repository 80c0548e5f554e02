// Painting the sheet: the desk, the paper with its grid and frame, and the
// scene's runs at the view's zoom, skipping what lies outside the area.
#include "sheet_painter.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "geometry.h"
#include "svg.h"

namespace q9hostwin {

namespace {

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

// The runs of a scene at one view: each run's strokes in one call, then its
// dots, then its texts, its parts taken in drawing order.
class RunPainter {
public:
    RunPainter(QPainter& p, const SheetPaint& s, double ox, double oy, const PaperBox& shown)
        : p_(p), s_(s), z_(s.view.zoom()), ox_(ox), oy_(oy), shown_(shown)
    {
    }

    void run(const Run& r)
    {
        const bool highlight = r.highlight && s_.look.selection;
        colour_ = highlight ? kHighlight : QColor::fromRgb(r.rgb);
        const double width = std::max(1.0, r.width_mm * z_) + (highlight ? kHighlightExtraPx : 0);
        pen_ = QPen(colour_, width < 1.5 ? 0 : width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);  // as the SVG has them
        p_.setPen(pen_);
        // Dashes in millimetres of paper, as the drawing's SVG has them, cut
        // here so that every stroke of the run goes in one call.
        dashes_.clear();
        for (const QString& d : QString::fromLatin1(q9model::dash_pattern(r.ltype)).split(u' ', Qt::SkipEmptyParts))
            dashes_.push_back(std::max(kMinDashPixels, d.toDouble() * z_));
        lines_.clear();
        dots_.clear();
        for (const RunPart* part : r.parts)
            if (shows(*part)) paths(*part);
        if (!lines_.empty()) p_.drawLines(lines_.data(), int(lines_.size()));
        if (!dots_.empty()) p_.drawPoints(dots_.data(), int(dots_.size()));
        points(r);
        baselines_.clear();
        for (const RunPart* part : r.parts)
            if (shows(*part)) labels(*part);
        if (!baselines_.empty()) {
            p_.setPen(pen_);
            p_.drawLines(baselines_.data(), int(baselines_.size()));
        }
    }

private:
    QPointF pixel(double x, double y) const { return {ox_ + x * z_, oy_ - y * z_}; }
    bool shows(const RunPart& part) const { return !part.box.empty && part.box.meets(shown_); }

    void paths(const RunPart& part)
    {
        for (const Path& path : part.paths) {
            if (!path.box.meets(shown_)) continue;
            const double* q = part.xy.data() + 2 * size_t(path.first);
            // Smaller than a pixel or two: a dot says as much.
            if ((path.box.x1 - path.box.x0) * z_ < kDotPixels && (path.box.y1 - path.box.y0) * z_ < kDotPixels) {
                dots_.push_back(pixel(q[0], q[1]));
                continue;
            }
            // Points closer than a pixel to the last one kept add nothing.
            chain_.clear();
            chain_.push_back(pixel(q[0], q[1]));
            for (uint32_t i = 1; i < path.count; ++i) {
                const QPointF pt = pixel(q[2 * i], q[2 * i + 1]);
                const QPointF d = pt - chain_.back();
                if (i + 1 < path.count && std::abs(d.x()) < kMinStepPixels && std::abs(d.y()) < kMinStepPixels) continue;
                chain_.push_back(pt);
            }
            if (dashes_.empty()) {
                for (size_t i = 1; i < chain_.size(); ++i) lines_.emplace_back(chain_[i - 1], chain_[i]);
            } else {
                dash_chain(chain_, dashes_, lines_);
            }
        }
    }

    // Point objects, each a dot of its pen's width, wherever the run is shown.
    void points(const Run& r)
    {
        if (std::all_of(r.parts.begin(), r.parts.end(), [](const RunPart* part) { return part->points.empty(); }))
            return;
        p_.setBrush(colour_);
        p_.setPen(Qt::NoPen);
        const double rad = std::max(1.5, r.width_mm * z_);
        for (const RunPart* part : r.parts)
            for (size_t i = 0; i + 1 < part->points.size(); i += 2)
                p_.drawEllipse(pixel(part->points[i], part->points[i + 1]), rad, rad);
        p_.setBrush(Qt::NoBrush);
        p_.setPen(pen_);
    }

    void labels(const RunPart& part)
    {
        for (const Label& l : part.labels) {
            if (!l.box.meets(shown_)) continue;
            const double px = l.height * z_;
            if (px < kMinTextPixels) {  // too small to read: its baseline stands for it
                const double a = l.angle * q9model::gm::kPi / 180, len = (l.length > 0 ? l.length : l.height) * z_;
                const QPointF from = pixel(l.x, l.y);
                baselines_.emplace_back(from, from + QPointF(len * std::cos(a), -len * std::sin(a)));
                continue;
            }
            label(l, std::max(1, int(std::lround(px))));
        }
    }

    void label(const Label& l, int size)
    {
        if (size != text_size_) {
            text_font_ = s_.font;
            text_font_.setPixelSize(size);
            text_size_ = size;
        }
        const QFont& f = text_font_;
        p_.save();
        p_.setFont(f);
        p_.translate(pixel(l.x, l.y));
        p_.rotate(-l.angle);
        const QString s = QString::fromUtf8(l.utf8.data(), qsizetype(l.utf8.size()));
        const double natural = QFontMetricsF(f).horizontalAdvance(s);
        if (l.length > 0 && natural > 0) p_.scale(l.length * z_ / natural, 1);
        p_.setPen(QPen(colour_));
        p_.drawText(QPointF(0, -QFontMetricsF(f).descent()), s);
        p_.restore();
    }

    QPainter& p_;
    const SheetPaint& s_;
    const double z_, ox_, oy_;
    const PaperBox shown_;
    QColor colour_;
    QPen pen_;
    std::vector<double> dashes_;
    std::vector<QLineF> lines_, baselines_;
    std::vector<QPointF> chain_, dots_;
    QFont text_font_;
    int text_size_ = -1;
};

}  // namespace

double paper_width(const SheetPaint& s) { return s.scene ? s.scene->paper_w : kBarePaperW; }
double paper_height(const SheetPaint& s) { return s.scene ? s.scene->paper_h : kBarePaperH; }

void paint_sheet(QPainter& p, const QRect& area, const SheetPaint& s)
{
    const double z = s.view.zoom();
    double ox, oy;  // the pixel of paper point (0, 0)
    s.view.to_pixel({0, 0}, ox, oy);
    p.setClipRect(area);
    p.fillRect(area, kDesk);
    const QRectF paper(ox, oy - paper_height(s) * z, paper_width(s) * z, paper_height(s) * z);
    p.fillRect(paper.intersected(QRectF(area)), Qt::white);

    // What of the paper the area shows, in mm (a little more, for wide
    // pens): objects outside are skipped.
    const double margin = kCullMarginPx;
    const PaperPoint a = s.view.to_paper(area.left() - margin, area.bottom() + 1 + margin);
    const PaperPoint b = s.view.to_paper(area.right() + 1 + margin, area.top() - margin);
    PaperBox shown;
    shown.add(a.x, a.y);
    shown.add(b.x, b.y);

    // The grid, on the paper only.
    if (s.look.grid) {
        const double step = s.view.grid_step();
        p.setPen(QPen(kGrid, 0));
        std::vector<QLineF> grid;
        const double gx0 = std::max(0.0, std::ceil(shown.x0 / step) * step), gx1 = std::min(paper_width(s), shown.x1);
        const double gy0 = std::max(0.0, std::ceil(shown.y0 / step) * step), gy1 = std::min(paper_height(s), shown.y1);
        for (double x = gx0; x <= gx1; x += step) grid.emplace_back(ox + x * z, paper.top(), ox + x * z, paper.bottom());
        for (double y = gy0; y <= gy1; y += step) grid.emplace_back(paper.left(), oy - y * z, paper.right(), oy - y * z);
        p.drawLines(grid.data(), int(grid.size()));
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(paper);
    if (!s.scene) return;

    RunPainter painter(p, s, ox, oy, shown);
    for (const Run& r : s.scene->runs) {
        if (r.box.empty || (s.hidden && s.hidden->count(r.layer)) || !r.box.meets(shown)) continue;
        painter.run(r);
    }
}

void render_sheet(QImage& image, const SheetPaint& s)
{
    const int w = image.width(), h = image.height();
    const size_t objects = s.scene ? s.scene->objects : 0;
    const int bands = objects < kParallelObjects ? 1 : std::clamp(h / kMinBandHeight, 1, kPaintBands);
    if (bands == 1) {
        QPainter p(&image);
        paint_sheet(p, QRect(0, 0, w, h), s);
        return;
    }
    // Bands of the frame painted side by side, each into an image of its
    // own, each with a font of its own.
    std::vector<QImage> parts(static_cast<size_t>(bands));
    std::vector<std::thread> painters;
    for (int i = 0; i < bands; ++i) {
        const int top = h * i / bands, bottom = h * (i + 1) / bands;
        parts[size_t(i)] = QImage(w, bottom - top, QImage::Format_ARGB32_Premultiplied);
        painters.emplace_back([&parts, i, top, bottom, w, s] {
            QPainter p(&parts[size_t(i)]);
            p.translate(0, -top);
            paint_sheet(p, QRect(0, top, w, bottom - top), s);
        });
    }
    for (std::thread& t : painters) t.join();
    QPainter p(&image);
    for (int i = 0; i < bands; ++i) p.drawImage(0, h * i / bands, parts[size_t(i)]);
}

}  // namespace q9hostwin
