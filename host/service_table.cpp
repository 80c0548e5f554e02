// Each host service on the model: the decoding of its arguments, the call of
// the drawing, the geometry, the dialog bar or the person at the host, and
// the results written back. A service without a function here is a stand-in.
#include "service_table.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "drawing.h"
#include "geometry.h"
#include "machine.h"
#include "messages.h"
#include "file_places.h"
#include "service_memory.h"

namespace q9host {

using namespace q9model;

// Turns a numbered call from the macro into work on the host. The table kServices ties each number
// to a description of its parameters and to a function, and find_service looks a number up in it.
// The functions fetch arguments by position from ServiceCall, hand them to the drawing, the dialog
// bar, the ui or the gm geometry, write results into the macro's memory and finish by setting the
// return value. What must outlive a call sits in HostState, such as the drawing and the profile
// settings. A NULL string argument reads as empty here, so the functions need no test of their own
// for it.
std::string ServiceCall::s(int k) const { return p(k) ? m.load_string(p(k)) : std::string(); }

namespace {

constexpr int32_t kHostVersion = 100;       // what q9GetVersion answers
// Points q9GmTriangulationPolygon takes at most (ear clipping is quadratic
// and worse in the number of points).
constexpr int32_t kMaxTrianglePoints = 4'096;
// Values q9GetItemValues, q9SetItemValues and the angle forms take at most.
constexpr int32_t kMaxItemValues = 1'024;

int32_t flag(bool b) { return b ? 1 : 0; }

// The attributes at parameter k: the current ones for NULL.
Attr attr_at(HostState& h, ServiceCall& k, int at)
{
    // A given pointer supplies the whole record; its members are not mixed with the current
    // attributes.
    return k.p(at) ? read_attr(k.m, k.p(at)) : h.drawing.current_attr();
}

// The points at parameter `at` with their count at `count`; false (nothing
// read) for NULL or a count outside 0..max.
bool points_at(ServiceCall& k, int at, int count, std::vector<Point>& out, int32_t max = kMaxPoints)
{
    // A count of 0 passes and gives an empty list, so a caller that needs points must see to that
    // itself. Callers passing INT32_MAX lift the upper limit and leave only the machine's check of
    // the range.
    if (!k.p(at) || k.i(count) < 0 || k.i(count) > max) return false;
    out = read_points(k.m, k.p(at), k.i(count));
    return true;
}

// Handles at parameter `at`, their count at `count`.
bool handles_at(ServiceCall& k, int at, int count, std::vector<Handle>& out)
{
    // Unlike points_at, a count of 0 is refused too, so a caller that gets true has at least one
    // handle.
    if (!k.p(at) || k.i(count) <= 0 || k.i(count) > kMaxObjects) return false;
    // The assignment from read_ints compiles only while Handle is int32_t.
    out = read_ints(k.m, k.p(at), k.i(count));
    return true;
}

// ---- Dialog bar ----

void create_item(HostState& h, ServiceCall& k)
{
    k.ret(h.bar.create(k.i(0), k.i(1), k.i(2), k.i(3), k.s(4), k.i(5)));
}

void get_item_values(HostState& h, ServiceCall& k)
{
    std::vector<double> v;
    // The macro's room is capped before the bar sees it: room for 5,000 asks for at most 1,024
    // values.
    int n = h.bar.get_values(k.i(0), k.i(1), v, std::min(k.i(3), kMaxItemValues));
    if (n > 0 && k.p(2)) write_doubles(k.m, k.p(2), v.data(), v.size());
    // Without an output array the answer is 0, even when the bar had values to give.
    k.ret(k.p(2) ? n : 0);
}

void get_item_text(HostState& h, ServiceCall& k)
{
    std::string text;
    // The buffer is tested first, so the bar is asked only when there is room for an answer. A
    // result of 0 can mean a refused call or an empty text.
    if (!k.p(2) || k.i(3) <= 0 || !h.bar.get_text(k.i(0), k.i(1), text)) return k.ret(0);
    k.ret(write_text_buffer(k.m, k.p(2), k.i(3), text));
}

void set_item_values(HostState& h, ServiceCall& k)
{
    // Too many values are refused outright, not cut to the limit as get_item_values does. A count
    // of 0 goes on and reaches the bar as an empty list.
    if (!k.p(2) || k.i(3) < 0 || k.i(3) > kMaxItemValues) return k.ret(0);
    std::vector<double> v = read_doubles(k.m, k.p(2), k.i(3));
    k.ret(flag(h.bar.set_values(k.i(0), k.i(1), v)));
}

// The second argument is taken as an address in the macro's memory and handed to the bar; nothing
// is called through it here.
void set_proc(HostState& h, ServiceCall& k) { k.ret(flag(h.bar.set_proc(k.i(0), k.p(1)))); }

// ---- Picks ----

void get_point(HostState& h, ServiceCall& k)
{
    Pick p = h.ui->get_point(k.s(0));
    // Without a pick the macro's point keeps its old contents, so the macro has to look at the
    // result before using it.
    if (!p.picked) return k.ret(0);
    if (k.p(1)) write_point(k.m, k.p(1), p.p);
    k.ret(1);
}

// Works as get_point does, with the picked object's handle as a second output. Each output may be
// NULL on its own, and the result is still 1 for a pick.
void get_xpoint(HostState& h, ServiceCall& k)
{
    Pick p = h.ui->get_xpoint(k.s(0));
    if (!p.picked) return k.ret(0);
    if (k.p(1)) write_point(k.m, k.p(1), p.p);
    if (k.p(2)) k.m.store_i32(k.p(2), p.obj);
    k.ret(1);
}

// ---- Making objects ----

void make_point(HostState& h, ServiceCall& k)
{
    // The functions that make a single shape share this form: a NULL shape answers 0 and leaves
    // the drawing alone, a NULL attribute pointer means the current attributes, and otherwise the
    // drawing's own answer is returned.
    if (!k.p(0)) return k.ret(0);
    k.ret(h.drawing.make_point(read_point(k.m, k.p(0)), attr_at(h, k, 1)));
}

void make_line(HostState& h, ServiceCall& k)
{
    if (!k.p(0)) return k.ret(0);
    k.ret(h.drawing.make_line(read_line(k.m, k.p(0)), attr_at(h, k, 1)));
}

void make_crcl(HostState& h, ServiceCall& k)
{
    if (!k.p(0)) return k.ret(0);
    k.ret(h.drawing.make_crcl(read_crcl(k.m, k.p(0)), attr_at(h, k, 1)));
}

void make_elip(HostState& h, ServiceCall& k)
{
    if (!k.p(0)) return k.ret(0);
    k.ret(h.drawing.make_elip(read_elip(k.m, k.p(0)), attr_at(h, k, 1)));
}

void make_text(HostState& h, ServiceCall& k)
{
    if (!k.p(0)) return k.ret(0);
    k.ret(h.drawing.make_text(read_text(k.m, k.p(0)), attr_at(h, k, 1)));
}

// One body for the curves and outlines made from a list of points; the table picks the Drawing
// method as a template argument. An empty list gets through points_at, so Make is what decides
// whether there are enough points.
template <Handle (Drawing::*Make)(std::span<const Point>, const Attr&)>
void make_points(HostState& h, ServiceCall& k)
{
    std::vector<Point> pts;
    if (!points_at(k, 0, 1, pts)) return k.ret(0);
    k.ret((h.drawing.*Make)(pts, attr_at(h, k, 2)));
}

void make_group(HostState& h, ServiceCall& k)
{
    std::vector<Handle> members;
    if (!handles_at(k, 0, 1, members)) return k.ret(0);
    k.ret(h.drawing.make_group(members));
}

// The handles and their count sit at the same positions as in make_group, so the call can be
// passed on whole and make_group sets its result.
void group_ex(HostState& h, ServiceCall& k)
{
    if (k.i(2) != 0) return k.ret(0);  // the meaning of other modes is not known
    make_group(h, k);
}

void make_box(HostState& h, ServiceCall& k)
{
    if (!k.p(0)) return k.ret(0);
    std::array<Handle, 4> out{};
    int n = h.drawing.make_box(read_rect(k.m, k.p(0)), attr_at(h, k, 1), out);
    // The handles are written only as a full set of four. With any other count the macro's array
    // stays as it was and the count alone is returned.
    if (n == 4 && k.p(2)) write_ints(k.m, k.p(2), out.data(), out.size());
    k.ret(n);
}

// Unlike make_line this takes no attributes: the method gets the line alone.
template <Handle (Drawing::*Make)(const Line&)>
void make_dummy_line(HostState& h, ServiceCall& k)
{
    if (!k.p(0)) return k.ret(0);
    k.ret((h.drawing.*Make)(read_line(k.m, k.p(0))));
}

// ---- Changing and reading objects ----

void set_obj_attr(HostState& h, ServiceCall& k) { k.ret(flag(h.drawing.set_attr(k.i(0), attr_at(h, k, 1)))); }

// This and the readers after it fill a local record first and write it out only when the drawing
// gave an answer, so a result of 0 leaves the macro's record untouched. The output pointer is
// tested before the drawing is asked.
void attr_object(HostState& h, ServiceCall& k)
{
    Attr a;
    if (!k.p(1) || !h.drawing.get_attr(k.i(0), a)) return k.ret(0);
    write_attr(k.m, k.p(1), a);
    k.ret(1);
}

void envelope(HostState& h, ServiceCall& k)
{
    Rect r;
    if (!k.p(1) || !h.drawing.envelope(k.i(0), r)) return k.ret(0);
    write_rect(k.m, k.p(1), r);
    k.ret(1);
}

// Both outputs are optional here, unlike in the readers around it, so a call with two NULLs merely
// asks whether the object has ends.
void ends(HostState& h, ServiceCall& k)
{
    Point s, e;
    if (!h.drawing.ends(k.i(0), s, e)) return k.ret(0);
    if (k.p(1)) write_point(k.m, k.p(1), s);
    if (k.p(2)) write_point(k.m, k.p(2), e);
    k.ret(1);
}

void norm_point(HostState& h, ServiceCall& k)
{
    Point p;
    if (!k.p(1) || !h.drawing.norm_point(k.i(0), p)) return k.ret(0);
    write_point(k.m, k.p(1), p);
    k.ret(1);
}

void norm_line(HostState& h, ServiceCall& k)
{
    Line l;
    if (!k.p(1) || !h.drawing.norm_line(k.i(0), l)) return k.ret(0);
    write_line(k.m, k.p(1), l);
    k.ret(1);
}

void norm_crcl(HostState& h, ServiceCall& k)
{
    Crcl c;
    if (!k.p(1) || !h.drawing.norm_crcl(k.i(0), c)) return k.ret(0);
    write_crcl(k.m, k.p(1), c);
    k.ret(1);
}

void norm_elip(HostState& h, ServiceCall& k)
{
    Elip e;
    if (!k.p(1) || !h.drawing.norm_elip(k.i(0), e)) return k.ret(0);
    write_elip(k.m, k.p(1), e);
    k.ret(1);
}

// ---- Selection ----

void step_select(HostState& h, ServiceCall& k)
{
    Pick p = h.ui->get_point(k.s(0));
    if (!p.picked) return k.ret(0);
    // The search radius comes from the drawing through pick_tolerance, and the second argument is
    // handed on to pick_at with it.
    Handle hit = h.drawing.pick_at(p.p, pick_tolerance(h.drawing), k.i(1));
    // The conditional covers the whole test: the handle is returned only when something was hit
    // and the drawing also accepted its selection. So 0 stands for no pick, no hit or a refused
    // selection alike.
    k.ret(hit && h.drawing.select(hit) ? hit : 0);
}

void select_rect(HostState& h, ServiceCall& k)
{
    if (!k.p(0)) return k.ret(0);
    k.ret(h.drawing.select_in_rect(read_rect(k.m, k.p(0)), k.i(1)));
}

// ---- Geometry ----

template <double (*Fn)(std::span<const Point>)>
void points_measure(HostState&, ServiceCall& k)
{
    std::vector<Point> pts;
    // A refused call answers 0, which the macro cannot tell from a measure of zero. A count of 0
    // is not refused and hands Fn an empty span.
    k.ret_dbl(points_at(k, 0, 1, pts, INT32_MAX) ? Fn(pts) : 0);
}

// The measure is an ordinary argument here and not a template one, so the table calls this through
// SVC instead of naming it directly.
void two_point(HostState&, ServiceCall& k, double (*fn)(Point, Point))
{
    if (!k.p(0) || !k.p(1)) return k.ret_dbl(0);
    k.ret_dbl(fn(read_point(k.m, k.p(0)), read_point(k.m, k.p(1))));
}

void three_point_angle(HostState&, ServiceCall& k)
{
    if (!k.p(0) || !k.p(1) || !k.p(2)) return k.ret_dbl(0);
    k.ret_dbl(gm::three_point_angle(read_point(k.m, k.p(0)), read_point(k.m, k.p(1)), read_point(k.m, k.p(2))));
}

void tr_afin(HostState&, ServiceCall& k)
{
    if (!k.p(0)) return k.ret(0);
    // A NULL base point is allowed and stands for a default Point; only the output at parameter 0
    // is required.
    Point base = k.p(1) ? read_point(k.m, k.p(1)) : Point{};
    write_afin(k.m, k.p(0), gm::afin_make(base, k.d(2), k.d(3), k.d(4), k.d(5), k.d(6)));
    k.ret(1);
}

// The transform a q9GmTrAfin... (forward) or q9GmTrRev... (inverse) service
// applies; false when it has none to apply.
bool transform_at(ServiceCall& k, bool inverse, Afin& t)
{
    // Parameter 0 is the transform and parameter 1 the shape. Both are tested here, which is why
    // the tr_ functions that call this read parameter 1 without a test of their own.
    if (!k.p(0) || !k.p(1)) return false;
    Afin given = read_afin(k.m, k.p(0));
    if (!inverse) {
        t = given;
        return true;
    }
    // A transform that cannot be reversed makes the service answer 0 before the shape is read.
    return gm::afin_reverse(given, t);
}

// The services numbered 31xx use Inverse false and those numbered 32xx true, so 3102 applies the
// given transform to a point and 3202 applies its inverse. The same holds for the tr_ templates
// below.
template <bool Inverse>
void tr_point(HostState&, ServiceCall& k)
{
    Afin t;
    if (!transform_at(k, Inverse, t)) return k.ret(0);
    // The shape is changed in place: the old value is read in full before the new one is stored at
    // the same address.
    write_point(k.m, k.p(1), gm::afin_point(t, read_point(k.m, k.p(1))));
    k.ret(1);
}

template <bool Inverse>
void tr_line(HostState&, ServiceCall& k)
{
    Afin t;
    if (!transform_at(k, Inverse, t)) return k.ret(0);
    write_line(k.m, k.p(1), gm::afin_line(t, read_line(k.m, k.p(1))));
    k.ret(1);
}

template <bool Inverse>
void tr_crcl(HostState&, ServiceCall& k)
{
    Afin t;
    if (!transform_at(k, Inverse, t)) return k.ret(0);
    Crcl c = read_crcl(k.m, k.p(1));
    // afin_crcl works on the local copy and may refuse. The macro's circle is overwritten only
    // after it succeeded, so a result of 0 never leaves it half changed.
    if (!gm::afin_crcl(t, c)) return k.ret(0);
    write_crcl(k.m, k.p(1), c);
    k.ret(1);
}

template <bool Inverse>
void tr_elip(HostState&, ServiceCall& k)
{
    Afin t;
    if (!transform_at(k, Inverse, t)) return k.ret(0);
    Elip e = read_elip(k.m, k.p(1));
    if (!gm::afin_elip(t, e)) return k.ret(0);
    write_elip(k.m, k.p(1), e);
    k.ret(1);
}

template <bool Inverse>
void tr_text(HostState&, ServiceCall& k)
{
    Afin t;
    if (!transform_at(k, Inverse, t)) return k.ret(0);
    // This loads the string behind the text pointer as well, so a bad pointer there stops the run
    // although only the numbers are written back.
    Text x = read_text(k.m, k.p(1));
    if (!gm::afin_text(t, x)) return k.ret(0);
    // The text pointer is left out of the write, so the macro's record goes on pointing at its own
    // string.
    write_text_fields(k.m, k.p(1), x);
    k.ret(1);
}

template <bool Inverse>
void tr_plln(HostState&, ServiceCall& k)
{
    Afin t;
    std::vector<Point> pts;
    // Parameter 1 serves twice: transform_at tests it and points_at reads the list from it. A
    // count of 0 passes both, so nothing is changed and the answer is still 1.
    if (!transform_at(k, Inverse, t) || !points_at(k, 1, 2, pts, INT32_MAX)) return k.ret(0);
    gm::afin_points(t, pts);
    write_points(k.m, k.p(1), pts.data(), pts.size());
    k.ret(1);
}

// The output comes first and the source second. The source is read in full before anything is
// stored, so both may be the same address.
void tr_rev(HostState&, ServiceCall& k)
{
    Afin inv;
    if (!k.p(0) || !k.p(1) || !gm::afin_reverse(read_afin(k.m, k.p(1)), inv)) return k.ret(0);
    write_afin(k.m, k.p(0), inv);
    k.ret(1);
}

void nearest_pos(HostState& h, ServiceCall& k)
{
    Point q;
    // The output is tested before the drawing is asked, and the point is written only when the
    // object has a nearest position to give.
    if (!k.p(1) || !k.p(2) || !h.drawing.nearest(k.i(0), read_point(k.m, k.p(1)), q)) return k.ret(0);
    write_point(k.m, k.p(2), q);
    k.ret(1);
}

// How many of n results fit in an output of `max` elements.
size_t fitting(int n, int32_t max) { return static_cast<size_t>(std::clamp(std::min(n, max), 0, n)); }

void tang_point_crcl(HostState&, ServiceCall& k)
{
    if (!k.p(0) || !k.p(1)) return k.ret(0);
    std::array<Point, 2> out;
    int n = gm::tangents_point_circle(read_point(k.m, k.p(0)), read_crcl(k.m, k.p(1)), out);
    // With 2 tangents and room for 1, fitting gives 1; negative room gives 0. The clamp needs n to
    // be 0 or more.
    if (k.p(2)) write_points(k.m, k.p(2), out.data(), fitting(n, k.i(3)));
    // The full number found is returned, not the number written, so the macro can see that its
    // array was too small.
    k.ret(n);
}

void tang_crcl_crcl(HostState&, ServiceCall& k)
{
    if (!k.p(0) || !k.p(1)) return k.ret(0);
    std::array<Line, 4> out;
    int n = gm::tangents_circle_circle(read_crcl(k.m, k.p(0)), read_crcl(k.m, k.p(1)), out);
    // At most four lines come back. As with the tangents from a point, the array may be NULL to
    // learn just the count.
    if (k.p(2)) write_lines(k.m, k.p(2), out.data(), fitting(n, k.i(3)));
    k.ret(n);
}

void point_in_point(HostState&, ServiceCall& k)
{
    if (!k.p(0) || !k.p(1)) return k.ret(0);
    k.ret(flag(gm::point_in_point(read_point(k.m, k.p(0)), read_point(k.m, k.p(1)), k.d(2))));
}

// Read and Test are fixed for each table row, so the reader and the test for a shape cannot differ
// in type: row 3402 pairs read_line with point_in_line. The third argument goes to the test as a
// double.
template <class Shape, Shape (*Read)(Machine&, uint32_t), bool (*Test)(Point, const Shape&, double)>
void point_in_shape(HostState&, ServiceCall& k)
{
    if (!k.p(0) || !k.p(1)) return k.ret(0);
    k.ret(flag(Test(read_point(k.m, k.p(0)), Read(k.m, k.p(1)), k.d(2))));
}

void point_in_plln(HostState&, ServiceCall& k)
{
    std::vector<Point> pts;
    if (!k.p(0) || !points_at(k, 1, 2, pts, INT32_MAX)) return k.ret(0);
    k.ret(flag(gm::point_in_plln(read_point(k.m, k.p(0)), pts, k.d(3))));
}

void point_in_plgn(HostState&, ServiceCall& k)
{
    std::vector<Point> pts;
    // Same layout as point_in_plln but without the last argument, because the polygon test takes
    // none.
    if (!k.p(0) || !points_at(k, 1, 2, pts, INT32_MAX)) return k.ret(0);
    k.ret(flag(gm::point_in_plgn(read_point(k.m, k.p(0)), pts)));
}

// The shape is parameter 0 and the rectangle parameter 1, the other way round from point_in_shape,
// where the point comes before the shape.
template <class Shape, Shape (*Read)(Machine&, uint32_t), bool (*Test)(const Shape&, const Rect&)>
void shape_in_rect(HostState&, ServiceCall& k)
{
    if (!k.p(0) || !k.p(1)) return k.ret(0);
    k.ret(flag(Test(Read(k.m, k.p(0)), read_rect(k.m, k.p(1)))));
}

// A function given as a template argument must have exactly the expected type, so this passes the
// point by reference as shape_in_rect demands.
bool point_in_rect_by_ref(const Point& p, const Rect& r) { return gm::point_in_rect(p, r); }
// Swaps the arguments: rect_contains takes the outer rectangle first, while the service names the
// inner one first.
bool rect_in_rect(const Rect& inner, const Rect& r) { return gm::rect_contains(r, inner); }

template <bool (*Test)(std::span<const Point>, const Rect&)>
void points_in_rect(HostState&, ServiceCall& k)
{
    std::vector<Point> pts;
    if (!points_at(k, 0, 1, pts, INT32_MAX) || !k.p(2)) return k.ret(0);
    k.ret(flag(Test(pts, read_rect(k.m, k.p(2)))));
}

bool bezier_in_rect(std::span<const Point> pts, const Rect& r)
{
    // The count is tested first, so the geometry is never given a list that does not make up a
    // Bezier curve; such a list answers 0.
    return gm::valid_bezier_count(static_cast<int>(pts.size())) && gm::bezier_in_rect(pts, r);
}
// An empty list answers no here, without asking the geometry.
bool plln_in_rect(std::span<const Point> pts, const Rect& r) { return !pts.empty() && gm::points_in_rect(pts, r); }

void offset_line(HostState&, ServiceCall& k)
{
    Line out;
    // The tests run from left to right, so the line is read only when both pointers are given. The
    // output is required here, unlike in the tangent services.
    if (!k.p(0) || !k.p(2) || !gm::offset_line(read_line(k.m, k.p(0)), k.d(1), out)) return k.ret(0);
    write_line(k.m, k.p(2), out);
    k.ret(1);
}

void offset_crcl(HostState&, ServiceCall& k)
{
    Crcl out;
    if (!k.p(0) || !k.p(2) || !gm::offset_crcl(read_crcl(k.m, k.p(0)), k.d(1), out)) return k.ret(0);
    write_crcl(k.m, k.p(2), out);
    k.ret(1);
}

void offset_plln(HostState&, ServiceCall& k)
{
    std::vector<Point> pts, out;
    // The input was copied into pts and the result is built in out, so the macro may pass the same
    // array for both.
    if (!points_at(k, 0, 1, pts, INT32_MAX) || !k.p(3) || !gm::offset_plln(pts, k.d(2), out)) return k.ret(0);
    write_points(k.m, k.p(3), out.data(), out.size());
    k.ret(1);
}

void triangulate(HostState&, ServiceCall& k)
{
    std::vector<Point> pts;
    // This limit is far below what the other lists of points may hold; a longer list is refused
    // with 0 before any of it is read.
    if (!points_at(k, 0, 1, pts, kMaxTrianglePoints)) return k.ret(0);
    std::vector<int32_t> idx;
    int n = gm::triangulate(pts, idx);
    // The room is counted in integers and a triangle takes three, so it is divided by 3 to write
    // whole triangles only. With 4 triangles and room for 8, 8 / 3 is 2, so 6 indices are written
    // while the result is still 4.
    if (k.p(2)) write_ints(k.m, k.p(2), idx.data(), 3 * fitting(n, k.i(3) / 3));
    k.ret(n);
}

// ---- Drawing settings and layers ----

void paper_size(HostState& h, ServiceCall& k)
{
    if (!k.p(0)) return k.ret(0);
    write_point(k.m, k.p(0), h.drawing.paper_size());
    k.ret(1);
}

void layer_info(HostState& h, ServiceCall& k)
{
    LayerInfo l;
    if (!k.p(1) || !h.drawing.layer_info(k.i(0), l)) return k.ret(0);
    write_layer(k.m, k.p(1), l);
    k.ret(1);
}

void set_layer_info(HostState& h, ServiceCall& k)
{
    if (!k.p(1)) return k.ret(0);
    // The first argument names the layer to change. The record's own number travels along inside
    // the record and is not compared with it here.
    k.ret(flag(h.drawing.set_layer_info(k.i(0), read_layer(k.m, k.p(1)))));
}

// ---- Messages, windows and profile settings ----

std::string profile_key(ServiceCall& k) { return k.s(0) + '\n' + k.s(1); }

void get_profile_str(HostState& h, ServiceCall& k)
{
    // The key is the first two strings joined by a newline, which keeps "ab" with "c" apart from
    // "a" with "bc". The services that store settings build it the same way, so a change must
    // reach both.
    auto it = h.profile.find(profile_key(k));
    std::string value = it != h.profile.end() ? it->second : k.s(2);
    // The result is the length copied, so a value cut to fit gives the shorter length.
    k.ret(k.p(3) ? write_text_buffer(k.m, k.p(3), k.i(4), value) : 0);
}

void get_profile_int(HostState& h, ServiceCall& k)
{
    auto it = h.profile.find(profile_key(k));
    // Settings are held as text whatever service stored them. The default is used only when the
    // key is missing, not when its text is no number.
    k.ret(it != h.profile.end() ? text_int(it->second) : k.i(2));
}

void get_profile_dbl(HostState& h, ServiceCall& k)
{
    auto it = h.profile.find(profile_key(k));
    // Service 5056 stores 17 significant digits, enough for strtod to return the very same double:
    // 0.1 is kept as 0.10000000000000001. Text that does not start with a number reads as 0, not
    // as the default.
    k.ret_dbl(it != h.profile.end() ? std::strtod(it->second.c_str(), nullptr) : k.d(2));
}

void folder_name(ServiceCall& k, const std::string& name)
{
    // Answers the length written, or 0 without a buffer.
    k.ret(k.p(0) ? write_text_buffer(k.m, k.p(0), k.i(1), name) : 0);
}

// A service served in one statement.
#define SVC(body) []([[maybe_unused]] HostState& h, [[maybe_unused]] ServiceCall& k) { body; }

const ServiceDef kServices[] = {
    {1001, "i i i", nullptr},  // q9DispatchProc: the kit's host has no default handling
    {1002, "i i i i s i", create_item},
    {1003, "i i i", SVC(k.ret(flag(h.bar.enable(k.i(0), k.i(1), k.i(2) != 0))))},
    {1101, "i i", SVC(k.ret(h.bar.get_int(k.i(0), k.i(1))))},
    {1102, "i i >db[r] i", get_item_values},
    {1103, "i i >db[r] i", get_item_values},  // angles are read as values, in degrees
    {1104, "i i b i", get_item_text},
    {1201, "i i i", SVC(k.ret(flag(h.bar.set_int(k.i(0), k.i(1), k.i(2)))))},
    {1202, "i i db[3] i", set_item_values},
    {1203, "i i db[3] i", set_item_values},
    {1204, "i i s", SVC(k.ret(flag(h.bar.set_text(k.i(0), k.i(1), k.s(2)))))},
    {1211, "i", SVC(k.ret(h.bar.focus(k.i(0))))},
    {1212, "i i", SVC(k.ret(flag(h.bar.set_focus(k.i(0), k.i(1)))))},
    {1301, "i f", set_proc},
    {1302, "i i", SVC(k.ret(flag(h.bar.set_proc_param(k.i(0), k.i(1)))))},
    {1401, "s >pt", get_point},
    {1402, "s >pt >ob", get_xpoint},
    {1501, "pt at", make_point},
    {1502, "ln at", make_line},
    {1503, "cr at", make_crcl},
    {1504, "el at", make_elip},
    {1505, "tx at", make_text},
    {1506, "pt[1] i at", make_points<&Drawing::make_bezier>},
    {1507, "pt[1] i at", make_points<&Drawing::make_polyline>},
    {1508, "pt[1] i at", make_points<&Drawing::make_polygon>},
    {1520, "ob[1] i", make_group},
    {1530, "rc at >ob[r]", make_box},
    {1531, "i", SVC(k.ret(flag(h.drawing.erase(k.i(0)))))},
    {1532, "i i", SVC(k.ret(flag(h.drawing.erase_ex(k.i(0), k.i(1)))))},
    {1533, "ob[1] i i", group_ex},
    {1534, "ob[1] i", make_group},
    {1601, "i at", set_obj_attr},
    {1602, "i i", SVC(k.ret(flag(h.drawing.set_echo(k.i(0), k.i(1) != 0))))},
    {1603, "i", SVC(k.ret(flag(h.drawing.find(k.i(0)) != nullptr)))},
    {1604, "i", nullptr},  // q9StepHideObject
    {1605, "i", nullptr},  // q9StepObject
    {1606, "i", SVC(k.ret(flag(h.drawing.undo(k.i(0)))))},
    {1607, "i d d", SVC(k.ret(h.drawing.copy(k.i(0), k.d(1), k.d(2))))},
    {1608, "i d d", SVC(k.ret(flag(h.drawing.move(k.i(0), k.d(1), k.d(2)))))},
    {1609, "i >at", attr_object},
    {1610, "i i", nullptr},  // q9JoinObject
    {1611, "i >rc", envelope},
    {1612, "i i >pt[r3] i", nullptr},  // q9GetXpObjToObj
    {1613, "i i", nullptr},            // q9GetSpceObjToObj
    {1614, "i i >ln[r3] i", nullptr},  // q9GetTangObjToObj
    {1701, "i >pt >pt", ends},
    {1702, "i i pt", nullptr},  // q9TrimingObject
    {1703, "i pt", nullptr},    // q9CutObject
    {1704, "i i d", nullptr},   // q9RoundFilletObject
    {1705, "i i d", nullptr},   // q9FlatFilletObject
    {1706, "i i d", nullptr},   // q9CaveFilletObject
    {1801, "i pt >pt", nullptr},  // q9GetObjectEdge
    {1802, "i", SVC(k.ret(h.drawing.duplicate(k.i(0))))},
    {1803, "i i >pt", nullptr},  // q9GetCenterObjToObj
    {1901, "pt", SVC(k.ret(k.p(0) ? h.drawing.make_dummy_point(read_point(k.m, k.p(0))) : 0))},
    {1902, "ln", make_dummy_line<&Drawing::make_dummy_line>},
    {1903, "cr", SVC(k.ret(k.p(0) ? h.drawing.make_dummy_crcl(read_crcl(k.m, k.p(0))) : 0))},
    {2001, "i >pt", norm_point},
    {2002, "i >ln", norm_line},
    {2003, "i >cr", norm_crcl},
    {2004, "i >el", norm_elip},
    {2101, "s i", step_select},
    {2102, "", SVC(k.ret(flag(h.drawing.undo_select())))},
    {2103, "i", SVC(k.ret(flag(h.drawing.select(k.i(0)))))},
    {2104, "rc i", select_rect},
    {2105, "", SVC(h.drawing.clear_selection(); k.ret(1))},
    {2106, "i", SVC(k.ret(flag(h.drawing.unselect(k.i(0)))))},
    {2201, "i i", SVC(k.ret(h.drawing.enum_next(k.i(0), k.i(1))))},
    {2202, "i", SVC(k.ret(h.drawing.enum_next(k.i(0), 0)))},
    {2203, "i i", SVC(k.ret(h.drawing.enum_selected_next(k.i(0), k.i(1))))},
    {2204, "i", SVC(k.ret(h.drawing.enum_selected_next(k.i(0), 0)))},
    {3001, "pt[1] i", points_measure<gm::polyline_length>},
    {3002, "pt[1] i", points_measure<gm::polygon_square>},
    {3003, "pt pt", SVC(two_point(h, k, gm::two_point_angle))},
    {3004, "pt pt pt", three_point_angle},
    {3005, "pt pt", SVC(two_point(h, k, gm::two_point_length))},
    {3101, ">af pt d d d d d", tr_afin},
    {3102, "af ^pt", tr_point<false>},
    {3103, "af ^ln", tr_line<false>},
    {3104, "af ^cr", tr_crcl<false>},
    {3105, "af ^cr", tr_crcl<false>},
    {3106, "af ^el", tr_elip<false>},
    {3107, "af ^el", tr_elip<false>},
    {3108, "af ^tx", tr_text<false>},
    {3109, "af ^pt[2] i", tr_plln<false>},
    {3201, ">af af", tr_rev},
    {3202, "af ^pt", tr_point<true>},
    {3203, "af ^ln", tr_line<true>},
    {3204, "af ^cr", tr_crcl<true>},
    {3205, "af ^cr", tr_crcl<true>},
    {3206, "af ^el", tr_elip<true>},
    {3207, "af ^el", tr_elip<true>},
    {3208, "af ^tx", tr_text<true>},
    {3209, "af ^pt[2] i", tr_plln<true>},
    {3220, "pt[1] i >pt[r3] i", nullptr},  // q9GmTrSplnPtoQ
    {3221, "pt[1] i >pt[r3] i", nullptr},  // q9GmTrBezrPtoQ
    {3222, "pt[1] i >pt[r3] i", nullptr},  // q9GmTrBezrQtoQ
    {3301, "i pt >pt", nearest_pos},
    {3302, "pt cr >pt[r3] i", tang_point_crcl},
    {3303, "cr cr >ln[r3] i", tang_crcl_crcl},
    {3401, "pt pt d", point_in_point},
    {3402, "pt ln d", point_in_shape<Line, read_line, gm::point_in_line>},
    {3403, "pt cr d", point_in_shape<Crcl, read_crcl, gm::point_in_carc>},
    {3404, "pt el d", point_in_shape<Elip, read_elip, gm::point_in_earc>},
    {3405, "pt pt[2] i d", point_in_plln},
    {3406, "pt pt[2] i", point_in_plgn},
    {3411, "pt rc", shape_in_rect<Point, read_point, point_in_rect_by_ref>},
    {3412, "ln rc", shape_in_rect<Line, read_line, gm::line_in_rect>},
    {3413, "rc rc", shape_in_rect<Rect, read_rect, rect_in_rect>},
    {3414, "cr rc", shape_in_rect<Crcl, read_crcl, gm::crcl_in_rect>},
    {3415, "cr rc", shape_in_rect<Crcl, read_crcl, gm::crcl_in_rect>},
    {3416, "el rc", shape_in_rect<Elip, read_elip, gm::elip_in_rect>},
    {3417, "el rc", shape_in_rect<Elip, read_elip, gm::elip_in_rect>},
    {3418, "tx rc", shape_in_rect<Text, read_text, gm::text_in_rect>},
    {3419, "pt[1] i rc", points_in_rect<bezier_in_rect>},
    {3420, "pt[1] i rc", points_in_rect<plln_in_rect>},
    {3421, "pt[1] i rc", points_in_rect<plln_in_rect>},
    {3431, "ln d >ln", offset_line},
    {3432, "cr d >cr", offset_crcl},
    {3433, "pt[1] i d >pt[1]", offset_plln},
    {3441, "pt i >pt", nullptr},    // q9GmTrBLtoXY
    {3442, "pt i >pt", nullptr},    // q9GmTrXYtoBL
    {3443, "pt i i >pt", nullptr},  // q9GmTrBLtoBL
    {3444, "pt i i >pt", nullptr},  // q9GmTrXYtoXY
    {3451, "pt[1] i >in[t3] i", triangulate},
    {4001, "", SVC(k.ret_dbl(h.drawing.axis_angle()))},
    {4002, "", SVC(k.ret_dbl(h.drawing.current_scale()))},
    {4003, "i", SVC(k.ret_dbl(h.drawing.scale(k.i(0))))},
    {4004, "i", SVC(k.ret_dbl(h.drawing.pen_width(k.i(0))))},
    {4005, "i b i", nullptr},  // q9GetTxtStyleName
    {4006, "i >tx", nullptr},  // q9GetTxtStyleByNo
    {4007, "i", SVC(k.ret(h.drawing.text_style(k.i(0))))},
    {4008, "s i d", nullptr},  // q9GetTextLength
    {4009, "", SVC(k.ret(h.drawing.current_layer()))},
    {4010, "i", SVC(k.ret(flag(h.drawing.set_current_layer(k.i(0)))))},
    {4011, "", SVC(k.ret(h.drawing.current_pen()))},
    {4012, "", SVC(k.ret(h.drawing.current_ltype()))},
    {4013, "", SVC(k.ret(h.drawing.paper_type()))},
    {4014, ">pt", paper_size},
    {4015, "i >ly", layer_info},
    {4016, "i ly", set_layer_info},
    {4017, "i", SVC(k.ret(h.drawing.layer_state(k.i(0))))},
    // The temporary screen drawing changes no drawing: stand-ins.
    {4501, "pt i", nullptr},
    {4502, "ln i", nullptr},
    {4503, "rc i", nullptr},
    {4504, "cr i", nullptr},
    {4505, "cr i", nullptr},
    {4506, "el i", nullptr},
    {4507, "el i", nullptr},
    {4508, "tx i", nullptr},
    {4509, "pt[1] i i", nullptr},
    {4510, "pt[1] i i", nullptr},
    {4511, "pt[1] i i", nullptr},
    {4599, "", nullptr},
    {4601, "i", SVC(k.ret(flag(h.drawing.find(k.i(0)) != nullptr)))},
    {4602, "", nullptr},
    {4603, "d d", nullptr},
    {5001, "s", SVC(h.ui->status_text(k.s(0)); k.ret(0))},
    {5002, "i", SVC(h.ui->beep(k.i(0)); k.ret(0))},
    {5003, "i i i i", nullptr},  // q9SendMessage
    {5004, "i i i i", nullptr},  // q9PostMessage
    {5005, "s s i", SVC(k.ret(h.ui->message_box(k.s(0), k.s(1), k.i(2))))},
    {5006, "", SVC(k.ret(kBarWindow))},
    {5051, "s s s b i", get_profile_str},
    {5052, "s s i", get_profile_int},
    {5053, "s s d", get_profile_dbl},
    {5054, "s s s", SVC(h.profile[profile_key(k)] = k.s(2); k.ret(1))},
    {5055, "s s i", SVC(h.profile[profile_key(k)] = std::to_string(k.i(2)); k.ret(1))},
    {5056, "s s d", SVC(h.profile[profile_key(k)] = format("%.17g", k.d(2)); k.ret(1))},
    {5101, "", SVC(k.ret(kHostVersion))},
    {5102, "b i", SVC(folder_name(k, q9::program_folder()))},
    {5103, "b i", SVC(folder_name(k, k.m.options().program_path))},
};

#undef SVC

}  // namespace

// Hands out the table itself, not a copy: it lives as long as the program and the caller must not
// free it. The count follows the rows by itself when one is added.
const ServiceDef* service_list(size_t& count)
{
    count = std::size(kServices);
    return kServices;
}

const ServiceDef* find_service(int32_t number)
{
    // Finds the first row whose number is not below the one asked for. For 1205, which has no row,
    // that is the row of 1211.
    auto it = std::lower_bound(std::begin(kServices), std::end(kServices), number,
                               [](const ServiceDef& d, int32_t n) { return d.number < n; });
    return it != std::end(kServices) && it->number == number ? it : nullptr;
}

}  // namespace q9host
