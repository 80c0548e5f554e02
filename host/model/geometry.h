// The geometry services whose meaning the name and the types fix, as pure
// functions over the header's records: lengths, angles, areas, the affine
// transform and its reverse, tangents, point-in and in-rect tests, offsets,
// nearest points and envelopes. Angles are degrees counter-clockwise from the
// x axis; an arc runs counter-clockwise from sa to ea and is a whole circle
// (or ellipse) when the two are equal modulo 360. The angles of an elliptic
// arc are the directions of its end points as seen from the centre.
#pragma once
#include <array>
#include <span>
#include <vector>

#include "types.h"

namespace q9model::gm {

inline constexpr double kPi = 3.14159265358979323846;
// Below this a length, a determinant or a sweep counts as zero.
inline constexpr double kEpsilon = 1e-12;

double norm360(double deg);             // into [0, 360)
double sweep(double sa, double ea);     // 0 means the whole circle
bool angle_in_arc(double deg, double sa, double ea);

double polyline_length(std::span<const Point> pts);
double polygon_square(std::span<const Point> pts);  // the area, never negative
double two_point_angle(Point p1, Point p2);          // [0, 360); 0 for equal points
// From the ray center->p1 counter-clockwise to the ray center->p2, [0, 360).
double three_point_angle(Point p1, Point center, Point p2);
double two_point_length(Point p1, Point p2);

// The point of c's circle in the direction deg from its centre: an arc's
// ends are arc_point(c, c.sa) and arc_point(c, c.ea). Exact at whole
// quarter turns, so an arc from 0 to 90 ends on the axes.
Point arc_point(const Crcl& c, double deg);
// Where the ray from e's centre in the direction deg meets the (tilted)
// ellipse: an elliptic arc's ends are elip_point(e, e.sa) and
// elip_point(e, e.ea), since its angles are seen from the centre.
Point elip_point(const Elip& e, double deg);

// Scale by sx, sy about base, turn by angle about base, then shift by dx, dy.
Afin afin_make(Point base, double angle, double sx, double sy, double dx, double dy);
Point afin_point(const Afin& t, Point p);
Line afin_line(const Afin& t, const Line& l);
// Circles, arcs and texts keep their shape only under turns, mirrors and
// uniform scales: these return false and leave the record alone otherwise.
bool afin_crcl(const Afin& t, Crcl& c);
bool afin_text(const Afin& t, Text& tx);
bool afin_elip(const Afin& t, Elip& e);  // false only for a singular transform
void afin_points(const Afin& t, std::span<Point> pts);
bool is_similarity(const Afin& t);
// The inverse; false (out untouched) when `from` is singular.
bool afin_reverse(const Afin& from, Afin& out);

// Tangent points on the circle seen from p: 2 outside (the one
// counter-clockwise of the centre line first), 1 on the circle (p), 0 inside.
int tangents_point_circle(Point p, const Crcl& c, std::array<Point, 2>& out);
// Common tangents, each from its point on c1 to its point on c2: the outer
// pair first, then the inner pair; touching circles share one line.
int tangents_circle_circle(const Crcl& c1, const Crcl& c2, std::array<Line, 4>& out);

Point nearest_on_segment(Point p, const Line& l);
Point nearest_on_arc(Point p, const Crcl& c);
Point nearest_on_earc(Point p, const Elip& e);
Point nearest_on_points(Point p, std::span<const Point> pts, bool closed);
Point nearest_on_bezier(Point p, std::span<const Point> pts);  // 3n+1 points
// The point at t (0 ... 1) of the cubic piece q[0] ... q[3].
Point bezier_at(const Point* q, double t);

bool point_in_point(Point p, Point q, double tolerance);
bool point_in_line(Point p, const Line& l, double tolerance);
bool point_in_carc(Point p, const Crcl& c, double tolerance);
bool point_in_earc(Point p, const Elip& e, double tolerance);
bool point_in_plln(Point p, std::span<const Point> pts, double tolerance);
bool point_in_plgn(Point p, std::span<const Point> pts);  // the edge counts as inside

// Bounding boxes.
Rect envelope_points(std::span<const Point> pts);
Rect envelope_crcl(const Crcl& c);
Rect envelope_elip(const Elip& e);
Rect envelope_text(const Text& t);
Rect envelope_bezier(std::span<const Point> pts);
Rect merge(const Rect& a, const Rect& b);
// The four corners of a text's box: width is one byte's cell, height the
// character height, pos the lower left of the first character.
std::array<Point, 4> text_box(const Text& t);
bool valid_bezier_count(int count);  // 3n+1 points, n >= 1

// "In rect": the whole figure lies inside the rectangle (edges included).
// The rectangle's corners may come in any order.
bool rect_contains(const Rect& rect, const Rect& inner);
bool point_in_rect(Point p, const Rect& rect);
bool line_in_rect(const Line& l, const Rect& rect);
bool crcl_in_rect(const Crcl& c, const Rect& rect);  // circle or arc
bool elip_in_rect(const Elip& e, const Rect& rect);  // ellipse or arc
bool text_in_rect(const Text& t, const Rect& rect);
bool bezier_in_rect(std::span<const Point> pts, const Rect& rect);
bool points_in_rect(std::span<const Point> pts, const Rect& rect);

// Offsets: a positive distance goes to the left of the direction of travel
// (p1 to p2), or outward for a circle.
bool offset_line(const Line& l, double distance, Line& out);
bool offset_crcl(const Crcl& c, double distance, Crcl& out);  // false when the radius would reach 0
bool offset_plln(std::span<const Point> pts, double distance, std::vector<Point>& out);

// Ear clipping of a simple polygon: three indices into pts per triangle.
// Returns the number of triangles, 0 when the polygon is not simple.
int triangulate(std::span<const Point> pts, std::vector<int32_t>& indices);

}  // namespace q9model::gm
