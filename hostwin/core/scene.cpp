// Turning the drawing into the sheet's runs of segments, dots and texts.
#include "scene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "cp932.h"
#include "geometry.h"
#include "visible.h"

namespace q9hostwin {

using namespace q9model;

void PaperBox::add(double x, double y)
{
    if (empty) {
        x0 = x1 = x;
        y0 = y1 = y;
        empty = false;
        return;
    }
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
}

namespace {

// Pieces for an arc of `sweep_deg` on radius r (mm), so that no chord
// strays more than the flatness from the curve.
int curve_pieces(double r, double sweep_deg)
{
    const double whole = r <= kFlatnessMm ? kMinCurvePieces
                                          : std::ceil(3.14159265358979323846 / std::acos(1 - kFlatnessMm / r));
    const double n = std::clamp(whole, double(kMinCurvePieces), double(kMaxCurvePieces)) * sweep_deg / 360;
    return std::max(1, int(std::ceil(n)));
}

uint32_t rgb_of(uint32_t bbggrr)
{
    return ((bbggrr & 0xFF) << 16) | (bbggrr & 0xFF00) | ((bbggrr >> 16) & 0xFF);
}

class Builder {
public:
    Builder(const Drawing& d, const q9::PenPalette& palette) : d_(d), palette_(palette) {}

    Scene run()
    {
        const Point paper = d_.paper_size();
        scene_.paper_w = paper.x;
        scene_.paper_h = paper.y;
        visit_visible(d_, [this](Handle, const Object& o, bool marked) { object(o, marked); });
        std::stable_sort(scene_.runs.begin(), scene_.runs.end(),
                         [](const Run& a, const Run& b) { return a.highlight < b.highlight; });
        for (const Run& r : scene_.runs)
            if (!r.box.empty) {
                scene_.box.add(r.box.x0, r.box.y0);
                scene_.box.add(r.box.x1, r.box.y1);
            }
        return std::move(scene_);
    }

private:
    Run& run_for(const Object& o, bool highlight)
    {
        const auto key = std::make_tuple(o.attr.pen, o.attr.lwidth, o.attr.ltype, o.attr.layer, highlight);
        auto [it, fresh] = index_.try_emplace(key, scene_.runs.size());
        if (fresh) {
            Run r;
            r.rgb = rgb_of(palette_[static_cast<size_t>(std::clamp(o.attr.pen, 0, kPenCount - 1))]);
            r.width_mm = d_.line_width_mm(o.attr);
            r.ltype = o.attr.ltype;
            r.layer = o.attr.layer;
            r.highlight = highlight;
            scene_.runs.push_back(std::move(r));
        }
        return scene_.runs[it->second];
    }

    // A path is begun, then its points added in turn.
    void begin(Run& r)
    {
        Path p;
        p.first = static_cast<uint32_t>(r.xy.size() / 2);
        r.paths.push_back(p);
    }
    void to(Run& r, Point a)
    {
        const double x = a.x / scale_, y = a.y / scale_;
        r.xy.push_back(x);
        r.xy.push_back(y);
        Path& p = r.paths.back();
        ++p.count;
        p.box.add(x, y);
        r.box.add(x, y);
    }
    void chain(Run& r, const Points& p, bool closed)
    {
        begin(r);
        for (const Point& q : p) to(r, q);
        if (closed && p.size() > 2) to(r, p.front());
    }
    // An arc of the circle, counter-clockwise from sa over the sweep.
    void arc(Run& r, Point c, double radius, double sa, double sweep_deg)
    {
        const int n = curve_pieces(radius / scale_, sweep_deg);
        begin(r);
        const Crcl circle{c, radius, 0, 0};
        for (int i = 0; i <= n; ++i) to(r, gm::arc_point(circle, sa + sweep_deg * i / n));
    }
    void elip(Run& r, const Elip& e, double sa, double sweep_deg)
    {
        const int n = curve_pieces(std::max(e.rx, e.ry) / scale_, sweep_deg);
        begin(r);
        for (int i = 0; i <= n; ++i) to(r, gm::elip_point(e, sa + sweep_deg * i / n));
    }
    void bezier(Run& r, const Points& p)
    {
        begin(r);
        to(r, p[0]);
        for (size_t i = 0; i + 3 < p.size(); i += 3) {
            for (int k = 1; k <= kBezierPieces; ++k) {
                const double t = double(k) / kBezierPieces, u = 1 - t;
                const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
                to(r, {b0 * p[i].x + b1 * p[i + 1].x + b2 * p[i + 2].x + b3 * p[i + 3].x,
                       b0 * p[i].y + b1 * p[i + 1].y + b2 * p[i + 2].y + b3 * p[i + 3].y});
            }
        }
    }
    void text(Run& r, const Text& t)
    {
        Label l;
        q9::cp932::Cp932ToUtf8 conv;
        l.utf8 = conv.convert(t.text) + conv.finish();
        l.x = t.pos.x / scale_;
        l.y = t.pos.y / scale_;
        l.height = t.height / scale_;
        l.length = t.width * double(t.text.size()) / scale_;
        l.angle = t.angle;
        for (const Point& p : gm::text_box(t)) {
            r.box.add(p.x / scale_, p.y / scale_);
            l.box.add(p.x / scale_, p.y / scale_);
        }
        r.labels.push_back(std::move(l));
    }

    // One drawn object; highlighted when it or a group around it is selected or echoed.
    void object(const Object& o, bool highlight)
    {
        ++scene_.objects;
        scale_ = d_.scale(o.attr.layer);
        Run& r = run_for(o, highlight);
        switch (o.kind) {
        case ObjKind::point: {
            const Point p = std::get<Point>(o.shape);
            r.points.push_back(p.x / scale_);
            r.points.push_back(p.y / scale_);
            r.box.add(p.x / scale_, p.y / scale_);
            return;
        }
        case ObjKind::line: {
            const Line& l = std::get<Line>(o.shape);
            begin(r);
            to(r, l.p1);
            return to(r, l.p2);
        }
        case ObjKind::circle:
        case ObjKind::arc: {
            const Crcl& c = std::get<Crcl>(o.shape);
            const double sw = o.kind == ObjKind::circle ? 360 : gm::sweep(c.sa, c.ea);
            return arc(r, c.center, c.r, c.sa, sw == 0 ? 360 : sw);
        }
        case ObjKind::ellipse:
        case ObjKind::earc: {
            const Elip& e = std::get<Elip>(o.shape);
            const double sw = o.kind == ObjKind::ellipse ? 360 : gm::sweep(e.sa, e.ea);
            return elip(r, e, e.sa, sw == 0 ? 360 : sw);
        }
        case ObjKind::polyline:
        case ObjKind::polygon: return chain(r, std::get<Points>(o.shape), o.kind == ObjKind::polygon);
        case ObjKind::bezier: return bezier(r, std::get<Points>(o.shape));
        case ObjKind::text: return text(r, std::get<Text>(o.shape));
        case ObjKind::group: return;
        }
    }

    const Drawing& d_;
    const q9::PenPalette& palette_;
    Scene scene_;
    double scale_ = 1;
    std::map<std::tuple<int32_t, int32_t, int32_t, int32_t, bool>, size_t> index_;
};

}  // namespace

Scene build_scene(const Drawing& d, const q9::PenPalette& palette) { return Builder(d, palette).run(); }

}  // namespace q9hostwin
