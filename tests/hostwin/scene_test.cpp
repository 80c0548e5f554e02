// The sheet's scene and view: which objects are drawn and where, how finely
// curves are flattened, highlighted selections, and the view's mapping,
// zoom about the cursor, fit and grid; the record's script syntax and the
// message box's buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "answers.h"
#include "message_box.h"
#include "record.h"
#include "scene.h"
#include "sheet_view.h"

namespace {

using namespace q9hostwin;
using namespace q9model;

// Fields in order: layer 0, pen 2, line type 0, width 0. The order shows in the scale test, where
// Attr{3, 6, 1, 35} comes back as layer 3, line type 1, 0.35 mm and palette entry 6, so a width is
// given in hundredths of a millimetre.
const Attr kAttr{0, 2, 0, 0};

// A small drawing's run: all of it in the one block of handles.
const RunPart& only_part(const Run& r)
{
    // Static because a reference to it is returned. EXPECT_EQ reports a wrong count but lets the
    // test go on, so the caller then gets this empty part instead of an index past the end.
    static const RunPart none;
    EXPECT_EQ(r.parts.size(), 1u);
    return r.parts.size() == 1 ? *r.parts[0] : none;
}

TEST(Scene, LinesAreInMillimetresOfPaperAtTheirLayersScale)
{
    Drawing d;
    // Only layer 3 gets a scale. The line on layer 0 keeps its coordinates as millimetres, while
    // the same line on layer 3 shrinks from (100, 50) to (10, 5).
    d.set_scale(3, 10);  // 10 drawing units per mm
    d.make_line({{0, 0}, {100, 50}}, kAttr);
    d.make_line({{0, 0}, {100, 50}}, Attr{3, 6, 1, 35});
    const Scene s = build_scene(d, q9::kDefaultPenPalette);
    ASSERT_EQ(s.runs.size(), 2u);
    EXPECT_EQ(only_part(s.runs[0]).xy, (std::vector<double>{0, 0, 100, 50}));
    EXPECT_EQ(only_part(s.runs[1]).xy, (std::vector<double>{0, 0, 10, 5}));
    EXPECT_EQ(s.runs[1].layer, 3);
    EXPECT_EQ(s.runs[1].ltype, 1);
    EXPECT_DOUBLE_EQ(s.runs[1].width_mm, 0.35);
    // The palette's 0x00BBGGRR as 0xRRGGBB.
    const uint32_t p6 = q9::kDefaultPenPalette[6];
    // Swaps the outer bytes and leaves green in place; the shift binds tighter than the mask. For
    // example 0x00112233 becomes 0x332211.
    EXPECT_EQ(s.runs[1].rgb, ((p6 & 0xFF) << 16) | (p6 & 0xFF00) | (p6 >> 16 & 0xFF));
    EXPECT_EQ(s.objects, 2u);
}

TEST(Scene, HiddenLayersAndDeletedObjectsAreLeftOutGroupsDrawTheirMembers)
{
    Drawing d;
    const Handle a = d.make_line({{0, 0}, {1, 0}}, kAttr);
    const Handle b = d.make_line({{0, 1}, {1, 1}}, Attr{5, 2, 0, 0});
    d.make_group(std::array<Handle, 2>{a, b});
    const Handle gone = d.make_line({{9, 9}, {8, 8}}, kAttr);
    d.erase(gone);
    LayerInfo info;
    // The layer's info is read, changed and written back, so that hiding the layer leaves its
    // other settings as they were.
    d.layer_info(5, info);
    info.visible = 0;
    d.set_layer_info(5, info);
    const Scene s = build_scene(d, q9::kDefaultPenPalette);
    // Only a is left. The group adds nothing to the count itself, b is left out by its own layer 5
    // although its group has a visible member, and the erased line is gone.
    EXPECT_EQ(s.objects, 1u);
    ASSERT_EQ(s.runs.size(), 1u);
    EXPECT_EQ(only_part(s.runs[0]).paths.size(), 1u);
}

TEST(Scene, ACircleIsFlattenedWithinTheFlatnessAndClosed)
{
    Drawing d;
    d.make_crcl({{100, 100}, 50, 0, 0}, kAttr);
    const Scene s = build_scene(d, q9::kDefaultPenPalette);
    ASSERT_EQ(s.runs.size(), 1u);
    const std::vector<double>& xy = only_part(s.runs[0]).xy;
    // The points lie flat as x, y, x, y, so a curve of kMinCurvePieces points takes twice as many
    // numbers. The assertion also guards the indexing from both ends below.
    ASSERT_GE(xy.size(), 2u * kMinCurvePieces);
    // A closed curve repeats its first point as its last; a renderer can then stroke the list
    // without a special closing step.
    EXPECT_NEAR(xy[0], xy[xy.size() - 2], 1e-9);
    EXPECT_NEAR(xy[1], xy.back(), 1e-9);
    // Every chord's middle stays within the flatness of the circle.
    for (size_t i = 2; i < xy.size(); i += 2) {
        // Here i is the x of a chord's second point and i - 2 the x of its first. Subtracting 100
        // moves the middle to coordinates about the circle's centre.
        const double mx = (xy[i - 2] + xy[i]) / 2 - 100, my = (xy[i - 1] + xy[i + 1]) / 2 - 100;
        // With both ends on the circle, a chord is furthest from its arc at the middle, so
        // checking that point is enough. Eight pieces at radius 50 would leave a gap of 50 * (1 -
        // cos 22.5°), about 3.8 mm.
        EXPECT_LE(50 - std::hypot(mx, my), kFlatnessMm + 1e-9);
    }
}

TEST(Scene, AnEllipticArcRunsBetweenTheDirectionsOfItsEnds)
{
    Drawing d;
    // The half axes are 40 and 10, and the last two numbers are the arc's ends in degrees.
    // Direction 0 must give (40, 0) and direction 90 must give (0, 10), in that order along the
    // points.
    d.make_elip({{0, 0}, 40, 10, 0, 0, 90}, kAttr);
    const Scene s = build_scene(d, q9::kDefaultPenPalette);
    const std::vector<double>& xy = only_part(s.runs.at(0)).xy;
    EXPECT_NEAR(xy[0], 40, 1e-9);
    EXPECT_NEAR(xy[1], 0, 1e-9);
    EXPECT_NEAR(xy[xy.size() - 2], 0, 1e-9);
    EXPECT_NEAR(xy.back(), 10, 1e-9);
}

TEST(Scene, SelectedAndEchoedObjectsAreHighlightedAfterTheRest)
{
    Drawing d;
    const Handle a = d.make_line({{0, 0}, {1, 0}}, kAttr);
    d.make_line({{0, 1}, {1, 1}}, kAttr);
    const Handle c = d.make_line({{0, 2}, {1, 2}}, kAttr);
    d.select(a);
    d.set_echo(c, true);
    const Scene s = build_scene(d, q9::kDefaultPenPalette);
    // All three lines have the same attributes, so the highlight alone splits them into two runs.
    // The plain line comes first although a was made before it, which lets the highlighted ones be
    // drawn on top.
    ASSERT_EQ(s.runs.size(), 2u);
    EXPECT_FALSE(s.runs[0].highlight);
    EXPECT_EQ(only_part(s.runs[0]).paths.size(), 1u);
    EXPECT_TRUE(s.runs[1].highlight);
    EXPECT_EQ(only_part(s.runs[1]).paths.size(), 2u);
}

TEST(Scene, TextsKeepTheirCellsAndComeInUtf8)
{
    Drawing d;
    Text t;
    t.pos = {10, 20};
    t.height = 5;
    t.width = 2;
    t.text = "\x93\xfa\x96\x7b";  // 日本 in CP932
    d.make_text(t, kAttr);
    const Scene s = build_scene(d, q9::kDefaultPenPalette);
    ASSERT_EQ(only_part(s.runs.at(0)).labels.size(), 1u);
    const Label& l = only_part(s.runs[0]).labels[0];
    EXPECT_EQ(l.utf8, "\xe6\x97\xa5\xe6\x9c\xac");
    // The length goes by the CP932 bytes, not the UTF-8 ones: four bytes at a cell width of 2 give
    // 8, where the six UTF-8 bytes would give 12.
    EXPECT_DOUBLE_EQ(l.length, 8);
    EXPECT_DOUBLE_EQ(l.height, 5);
}

TEST(SheetView, FitCentresThePaperAndPixelsMapBothWays)
{
    SheetView v;
    v.resize(1000, 500);
    v.fit(420, 297);
    // The height decides here: 500 / 297 is about 1.68 pixels per mm, less than the 1000 / 420,
    // about 2.38, that the width would allow. The margin is taken off both ends, hence the factor
    // 2.
    EXPECT_NEAR(v.zoom(), 500 * (1 - 2 * kFitMargin) / 297, 1e-12);
    double px, py;
    v.to_pixel({210, 148.5}, px, py);
    EXPECT_NEAR(px, 500, 1e-9);
    EXPECT_NEAR(py, 250, 1e-9);
    // y up on paper, down on the screen.
    v.to_pixel({0, 0}, px, py);
    const PaperPoint back = v.to_paper(px, py);
    EXPECT_NEAR(back.x, 0, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
    // The paper's origin is its lower left corner, so it must land below the middle of the 500
    // pixel high view, where pixel y is larger.
    EXPECT_GT(py, 250);
}

// Fit shows the paper and what is drawn beyond it (a label above the
// paper's top edge), and only finite corners count.
TEST(SheetView, FitShowsThePaperAndWhatLiesOffIt)
{
    struct Case {
        const char* what;
        PaperBox drawn;
        PaperBox want;
    };
    // Starts from an empty box and grows it by two corners, the same way for the drawn boxes and
    // the expected ones.
    auto box = [](double x0, double y0, double x1, double y1) {
        PaperBox b;
        b.add(x0, y0);
        b.add(x1, y1);
        return b;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Each expected box joins the 420 by 297 paper with what is drawn. The label raises only the
    // top, from 297 to 312, and leaves the sides at the paper's; an infinite corner must not widen
    // anything, or no zoom could fit the result.
    const Case cases[] = {
        {"nothing drawn", PaperBox{}, box(0, 0, 420, 297)},
        {"inside the paper", box(10, 10, 50, 50), box(0, 0, 420, 297)},
        {"a label above the top edge", box(60, 290, 180, 312), box(0, 0, 420, 312)},
        {"left of and below the paper", box(-100, -40, 30, 30), box(-100, -40, 420, 297)},
        {"an overflowing corner", box(0, 0, inf, 10), box(0, 0, 420, 297)},
    };
    for (const Case& c : cases) {
        Scene s;
        s.box = c.drawn;
        const PaperBox e = sheet_extent(s);
        EXPECT_EQ(e, c.want) << c.what;
        SheetView v;
        v.resize(1000, 500);
        v.fit_box(e.x0, e.y0, e.x1, e.y1);
        double px0, py0, px1, py1;
        v.to_pixel({e.x0, e.y0}, px0, py0);
        v.to_pixel({e.x1, e.y1}, px1, py1);
        // The y axis flips, so the box's lower corner has the larger pixel y. Taking the minimum
        // and maximum keeps the checks independent of that.
        EXPECT_GE(std::min(px0, px1), 0) << c.what;
        EXPECT_LE(std::max(px0, px1), 1000) << c.what;
        EXPECT_GE(std::min(py0, py1), 0) << c.what;
        EXPECT_LE(std::max(py0, py1), 500) << c.what;
        // One side touches the margin: the box is as large as it fits.
        EXPECT_TRUE(std::abs(std::abs(px1 - px0) - 1000 * (1 - 2 * kFitMargin)) < 1e-6 ||
                    std::abs(std::abs(py1 - py0) - 500 * (1 - 2 * kFitMargin)) < 1e-6)
            << c.what;
    }
}

TEST(SheetView, ZoomKeepsThePointUnderTheCursorAndStaysInItsLimits)
{
    SheetView v;
    v.resize(800, 600);
    v.fit(420, 297);
    const PaperPoint before = v.to_paper(123, 456);
    v.zoom_at(10, 123, 456);
    const PaperPoint after = v.to_paper(123, 456);
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
    // The factor goes far past the limit, and the zoom must stop exactly on it, so the comparison
    // has no tolerance. The next call checks the lower limit starting from the upper one.
    v.zoom_at(1e12, 0, 0);
    EXPECT_EQ(v.zoom(), kMaxZoom);
    v.zoom_at(1e-12, 0, 0);
    EXPECT_EQ(v.zoom(), kMinZoom);
}

TEST(SheetView, PanningFollowsTheMouseAndTheGridStaysReadable)
{
    SheetView v;
    v.resize(800, 600);
    v.set_zoom(2);
    const PaperPoint under = v.to_paper(100, 100);
    v.pan_pixels(30, -20);
    // The paper point that was at pixel (100, 100) must now be at (100 + 30, 100 - 20), so it is
    // looked up at (130, 80).
    const PaperPoint moved = v.to_paper(130, 80);
    EXPECT_NEAR(moved.x, under.x, 1e-9);
    EXPECT_NEAR(moved.y, under.y, 1e-9);
    for (double z : {0.05, 0.3, 1.0, 2.0, 7.0, 100.0, 2000.0}) {
        v.set_zoom(z);
        const double step = v.grid_step();
        // The step is in millimetres, so step * z is the spacing in pixels. It must stay between
        // kMinGridPixels and five times that at every zoom tried, from far out to close in.
        EXPECT_GE(step * z, kMinGridPixels - 1e-9) << z;
        EXPECT_LT(step * z, kMinGridPixels * 5 + 1e-9) << z;
    }
}

TEST(SessionRecord, WritesWhatTheAnswersScriptReadsBack)
{
    SessionRecord r;
    // The quotes, backslash, newline and tab would each break a quoted one-line entry if they were
    // written unescaped.
    r.event(Event{EventKind::edit, 1001, "a \"b\"\\\n\t", 0});
    r.event(Event{EventKind::check, 3001, {}, 1});
    r.event(Event{EventKind::choose, 4001, {}, 2});
    r.event(Event{EventKind::click, 5001, {}, 0});
    // 0.1 + 0.2 is not the double nearest 0.3, so a record that rounds to a few digits fails the
    // exact comparison below; -1e-300 checks the sign and a very small exponent.
    r.pick(Pick{true, {0.1 + 0.2, -1e-300}, 0}, false);
    r.pick(Pick{true, {1, 2}, 7}, true);
    r.pick(Pick{}, false);
    r.message_box(6);
    r.event(Event{EventKind::close, 0, {}, 0});
    AnswersLoad load = parse_answers(r.text());
    ASSERT_TRUE(load.ok()) << r.text();
    AnswersScript& s = load.script;
    // Events and picks are taken separately, each in recorded order: the close comes out right
    // after the click although three picks and a message box were recorded between them.
    std::optional<Event> e = s.take_event();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text, "a \"b\"\\\n\t");
    EXPECT_EQ(s.take_event()->value, 1);
    EXPECT_EQ(s.take_event()->value, 2);
    EXPECT_EQ(s.take_event()->kind, EventKind::click);
    EXPECT_EQ(s.take_event()->kind, EventKind::close);
    std::optional<Pick> p = s.take_pick();
    ASSERT_TRUE(p && p->picked);
    EXPECT_EQ(p->p.x, 0.1 + 0.2);  // exactly: the number reads back to the same double
    EXPECT_EQ(p->p.y, -1e-300);
    EXPECT_EQ(s.take_pick()->obj, 7);
    EXPECT_FALSE(s.take_pick()->picked);
    const Answer* a = s.take(5005);  // q9MessageBox
    ASSERT_TRUE(a);
    EXPECT_EQ(a->values.at(0).number, 6);
}

TEST(MessageBox, TypesGiveTheirButtonsAndEscape)
{
    struct Case {
        int32_t type;
        std::vector<BoxAnswer> buttons;
        BoxAnswer escape;
    };
    // The low four bits choose the buttons: 0x34 is 0x30 + 4 and gives Yes and No. Type 9 has no
    // set of its own and falls back to OK; keeping only three bits would read it as 1 and add
    // Cancel.
    const Case cases[] = {
        {0, {kIdOk}, kIdOk},
        {1, {kIdOk, kIdCancel}, kIdCancel},
        {2, {kIdAbort, kIdRetry, kIdIgnore}, kIdAbort},
        {3, {kIdYes, kIdNo, kIdCancel}, kIdCancel},
        {4, {kIdYes, kIdNo}, kIdNo},
        {5, {kIdRetry, kIdCancel}, kIdCancel},
        {0x34, {kIdYes, kIdNo}, kIdNo},  // icon bits above the buttons
        {9, {kIdOk}, kIdOk},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(box_buttons(c.type), c.buttons) << c.type;
        EXPECT_EQ(box_escape(c.type), c.escape) << c.type;
    }
}

}  // namespace
