// The geometry services computed: see geometry.h for each function's rule.
#include "geometry.h"

#include <algorithm>
#include <cmath>

namespace q9model::gm {

namespace {

// Sampling and refinement of the nearest-point searches on curves.
constexpr int kCurveSamples = 720;
constexpr int kBezierSamples = 64;
// Each golden-section step keeps about 0.618 of the interval, so 80 steps narrow it by a factor
// near 2e-17, past what a double can resolve.
constexpr int kRefineSteps = 80;
// A point this close to a polygon edge (relative to the polygon's size) is on it.
constexpr double kEdgeTolerance = 1e-9;

double rad(double deg) { return deg * kPi / 180.0; }
double deg(double r) { return r * 180.0 / kPi; }

// Exact values at whole multiples of 90 degrees, so a quarter turn maps
// integers to integers.
double cos_deg(double a)
{
    double q = a / 90.0;
    // The size limit keeps the cast to long long within range; larger or fractional quotients take
    // the library cosine below.
    if (q == std::floor(q) && std::fabs(q) < 1e15) {
        long long k = static_cast<long long>(q) % 4;
        // The remainder keeps the sign of q: -90 degrees gives k = -1, which becomes 3 and picks
        // the exact 0.
        if (k < 0) k += 4;
        static const double c[4] = {1, 0, -1, 0};
        return c[k];
    }
    return std::cos(rad(a));
}
// Going through cos_deg carries its exact quarter turns over: sin_deg(90) is cos_deg(0), exactly
// 1.
double sin_deg(double a) { return cos_deg(a - 90.0); }

Point add(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point mul(Point a, double s) { return {a.x * s, a.y * s}; }
double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
double len(Point a) { return std::hypot(a.x, a.y); }
double dist(Point a, Point b) { return len(sub(a, b)); }
Point dir(double a) { return {cos_deg(a), sin_deg(a)}; }
// Leaves out the shift t.c, t.f, so it suits directions and not positions; those go through
// afin_point.
Point linear(const Afin& t, Point v) { return {t.a * v.x + t.b * v.y, t.d * v.x + t.e * v.y}; }
double det(const Afin& t) { return t.a * t.e - t.b * t.d; }
// Brings an angle into (-180, 180]: 270 becomes -90, and -180 becomes 180.
double wrap180(double a)
{
    a = std::fmod(a, 360.0);
    if (a > 180.0) a -= 360.0;
    if (a <= -180.0) a += 360.0;
    return a;
}

// Seeds a box from a real point of the figure; starting grow from a zero box would pull the origin
// into every envelope.
Rect box_of(Point p) { return {p, p}; }
void grow(Rect& r, Point p)
{
    r.min.x = std::min(r.min.x, p.x);
    r.min.y = std::min(r.min.y, p.y);
    r.max.x = std::max(r.max.x, p.x);
    r.max.y = std::max(r.max.y, p.y);
}
Rect normalised(const Rect& r)
{
    return {{std::min(r.min.x, r.max.x), std::min(r.min.y, r.max.y)},
            {std::max(r.min.x, r.max.x), std::max(r.min.y, r.max.y)}};
}

// An ellipse point by its parameter (radians) in the ellipse's own frame.
Point elip_at(const Elip& e, double t)
{
    Point local{e.rx * std::cos(t), e.ry * std::sin(t)};
    double c = cos_deg(e.tilt), s = sin_deg(e.tilt);
    return {e.center.x + c * local.x - s * local.y, e.center.y + s * local.x + c * local.y};
}
// The parameter of the ellipse point seen from the centre in direction a.
double elip_param(const Elip& e, double a)
{
    double psi = rad(a - e.tilt);
    // A direction and a parameter differ unless the radii are equal. With rx 2, ry 1 and psi 45
    // degrees, t is atan2(2, 1), about 63.4 degrees, and the local point (0.894, 0.894) does lie
    // at 45 degrees. Using atan2 keeps the quadrant.
    return std::atan2(e.rx * std::sin(psi), e.ry * std::cos(psi));
}
// The parameter range of an elliptic arc: start and length (2 pi for a whole one).
void elip_range(const Elip& e, double& t0, double& span)
{
    // Equal angles would give a zero span below, so the whole ellipse is settled first.
    if (sweep(e.sa, e.ea) == 0) {
        t0 = 0;
        span = 2 * kPi;
        return;
    }
    t0 = elip_param(e, e.sa);
    span = std::fmod(elip_param(e, e.ea) - t0, 2 * kPi);
    // Parameters come from atan2 and jump at 180 degrees: on a circle, 170 to 190 degrees gives
    // 170 and -170, a difference of -340, which this turns into 20.
    if (span <= 0) span += 2 * kPi;
}

// Nearest point of a curve given by its parameter on [t0, t0+span]: the best
// of `samples` evenly spaced points, refined by golden-section search.
template <class F>
Point nearest_on_curve(Point p, F at, double t0, double span, int samples)
{
    int best = 0;
    double best_d = dist(p, at(t0));
    for (int i = 1; i <= samples; ++i) {
        double d = dist(p, at(t0 + span * i / samples));
        if (d < best_d) best_d = d, best = i;
    }
    // The bracket runs between the neighbours of the best sample and is clamped to the range, so
    // the refinement cannot leave the end of an arc.
    double lo = t0 + span * std::max(0, best - 1) / samples;
    double hi = t0 + span * std::min(samples, best + 1) / samples;
    const double g = (std::sqrt(5.0) - 1) / 2;
    for (int k = 0; k < kRefineSteps; ++k) {
        double m1 = hi - g * (hi - lo), m2 = lo + g * (hi - lo);
        if (dist(p, at(m1)) <= dist(p, at(m2)))
            hi = m2;
        else
            lo = m1;
    }
    Point q = at((lo + hi) / 2);
    // The search ends strictly between its bounds and assumes one minimum there. Comparing with
    // the best sample keeps an end point exact and ensures that refinement never worsens the
    // answer.
    Point s = at(t0 + span * best / samples);
    return dist(p, s) < dist(p, q) ? s : q;
}

}  // namespace

Point bezier_at(const Point* q, double t)
{
    double u = 1 - t;
    // The four weights sum to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    return {b0 * q[0].x + b1 * q[1].x + b2 * q[2].x + b3 * q[3].x,
            b0 * q[0].y + b1 * q[1].y + b2 * q[2].y + b3 * q[3].y};
}

namespace {

// Roots in (0, 1) of a t^2 + b t + c.
int unit_roots(double a, double b, double c, double out[2])
{
    int n = 0;
    auto keep = [&](double t) {
        // The ends are left out because envelope_bezier already adds the end points of each piece.
        if (t > 0 && t < 1) out[n++] = t;
    };
    // With no square term the equation is linear, and dividing by 2a would fail. If b vanishes too
    // there is no single root to report, so the result is empty.
    if (std::fabs(a) < kEpsilon) {
        if (std::fabs(b) > kEpsilon) keep(-c / b);
        return n;
    }
    double disc = b * b - 4 * a * c;
    // A disc of exactly 0 passes and reports the same root twice, which does no harm to a caller
    // growing a box.
    if (disc < 0) return 0;
    double s = std::sqrt(disc);
    keep((-b + s) / (2 * a));
    keep((-b - s) / (2 * a));
    return n;
}

}  // namespace

Point arc_point(const Crcl& c, double a) { return add(c.center, mul(dir(a), c.r)); }

Point elip_point(const Elip& e, double a)
{
    // The polar radius of the ellipse at a - tilt in its own frame.
    const double psi = a - e.tilt;
    // At psi = 0 this reduces to rx and at 90 degrees to ry. The direction is then applied with
    // the unreduced angle a, since rho already accounts for the tilt.
    const double rho = e.rx * e.ry / std::hypot(e.ry * cos_deg(psi), e.rx * sin_deg(psi));
    return add(e.center, mul(dir(a), rho));
}

double norm360(double a)
{
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360.0;
    // Adding 360 to a tiny negative such as -1e-20 rounds to exactly 360, which must become 0 to
    // stay inside the half-open range.
    if (a >= 360.0) a -= 360.0;
    return a;
}

// The wrap makes arcs across the x axis work: 350 to 10 gives 20, while 90 to 450 gives 0.
double sweep(double sa, double ea) { return norm360(ea - sa); }

bool angle_in_arc(double a, double sa, double ea)
{
    double sw = sweep(sa, ea);
    if (sw == 0) return true;
    double off = norm360(a - sa);
    // Angles are measured from the start, so for 350 to 10 the angle 5 has offset 15, within 20. A
    // value a rounding error before the start has an offset near 360, which the second test
    // accepts.
    return off <= sw || 360.0 - off < 1e-9;
}

double polyline_length(std::span<const Point> pts)
{
    double total = 0;
    for (size_t i = 1; i < pts.size(); ++i) total += dist(pts[i - 1], pts[i]);
    return total;
}

double polygon_square(std::span<const Point> pts)
{
    double twice = 0;
    // Shoelace sum, with the modulo closing the ring from the last point to the first. Its sign
    // follows the winding, hence the absolute value; a unit square sums to 2 and yields 1.
    for (size_t i = 0; i < pts.size(); ++i) twice += cross(pts[i], pts[(i + 1) % pts.size()]);
    return std::fabs(twice) / 2;
}

double two_point_angle(Point p1, Point p2)
{
    return norm360(deg(std::atan2(p2.y - p1.y, p2.x - p1.x)));
}

double three_point_angle(Point p1, Point center, Point p2)
{
    Point a = sub(p1, center), b = sub(p2, center);
    // Cross and dot share the factor |a||b|, so the arms need no normalising. From (1, 0) to (0,
    // -1) about the origin they are -1 and 0, giving -90 and so 270.
    return norm360(deg(std::atan2(cross(a, b), dot(a, b))));
}

double two_point_length(Point p1, Point p2) { return dist(p1, p2); }

Afin afin_make(Point base, double angle, double sx, double sy, double dx, double dy)
{
    double c = cos_deg(angle), s = sin_deg(angle);
    Afin t;
    t.a = c * sx;
    t.b = -s * sy;
    t.d = s * sx;
    t.e = c * sy;
    // The shift is solved so that base lands on base + (dx, dy). For base (1, 0), a 90 degree
    // turn, unit scales and no shift, c is 1 and f is -1: (1, 0) stays put and (2, 0) goes to (1,
    // 1).
    t.c = base.x + dx - (t.a * base.x + t.b * base.y);
    t.f = base.y + dy - (t.d * base.x + t.e * base.y);
    return t;
}

Point afin_point(const Afin& t, Point p) { return {t.a * p.x + t.b * p.y + t.c, t.d * p.x + t.e * p.y + t.f}; }

Line afin_line(const Afin& t, const Line& l) { return {afin_point(t, l.p1), afin_point(t, l.p2)}; }

void afin_points(const Afin& t, std::span<Point> pts)
{
    for (Point& p : pts) p = afin_point(t, p);
}

bool is_similarity(const Afin& t)
{
    // The determinant and the sums below all grow with the square of the entries, so measuring
    // them against this makes the tests independent of the transform's size.
    double scale = t.a * t.a + t.b * t.b + t.d * t.d + t.e * t.e;
    if (std::fabs(det(t)) <= kEpsilon * scale || scale == 0) return false;
    // The columns must be perpendicular and equally long. Scales 2 and 2 pass, as do 1 and -1 (a
    // mirror); 2 and 1 without a turn differ by 3 against a scale of 5 and fail.
    double ortho = t.a * t.b + t.d * t.e;
    double equal = (t.a * t.a + t.d * t.d) - (t.b * t.b + t.e * t.e);
    return std::fabs(ortho) <= 1e-9 * scale && std::fabs(equal) <= 1e-9 * scale;
}

namespace {
// For a similarity: the turn of its first column, in degrees.
double turn_of(const Afin& t) { return deg(std::atan2(t.d, t.a)); }
// An angle carried through a similarity; a mirror reverses the direction.
double carry(const Afin& t, double a)
{
    double r = turn_of(t);
    // Mirroring in the x axis has a turn of 0 and a negative determinant, so 30 degrees becomes
    // -30. The result is not reduced to [0, 360).
    return det(t) > 0 ? a + r : r - a;
}
}  // namespace

bool afin_crcl(const Afin& t, Crcl& c)
{
    if (!is_similarity(t)) return false;
    double sa = carry(t, c.sa), ea = carry(t, c.ea);
    c.center = afin_point(t, c.center);
    // The determinant is the area factor, so its root is the length factor: a uniform scale of 3
    // has determinant 9.
    c.r *= std::sqrt(std::fabs(det(t)));
    // An arc must still run counter-clockwise after a mirror, so its ends trade places: 0 to 90
    // mirrored in the x axis becomes -90 to 0.
    c.sa = det(t) > 0 ? sa : ea;
    c.ea = det(t) > 0 ? ea : sa;
    return true;
}

bool afin_text(const Afin& t, Text& tx)
{
    if (!is_similarity(t)) return false;
    double s = std::sqrt(std::fabs(det(t)));
    tx.pos = afin_point(t, tx.pos);
    tx.angle = carry(t, tx.angle);
    // Cell width and height take the same factor, so the box text_box builds scales with the text.
    tx.height *= s;
    tx.width *= s;
    return true;
}

bool afin_elip(const Afin& t, Elip& e)
{
    double scale = t.a * t.a + t.b * t.b + t.d * t.d + t.e * t.e;
    if (std::fabs(det(t)) <= kEpsilon * scale || scale == 0) return false;
    bool whole = sweep(e.sa, e.ea) == 0;
    // The arc's end points are taken while the centre, tilt and radii are still the old ones; all
    // of them are overwritten below.
    Point ps = elip_at(e, elip_param(e, e.sa)), pe = elip_at(e, elip_param(e, e.ea));
    // A = L R(tilt) diag(rx, ry); its singular values are the new radii.
    double c = cos_deg(e.tilt), s = sin_deg(e.tilt);
    double p = (t.a * c + t.b * s) * e.rx, q = (-t.a * s + t.b * c) * e.ry;
    double r = (t.d * c + t.e * s) * e.rx, u = (-t.d * s + t.e * c) * e.ry;
    // Closed-form singular values of the 2x2 matrix (p q; r u). For the identity with radii 2 and
    // 1, E is 1.5 and F is 0.5, so s1 = 2 and s2 = 1; s1 is the larger radius.
    double E = (p + u) / 2, F = (p - u) / 2, G = (r + q) / 2, H = (r - q) / 2;
    double Q = std::hypot(E, H), R = std::hypot(F, G);
    double s1 = Q + R, s2 = std::fabs(Q - R);
    double phi = deg((std::atan2(H, E) + std::atan2(G, F)) / 2);
    // Keep rx on the axis nearest the image of the old x axis.
    Point ux = dir(e.tilt), wx = linear(t, ux);
    // The old tilt plus the signed turn of its axis, so the new tilt continues from the old one
    // instead of jumping by a half or whole turn.
    double target = e.tilt + deg(std::atan2(cross(ux, wx), dot(ux, wx)));
    int best = 0;
    double best_diff = 1e300;
    // The principal axes lie 90 degrees apart, starting from phi, the direction of the larger
    // radius. An even k puts rx on the s1 axis and an odd k on the s2 axis, which decides the
    // assignment of radii below.
    for (int k = 0; k < 4; ++k) {
        double diff = wrap180(phi + 90.0 * k - target);
        if (std::fabs(diff) < std::fabs(best_diff)) best_diff = diff, best = k;
    }
    // Drops rounding noise so that the tilt is exactly the target when an axis maps onto an axis.
    if (std::fabs(best_diff) < 1e-9) best_diff = 0;
    Point center = afin_point(t, e.center);
    e.center = center;
    e.tilt = target + best_diff;
    e.rx = best % 2 == 0 ? s1 : s2;
    e.ry = best % 2 == 0 ? s2 : s1;
    double sa = e.sa, ea = e.ea;  // a whole ellipse keeps its (equal) angles
    // Under a similarity every angle turns alike, so it is carried directly. Otherwise directions
    // shift unevenly, and the angles are read again from the transformed end points as seen from
    // the new centre.
    if (is_similarity(t)) {
        sa = carry(t, e.sa);
        ea = carry(t, e.ea);
    } else if (!whole) {
        sa = two_point_angle(center, afin_point(t, ps));
        ea = two_point_angle(center, afin_point(t, pe));
    }
    // A mirror reverses the run of the arc, so start and end are exchanged here as in afin_crcl.
    e.sa = det(t) > 0 ? sa : ea;
    e.ea = det(t) > 0 ? ea : sa;
    return true;
}

bool afin_reverse(const Afin& from, Afin& out)
{
    double d = det(from);
    double scale = from.a * from.a + from.b * from.b + from.d * from.d + from.e * from.e;
    if (scale == 0 || std::fabs(d) <= kEpsilon * scale) return false;
    Afin r;
    r.a = from.e / d;
    r.b = -from.b / d;
    r.d = -from.d / d;
    r.e = from.a / d;
    // The inverse shift is the old shift sent through the inverse linear part and negated, so r.a
    // to r.e must be set first.
    r.c = -(r.a * from.c + r.b * from.f);
    r.f = -(r.d * from.c + r.e * from.f);
    // The result is built in a local, so out may be the same object as from.
    out = r;
    return true;
}

int tangents_point_circle(Point p, const Crcl& c, std::array<Point, 2>& out)
{
    double d = dist(p, c.center);
    // The band counting as on the circle grows with the radius but is never narrower than 1e-9.
    double tol = 1e-9 * std::max(1.0, c.r);
    if (c.r <= 0 || d < c.r - tol) return 0;
    if (d <= c.r + tol) {
        out[0] = p;
        return 1;
    }
    // The radius meets the tangent at a right angle, so cos(alpha) = r / d. With r = 1 and p at
    // distance 2 on the x axis, alpha is 60 and the points lie at 60 and -60 degrees.
    double base = two_point_angle(c.center, p), alpha = deg(std::acos(c.r / d));
    out[0] = arc_point(c, base + alpha);
    out[1] = arc_point(c, base - alpha);
    return 2;
}

int tangents_circle_circle(const Crcl& c1, const Crcl& c2, std::array<Line, 4>& out)
{
    Point v = sub(c2.center, c1.center);
    double d = len(v);
    if (d < kEpsilon || c1.r <= 0 || c2.r <= 0) return 0;
    v = mul(v, 1 / d);
    int n = 0;
    // With k = 1 both circles lie on the same side of the line (outer tangents); with -1 they lie
    // on opposite sides (inner tangents).
    for (int k : {1, -1}) {
        // Cosine between the centre line and the tangent's normal. Radii 2 and 1 at distance 5
        // give 0.2 for the outer pair and 0.6 for the inner.
        double cc = (c1.r - k * c2.r) / d;
        // Beyond 1 no such tangent exists: one circle lies within the other for k = 1, or the two
        // overlap for k = -1. The slack admits touching circles despite rounding, and the max
        // below then guards the root.
        if (cc * cc > 1 + 1e-12) continue;
        double h = std::sqrt(std::max(0.0, 1 - cc * cc));
        for (int s : {1, -1}) {
            Point nrm{v.x * cc - s * h * v.y, v.y * cc + s * h * v.x};
            out[n++] = {add(c1.center, mul(nrm, c1.r)), add(c2.center, mul(nrm, k * c2.r))};
            // At h near 0 both signs of s give the same line, so it is reported once.
            if (h < 1e-12) break;
        }
    }
    return n;
}

Point nearest_on_segment(Point p, const Line& l)
{
    Point v = sub(l.p2, l.p1);
    double vv = dot(v, v);
    // Equal ends would divide by zero in the projection.
    if (vv == 0) return l.p1;
    // The projection is clamped, so a point beyond either end is matched to that end.
    double t = std::clamp(dot(sub(p, l.p1), v) / vv, 0.0, 1.0);
    return add(l.p1, mul(v, t));
}

Point nearest_on_arc(Point p, const Crcl& c)
{
    // From the centre all points of the arc are equally far and no direction is defined, so the
    // start is chosen.
    double a = dist(p, c.center) == 0 ? c.sa : two_point_angle(c.center, p);
    if (angle_in_arc(a, c.sa, c.ea)) return arc_point(c, a);
    // Outside the arc's sector the nearest point is one of the ends; a tie goes to the start.
    Point s = arc_point(c, c.sa), e = arc_point(c, c.ea);
    return dist(p, s) <= dist(p, e) ? s : e;
}

Point nearest_on_earc(Point p, const Elip& e)
{
    double t0, span;
    elip_range(e, t0, span);
    return nearest_on_curve(p, [&](double t) { return elip_at(e, t); }, t0, span, kCurveSamples);
}

Point nearest_on_points(Point p, std::span<const Point> pts, bool closed)
{
    if (pts.empty()) return p;
    Point best = pts[0];
    // The empty list has already returned, so n - 1 cannot wrap around. A single point gives no
    // open segment and is itself the answer.
    size_t n = pts.size(), segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        Point q = nearest_on_segment(p, {pts[i], pts[(i + 1) % n]});
        if (dist(p, q) < dist(p, best)) best = q;
    }
    return best;
}

Point nearest_on_bezier(Point p, std::span<const Point> pts)
{
    if (pts.empty()) return p;
    Point best = pts[0];
    // Neighbouring pieces share an end point, hence the step of 3: seven points give pieces at 0
    // and 3. Trailing points that do not complete a piece are ignored.
    for (size_t i = 0; i + 3 < pts.size(); i += 3) {
        const Point* q = &pts[i];
        Point c = nearest_on_curve(p, [&](double t) { return bezier_at(q, t); }, 0.0, 1.0, kBezierSamples);
        if (dist(p, c) < dist(p, best)) best = c;
    }
    return best;
}

bool point_in_point(Point p, Point q, double tolerance) { return dist(p, q) <= tolerance; }

bool point_in_line(Point p, const Line& l, double tolerance)
{
    return dist(p, nearest_on_segment(p, l)) <= tolerance;
}

bool point_in_carc(Point p, const Crcl& c, double tolerance)
{
    return dist(p, nearest_on_arc(p, c)) <= tolerance;
}

bool point_in_earc(Point p, const Elip& e, double tolerance)
{
    return dist(p, nearest_on_earc(p, e)) <= tolerance;
}

bool point_in_plln(Point p, std::span<const Point> pts, double tolerance)
{
    // For an empty list nearest_on_points returns p itself, at distance 0, which would count as a
    // hit without this test.
    return !pts.empty() && dist(p, nearest_on_points(p, pts, false)) <= tolerance;
}

bool point_in_plgn(Point p, std::span<const Point> pts)
{
    if (pts.size() < 3) return false;
    Rect box = envelope_points(pts);
    double size = std::max({1.0, box.max.x - box.min.x, box.max.y - box.min.y});
    // The edge is decided first because the crossing count below can fall either way for a point
    // on the boundary.
    if (dist(p, nearest_on_points(p, pts, true)) <= kEdgeTolerance * size) return true;
    bool inside = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const Point& a = pts[i];
        const Point& b = pts[j];
        // Counts edges crossed by a ray towards +x. Comparing both ends with the same strict test
        // counts a shared vertex consistently and skips horizontal edges, so the division never
        // meets a zero height.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

Rect envelope_points(std::span<const Point> pts)
{
    if (pts.empty()) return {};
    Rect r = box_of(pts[0]);
    for (const Point& p : pts) grow(r, p);
    return r;
}

Rect envelope_crcl(const Crcl& c)
{
    if (sweep(c.sa, c.ea) == 0)
        return {{c.center.x - c.r, c.center.y - c.r}, {c.center.x + c.r, c.center.y + c.r}};
    Rect r = box_of(arc_point(c, c.sa));
    grow(r, arc_point(c, c.ea));
    // An arc reaches its extremes at its ends or at the axis directions it covers. From 45 to 135
    // on a unit circle the ends reach y = 0.707, and only the 90 degree point raises the box to 1.
    for (double a : {0.0, 90.0, 180.0, 270.0})
        if (angle_in_arc(a, c.sa, c.ea)) grow(r, arc_point(c, a));
    return r;
}

Rect envelope_elip(const Elip& e)
{
    double c = cos_deg(e.tilt), s = sin_deg(e.tilt);
    if (sweep(e.sa, e.ea) == 0) {
        double hx = std::hypot(e.rx * c, e.ry * s), hy = std::hypot(e.rx * s, e.ry * c);
        return {{e.center.x - hx, e.center.y - hy}, {e.center.x + hx, e.center.y + hy}};
    }
    double t0, span;
    elip_range(e, t0, span);
    Rect r = box_of(elip_at(e, t0));
    grow(r, elip_at(e, t0 + span));
    // Parameters where the derivative of x, then of y, is zero; the opposite extreme of each lies
    // pi further on.
    double tx = std::atan2(-e.ry * s, e.rx * c), ty = std::atan2(e.ry * c, e.rx * s);
    for (double t : {tx, tx + kPi, ty, ty + kPi}) {
        // The parameter is measured forward from t0, into [0, 2 pi), so that it compares directly
        // with span.
        double off = std::fmod(t - t0, 2 * kPi);
        if (off < 0) off += 2 * kPi;
        if (off <= span) grow(r, elip_at(e, t));
    }
    return r;
}

std::array<Point, 4> text_box(const Text& t)
{
    // v is u turned a quarter to the left, so the corners run counter-clockwise from pos when
    // width and height are positive.
    Point u = dir(t.angle), v{-u.y, u.x};
    double w = t.width * static_cast<double>(t.text.size());
    return {t.pos, add(t.pos, mul(u, w)), add(add(t.pos, mul(u, w)), mul(v, t.height)), add(t.pos, mul(v, t.height))};
}

Rect envelope_text(const Text& t)
{
    auto box = text_box(t);
    return envelope_points(box);
}

bool valid_bezier_count(int count) { return count >= 4 && (count - 1) % 3 == 0; }

Rect envelope_bezier(std::span<const Point> pts)
{
    if (pts.empty()) return {};
    Rect r = box_of(pts[0]);
    for (size_t i = 0; i + 3 < pts.size(); i += 3) {
        const Point* q = &pts[i];
        // Only the end is added, as the start is either the seed or the end of the piece before.
        grow(r, q[3]);
        for (int axis = 0; axis < 2; ++axis) {
            auto v = [&](int k) { return axis == 0 ? q[k].x : q[k].y; };
            // Coefficients of a third of the derivative, which has the same roots. Values 0, 1, 1,
            // 0 give a = 0, b = -2, c = 1, hence t = 0.5, where the curve peaks at 0.75.
            double a = -v(0) + 3 * v(1) - 3 * v(2) + v(3), b = 2 * (v(0) - 2 * v(1) + v(2)), c = v(1) - v(0);
            double roots[2];
            int n = unit_roots(a, b, c, roots);
            for (int k = 0; k < n; ++k) grow(r, bezier_at(q, roots[k]));
        }
    }
    return r;
}

Rect merge(const Rect& a, const Rect& b)
{
    Rect r = a;
    // Growing by both corners accepts b with its corners in any order, but a is taken as it stands
    // and should have min below max.
    grow(r, b.min);
    grow(r, b.max);
    return r;
}

bool rect_contains(const Rect& rect, const Rect& inner)
{
    Rect r = normalised(rect), in = normalised(inner);
    return in.min.x >= r.min.x && in.min.y >= r.min.y && in.max.x <= r.max.x && in.max.y <= r.max.y;
}

bool point_in_rect(Point p, const Rect& rect) { return rect_contains(rect, box_of(p)); }
// A rectangle is convex, so both ends inside mean the whole segment is inside.
bool line_in_rect(const Line& l, const Rect& rect) { return point_in_rect(l.p1, rect) && point_in_rect(l.p2, rect); }
bool crcl_in_rect(const Crcl& c, const Rect& rect) { return rect_contains(rect, envelope_crcl(c)); }
bool elip_in_rect(const Elip& e, const Rect& rect) { return rect_contains(rect, envelope_elip(e)); }
bool text_in_rect(const Text& t, const Rect& rect) { return rect_contains(rect, envelope_text(t)); }
bool bezier_in_rect(std::span<const Point> pts, const Rect& rect)
{
    // An empty list has no extent, so it is refused instead of testing the default box.
    return !pts.empty() && rect_contains(rect, envelope_bezier(pts));
}
bool points_in_rect(std::span<const Point> pts, const Rect& rect)
{
    return !pts.empty() && rect_contains(rect, envelope_points(pts));
}

bool offset_line(const Line& l, double distance, Line& out)
{
    Point v = sub(l.p2, l.p1);
    double n = len(v);
    if (n == 0) return false;
    // The unit left normal times the distance: for (0, 0) to (4, 0) and distance 1 the shift is
    // (0, 1).
    Point shift{-v.y / n * distance, v.x / n * distance};
    out = {add(l.p1, shift), add(l.p2, shift)};
    return true;
}

bool offset_crcl(const Crcl& c, double distance, Crcl& out)
{
    if (c.r + distance <= 0) return false;
    out = c;
    out.r = c.r + distance;
    return true;
}

bool offset_plln(std::span<const Point> pts, double distance, std::vector<Point>& out)
{
    size_t n = pts.size();
    if (n < 2) return false;
    std::vector<Line> segs(n - 1);
    for (size_t i = 0; i + 1 < n; ++i)
        if (!offset_line({pts[i], pts[i + 1]}, distance, segs[i])) return false;
    // Reached only when every segment could be offset; a repeated point fails earlier and leaves
    // out as it was.
    out.assign(n, {});
    out[0] = segs[0].p1;
    out[n - 1] = segs[n - 2].p2;
    for (size_t i = 1; i + 1 < n; ++i) {
        // The corner: where the two offset segments' lines meet.
        Point d1 = sub(segs[i - 1].p2, segs[i - 1].p1), d2 = sub(segs[i].p2, segs[i].p1);
        double den = cross(d1, d2);
        // The test is on the sine of the angle between the segments. Nearly parallel ones have no
        // usable intersection, so the corner is the next segment's own start.
        if (std::fabs(den) <= 1e-12 * len(d1) * len(d2)) {
            out[i] = segs[i].p1;
            continue;
        }
        // Solves for the point on the first line that lies on the second. For (0, 0), (4, 0), (4,
        // 4) and distance 1, den is 16 and t is 12 / 16, so the corner is (3, 1).
        double t = cross(sub(segs[i].p1, segs[i - 1].p1), d2) / den;
        out[i] = add(segs[i - 1].p1, mul(d1, t));
    }
    return true;
}

int triangulate(std::span<const Point> pts, std::vector<int32_t>& indices)
{
    indices.clear();
    size_t n = pts.size();
    if (n < 3) return 0;
    double twice = 0;
    for (size_t i = 0; i < n; ++i) twice += cross(pts[i], pts[(i + 1) % n]);
    if (twice == 0) return 0;
    std::vector<int32_t> ring(n);
    // The ring is always counter-clockwise, reading clockwise input backwards, because convex and
    // inside depend on that sense. Its entries remain indices into pts.
    for (size_t i = 0; i < n; ++i) ring[i] = static_cast<int32_t>(twice > 0 ? i : n - 1 - i);
    auto convex = [&](Point a, Point b, Point c) { return cross(sub(b, a), sub(c, b)) > 0; };
    auto inside = [&](Point p, Point a, Point b, Point c) {
        return cross(sub(b, a), sub(p, a)) >= 0 && cross(sub(c, b), sub(p, b)) >= 0 &&
               cross(sub(a, c), sub(p, c)) >= 0;
    };
    // Each pass removes one vertex or returns, so the loop ends.
    while (ring.size() > 3) {
        size_t m = ring.size();
        bool cut = false;
        for (size_t i = 0; i < m && !cut; ++i) {
            int32_t ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
            Point a = pts[ia], b = pts[ib], c = pts[ic];
            // A reflex or straight corner cannot be an ear.
            if (!convex(a, b, c)) continue;
            bool empty = true;
            for (int32_t k : ring)
                if (k != ia && k != ib && k != ic && inside(pts[k], a, b, c) && !(pts[k] == a || pts[k] == b || pts[k] == c))
                    empty = false;
            if (!empty) continue;
            indices.insert(indices.end(), {ia, ib, ic});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            cut = true;
        }
        if (!cut) {
            // No ear: a vertex on the line of its neighbours goes without a
            // triangle; otherwise the polygon crosses itself.
            for (size_t i = 0; i < m && !cut; ++i) {
                Point a = pts[ring[(i + m - 1) % m]], b = pts[ring[i]], c = pts[ring[(i + 1) % m]];
                // Dropping such vertices means the result can hold fewer than n - 2 triangles.
                if (cross(sub(b, a), sub(c, b)) == 0) {
                    ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                    cut = true;
                }
            }
        }
        if (!cut) {
            // Triangles already cut are discarded, so a failure leaves no partial result.
            indices.clear();
            return 0;
        }
    }
    // The last three may be collinear after the removals, and then add no triangle.
    if (convex(pts[ring[0]], pts[ring[1]], pts[ring[2]])) indices.insert(indices.end(), {ring[0], ring[1], ring[2]});
    return static_cast<int>(indices.size() / 3);
}

}  // namespace q9model::gm
