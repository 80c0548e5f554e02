// Turning the drawing into the sheet's runs of segments, dots and texts.
#include "scene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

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

// The drawn objects of one block of handles, given its top-level objects in
// handle order.
class BlockBuilder {
public:
    explicit BlockBuilder(const Drawing& d) : d_(d) {}

    void top(Handle h)
    {
        auto fn = [this](Handle, const Object& o, bool marked) { object(o, marked); };
        detail::visit_visible_at(d_, h, false, fn);
    }
    std::shared_ptr<const SceneBlock> take()
    {
        index_.clear();
        return std::make_shared<const SceneBlock>(std::exchange(block_, {}));
    }

private:
    RunPart& part_for(const Object& o, bool highlight)
    {
        const RunKey key{o.attr.pen, o.attr.lwidth, o.attr.ltype, o.attr.layer, highlight};
        auto [it, fresh] = index_.try_emplace(key, block_.pieces.size());
        if (fresh) block_.pieces.push_back({key, {}});
        return block_.pieces[it->second].part;
    }

    // A path is begun, then its points added in turn.
    void begin(RunPart& r)
    {
        Path p;
        p.first = static_cast<uint32_t>(r.xy.size() / 2);
        r.paths.push_back(p);
    }
    void to(RunPart& r, Point a)
    {
        const double x = a.x / scale_, y = a.y / scale_;
        r.xy.push_back(x);
        r.xy.push_back(y);
        Path& p = r.paths.back();
        ++p.count;
        p.box.add(x, y);
        r.box.add(x, y);
    }
    void chain(RunPart& r, const Points& p, bool closed)
    {
        begin(r);
        for (const Point& q : p) to(r, q);
        if (closed && p.size() > 2) to(r, p.front());
    }
    // An arc of the circle, counter-clockwise from sa over the sweep.
    void arc(RunPart& r, Point c, double radius, double sa, double sweep_deg)
    {
        const int n = curve_pieces(radius / scale_, sweep_deg);
        begin(r);
        const Crcl circle{c, radius, 0, 0};
        for (int i = 0; i <= n; ++i) to(r, gm::arc_point(circle, sa + sweep_deg * i / n));
    }
    void elip(RunPart& r, const Elip& e, double sa, double sweep_deg)
    {
        const int n = curve_pieces(std::max(e.rx, e.ry) / scale_, sweep_deg);
        begin(r);
        for (int i = 0; i <= n; ++i) to(r, gm::elip_point(e, sa + sweep_deg * i / n));
    }
    void bezier(RunPart& r, const Points& p)
    {
        begin(r);
        to(r, p[0]);
        for (size_t i = 0; i + 3 < p.size(); i += 3) {
            for (int k = 1; k <= kBezierPieces; ++k) to(r, gm::bezier_at(&p[i], double(k) / kBezierPieces));
        }
    }
    void text(RunPart& r, const Text& t)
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
        ++block_.objects;
        scale_ = d_.scale(o.attr.layer);
        RunPart& r = part_for(o, highlight);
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
    SceneBlock block_;
    double scale_ = 1;
    std::map<RunKey, size_t> index_;
};

}  // namespace

namespace {

size_t block_count(const Drawing& d) { return (d.objects().size() + kBlockHandles - 1) / kBlockHandles; }

// The scene of the blocks: each look's parts in block order, the looks in
// the order they first come in the drawing, the highlighted ones last.
Scene assemble(const Drawing& d, const q9::PenPalette& palette, std::vector<std::shared_ptr<const SceneBlock>> blocks)
{
    Scene scene;
    const Point paper = d.paper_size();
    scene.paper_w = paper.x;
    scene.paper_h = paper.y;
    std::map<RunKey, size_t> index;
    for (const auto& b : blocks) {
        scene.objects += b->objects;
        for (const SceneBlock::Piece& piece : b->pieces) {
            const RunKey& k = piece.key;
            auto [it, fresh] = index.try_emplace(k, scene.runs.size());
            if (fresh) {
                Run r;
                r.rgb = rgb_of(palette[static_cast<size_t>(std::clamp(k.pen, 0, kPenCount - 1))]);
                r.width_mm = d.line_width_mm(Attr{k.layer, k.pen, k.ltype, k.lwidth});
                r.ltype = k.ltype;
                r.layer = k.layer;
                r.highlight = k.highlight;
                scene.runs.push_back(std::move(r));
            }
            Run& r = scene.runs[it->second];
            r.parts.push_back(&piece.part);
            if (!piece.part.box.empty) {
                r.box.add(piece.part.box.x0, piece.part.box.y0);
                r.box.add(piece.part.box.x1, piece.part.box.y1);
            }
        }
    }
    std::stable_sort(scene.runs.begin(), scene.runs.end(),
                     [](const Run& a, const Run& b) { return a.highlight < b.highlight; });
    for (const Run& r : scene.runs)
        if (!r.box.empty) {
            scene.box.add(r.box.x0, r.box.y0);
            scene.box.add(r.box.x1, r.box.y1);
        }
    scene.blocks = std::move(blocks);
    return scene;
}

size_t block_of(Handle h) { return static_cast<size_t>(h - 1) / kBlockHandles; }

// Builds the marked blocks again, with one walk over the top-level objects
// of each stretch of marked blocks; returns how many.
size_t build_blocks(const Drawing& d, const std::vector<bool>& marked,
                    std::vector<std::shared_ptr<const SceneBlock>>& blocks)
{
    size_t built = 0;
    for (size_t b = 0; b < marked.size(); ++b) {
        if (!marked[b]) continue;
        size_t end = b;
        while (end < marked.size() && marked[end]) ++end;
        BlockBuilder builder(d);
        size_t at = b;
        for (Handle h = d.enum_next(static_cast<Handle>(b * kBlockHandles), 0); h != 0 && block_of(h) < end;
             h = d.enum_next(h, 0)) {
            for (; at < block_of(h); ++at) blocks[at] = builder.take();
            builder.top(h);
        }
        for (; at < end; ++at) blocks[at] = builder.take();
        built += end - b;
        b = end;
    }
    return built;
}

}  // namespace

PaperBox sheet_extent(const Scene& s)
{
    PaperBox b;
    b.add(0, 0);
    b.add(s.paper_w, s.paper_h);
    // Only finite corners count: a Fit to an overflowing box shows nothing.
    if (!s.box.empty && std::isfinite(s.box.x0) && std::isfinite(s.box.y0) && std::isfinite(s.box.x1) &&
        std::isfinite(s.box.y1)) {
        b.add(s.box.x0, s.box.y0);
        b.add(s.box.x1, s.box.y1);
    }
    return b;
}

Scene build_scene(const Drawing& d, const q9::PenPalette& palette)
{
    std::vector<std::shared_ptr<const SceneBlock>> blocks(block_count(d));
    build_blocks(d, std::vector<bool>(blocks.size(), true), blocks);
    return assemble(d, palette, std::move(blocks));
}

// Marks the blocks a change since the last update may have changed: an
// object's own block (where it is drawn at the top level, or was before it
// joined a group) and the block of the top-level group it is drawn in. An
// object that moves from one group's place to another's does so because a
// group's membership changed, and that group's blocks are marked for it.
void SceneCache::mark_changed(const Drawing& d, std::vector<bool>& dirty) const
{
    const std::vector<Object>& objects = d.objects();
    for (size_t i = 0; i < objects.size(); ++i) {
        const auto h = static_cast<Handle>(i + 1);
        if (d.object_revision(h) <= revision_) continue;
        dirty[i / kBlockHandles] = true;
        // Parent links lead up through at most kMaxGroupDepth groups; the
        // bound keeps a walk short whatever links a deleted member kept.
        Handle top = h;
        for (int32_t n = 0; n <= q9model::kMaxGroupDepth && objects[static_cast<size_t>(top) - 1].parent != 0; ++n)
            top = objects[static_cast<size_t>(top) - 1].parent;
        dirty[static_cast<size_t>(top - 1) / kBlockHandles] = true;
    }
}

Scene SceneCache::update(const Drawing& d)
{
    const bool again = !valid_ || drawing_ != &d || d.state_revision() != state_revision_ ||
                       d.objects().size() < handles_;
    std::vector<bool> dirty(block_count(d), again);
    blocks_.resize(dirty.size());
    if (!again) mark_changed(d, dirty);
    for (size_t b = 0; b < dirty.size(); ++b)
        if (!blocks_[b]) dirty[b] = true;  // a block of handles made since
    built_ = build_blocks(d, dirty, blocks_);
    drawing_ = &d;
    revision_ = d.revision();
    state_revision_ = d.state_revision();
    handles_ = d.objects().size();
    valid_ = true;
    return assemble(d, palette_, blocks_);
}

}  // namespace q9hostwin
