// The drawing as the sheet paints it: every drawn object turned into a chain
// of line segments (curves flattened finely enough for a close look), points and
// texts, in millimetres of paper with the y axis up, sorted into runs of
// one pen colour, width, line type and layer, so that a frame draws each
// run with one pen and skips what lies outside the view. The objects are
// built in blocks of handles, so that a change builds one block again.
#pragma once
#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drawing.h"
#include "thumbnail.h"

namespace q9hostwin {

// How closely a flattened curve follows the true one, in millimetres of
// paper, and the pieces a whole circle takes at least and at most.
inline constexpr double kFlatnessMm = 0.02;
inline constexpr int kMinCurvePieces = 16;
inline constexpr int kMaxCurvePieces = 720;
inline constexpr int kBezierPieces = 24;  // per cubic piece

struct PaperBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool meets(const PaperBox& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
    void add(double x, double y);
    bool empty = true;
    bool operator==(const PaperBox&) const = default;
};

// One object's chain of points (a line: two), in mm; its dashes run on
// along the chain.
struct Path {
    uint32_t first = 0, count = 0;  // into RunPart::xy, in points
    PaperBox box;
    bool operator==(const Path&) const = default;
};

struct Label {
    std::string utf8;
    double x = 0, y = 0;     // lower left corner of the first character, mm
    double height = 0;       // mm
    double length = 0;       // width of all its cells, mm (0: as the font has it)
    double angle = 0;        // degrees, counter-clockwise
    PaperBox box;            // of its cells
    bool operator==(const Label&) const = default;
};

// One block's share of a run: the objects of the run's look whose top-level
// handles lie in the block, in drawing order.
struct RunPart {
    std::vector<double> xy;  // the paths' points: x, y pairs
    std::vector<Path> paths;
    std::vector<double> points;  // x, y pairs: a point object, drawn as a dot of width_mm
    std::vector<Label> labels;
    PaperBox box;
    bool operator==(const RunPart&) const = default;
};

// What sets a run apart: the object's pen, width, line type and layer, and
// whether the macro selected or highlighted it.
struct RunKey {
    int32_t pen = 0, lwidth = 0, ltype = 0, layer = 0;
    bool highlight = false;
    auto operator<=>(const RunKey&) const = default;
};

// The drawn objects whose top-level handles lie in one block of
// kBlockHandles handles, each look's in a part of its own in the order the
// looks first come. Never changed once built: snapshots share it.
struct SceneBlock {
    struct Piece {
        RunKey key;
        RunPart part;
    };
    std::vector<Piece> pieces;
    size_t objects = 0;
};

// Handles in one block: a change of an object rebuilds its block only.
inline constexpr size_t kBlockHandles = 1'024;

// Objects of one look: pen colour (0x00RRGGBB), width in mm, line type,
// layer, and whether the macro selected or highlighted them; their parts in
// drawing order, one for each block that holds some.
struct Run {
    uint32_t rgb = 0;
    double width_mm = 0;
    int32_t ltype = 0;
    int32_t layer = 0;
    bool highlight = false;
    std::vector<const RunPart*> parts;  // in the scene's blocks
    PaperBox box;
};

struct Scene {
    double paper_w = 420, paper_h = 297;  // mm
    std::vector<Run> runs;                // highlighted runs last
    size_t objects = 0;                   // drawn objects (members of groups counted)
    PaperBox box;                         // of everything drawn
    // What the runs' parts lie in: shared by the scenes built from them, so
    // that a copy of a scene copies pointers, not points.
    std::vector<std::shared_ptr<const SceneBlock>> blocks;
};

// What Fit shows: the paper and everything drawn, also what lies off it (a
// label the macro put above the paper's edge).
PaperBox sheet_extent(const Scene& s);

// Whether two scenes show the same: built from the same blocks (a scene
// cache's scenes while the drawing did not change) on the same paper.
inline bool same_picture(const Scene& a, const Scene& b)
{
    return a.blocks == b.blocks && a.paper_w == b.paper_w && a.paper_h == b.paper_h;
}

// Every live top-level object in handle order (a group: its members), each
// in its own layer's scale; objects on layers the drawing hides are left out.
Scene build_scene(const q9model::Drawing& d, const q9::PenPalette& palette);

// The scene of one drawing kept from one call to the next: each call builds
// again only the blocks whose objects changed since the last (all of them
// when a layer, a scale, a pen width or the paper changed), so that the
// scene after a small change costs what the change costs. The scene is
// the same as build_scene's of the drawing then.
class SceneCache {
public:
    explicit SceneCache(const q9::PenPalette& palette) : palette_(palette) {}
    Scene update(const q9model::Drawing& d);
    size_t blocks_built() const { return built_; }  // by the last update

private:
    void mark_changed(const q9model::Drawing& d, std::vector<bool>& dirty) const;

    q9::PenPalette palette_;
    const q9model::Drawing* drawing_ = nullptr;
    uint64_t revision_ = 0;        // the drawing's at the last update
    uint64_t state_revision_ = 0;
    size_t handles_ = 0;
    std::vector<std::shared_ptr<const SceneBlock>> blocks_;
    size_t built_ = 0;
    bool valid_ = false;
};

}  // namespace q9hostwin
