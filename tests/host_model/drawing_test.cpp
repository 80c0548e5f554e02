// The drawing: handles, kinds, groups, undo, selection, enumeration, the walk
// over what a view shows, the host state's defaults and the revisions of what
// changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstring>

#include "drawing.h"
#include "visible.h"

namespace {

using namespace q9model;

// Layer 0, pen 2, line type 0 and line width 0. The order of the four fields matters in the tests
// below that write an Attr by hand.
const Attr kAttr{0, 2, 0, 0};

TEST(Drawing, HandlesAreDeterministicAndNeverReused)
{
    // The point is made before the line is erased and the circle after it, so the circle's 3 shows
    // that the freed 1 is not given again. Two drawings run the same steps to show that a handle
    // depends on nothing but the drawing's own history.
    auto build = [](Drawing& d) {
        Handle a = d.make_line({{0, 0}, {1, 1}}, kAttr);
        Handle b = d.make_point({2, 2}, kAttr);
        d.erase(a);
        Handle c = d.make_crcl({{0, 0}, 1, 0, 0}, kAttr);
        return std::vector<Handle>{a, b, c};
    };
    Drawing d1, d2;
    EXPECT_EQ(build(d1), (std::vector<Handle>{1, 2, 3}));
    EXPECT_EQ(build(d2), (std::vector<Handle>{1, 2, 3}));
    EXPECT_EQ(d1.find(1), nullptr);  // deleted stays deleted
    EXPECT_NE(d1.find(3), nullptr);
    EXPECT_EQ(d1.find(0), nullptr);
    EXPECT_EQ(d1.find(99), nullptr);
    EXPECT_EQ(d1.find(-1), nullptr);
}

TEST(Drawing, KindsAndRefusals)
{
    Drawing d;
    const Point three[] = {{0, 0}, {1, 0}, {1, 1}};
    const Point four[] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}};
    const Point five[] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 4}};
    struct Case {
        Handle h;
        ObjKind kind;
    };
    // The angles decide between a closed figure and an arc: equal angles (30, 30) or a full turn
    // (0, 360) make a circle, 0 to 90 makes an arc, and ellipses go the same way. A polyline is
    // content with two points, while a polygon is given three.
    const Case made[] = {
        {d.make_point({1, 2}, kAttr), ObjKind::point},
        {d.make_line({{0, 0}, {1, 0}}, kAttr), ObjKind::line},
        {d.make_crcl({{0, 0}, 1, 30, 30}, kAttr), ObjKind::circle},
        {d.make_crcl({{0, 0}, 1, 0, 360}, kAttr), ObjKind::circle},
        {d.make_crcl({{0, 0}, 1, 0, 90}, kAttr), ObjKind::arc},
        {d.make_elip({{0, 0}, 2, 1, 0, 0, 0}, kAttr), ObjKind::ellipse},
        {d.make_elip({{0, 0}, 2, 1, 0, 0, 180}, kAttr), ObjKind::earc},
        {d.make_polyline(std::span(three, 2), kAttr), ObjKind::polyline},
        {d.make_polygon(three, kAttr), ObjKind::polygon},
        {d.make_bezier(four, kAttr), ObjKind::bezier},
        {d.make_text({{0, 0}, 2, 1, 0, 3, "abc"}, kAttr), ObjKind::text},
    };
    for (const Case& c : made) {
        ASSERT_NE(c.h, 0) << kind_name(c.kind);
        EXPECT_EQ(d.find(c.h)->kind, c.kind) << kind_name(c.kind);
    }
    struct Refusal {
        Handle h;
        DrawError error;
    };
    Drawing r;
    const double nan = std::nan("");
    // The make call runs before the body, as its handle is the argument, and the list is filled
    // from left to right. So each last_error() belongs to the call beside it and not to a later
    // one.
    auto refused = [&](Handle h) { return Refusal{h, r.last_error()}; };
    const Refusal refusals[] = {
        refused(r.make_crcl({{0, 0}, 0, 0, 0}, kAttr)),
        refused(r.make_elip({{0, 0}, 1, -1, 0, 0, 0}, kAttr)),
        refused(r.make_point({nan, 0}, kAttr)),
        refused(r.make_polyline(std::span(three, 1), kAttr)),
        refused(r.make_polygon(std::span(three, 2), kAttr)),
        refused(r.make_bezier(five, kAttr)),
        refused(r.make_text({{0, 0}, 0, 1, 0, 0, "x"}, kAttr)),
        refused(r.make_text({{0, 0}, 1, 1, 0, 0, std::string(kMaxTextBytes + 1, 'x')}, kAttr)),
    };
    for (const Refusal& f : refusals) {
        EXPECT_EQ(f.h, 0);
        EXPECT_EQ(f.error, DrawError::bad_shape);
    }
    // One field is wrong in each row: the layer below and at its limit, then the pen, the line
    // type, and the width below and above its range. The counts themselves are out of range
    // because numbering starts at 0.
    const Attr bad_attrs[] = {{-1, 0, 0, 0}, {kLayerCount, 0, 0, 0}, {0, kPenCount, 0, 0}, {0, 0, kLineTypeCount, 0},
                              {0, 0, 0, -1}, {0, 0, 0, kMaxLineWidth + 1}};
    for (const Attr& a : bad_attrs) {
        EXPECT_EQ(r.make_point({0, 0}, a), 0);
        EXPECT_EQ(r.last_error(), DrawError::bad_attr);
    }
    EXPECT_TRUE(r.objects().empty());  // a refusal takes no handle
}

TEST(Drawing, BoxIsFourLinesCounterClockwise)
{
    Drawing d;
    std::array<Handle, 4> h{};
    ASSERT_EQ(d.make_box({{1, 2}, {5, 4}}, kAttr, h), 4);
    EXPECT_EQ(h, (std::array<Handle, 4>{1, 2, 3, 4}));
    // Starting at the corner (1, 2), each line begins where the one before it ended, and the last
    // returns to the start. The handles follow the same order, so h[0] is the bottom edge.
    const Line want[] = {{{1, 2}, {5, 2}}, {{5, 2}, {5, 4}}, {{5, 4}, {1, 4}}, {{1, 4}, {1, 2}}};
    for (int i = 0; i < 4; ++i) {
        Line l;
        ASSERT_TRUE(d.norm_line(h[i], l));
        EXPECT_EQ(l, want[i]);
    }
    EXPECT_EQ(d.make_box({{0, 0}, {1, 1}}, {0, 99, 0, 0}, h), 0);
    EXPECT_EQ(d.objects().size(), 4u);
}

TEST(Drawing, GroupsMoveCopyAndDissolve)
{
    Drawing d;
    Handle a = d.make_line({{0, 0}, {1, 0}}, {0, 3, 0, 0});
    Handle b = d.make_point({5, 5}, kAttr);
    Handle c = d.make_point({9, 9}, kAttr);
    const Handle members[] = {a, b};
    Handle g = d.make_group(members);
    ASSERT_EQ(g, 4);
    EXPECT_EQ(d.find(g)->attr.pen, 3);  // the first member's attributes
    EXPECT_EQ(d.find(a)->parent, g);
    // Only top-level objects are listed.
    EXPECT_EQ(d.enum_next(0, 0), c);
    // c has handle 3 and the group 4. a and b have lower handles, but as members they are passed
    // over.
    EXPECT_EQ(d.enum_next(c, 0), g);
    EXPECT_EQ(d.enum_next(g, 0), 0);
    // A member cannot join a second group, nor can an object be listed twice.
    const Handle again[] = {a, c};
    EXPECT_EQ(d.make_group(again), 0);
    EXPECT_EQ(d.last_error(), DrawError::grouped);
    const Handle twice[] = {c, c};
    EXPECT_EQ(d.make_group(twice), 0);

    // The offset given to the group reaches its members, so b goes from (5, 5) to (15, 6).
    ASSERT_TRUE(d.move(g, 10, 1));
    Point p;
    ASSERT_TRUE(d.norm_point(b, p));
    EXPECT_EQ(p, (Point{15, 6}));

    // The copied group gets its handle first, 5, and then its members, 6 and 7, in the order of
    // the originals. 7 is therefore the copy of b: (15, 6) moved by (0, -6) is (15, 0).
    Handle copy = d.copy(g, 0, -6);
    ASSERT_EQ(copy, 5);
    const auto& copied = std::get<Members>(d.find(copy)->shape);
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied, (Members{6, 7}));
    ASSERT_TRUE(d.norm_point(7, p));
    EXPECT_EQ(p, (Point{15, 0}));
    EXPECT_EQ(d.find(6)->parent, copy);
    ASSERT_TRUE(d.norm_point(b, p));
    EXPECT_EQ(p, (Point{15, 6}));  // the original stays

    // Deleting a member takes it out of its group; the last one takes the group along.
    ASSERT_TRUE(d.erase(6));
    EXPECT_EQ(std::get<Members>(d.find(copy)->shape), (Members{7}));
    ASSERT_TRUE(d.erase(7));
    EXPECT_EQ(d.find(copy), nullptr);

    // Mode 1 dissolves a group; 2 is not a mode and must leave g untouched, or the next erase_ex()
    // would fail.
    EXPECT_FALSE(d.erase_ex(g, 2));
    EXPECT_EQ(d.last_error(), DrawError::bad_mode);
    ASSERT_TRUE(d.erase_ex(g, 1));  // dissolve: the members stay
    EXPECT_EQ(d.find(g), nullptr);
    EXPECT_EQ(d.find(a)->parent, 0);
    EXPECT_EQ(d.enum_next(0, 0), a);

    const Handle again2[] = {a, b};
    Handle g2 = d.make_group(again2);
    ASSERT_TRUE(d.erase(g2));  // a group goes with its members
    EXPECT_EQ(d.find(a), nullptr);
    EXPECT_EQ(d.find(b), nullptr);
    EXPECT_FALSE(d.ungroup(c));
}

TEST(Drawing, GroupsNestOnlySoDeep)
{
    // Walking a group (moving, copying, drawing it) goes down its levels, so
    // a macro cannot nest groups without end.
    Drawing d;
    Handle inner = d.make_point({0, 0}, kAttr);
    // Each round wraps the object before it in a new group, so the loop ends with exactly
    // kMaxGroupDepth levels and one more is too deep. The point inside counts as no level.
    for (int32_t level = 1; level <= kMaxGroupDepth; ++level) {
        const Handle one[] = {inner};
        inner = d.make_group(one);
        ASSERT_NE(inner, 0) << level;
    }
    const Handle one[] = {inner};
    EXPECT_EQ(d.make_group(one), 0);
    EXPECT_EQ(d.last_error(), DrawError::too_deep);
    Handle copy = d.copy(inner, 1, 0);
    ASSERT_NE(copy, 0);
    const Handle copied[] = {copy};
    EXPECT_EQ(d.make_group(copied), 0);  // a copy is as deep
    ASSERT_TRUE(d.move(inner, 1, 1));
}

TEST(Drawing, AttributesAndLockedLayers)
{
    Drawing d;
    Handle a = d.make_point({0, 0}, kAttr);
    Handle b = d.make_point({1, 0}, kAttr);
    const Handle members[] = {a, b};
    Handle g = d.make_group(members);
    Attr set{4, 7, 2, 35};
    // Attributes set on a group go down to its members, so b reads back as {4, 7, 2, 35}. This
    // also puts a, b and g on layer 4, which the lock below relies on.
    ASSERT_TRUE(d.set_attr(g, set));
    Attr got;
    ASSERT_TRUE(d.get_attr(b, got));
    EXPECT_EQ(got, set);
    EXPECT_FALSE(d.set_attr(g, {0, 16, 0, 0}));
    EXPECT_FALSE(d.get_attr(99, got));

    LayerInfo info;
    ASSERT_TRUE(d.layer_info(4, info));
    info.locked = 1;
    // The lock works through the layer an object is on: moving, erasing and changing attributes
    // fail. Even set_attr() to layer 0 is refused, so an object cannot leave a locked layer that
    // way.
    ASSERT_TRUE(d.set_layer_info(4, info));
    EXPECT_FALSE(d.move(g, 1, 1));
    EXPECT_EQ(d.last_error(), DrawError::locked_layer);
    EXPECT_FALSE(d.erase(a));
    EXPECT_FALSE(d.set_attr(a, kAttr));
    EXPECT_NE(d.copy(g, 1, 1), 0);  // reading a locked object is allowed
}

TEST(Drawing, UndoPerObject)
{
    Drawing d;
    Handle a = d.make_line({{0, 0}, {1, 0}}, kAttr);
    ASSERT_TRUE(d.move(a, 5, 0));
    // undo(a) takes back the newest step that touched a, so the move goes first and the creation
    // second. After that no step is left.
    ASSERT_TRUE(d.undo(a));  // the move
    Line l;
    ASSERT_TRUE(d.norm_line(a, l));
    EXPECT_EQ(l, (Line{{0, 0}, {1, 0}}));
    ASSERT_TRUE(d.undo(a));  // the creation
    EXPECT_EQ(d.find(a), nullptr);
    EXPECT_FALSE(d.undo(a));
    EXPECT_EQ(d.last_error(), DrawError::nothing);
    EXPECT_EQ(d.make_point({0, 0}, kAttr), 2);  // the undone handle is not given again

    // An undo that a later change depends on is refused.
    Handle p = d.make_point({1, 1}, kAttr);
    Handle q = d.make_point({2, 2}, kAttr);
    const Handle members[] = {p, q};
    Handle g = d.make_group(members);
    // The grouping touched p and q, and q moved after it. undo(p) would have to take back the
    // grouping from under that later move, so it is refused until the move has gone.
    ASSERT_TRUE(d.move(q, 1, 0));
    EXPECT_FALSE(d.undo(p));
    EXPECT_EQ(d.last_error(), DrawError::undo_blocked);
    ASSERT_TRUE(d.undo_last());  // the move of q
    ASSERT_TRUE(d.undo(p));      // the grouping
    EXPECT_EQ(d.find(g), nullptr);
    EXPECT_EQ(d.find(p)->parent, 0);
    EXPECT_EQ(d.enum_next(2, 0), p);

    // A deletion comes back, members and all.
    const Handle again[] = {p, q};
    Handle g2 = d.make_group(again);
    // Erasing the group is one step although three objects go, so one undo on the group's handle
    // brings back g2, p and q with their parent links.
    ASSERT_TRUE(d.erase(g2));
    ASSERT_TRUE(d.undo(g2));
    EXPECT_NE(d.find(g2), nullptr);
    EXPECT_EQ(d.find(q)->parent, g2);
}

TEST(Drawing, UndoKeepsOnlyItsDepthAndSkipsDummies)
{
    Drawing d;
    Handle a = d.make_point({0, 0}, kAttr);
    // The creation and kUndoDepth + 10 moves are 11 more steps than fit; the oldest fall away and
    // the depth stays at its limit.
    for (size_t i = 0; i < kUndoDepth + 10; ++i) d.move(a, 1, 0);
    EXPECT_EQ(d.undo_depth(), kUndoDepth);
    Handle dummy = d.make_dummy_line({{0, 0}, {3, 4}});
    d.move(dummy, 1, 1);
    EXPECT_EQ(d.undo_depth(), kUndoDepth);
    EXPECT_EQ(d.enum_next(a, 0), 0);  // a dummy is not listed
    Line l;
    // A dummy can still be moved and read: (0, 0)-(3, 4) moved by (1, 1) gives (1, 1)-(4, 5). What
    // it cannot be is listed, selected or put in a group.
    ASSERT_TRUE(d.norm_line(dummy, l));
    EXPECT_EQ(l, (Line{{1, 1}, {4, 5}}));
    EXPECT_FALSE(d.select(dummy));
    const Handle members[] = {a, dummy};
    EXPECT_EQ(d.make_group(members), 0);
}

TEST(Drawing, EnumerationAndSelection)
{
    Drawing d;
    Handle line = d.make_line({{1, 1}, {2, 2}}, kAttr);
    Handle circle = d.make_crcl({{5, 5}, 1, 0, 0}, kAttr);
    Handle hidden = d.make_point({3, 3}, {9, 2, 0, 0});
    Handle text = d.make_text({{20, 20}, 2, 1, 0, 0, "ab"}, kAttr);
    // One bit for each kind, joined with |. A mask of 0 sets no limit and so lists objects of
    // different kinds.
    int32_t lines_and_texts = kind_bit(ObjKind::line) | kind_bit(ObjKind::text);
    EXPECT_EQ(d.enum_next(0, lines_and_texts), line);
    EXPECT_EQ(d.enum_next(line, lines_and_texts), text);
    EXPECT_EQ(d.enum_next(text, lines_and_texts), 0);
    EXPECT_EQ(d.enum_next(0, kAllKinds), line);
    EXPECT_EQ(d.enum_next(99, 0), 0);
    EXPECT_EQ(d.enum_next(-5, 0), 0);

    LayerInfo info;
    d.layer_info(9, info);
    info.visible = 0;
    d.set_layer_info(9, info);
    // The rectangle holds the line and the circle, which spans 4 to 6. The point at (3, 3) lies
    // inside too, but its layer 9 is off, and the text at (20, 20) is outside.
    EXPECT_EQ(d.select_in_rect({{0, 0}, {10, 10}}, 0), 2);  // the hidden point is not taken
    EXPECT_EQ(d.selection(), (std::vector<Handle>{line, circle}));
    EXPECT_FALSE(d.select(hidden));
    EXPECT_TRUE(d.select(text));
    EXPECT_EQ(d.enum_selected_next(0, kind_bit(ObjKind::circle)), circle);
    EXPECT_EQ(d.enum_selected_next(circle, 0), text);
    ASSERT_TRUE(d.undo_select());  // the text, selected last
    EXPECT_EQ(d.enum_selected_next(circle, 0), 0);
    ASSERT_TRUE(d.unselect(line));
    EXPECT_EQ(d.selection(), (std::vector<Handle>{circle}));
    d.erase(circle);
    EXPECT_TRUE(d.selection().empty());
    // The text was taken back, the line unselected and the circle erased, so no selection is left
    // to take back.
    EXPECT_FALSE(d.undo_select());
    d.select(line);
    d.clear_selection();
    EXPECT_EQ(d.enum_selected_next(0, 0), 0);
}

// Every view draws what this walk passes: the order, the group members in
// their group's place, the hidden layers and the marking all come from here.
TEST(Drawing, VisibleWalkOrderLayersAndMarks)
{
    Drawing d;
    const Attr hidden_layer{9, 2, 0, 0};
    Handle first = d.make_point({0, 0}, kAttr);
    Handle hidden_member = d.make_point({1, 1}, hidden_layer);  // makes the group's layer the hidden one
    Handle shown_member = d.make_line({{0, 0}, {1, 1}}, kAttr);
    Handle echoed = d.make_crcl({{5, 5}, 1, 0, 0}, kAttr);
    const Handle inner_members[] = {hidden_member, shown_member};
    // inner gets layer 9 from its first member, while shown_member is on layer 0. The walk must go
    // by the layer of each member; going by the group's would lose the line.
    Handle inner = d.make_group(inner_members);
    const Handle outer_members[] = {echoed, inner};
    Handle outer = d.make_group(outer_members);
    Handle last = d.make_text({{20, 20}, 2, 1, 0, 0, "ab"}, kAttr);
    d.make_dummy_point({3, 3});
    d.make_point({4, 4}, hidden_layer);
    ASSERT_NE(outer, 0);
    ASSERT_TRUE(d.select(outer));
    ASSERT_TRUE(d.set_echo(echoed, true));
    ASSERT_TRUE(d.set_echo(last, true));
    LayerInfo info;
    ASSERT_TRUE(d.layer_info(9, info));
    info.visible = 0;
    ASSERT_TRUE(d.set_layer_info(9, info));
    ASSERT_FALSE(d.layer_visible(d.find(inner)->attr.layer));

    std::vector<std::pair<Handle, bool>> seen;
    visit_visible(d, [&](Handle h, const Object& o, bool marked) {
        EXPECT_EQ(&o, d.find(h));
        seen.emplace_back(h, marked);
    });
    // The outer group's members in its place (the echoed circle, then the
    // inner group's shown line); no groups, dummies or hidden objects.
    const std::vector<std::pair<Handle, bool>> want{
        {first, false}, {echoed, true}, {shown_member, true}, {last, true}};
    // echoed has a higher handle than shown_member yet comes first, as members follow the order
    // given to make_group(). shown_member is marked through outer, two levels up.
    EXPECT_EQ(seen, want);

    // Echo marks are separate from the selection: clearing it unmarks the line, while the circle
    // and the text stay marked.
    d.clear_selection();
    seen.clear();
    visit_visible(d, [&](Handle h, const Object&, bool marked) { seen.emplace_back(h, marked); });
    const std::vector<std::pair<Handle, bool>> unselected{
        {first, false}, {echoed, true}, {shown_member, false}, {last, true}};
    EXPECT_EQ(seen, unselected);
}

TEST(Drawing, ReadingObjects)
{
    Drawing d;
    Handle arc = d.make_crcl({{0, 0}, 2, 0, 90}, kAttr);
    Handle earc = d.make_elip({{0, 0}, 2, 1, 0, 0, 90}, kAttr);
    Handle circle = d.make_crcl({{10, 0}, 1, 0, 0}, kAttr);
    Handle text = d.make_text({{20, 0}, 2, 1, 0, 5, "abcd"}, kAttr);
    Point s, e;
    // The quarter arc of radius 2 runs from (2, 0) to (0, 2), with its angles in degrees. The
    // ellipse's arc ends at y = 1, its second half axis.
    ASSERT_TRUE(d.ends(arc, s, e));
    EXPECT_NEAR(s.x, 2, 1e-12);
    EXPECT_NEAR(e.y, 2, 1e-12);
    EXPECT_NEAR(e.x, 0, 1e-12);
    ASSERT_TRUE(d.ends(earc, s, e));
    EXPECT_NEAR(s.x, 2, 1e-12);
    EXPECT_NEAR(e.y, 1, 1e-12);
    EXPECT_FALSE(d.ends(circle, s, e));  // a closed figure has no ends
    // Ends at whole quarter turns are exact, as the envelope's corners are.
    Handle quarter = d.make_crcl({{1, 1}, 3, 90, 180}, kAttr);
    ASSERT_TRUE(d.ends(quarter, s, e));
    EXPECT_EQ(s, (Point{1, 4}));
    EXPECT_EQ(e, (Point{-2, 1}));
    Handle half = d.make_elip({{0, 0}, 4, 2, 0, 90, 270}, kAttr);
    ASSERT_TRUE(d.ends(half, s, e));
    EXPECT_EQ(s, (Point{0, 2}));
    EXPECT_EQ(e, (Point{0, -2}));
    Rect r;
    // Four letters of width 1 and height 2 from (20, 0) reach to (24, 2).
    ASSERT_TRUE(d.envelope(text, r));
    EXPECT_EQ(r, (Rect{{20, 0}, {24, 2}}));
    ASSERT_TRUE(d.envelope(arc, r));
    EXPECT_NEAR(r.max.x, 2, 1e-12);
    EXPECT_NEAR(r.min.x, 0, 1e-12);
    Point n;
    // The nearest point lies on the circle's outline: centre 10 plus radius 1, on the side facing
    // 13, gives (11, 0).
    ASSERT_TRUE(d.nearest(circle, {13, 0}, n));
    EXPECT_EQ(n, (Point{11, 0}));
    EXPECT_FALSE(d.nearest(text, {0, 0}, n));
    EXPECT_EQ(d.text_style(text), 5);
    EXPECT_EQ(d.text_style(arc), -1);
    Crcl c;
    EXPECT_FALSE(d.norm_crcl(earc, c));
    Elip el;
    EXPECT_TRUE(d.norm_elip(earc, el));
    // (10, 1.05) is 0.05 off the circle's outline, within the reach of 0.1.
    EXPECT_EQ(d.pick_at({10, 1.05}, 0.1, 0), circle);
    EXPECT_EQ(d.pick_at({21, 1}, 0.1, 0), text);  // inside the text's box
    EXPECT_EQ(d.pick_at({21, 1}, 0.1, kind_bit(ObjKind::circle)), 0);
    EXPECT_EQ(d.pick_at({50, 50}, 0.1, 0), 0);
}

TEST(Drawing, HostStateDefaults)
{
    Drawing d;
    EXPECT_EQ(d.current_attr(), (Attr{0, kDefaultPen, 0, 0}));
    EXPECT_EQ(d.paper_type(), 3);
    EXPECT_EQ(d.paper_size(), (Point{420, 297}));
    EXPECT_DOUBLE_EQ(d.current_scale(), 1);
    EXPECT_DOUBLE_EQ(d.pen_width(0), 0.25);
    EXPECT_DOUBLE_EQ(d.pen_width(16), 0);
    // Line widths count in hundredths of a millimetre, so 35 is 0.35. A width of 0 leaves it to
    // the pen, whose default is 0.25.
    EXPECT_DOUBLE_EQ(d.line_width_mm({0, 0, 0, 35}), 0.35);
    EXPECT_DOUBLE_EQ(d.line_width_mm({0, 0, 0, 0}), 0.25);
    EXPECT_DOUBLE_EQ(d.axis_angle(), 0);
    LayerInfo info;
    ASSERT_TRUE(d.layer_info(7, info));
    EXPECT_EQ(info.no, 7);
    EXPECT_EQ(info.visible, 1);
    EXPECT_EQ(info.locked, 0);
    EXPECT_STREQ(info.name, "7");
    EXPECT_FALSE(d.layer_info(kLayerCount, info));
    EXPECT_EQ(d.layer_state(0), kLayerVisible | kLayerCurrent);
    // 0 could be read as a layer with no flag set, so a bad layer number gives -1.
    EXPECT_EQ(d.layer_state(-1), -1);

    ASSERT_TRUE(d.set_current_layer(3));
    EXPECT_FALSE(d.set_current_layer(kLayerCount));
    EXPECT_EQ(d.current_layer(), 3);
    ASSERT_TRUE(d.set_scale(3, 100));
    EXPECT_DOUBLE_EQ(d.current_scale(), 100);
    EXPECT_FALSE(d.set_scale(3, 0));
    EXPECT_FALSE(d.set_paper_type(5));

    LayerInfo named;
    named.no = 99;  // ignored: the number is the layer's
    // The flag is kept as 0 or 1, so the 5 reads back as 1.
    named.visible = 5;
    std::memset(named.name, 'n', sizeof named.name);  // no NUL: cut to 31 bytes
    ASSERT_TRUE(d.set_layer_info(2, named));
    ASSERT_TRUE(d.layer_info(2, info));
    EXPECT_EQ(info.no, 2);
    EXPECT_EQ(info.visible, 1);
    EXPECT_EQ(std::string(info.name), std::string(31, 'n'));
    EXPECT_EQ(d.layer_state(2), kLayerVisible);
}

// A view that keeps what it drew redraws an object when its revision rose:
// every operation raises the revisions of exactly the objects whose drawing
// it changed, a change of a layer, scale, pen width or the paper raises the
// state revision, and reading or a refused operation raises nothing.
TEST(Drawing, ChangesRaiseTheRevisionsOfWhatTheyChanged)
{
    // The order must be that of the push_back calls in the loop below: c and e are the members of
    // g, and locked_line is on layer 9.
    enum : int { a, b, c, e, g, locked_line };  // indexes into the handles below
    struct Case {
        const char* name;
        std::function<void(Drawing&, const std::vector<Handle>&)> op;
        std::vector<int> changed;  // objects whose revision rises
        bool state;                // the state revision rises
    };
    // An erased or dissolved object still has a revision, and it rises, so a view can tell that
    // its kept drawing is out of date. Deleting a member changes its group as well. In the group
    // case the new group itself is not checked, as it has no index here.
    const Case cases[] = {
        {"move", [](Drawing& d, auto& h) { d.move(h[a], 1, 1); }, {a}, false},
        {"a group's attributes", [](Drawing& d, auto& h) { d.set_attr(h[g], Attr{1, 3, 0, 0}); }, {c, e, g}, false},
        {"delete a member", [](Drawing& d, auto& h) { d.erase(h[c]); }, {c, g}, false},
        {"dissolve", [](Drawing& d, auto& h) { d.ungroup(h[g]); }, {c, e, g}, false},
        {"group", [](Drawing& d, auto& h) { d.make_group(std::array<Handle, 2>{h[a], h[b]}); }, {a, b}, false},
        {"undo", [](Drawing& d, auto& h) {
             d.move(h[b], 1, 1);
             d.undo_last();
         }, {b}, false},
        {"undo a dissolve", [](Drawing& d, auto& h) {
             d.ungroup(h[g]);
             d.undo(h[g]);
         }, {c, e, g}, false},
        {"select", [](Drawing& d, auto& h) { d.select(h[a]); }, {a}, false},
        {"unselect", [](Drawing& d, auto& h) {
             d.select(h[a]);
             d.unselect(h[a]);
         }, {a}, false},
        {"take back a selection", [](Drawing& d, auto& h) {
             d.select(h[b]);
             d.undo_select();
         }, {b}, false},
        {"clear the selection", [](Drawing& d, auto& h) {
             d.select(h[g]);
             d.clear_selection();
         }, {g}, false},
        {"echo", [](Drawing& d, auto& h) { d.set_echo(h[e], true); }, {e}, false},
        {"layer", [](Drawing& d, auto&) { d.set_layer_info(0, LayerInfo{}); }, {}, true},
        {"scale", [](Drawing& d, auto&) { d.set_scale(0, 2); }, {}, true},
        {"pen width", [](Drawing& d, auto&) { d.set_pen_width(1, 0.5); }, {}, true},
        {"paper", [](Drawing& d, auto&) { d.set_paper_type(1); }, {}, true},
        {"reading", [](Drawing& d, auto& h) {
             Rect r;
             d.envelope(h[g], r);
             d.pick_at({0, 0}, 1, 0);
             d.enum_next(0, 0);
             // The current layer and pen are for objects made later and change nothing already
             // drawn, so they do not count as a change of state.
             d.set_current_layer(4);
             d.set_current_pen(4);
         }, {}, false},
        {"refused", [](Drawing& d, auto& h) {
             // Four ways to change nothing: a locked layer, a pen that does not exist, a handle
             // that was never given, and an object that is not selected.
             d.move(h[locked_line], 1, 1);
             d.set_attr(h[a], Attr{0, 99, 0, 0});
             d.undo(99);
             d.unselect(h[a]);
         }, {}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Drawing d;
        std::vector<Handle> h;
        h.push_back(d.make_line({{0, 0}, {1, 1}}, kAttr));
        h.push_back(d.make_crcl({{5, 5}, 1, 0, 0}, kAttr));
        h.push_back(d.make_point({2, 2}, kAttr));
        h.push_back(d.make_point({3, 3}, kAttr));
        h.push_back(d.make_group(std::array<Handle, 2>{h[c], h[e]}));
        h.push_back(d.make_line({{0, 0}, {1, 1}}, Attr{9, 2, 0, 0}));
        LayerInfo info;
        d.layer_info(9, info);
        info.locked = 1;
        d.set_layer_info(9, info);
        // Locking the layer raises the state revision, so the values to compare with are taken
        // after it.
        const uint64_t before = d.revision(), state = d.state_revision();
        std::vector<uint64_t> revisions;
        for (Handle x : h) revisions.push_back(d.object_revision(x));
        k.op(d, h);
        for (size_t i = 0; i < h.size(); ++i) {
            const bool want = std::find(k.changed.begin(), k.changed.end(), int(i)) != k.changed.end();
            EXPECT_EQ(d.object_revision(h[i]) > revisions[i], want) << "object " << i;
            EXPECT_LE(d.object_revision(h[i]), d.revision());
        }
        EXPECT_EQ(d.state_revision() > state, k.state);
        // The overall revision rises exactly when an object or the state changed.
        EXPECT_EQ(d.revision() > before, k.state || !k.changed.empty());
    }
    Drawing d;
    EXPECT_EQ(d.object_revision(0), 0u);
    EXPECT_EQ(d.object_revision(1), 0u);
}

}  // namespace
