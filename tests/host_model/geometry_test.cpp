// The geometry services against hand-worked values.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry.h"

namespace {

using namespace q9model;
namespace gm = q9model::gm;

// Calls the gm functions on small shapes whose results can be worked out by hand and compares the
// returned values, out parameters and counts. Angles are in degrees, counter-clockwise from the
// positive x axis, and an arc or ellipse with equal start and end angles is a whole curve.
// Functions that can fail return false or a count of 0, so ASSERT guards many of the results read
// afterwards. Exact comparisons stand where the result must come out without rounding; elsewhere
// kNear is the usual allowance. The tests share no state and can run in any order.
constexpr double kNear = 1e-9;

// Checks x and y separately, so tol bounds each coordinate's error and not the distance between
// the points.
void expect_point(Point got, Point want, double tol = kNear)
{
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

TEST(Geometry, LengthsAnglesAreas)
{
    const Point path[] = {{0, 0}, {3, 4}, {3, 0}};
    // The legs are 5 and 4 long. The path is not closed, otherwise the side of 3 back to the start
    // would make it 12.
    EXPECT_DOUBLE_EQ(gm::polyline_length(path), 9);
    const Point cw_triangle[] = {{0, 0}, {0, 2}, {2, 0}};
    EXPECT_DOUBLE_EQ(gm::polygon_square(cw_triangle), 2);  // clockwise is not negative
    const Point square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    EXPECT_DOUBLE_EQ(gm::polygon_square(square), 16);
    struct Case {
        Point p1, p2;
        double angle;
    };
    // Results lie from 0 up to but not including 360, so straight down is 270 and not -90. Two
    // equal points have no direction and give 0.
    const Case angles[] = {{{0, 0}, {1, 0}, 0}, {{0, 0}, {0, 1}, 90}, {{1, 1}, {0, 1}, 180},
                           {{0, 0}, {0, -1}, 270}, {{0, 0}, {1, -1}, 315}, {{2, 2}, {2, 2}, 0}};
    for (const Case& c : angles) EXPECT_NEAR(gm::two_point_angle(c.p1, c.p2), c.angle, kNear);
    // The middle argument is the vertex. Swapping the outer two gives the rest of the full turn,
    // 360 - 90 = 270, so the argument order matters.
    EXPECT_NEAR(gm::three_point_angle({1, 0}, {0, 0}, {0, 1}), 90, kNear);
    EXPECT_NEAR(gm::three_point_angle({0, 1}, {0, 0}, {1, 0}), 270, kNear);  // counter-clockwise from p1
    EXPECT_NEAR(gm::three_point_angle({3, 1}, {1, 1}, {-1, 1}), 180, kNear);
    EXPECT_DOUBLE_EQ(gm::two_point_length({1, 1}, {4, 5}), 5);
}

TEST(Geometry, AfinMakeApplyReverse)
{
    // A quarter turn about (1, 1) maps integers to integers exactly.
    Afin quarter = gm::afin_make({1, 1}, 90, 1, 1, 0, 0);
    EXPECT_EQ(gm::afin_point(quarter, {2, 1}), (Point{1, 2}));
    // Scale first, then turn, then shift.
    Afin t = gm::afin_make({0, 0}, 90, 2, 1, 10, 0);
    // (1, 0) scales to (2, 0), turns to (0, 2) and shifts to (10, 2). Turning before scaling would
    // give (10, 1), because the factor 2 applies to x only.
    EXPECT_EQ(gm::afin_point(t, {1, 0}), (Point{10, 2}));
    EXPECT_EQ(gm::afin_point(t, {0, 1}), (Point{9, 0}));
    Afin scale = gm::afin_make({1, 1}, 0, 2, 3, 0, 0);
    // Scaling keeps the base point (1, 1) fixed: the offset (1, 1) becomes (2, 3), which lands on
    // (3, 4).
    EXPECT_EQ(gm::afin_point(scale, {2, 2}), (Point{3, 4}));

    Afin back;
    Afin any = gm::afin_make({3, -2}, 33, 1.5, 0.5, 4, 7);
    ASSERT_TRUE(gm::afin_reverse(any, back));
    expect_point(gm::afin_point(back, gm::afin_point(any, {5, 6})), {5, 6});
    // A y factor of 0 flattens the plane onto a line, so no inverse exists. The failed call must
    // leave its output as it was.
    Afin singular = gm::afin_make({0, 0}, 0, 1, 0, 0, 0);
    Afin untouched;
    EXPECT_FALSE(gm::afin_reverse(singular, untouched));
    EXPECT_EQ(untouched, Afin{});
}

TEST(Geometry, AfinCirclesArcsTexts)
{
    Crcl arc{{1, 0}, 1, 0, 90};
    ASSERT_TRUE(gm::afin_crcl(gm::afin_make({0, 0}, 90, 1, 1, 0, 0), arc));
    expect_point(arc.center, {0, 1});
    EXPECT_NEAR(arc.sa, 90, kNear);
    EXPECT_NEAR(arc.ea, 180, kNear);

    // A mirror (x -> -x) reverses the arc: it now runs from the image of ea.
    Afin mirror{-1, 0, 0, 0, 1, 0};
    // Mirroring in x sends an angle t to 180 - t, so 0 becomes 180 and 90 becomes 90. The ends
    // must swap to keep the sweep counter-clockwise, from 90 to 180. norm360 accepts equal angles
    // written a full turn apart.
    Crcl m{{2, 0}, 1, 0, 90};
    ASSERT_TRUE(gm::afin_crcl(mirror, m));
    expect_point(m.center, {-2, 0});
    EXPECT_NEAR(gm::norm360(m.sa), 90, kNear);
    EXPECT_NEAR(gm::norm360(m.ea), 180, kNear);

    Crcl c{{1, 1}, 2, 0, 0};
    ASSERT_TRUE(gm::afin_crcl(gm::afin_make({0, 0}, 0, 3, 3, 0, 0), c));
    EXPECT_DOUBLE_EQ(c.r, 6);
    // The copy shows that a refused transform changes no field of the circle.
    Crcl keep = c;
    EXPECT_FALSE(gm::afin_crcl(gm::afin_make({0, 0}, 0, 2, 1, 0, 0), c));  // would be an ellipse
    EXPECT_EQ(c, keep);

    Text t{{1, 0}, 1, 0.5, 0, 0, "ab"};
    // An even scale of 2 doubles height and width alike, and the position goes from (1, 0) to (2,
    // 0) and then turns to (0, 2).
    ASSERT_TRUE(gm::afin_text(gm::afin_make({0, 0}, 90, 2, 2, 0, 0), t));
    expect_point(t.pos, {0, 2});
    EXPECT_NEAR(t.angle, 90, kNear);
    EXPECT_DOUBLE_EQ(t.height, 2);
    EXPECT_DOUBLE_EQ(t.width, 1);
    EXPECT_FALSE(gm::afin_text(Afin{1, 1, 0, 0, 1, 0}, t));  // a shear
}

TEST(Geometry, AfinEllipses)
{
    Elip turned{{0, 0}, 2, 1, 0, 0, 0};
    ASSERT_TRUE(gm::afin_elip(gm::afin_make({0, 0}, 90, 1, 1, 0, 0), turned));
    EXPECT_NEAR(turned.rx, 2, kNear);
    EXPECT_NEAR(turned.ry, 1, kNear);
    EXPECT_NEAR(turned.tilt, 90, kNear);

    Elip same{{1, 2}, 3, 1, 30, 10, 70};
    // The identity must give back every field exactly, with no rounding from working the radii and
    // angles out again.
    ASSERT_TRUE(gm::afin_elip(Afin{}, same));
    EXPECT_EQ(same, (Elip{{1, 2}, 3, 1, 30, 10, 70}));

    // A circle stretched along y: rx stays on the x axis.
    Elip stretched{{0, 0}, 1, 1, 0, 0, 0};
    ASSERT_TRUE(gm::afin_elip(gm::afin_make({0, 0}, 0, 1, 3, 0, 0), stretched));
    EXPECT_NEAR(stretched.rx, 1, kNear);
    EXPECT_NEAR(stretched.ry, 3, kNear);
    // A tilt a hair below 0 would normalise to almost 360 and fail. Adding 1e-12 first lifts such
    // rounding noise back to the 0 side.
    EXPECT_NEAR(gm::norm360(stretched.tilt + 1e-12), 0, 1e-6);

    // The shear x' = x + y makes the unit circle an ellipse with radii
    // (sqrt 5 + 1) / 2 and (sqrt 5 - 1) / 2, its long axis at 31.717 degrees.
    Elip sheared{{0, 0}, 1, 1, 0, 0, 0};
    // The two radii are about 1.618 and 0.618. Their product is 1, as it must be, since this shear
    // keeps areas.
    ASSERT_TRUE(gm::afin_elip(Afin{1, 1, 0, 0, 1, 0}, sheared));
    EXPECT_NEAR(sheared.rx, (std::sqrt(5.0) + 1) / 2, 1e-9);
    EXPECT_NEAR(sheared.ry, (std::sqrt(5.0) - 1) / 2, 1e-9);
    EXPECT_NEAR(sheared.tilt, std::atan((std::sqrt(5.0) - 1) / 2) * 180 / gm::kPi, 1e-9);

    // An arc's ends go where the transform takes its end points.
    Elip arc{{0, 0}, 1, 1, 0, 0, 90};
    // The end points (1, 0) and (0, 1) go to (2, 0) and (0, 1), which still lie at 0 and 90
    // degrees although the curve between them is stretched.
    ASSERT_TRUE(gm::afin_elip(gm::afin_make({0, 0}, 0, 2, 1, 0, 0), arc));
    EXPECT_NEAR(arc.rx, 2, kNear);
    EXPECT_NEAR(arc.ry, 1, kNear);
    EXPECT_NEAR(arc.sa, 0, kNear);
    EXPECT_NEAR(arc.ea, 90, kNear);
    EXPECT_FALSE(gm::afin_elip(gm::afin_make({0, 0}, 0, 0, 1, 0, 0), arc));
}

TEST(Geometry, TangentsFromAPoint)
{
    std::array<Point, 2> pts;
    Crcl unit{{0, 0}, 1, 0, 0};
    // Seen from the centre, a touch point lies at the angle whose cosine is r / d = 1 / 2, that is
    // 60 degrees to either side of the x axis. This gives x = 0.5 and y = sqrt(3) / 2 up or down.
    ASSERT_EQ(gm::tangents_point_circle({2, 0}, unit, pts), 2);
    expect_point(pts[0], {0.5, std::sqrt(3.0) / 2});
    expect_point(pts[1], {0.5, -std::sqrt(3.0) / 2});
    // On the circle the two touch points merge into the point itself. Inside it there is no
    // tangent.
    ASSERT_EQ(gm::tangents_point_circle({0, 1}, unit, pts), 1);
    expect_point(pts[0], {0, 1});
    EXPECT_EQ(gm::tangents_point_circle({0.5, 0}, unit, pts), 0);
}

TEST(Geometry, TangentsBetweenCircles)
{
    std::array<Line, 4> lines;
    Crcl a{{0, 0}, 1, 0, 0};
    // The outer pair comes first, then the pair that crosses between the circles. In each line p1
    // touches the first circle and p2 the second.
    ASSERT_EQ(gm::tangents_circle_circle(a, {{10, 0}, 1, 0, 0}, lines), 4);
    expect_point(lines[0].p1, {0, 1});
    expect_point(lines[0].p2, {10, 1});
    expect_point(lines[1].p1, {0, -1});
    expect_point(lines[1].p2, {10, -1});
    // For the inner pair the cosine at the centre is (1 + 1) / 10 = 0.2, so the touch point's
    // height is sqrt(1 - 0.2 * 0.2). On the second circle it is mirrored, at x = 10 - 0.2 and the
    // opposite y.
    double h = std::sqrt(1 - 0.04);
    expect_point(lines[2].p1, {0.2, h});
    expect_point(lines[2].p2, {9.8, -h});
    expect_point(lines[3].p1, {0.2, -h});
    expect_point(lines[3].p2, {9.8, h});

    struct Case {
        Crcl c1, c2;
        int count;
    };
    const Case counts[] = {
        {a, {{2, 0}, 1, 0, 0}, 3},   // touching outside: the inner pair is one line
        {a, {{1, 0}, 1, 0, 0}, 2},   // overlapping
        {{{0, 0}, 2, 0, 0}, {{1, 0}, 1, 0, 0}, 1},  // touching inside
        {{{0, 0}, 5, 0, 0}, {{1, 0}, 1, 0, 0}, 0},  // one inside the other
        {a, a, 0},                   // the same circle
    };
    for (const Case& c : counts) EXPECT_EQ(gm::tangents_circle_circle(c.c1, c.c2, lines), c.count);
    ASSERT_EQ(gm::tangents_circle_circle(a, {{2, 0}, 1, 0, 0}, lines), 3);
    // The single inner tangent has both ends at the touch point, so its length is 0 and its
    // direction can't be taken from p1 and p2.
    expect_point(lines[2].p1, {1, 0});
    expect_point(lines[2].p2, {1, 0});
}

TEST(Geometry, PointIn)
{
    Line l{{0, 0}, {2, 0}};
    // The distance is 0.1, and the extra 1e-12 keeps rounding from deciding the result.
    EXPECT_TRUE(gm::point_in_line({1, 0.1}, l, 0.1 + 1e-12));
    EXPECT_FALSE(gm::point_in_line({1, 0.1}, l, 0.05));
    EXPECT_FALSE(gm::point_in_line({3, 0}, l, 0.5));  // past the end
    EXPECT_TRUE(gm::point_in_point({1, 1}, {1.3, 1.4}, 0.5));
    EXPECT_FALSE(gm::point_in_point({1, 1}, {1.3, 1.4}, 0.49));

    Crcl quarter{{0, 0}, 1, 0, 90};
    EXPECT_TRUE(gm::point_in_carc({0, 1.05}, quarter, 0.1));
    EXPECT_FALSE(gm::point_in_carc({-1, 0}, quarter, 0.1));  // on the circle, off the arc
    EXPECT_TRUE(gm::point_in_carc({-1, 0}, {{0, 0}, 1, 0, 0}, 0.1));
    // A start angle above the end angle means the sweep goes 270, 360, 90, so comparing sa <=
    // angle <= ea directly would reject angle 0.
    Crcl wrap{{0, 0}, 1, 270, 90};  // through angle 0
    EXPECT_TRUE(gm::point_in_carc({1, 0}, wrap, 1e-9));
    EXPECT_FALSE(gm::point_in_carc({-1, 0}, wrap, 0.1));

    Elip e{{0, 0}, 2, 1, 0, 0, 0};
    EXPECT_TRUE(gm::point_in_earc({2, 0}, e, 1e-9));
    EXPECT_TRUE(gm::point_in_earc({0, 1.05}, e, 0.1));
    // The test is against the curve and not the area: the centre is 1 away from the nearest point
    // of the ellipse.
    EXPECT_FALSE(gm::point_in_earc({0, 0}, e, 0.5));
    Elip upper{{0, 0}, 2, 1, 0, 0, 180};
    EXPECT_FALSE(gm::point_in_earc({0, -1}, upper, 0.1));
    EXPECT_TRUE(gm::point_in_earc({0, 1}, upper, 1e-6));

    const Point path[] = {{0, 0}, {4, 0}, {4, 4}};
    EXPECT_TRUE(gm::point_in_plln({4.1, 2}, path, 0.2));
    EXPECT_FALSE(gm::point_in_plln({2, 2}, path, 0.2));

    const Point ell[] = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
    struct Case {
        Point p;
        bool in;
    };
    // Edges and corners count as inside: (4, 0.5) and (1, 2) lie on edges and (0, 0) is a corner.
    // (3, 3) is within the outer bounds but in the notch of the L.
    const Case cases[] = {{{0.5, 3}, true}, {{3, 0.5}, true}, {{3, 3}, false}, {{5, 0.5}, false},
                          {{4, 0.5}, true}, {{0, 0}, true}, {{1, 2}, true}, {{-0.01, 2}, false}};
    for (const Case& c : cases) EXPECT_EQ(gm::point_in_plgn(c.p, ell), c.in) << c.p.x << "," << c.p.y;
}

TEST(Geometry, InRect)
{
    Rect r{{0, 0}, {10, 10}};
    // The corners may come in either order, so min and max can't be assumed to be sorted.
    Rect swapped{{10, 10}, {0, 0}};
    EXPECT_TRUE(gm::point_in_rect({10, 10}, r));
    EXPECT_TRUE(gm::point_in_rect({0, 5}, swapped));
    EXPECT_FALSE(gm::point_in_rect({10.01, 5}, r));
    EXPECT_TRUE(gm::line_in_rect({{1, 1}, {9, 9}}, r));
    EXPECT_FALSE(gm::line_in_rect({{1, 1}, {11, 1}}, r));
    EXPECT_TRUE(gm::rect_contains(r, {{2, 2}, {3, 3}}));
    EXPECT_FALSE(gm::rect_contains(r, {{-1, 2}, {3, 3}}));
    EXPECT_TRUE(gm::crcl_in_rect({{5, 5}, 5, 0, 0}, r));
    EXPECT_FALSE(gm::crcl_in_rect({{5, 5}, 5.1, 0, 0}, r));
    // A whole circle here would reach down to y = -4. Only the part swept by the arc counts, and
    // that stays between y = 0 and y = 4.
    EXPECT_TRUE(gm::crcl_in_rect({{5, 0}, 4, 0, 180}, r));     // the upper half
    EXPECT_FALSE(gm::crcl_in_rect({{5, 0}, 4, 180, 360}, r));  // the lower half
    EXPECT_TRUE(gm::elip_in_rect({{5, 5}, 5, 1, 90, 0, 0}, r));
    EXPECT_FALSE(gm::elip_in_rect({{5, 5}, 6, 1, 0, 0, 0}, r));
    EXPECT_TRUE(gm::elip_in_rect({{5, 5}, 6, 1, 0, 60, 120}, r));  // the arc keeps away from the tips
    EXPECT_TRUE(gm::text_in_rect({{1, 1}, 2, 1, 0, 0, "abc"}, r));
    EXPECT_FALSE(gm::text_in_rect({{1, 1}, 2, 1, 90, 0, "abc"}, r));  // turned, it reaches x = -1
    const Point bez[] = {{0, 0}, {0, 20}, {10, 20}, {10, 0}};  // its top is at y = 15
    // The curve peaks at t = 1/2 with y = (3 * 20 + 3 * 20) / 8 = 15. The control points at y = 20
    // lie outside the rectangle, so checking them instead would wrongly refuse it.
    EXPECT_TRUE(gm::bezier_in_rect(bez, {{0, 0}, {10, 15}}));
    EXPECT_FALSE(gm::bezier_in_rect(bez, {{0, 0}, {10, 14.9}}));
    const Point pts[] = {{1, 1}, {9, 2}, {5, 10}};
    EXPECT_TRUE(gm::points_in_rect(pts, r));
    EXPECT_FALSE(gm::points_in_rect(pts, {{0, 0}, {9, 9}}));
}

TEST(Geometry, PointsOnArcsAndEllipses)
{
    const Crcl c{{1, 2}, 3, 0, 0};
    struct Case {
        double deg;
        Point want;
    };
    // Quarter turns are exact: an arc from 0 to 90 ends on the axes.
    for (const Case& k : {Case{0, {4, 2}}, Case{90, {1, 5}}, Case{180, {-2, 2}}, Case{270, {1, -1}},
                          Case{-90, {1, -1}}, Case{450, {1, 5}}}) {
        const Point p = gm::arc_point(c, k.deg);
        // Exact equality is meant: std::cos of 90 degrees in radians is about 6e-17 and not 0, and
        // times the radius 3 that is enough to move x off 1.
        EXPECT_EQ(p, k.want) << k.deg;
    }
    expect_point(gm::arc_point(c, 45), {1 + 3 * std::sqrt(0.5), 2 + 3 * std::sqrt(0.5)});

    // The ellipse's point lies on the ray from the centre at the angle, and
    // on the tilted ellipse: in its own frame (x/rx)^2 + (y/ry)^2 = 1.
    const Elip e{{5, -1}, 4, 2, 30, 0, 0};
    for (double deg : {0.0, 30.0, 75.0, 120.0, 200.0, 300.0, -45.0}) {
        const Point p = gm::elip_point(e, deg);
        const double dx = p.x - e.center.x, dy = p.y - e.center.y;
        const double a = deg * gm::kPi / 180, t = e.tilt * gm::kPi / 180;
        // The cross product with the ray's direction is 0 for any point on the line through the
        // centre. The positive dot product below then rules out the point on the opposite side.
        EXPECT_NEAR(dx * std::sin(a) - dy * std::cos(a), 0, kNear) << deg;
        EXPECT_GT(dx * std::cos(a) + dy * std::sin(a), 0) << deg;
        // Turning the offset back by the tilt gives u along rx and v along ry, hence the divisors
        // 4 * 4 = 16 and 2 * 2 = 4.
        const double u = dx * std::cos(t) + dy * std::sin(t), v = -dx * std::sin(t) + dy * std::cos(t);
        EXPECT_NEAR(u * u / 16 + v * v / 4, 1, kNear) << deg;
    }
    // Along the axes of an upright ellipse the radius is rx or ry, exactly.
    const Elip upright{{0, 0}, 4, 2, 0, 0, 0};
    EXPECT_EQ(gm::elip_point(upright, 0), (Point{4, 0}));
    EXPECT_EQ(gm::elip_point(upright, 90), (Point{0, 2}));
    EXPECT_EQ(gm::elip_point(upright, 180), (Point{-4, 0}));
    // A circle as an ellipse gives the circle's points.
    const Elip round{{1, 2}, 3, 3, 10, 0, 0};
    for (double deg : {0.0, 33.0, 160.0, 271.0}) expect_point(gm::elip_point(round, deg), gm::arc_point(c, deg));
}

TEST(Geometry, Envelopes)
{
    Rect e = gm::envelope_elip({{0, 0}, 2, 1, 45, 0, 0});
    // The half width of a tilted ellipse is sqrt(rx^2 cos^2 + ry^2 sin^2), here sqrt(4 / 2 + 1 /
    // 2).
    EXPECT_NEAR(e.max.x, std::sqrt(2.5), kNear);
    EXPECT_NEAR(e.min.y, -std::sqrt(2.5), kNear);
    Rect a = gm::envelope_crcl({{0, 0}, 1, 45, 135});
    EXPECT_NEAR(a.min.x, -std::sqrt(0.5), kNear);
    // The arc's ends are both at y = sqrt(0.5), but it passes 90 degrees on the way, so the top of
    // the circle sets the maximum.
    EXPECT_NEAR(a.max.y, 1, kNear);
    EXPECT_NEAR(a.min.y, std::sqrt(0.5), kNear);
}

TEST(Geometry, Offsets)
{
    Line out;
    ASSERT_TRUE(gm::offset_line({{0, 0}, {10, 0}}, 1, out));
    EXPECT_EQ(out, (Line{{0, 1}, {10, 1}}));  // positive: to the left
    ASSERT_TRUE(gm::offset_line({{0, 0}, {10, 0}}, -1, out));
    EXPECT_EQ(out, (Line{{0, -1}, {10, -1}}));
    // A line of length 0 has no left side to move to.
    EXPECT_FALSE(gm::offset_line({{1, 1}, {1, 1}}, 1, out));

    Crcl c;
    ASSERT_TRUE(gm::offset_crcl({{0, 0}, 2, 0, 90}, 1, c));
    EXPECT_DOUBLE_EQ(c.r, 3);
    EXPECT_DOUBLE_EQ(c.ea, 90);
    // The radius would become 2 - 2 = 0, which is refused.
    EXPECT_FALSE(gm::offset_crcl({{0, 0}, 2, 0, 0}, -2, c));

    const Point path[] = {{0, 0}, {10, 0}, {10, 10}};
    std::vector<Point> off;
    ASSERT_TRUE(gm::offset_plln(path, 1, off));
    ASSERT_EQ(off.size(), 3u);
    expect_point(off[0], {0, 1});
    // Left of the first leg is y = 1 and left of the second is x = 9, and the new corner is where
    // they cross. The end points just move square to their own leg.
    expect_point(off[1], {9, 1});
    expect_point(off[2], {9, 10});
    const Point straight[] = {{0, 0}, {5, 0}, {10, 0}};
    ASSERT_TRUE(gm::offset_plln(straight, -2, off));
    // The neighbouring legs are parallel here, so their offsets have no single crossing point, yet
    // the middle vertex must still move straight across.
    expect_point(off[1], {5, -2});
    const Point stuck[] = {{0, 0}, {0, 0}, {1, 0}};
    EXPECT_FALSE(gm::offset_plln(stuck, 1, off));
}

TEST(Geometry, NearestOnCurves)
{
    expect_point(gm::nearest_on_earc({0, 3}, {{0, 0}, 2, 1, 0, 0, 0}), {0, 1}, 1e-7);
    expect_point(gm::nearest_on_earc({5, 0}, {{0, 0}, 2, 1, 90, 0, 0}), {1, 0}, 1e-7);
    const Point bez[] = {{0, 0}, {0, 20}, {10, 20}, {10, 0}};
    expect_point(gm::nearest_on_bezier({5, 20}, bez), {5, 15}, 1e-7);
    // The nearest point of the full circle, (-1, 0), is off the arc, so an end wins: (0, 1) is
    // sqrt(10) away and (1, 0) is 4 away.
    expect_point(gm::nearest_on_arc({-3, 0}, {{0, 0}, 1, 0, 90}), {0, 1});
}

// Takes idx as triples of indices into pts, so its size must be a multiple of 3. Each area is
// added without sign, so overlapping triangles raise the total instead of cancelling out; an empty
// list gives 0.
double triangle_area(std::span<const Point> pts, const std::vector<int32_t>& idx)
{
    double total = 0;
    for (size_t i = 0; i < idx.size(); i += 3) {
        const Point t[] = {pts[idx[i]], pts[idx[i + 1]], pts[idx[i + 2]]};
        total += gm::polygon_square(t);
    }
    return total;
}

TEST(Geometry, Triangulation)
{
    std::vector<int32_t> idx;
    const Point square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    EXPECT_EQ(gm::triangulate(square, idx), 2);
    EXPECT_DOUBLE_EQ(triangle_area(square, idx), 16);
    const Point ell[] = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
    // A simple polygon of n corners splits into n - 2 triangles, so 6 corners give 4. The area is
    // 4 * 1 + 1 * 3 = 7.
    EXPECT_EQ(gm::triangulate(ell, idx), 4);
    EXPECT_DOUBLE_EQ(triangle_area(ell, idx), gm::polygon_square(ell));
    const Point clockwise[] = {{0, 4}, {1, 4}, {1, 1}, {4, 1}, {4, 0}, {0, 0}};
    EXPECT_EQ(gm::triangulate(clockwise, idx), 4);
    EXPECT_DOUBLE_EQ(triangle_area(clockwise, idx), 7);
    // The corner (1, 0) lies on a straight edge and still counts, giving 5 - 2 = 3 triangles.
    const Point on_edge[] = {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}};
    EXPECT_EQ(gm::triangulate(on_edge, idx), 3);
    EXPECT_DOUBLE_EQ(triangle_area(on_edge, idx), 4);
    const Point bowtie[] = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    EXPECT_EQ(gm::triangulate(bowtie, idx), 0);
    // idx still holds the previous result before this call, so a refused outline must also clear
    // it.
    EXPECT_TRUE(idx.empty());
}

}  // namespace
