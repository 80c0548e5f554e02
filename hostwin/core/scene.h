// The drawing as the sheet paints it: every drawn object turned into a chain
// of line segments (curves flattened finely enough for a close look), points and
// texts, in millimetres of paper with the y axis up, sorted into runs of
// one pen colour, width, line type and layer, so that a frame draws each
// run with one pen and skips what lies outside the view.
#pragma once
#include <cstdint>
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
};

// One object's chain of points (a line: two), in mm; its dashes run on
// along the chain.
struct Path {
    uint32_t first = 0, count = 0;  // into Run::xy, in points
    PaperBox box;
};

struct Label {
    std::string utf8;
    double x = 0, y = 0;     // lower left corner of the first character, mm
    double height = 0;       // mm
    double length = 0;       // width of all its cells, mm (0: as the font has it)
    double angle = 0;        // degrees, counter-clockwise
    PaperBox box;            // of its cells
};

// Objects of one look: pen colour (0x00RRGGBB), width in mm, line type,
// layer, and whether the macro selected or highlighted them.
struct Run {
    uint32_t rgb = 0;
    double width_mm = 0;
    int32_t ltype = 0;
    int32_t layer = 0;
    bool highlight = false;
    std::vector<double> xy;  // the paths' points: x, y pairs
    std::vector<Path> paths;
    std::vector<double> points;  // x, y pairs: a point object, drawn as a dot of width_mm
    std::vector<Label> labels;
    PaperBox box;
};

struct Scene {
    double paper_w = 420, paper_h = 297;  // mm
    std::vector<Run> runs;                // highlighted runs last
    size_t objects = 0;                   // drawn objects (members of groups counted)
    PaperBox box;                              // of everything drawn
};

// Every live top-level object in handle order (a group: its members), each
// in its own layer's scale; objects on layers the drawing hides are left out.
Scene build_scene(const q9model::Drawing& d, const q9::PenPalette& palette);

}  // namespace q9hostwin
