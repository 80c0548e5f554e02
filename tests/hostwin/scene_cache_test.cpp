// The scene kept between snapshots: after every kind of edit the kept scene
// is the one a fresh build of the drawing gives, it builds again only the
// blocks of handles the edit touched, and the scenes handed out before stay
// as they were.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "scene.h"

namespace {

using namespace q9hostwin;
using namespace q9model;

const q9::PenPalette& kPalette = q9::kDefaultPenPalette;

// Whether two scenes hold the same runs, parts, points and texts, in the same
// order (the shared blocks are compared by what they hold, not by address).
::testing::AssertionResult same_scene(const Scene& a, const Scene& b)
{
    if (a.paper_w != b.paper_w || a.paper_h != b.paper_h) return ::testing::AssertionFailure() << "paper";
    if (a.objects != b.objects)
        return ::testing::AssertionFailure() << "objects " << a.objects << " != " << b.objects;
    if (!(a.box == b.box)) return ::testing::AssertionFailure() << "box";
    if (a.runs.size() != b.runs.size())
        return ::testing::AssertionFailure() << "runs " << a.runs.size() << " != " << b.runs.size();
    for (size_t i = 0; i < a.runs.size(); ++i) {
        const Run &x = a.runs[i], &y = b.runs[i];
        if (x.rgb != y.rgb || x.width_mm != y.width_mm || x.ltype != y.ltype || x.layer != y.layer ||
            x.highlight != y.highlight || !(x.box == y.box) || x.parts.size() != y.parts.size())
            return ::testing::AssertionFailure() << "run " << i << "'s look, box or parts";
        for (size_t k = 0; k < x.parts.size(); ++k)
            if (!(*x.parts[k] == *y.parts[k])) return ::testing::AssertionFailure() << "run " << i << " part " << k;
    }
    return ::testing::AssertionSuccess();
}

// About three blocks of handles: every kind of object in several pens, line
// types and layers, a group whose members lie in the first two blocks and a
// group in a group.
struct Fixture {
    Drawing d;
    Handle early = 0, middle = 0, text = 0, group = 0, nested = 0, member = 0;

    Fixture()
    {
        const size_t n = 3 * kBlockHandles - 100;
        for (size_t i = 0; i < n; ++i) {
            const Attr a{int32_t(i % 3), int32_t(1 + i % 7), int32_t(i % 5), int32_t(i % 11 == 0 ? 35 : 0)};
            const double x = double(i % 400), y = double(i / 400 % 280);
            Handle h = 0;
            switch (i % 9) {
            case 0: h = d.make_line({{x, y}, {x + 3, y + 2}}, a); break;
            case 1: h = d.make_crcl({{x, y}, 1.5, 0, 0}, a); break;
            case 2: h = d.make_crcl({{x, y}, 1.5, 30, 240}, a); break;
            case 3: h = d.make_elip({{x, y}, 2, 1, 15, 0, 0}, a); break;
            case 4: {
                const std::array<Point, 4> p{Point{x, y}, {x + 1, y + 2}, {x + 2, y}, {x + 3, y + 2}};
                h = d.make_polyline(p, a);
                break;
            }
            case 5: {
                const std::array<Point, 3> p{Point{x, y}, {x + 2, y}, {x + 1, y + 2}};
                h = d.make_polygon(p, a);
                break;
            }
            case 6: {
                const std::array<Point, 4> p{Point{x, y}, {x + 1, y + 3}, {x + 2, y - 3}, {x + 3, y}};
                h = d.make_bezier(p, a);
                break;
            }
            case 7: h = d.make_text({{x, y}, 2, 1.2, 10, 0, "Q9"}, a); break;
            default: h = d.make_point({x, y}, a); break;
            }
            if (i == 10) early = h;
            if (i == kBlockHandles + 7) middle = h;
            if (i == 7) text = h;
        }
        const std::array<Handle, 2> pair{Handle(20), Handle(kBlockHandles + 20)};
        group = d.make_group(pair);
        const std::array<Handle, 2> inner{Handle(30), Handle(31)};
        const Handle in = d.make_group(inner);
        member = 40;
        const std::array<Handle, 2> outer{in, member};
        nested = d.make_group(outer);
    }
};

void show_layer(Drawing& d, int32_t layer, bool shown)
{
    LayerInfo info;
    d.layer_info(layer, info);
    info.visible = shown ? 1 : 0;
    d.set_layer_info(layer, info);
}

constexpr size_t kAll = SIZE_MAX;      // every block built again
constexpr size_t kAny = SIZE_MAX - 1;  // not counted

struct Edit {
    const char* name;
    std::function<void(Fixture&)> apply;
    size_t built;  // blocks the cache builds again, or kAll
};

TEST(SceneCache, AfterEachEditTheKeptSceneIsAFreshBuildOfTheDrawing)
{
    const Edit edits[] = {
        {"nothing", [](Fixture&) {}, 0},
        {"make a line", [](Fixture& f) { f.d.make_line({{1, 1}, {9, 9}}, Attr{0, 3, 0, 0}); }, 1},
        {"make a text in a new look", [](Fixture& f) { f.d.make_text({{5, 5}, 3, 2, 0, 0, "ab"}, Attr{7, 9, 2, 50}); }, 1},
        {"make a box", [](Fixture& f) { std::array<Handle, 4> out; f.d.make_box({{0, 0}, {5, 5}}, Attr{}, out); }, 1},
        {"make a dummy", [](Fixture& f) { f.d.make_dummy_point({3, 3}); }, 1},
        {"move", [](Fixture& f) { f.d.move(f.early, 7, -3); }, 1},
        {"move a group", [](Fixture& f) { f.d.move(f.group, 1, 1); }, 3},
        {"delete", [](Fixture& f) { f.d.erase(f.middle); }, 1},
        {"delete a group's member", [](Fixture& f) { f.d.erase(f.member); }, 2},
        {"delete a group", [](Fixture& f) { f.d.erase(f.nested); }, 2},
        {"dissolve a group", [](Fixture& f) { f.d.ungroup(f.group); }, 3},
        {"group two objects", [](Fixture& f) {
             const std::array<Handle, 2> m{f.early, f.middle};
             f.d.make_group(m);
         }, 3},
        {"copy a group", [](Fixture& f) { f.d.copy(f.nested, 50, 0); }, 1},
        {"undo a move", [](Fixture& f) {
             f.d.move(f.early, 7, -3);
             f.d.undo_last();
         }, 1},
        {"undo a delete", [](Fixture& f) {
             f.d.erase(f.group);
             f.d.undo(f.group);
         }, 3},
        {"undo a grouping", [](Fixture& f) { f.d.undo(f.nested); }, 2},
        {"pen and width", [](Fixture& f) { f.d.set_attr(f.text, Attr{0, 12, 0, 70}); }, 1},
        {"another layer", [](Fixture& f) { f.d.set_attr(f.middle, Attr{40, 2, 3, 0}); }, 1},
        {"a group's attributes", [](Fixture& f) { f.d.set_attr(f.group, Attr{1, 5, 1, 0}); }, 3},
        {"select", [](Fixture& f) { f.d.select(f.early); }, 1},
        {"select a group", [](Fixture& f) { f.d.select(f.group); }, 1},  // its members are drawn in its place
        {"select in a rectangle", [](Fixture& f) { f.d.select_in_rect({{0, 0}, {40, 3}}, 0); }, kAny},
        {"unselect", [](Fixture& f) {
             f.d.select(f.early);
             f.d.select(f.middle);
             f.d.undo_select();
         }, 2},
        {"clear the selection", [](Fixture& f) {
             f.d.select(f.nested);
             f.d.clear_selection();
         }, 1},
        {"echo", [](Fixture& f) { f.d.set_echo(f.middle, true); }, 1},
        // Drawn in the group's place, two blocks on from its own.
        {"echo a group's member", [](Fixture& f) { f.d.set_echo(Handle(kBlockHandles + 20), true); }, 2},
        {"hide a layer", [](Fixture& f) { show_layer(f.d, 1, false); }, kAll},
        {"a layer's scale", [](Fixture& f) { f.d.set_scale(2, 4); }, kAll},
        {"a pen's width", [](Fixture& f) { f.d.set_pen_width(3, 0.7); }, kAll},
        {"the paper", [](Fixture& f) { f.d.set_paper_type(0); }, kAll},
        {"a refused move", [](Fixture& f) { f.d.move(9'999'999, 1, 1); }, 0},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        Fixture f;
        SceneCache cache(kPalette);
        const Scene before = cache.update(f.d);
        ASSERT_TRUE(same_scene(before, build_scene(f.d, kPalette)));
        const Scene fresh_before = build_scene(f.d, kPalette);
        e.apply(f);
        const Scene after = cache.update(f.d);
        EXPECT_TRUE(same_scene(after, build_scene(f.d, kPalette)));
        if (e.built != kAny) {
            EXPECT_EQ(cache.blocks_built(), e.built == kAll ? after.blocks.size() : e.built);
        }
        // What was handed out before is not changed by the edit.
        EXPECT_TRUE(same_scene(before, fresh_before));
        EXPECT_EQ(same_picture(before, after), cache.blocks_built() == 0);
    }
}

// A long run of edits of every kind, chosen by a fixed seed: after each one
// the kept scene is the fresh one.
TEST(SceneCache, ARunOfMixedEditsKeepsTheSceneAFreshBuild)
{
    Fixture f;
    SceneCache cache(kPalette);
    std::mt19937 pick(20240611);  // the engine's sequence is fixed by the standard
    auto any = [&](uint32_t n) { return pick() % n; };
    auto object = [&] { return Handle(1 + any(uint32_t(f.d.objects().size()))); };
    for (int step = 0; step < 400; ++step) {
        const Handle h = object();
        switch (any(12)) {
        case 0: f.d.make_line({{double(any(400)), double(any(280))}, {1, 1}}, Attr{int32_t(any(3)), 1, 0, 0}); break;
        case 1: f.d.move(h, 1, -1); break;
        case 2: f.d.erase(h); break;
        case 3: f.d.undo_last(); break;
        case 4: f.d.undo(h); break;
        case 5: f.d.set_attr(h, Attr{int32_t(any(4)), int32_t(any(16)), int32_t(any(5)), 0}); break;
        case 6: f.d.select(h); break;
        case 7: f.d.undo_select(); break;
        case 8: f.d.set_echo(h, any(2) == 0); break;
        case 9: {
            const std::array<Handle, 2> m{h, object()};
            f.d.make_group(m);
            break;
        }
        case 10: f.d.ungroup(h); break;
        default: f.d.copy(h, 2, 2); break;
        }
        if (step % 37 == 0) show_layer(f.d, int32_t(any(4)), any(2) == 0);
        ASSERT_TRUE(same_scene(cache.update(f.d), build_scene(f.d, kPalette))) << "step " << step;
    }
}

TEST(SceneCache, AnotherDrawingIsBuiltWhole)
{
    Fixture a, b;
    SceneCache cache(kPalette);
    cache.update(a.d);
    b.d.move(b.early, 5, 5);
    EXPECT_TRUE(same_scene(cache.update(b.d), build_scene(b.d, kPalette)));
    EXPECT_EQ(cache.blocks_built(), 3u);
}

}  // namespace
