// The object table, its operations and the host state: see drawing.h.
#include "drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "geometry.h"

namespace q9model {

namespace {

// The order follows the ObjKind values, which kind_name counts from 1: the value 1 gives "point".
// A new kind needs its name at the matching place.
constexpr const char* kKindNames[kKindCount] = {
    "point", "line", "circle", "arc", "ellipse", "earc", "polyline", "polygon", "bezier", "text", "group",
};

// Paper sizes of A0 to A4 in millimetres, landscape.
constexpr Point kPaperSizes[kPaperTypeCount] = {
    {1189, 841}, {841, 594}, {594, 420}, {420, 297}, {297, 210},
};

// The setters and makers test this beside their range checks, because a NaN makes a comparison
// such as s <= 0 false and would slip past it.
bool finite(double v) { return std::isfinite(v); }
bool finite(Point p) { return finite(p.x) && finite(p.y); }

// A mask of 0 means every kind, so callers that don't filter can pass 0.
bool kind_in(ObjKind k, int32_t kinds) { return kinds == 0 || (kinds & kind_bit(k)) != 0; }

void shift(Point& p, double dx, double dy)
{
    p.x += dx;
    p.y += dy;
}

// Moves a shape's own coordinates (a group's members move separately).
void translate(Shape& s, double dx, double dy)
{
    // The variant holds one alternative at a time, so at most one of these tests succeeds. A
    // group's member list matches none and stays as it is.
    if (auto* p = std::get_if<Point>(&s)) shift(*p, dx, dy);
    if (auto* l = std::get_if<Line>(&s)) shift(l->p1, dx, dy), shift(l->p2, dx, dy);
    if (auto* c = std::get_if<Crcl>(&s)) shift(c->center, dx, dy);
    if (auto* e = std::get_if<Elip>(&s)) shift(e->center, dx, dy);
    if (auto* t = std::get_if<Text>(&s)) shift(t->pos, dx, dy);
    if (auto* pts = std::get_if<Points>(&s))
        for (Point& p : *pts) shift(p, dx, dy);
}

bool all_finite(std::span<const Point> pts)
{
    return std::all_of(pts.begin(), pts.end(), [](Point p) { return finite(p); });
}

}  // namespace

const char* kind_name(ObjKind k)
{
    int i = static_cast<int>(k) - 1;
    return i >= 0 && i < kKindCount ? kKindNames[i] : "?";
}

Drawing::Drawing() : layers_(kLayerCount)
{
    // Each layer starts with its own number as its name, "0" for the first. The number is set only
    // here; set_layer_info leaves it alone.
    for (int32_t i = 0; i < kLayerCount; ++i) {
        layers_[i].info.no = i;
        std::snprintf(layers_[i].info.name, sizeof layers_[i].info.name, "%d", static_cast<int>(i));
    }
    pen_widths_.fill(kDefaultPenWidth);
}

// ---- Host state ----

bool Drawing::set_current_layer(int32_t layer)
{
    if (layer < 0 || layer >= kLayerCount) return fail(DrawError::bad_attr);
    current_layer_ = layer;
    return true;
}

bool Drawing::set_current_pen(int32_t pen)
{
    if (pen < 0 || pen >= kPenCount) return fail(DrawError::bad_attr);
    current_pen_ = pen;
    return true;
}

bool Drawing::set_current_ltype(int32_t ltype)
{
    if (ltype < 0 || ltype >= kLineTypeCount) return fail(DrawError::bad_attr);
    current_ltype_ = ltype;
    return true;
}

double Drawing::scale(int32_t layer) const
{
    return layer >= 0 && layer < kLayerCount ? layers_[layer].scale : 0;
}

bool Drawing::set_scale(int32_t layer, double s)
{
    if (layer < 0 || layer >= kLayerCount || !finite(s) || s <= 0) return fail(DrawError::bad_attr);
    layers_[layer].scale = s;
    state_changed();
    return true;
}

bool Drawing::set_paper_type(int32_t type)
{
    if (type < 0 || type >= kPaperTypeCount) return fail(DrawError::bad_attr);
    paper_type_ = type;
    state_changed();
    return true;
}

// The index needs no check, since set_paper_type lets only valid types in.
Point Drawing::paper_size() const { return kPaperSizes[paper_type_]; }

double Drawing::pen_width(int32_t pen) const { return pen >= 0 && pen < kPenCount ? pen_widths_[pen] : 0; }

bool Drawing::set_pen_width(int32_t pen, double mm)
{
    if (pen < 0 || pen >= kPenCount || !finite(mm) || mm <= 0) return fail(DrawError::bad_attr);
    pen_widths_[pen] = mm;
    state_changed();
    return true;
}

double Drawing::line_width_mm(const Attr& a) const
{
    // The object's own width is in hundredths of a millimetre and wins when it is set: 25 gives
    // 0.25 mm. A width of 0 means the width of the object's pen.
    return a.lwidth > 0 ? a.lwidth / 100.0 : pen_width(a.pen);
}

bool Drawing::layer_info(int32_t layer, LayerInfo& out) const
{
    if (layer < 0 || layer >= kLayerCount) return false;
    out = layers_[layer].info;
    return true;
}

bool Drawing::set_layer_info(int32_t layer, const LayerInfo& in)
{
    if (layer < 0 || layer >= kLayerCount) return fail(DrawError::bad_attr);
    LayerInfo& info = layers_[layer].info;
    info.visible = in.visible ? 1 : 0;
    info.locked = in.locked ? 1 : 0;
    // The name as far as its NUL, cut to 31 bytes; the number stays the layer's.
    size_t n = strnlen(in.name, kLayerNameBytes - 1);
    // Clearing the whole field first removes the rest of a longer old name and leaves the final
    // zero byte in place, as at most kLayerNameBytes - 1 bytes are copied.
    std::memset(info.name, 0, sizeof info.name);
    std::memcpy(info.name, in.name, n);
    state_changed();
    return true;
}

int32_t Drawing::layer_state(int32_t layer) const
{
    // -1 marks a layer that doesn't exist and can't be mistaken for 0, which is a layer that is
    // neither visible, locked nor current.
    if (layer < 0 || layer >= kLayerCount) return -1;
    const LayerInfo& info = layers_[layer].info;
    return (info.visible ? kLayerVisible : 0) | (info.locked ? kLayerLocked : 0) |
           (layer == current_layer_ ? kLayerCurrent : 0);
}

bool Drawing::layer_visible(int32_t layer) const
{
    return layer >= 0 && layer < kLayerCount && layers_[layer].info.visible;
}

bool Drawing::valid_attr(const Attr& a) const
{
    // add and set_attr let only such attributes into the table. locked() depends on it, as it
    // indexes layers_ by an object's layer without a check.
    return a.layer >= 0 && a.layer < kLayerCount && a.pen >= 0 && a.pen < kPenCount && a.ltype >= 0 &&
           a.ltype < kLineTypeCount && a.lwidth >= 0 && a.lwidth <= kMaxLineWidth;
}

// ---- Table and journal ----

bool Drawing::fail(DrawError e)
{
    // Returns false so that a check can record its error and leave in one statement. Functions
    // that answer a handle write `return fail(...), 0`, where the comma drops the false and gives
    // 0, which is no object's handle.
    error_ = e;
    return false;
}

Object* Drawing::live(Handle h)
{
    // Handle h is entry h - 1 of the table, so 0 is free to mean none. An erased object keeps its
    // entry and only loses alive, so its handle finds nothing here until an undo brings it back.
    if (h <= 0 || static_cast<size_t>(h) > objects_.size()) return nullptr;
    Object& o = objects_[static_cast<size_t>(h) - 1];
    return o.alive ? &o : nullptr;
}

const Object* Drawing::find(Handle h) const { return const_cast<Drawing*>(this)->live(h); }

uint64_t Drawing::object_revision(Handle h) const
{
    return h > 0 && static_cast<size_t>(h) <= revisions_.size() ? revisions_[static_cast<size_t>(h) - 1] : 0;
}

// Opens one undoable operation; the touch calls that follow add to it until recording_ is cleared.
// Callers finish their checks first, because the new journal entry may push out the oldest one and
// a refused call should leave the history as it was.
void Drawing::begin_op()
{
    ++op_serial_;
    recording_ = true;
    journal_.emplace_back();
    if (journal_.size() > kUndoDepth) journal_.pop_front();
}

// Must be called before the object is changed, since the journal keeps a copy of it as it is now.
// The stamp lets only the first touch in an operation save a copy, so a later one can't replace
// the state from before the operation with a half-changed one.
void Drawing::touch(Handle h)
{
    changed(h);  // every change of an object's own state comes through here, recorded or not
    if (!recording_) return;
    size_t i = static_cast<size_t>(h) - 1;
    if (stamp_[i] == op_serial_) return;
    stamp_[i] = op_serial_;
    journal_.back().before.emplace_back(h, objects_[i]);
}

// The checks come before the table grows, so a refused object leaves no entry behind. Entries are
// appended and not reused, which means erased objects still count towards kMaxObjects. A dummy
// gets no journal entry, so undo_last passes it over.
Handle Drawing::add(ObjKind kind, const Attr& a, Shape shape, bool dummy)
{
    error_ = DrawError::none;
    if (!valid_attr(a)) return fail(DrawError::bad_attr), 0;
    if (objects_.size() >= static_cast<size_t>(kMaxObjects)) return fail(DrawError::table_full), 0;
    // The three vectors grow together, as touch and object_revision index them with the same h -
    // 1.
    objects_.emplace_back();
    stamp_.push_back(0);
    revisions_.push_back(0);
    Handle h = static_cast<Handle>(objects_.size());
    changed(h);
    if (!dummy) {
        begin_op();
        touch(h);  // before: not alive, so undo makes it dead again
        // Recording stops here, but the entry stays last in the journal; make_group switches
        // recording on again to add its members to it.
        recording_ = false;
    }
    Object& o = objects_.back();
    o.kind = kind;
    o.attr = a;
    o.shape = std::move(shape);
    o.alive = true;
    o.dummy = dummy;
    return h;
}

// Visits the object itself, then its members, going down through nested groups. The handle must be
// valid, since it is used as an index without a check.
void Drawing::each_member(Handle h, auto&& fn)
{
    fn(h);
    Object& o = objects_[static_cast<size_t>(h) - 1];
    if (o.kind != ObjKind::group) return;
    Members members = std::get<Members>(o.shape);  // fn may change the group
    for (Handle m : members) each_member(m, fn);
}

// A group counts as locked as soon as one object inside it, at any depth, lies on a locked layer.
// Moving, erasing or changing it is then refused as a whole, and no part is changed alone.
bool Drawing::locked(Handle h) const
{
    const Object& o = objects_[static_cast<size_t>(h) - 1];
    if (layers_[o.attr.layer].info.locked) return true;
    if (o.kind == ObjKind::group)
        for (Handle m : std::get<Members>(o.shape))
            if (locked(m)) return true;
    return false;
}

// The selected flag and the selection_ list must agree: the flag alone decides that h is in the
// list, and erasing at the end iterator would be undefined. Code that changes one has to change
// the other.
void Drawing::drop_from_selection(Handle h)
{
    Object& o = objects_[static_cast<size_t>(h) - 1];
    if (!o.selected) return;
    o.selected = false;
    changed(h);
    selection_.erase(std::find(selection_.begin(), selection_.end(), h));
}

// The selection isn't part of an undo: the present flag is kept instead of the saved one, as
// selection_ isn't journaled. An object that becomes dead or a group's member again is then taken
// out of the selection, so undoing an erase doesn't select the object again.
void Drawing::restore(Handle h, const Object& before)
{
    Object& o = objects_[static_cast<size_t>(h) - 1];
    changed(h);
    bool selected = o.selected;
    o = before;
    o.selected = selected;
    if (!o.alive || o.parent != 0) drop_from_selection(h);
}

// ---- Making ----

Handle Drawing::make_point(Point p, const Attr& a)
{
    if (!finite(p)) return fail(DrawError::bad_shape), 0;
    return add(ObjKind::point, a, p, false);
}

Handle Drawing::make_line(const Line& l, const Attr& a)
{
    if (!finite(l.p1) || !finite(l.p2)) return fail(DrawError::bad_shape), 0;
    return add(ObjKind::line, a, l, false);
}

Handle Drawing::make_crcl(const Crcl& c, const Attr& a)
{
    if (!finite(c.center) || !finite(c.r) || c.r <= 0 || !finite(c.sa) || !finite(c.ea))
        return fail(DrawError::bad_shape), 0;
    // The angles choose the kind: a sweep of 0 means the whole circle. Both kinds store the same
    // Crcl, so readers handle them together and only ends() needs to tell them apart.
    return add(gm::sweep(c.sa, c.ea) == 0 ? ObjKind::circle : ObjKind::arc, a, c, false);
}

Handle Drawing::make_elip(const Elip& e, const Attr& a)
{
    if (!finite(e.center) || !finite(e.rx) || !finite(e.ry) || e.rx <= 0 || e.ry <= 0 || !finite(e.tilt) ||
        !finite(e.sa) || !finite(e.ea))
        return fail(DrawError::bad_shape), 0;
    return add(gm::sweep(e.sa, e.ea) == 0 ? ObjKind::ellipse : ObjKind::earc, a, e, false);
}

Handle Drawing::make_text(const Text& t, const Attr& a)
{
    if (!finite(t.pos) || !finite(t.height) || t.height <= 0 || !finite(t.width) || t.width < 0 ||
        !finite(t.angle) || t.text.size() > static_cast<size_t>(kMaxTextBytes))
        return fail(DrawError::bad_shape), 0;
    return add(ObjKind::text, a, t, false);
}

Handle Drawing::make_bezier(std::span<const Point> pts, const Attr& a)
{
    // The upper limit is tested first, so the size fits the int passed to valid_bezier_count.
    if (pts.size() > static_cast<size_t>(kMaxPoints) || !gm::valid_bezier_count(static_cast<int>(pts.size())) ||
        !all_finite(pts))
        return fail(DrawError::bad_shape), 0;
    return add(ObjKind::bezier, a, Points(pts.begin(), pts.end()), false);
}

Handle Drawing::make_polyline(std::span<const Point> pts, const Attr& a)
{
    if (pts.size() < 2 || pts.size() > static_cast<size_t>(kMaxPoints) || !all_finite(pts))
        return fail(DrawError::bad_shape), 0;
    return add(ObjKind::polyline, a, Points(pts.begin(), pts.end()), false);
}

Handle Drawing::make_polygon(std::span<const Point> pts, const Attr& a)
{
    // The closing side isn't stored as a repeated point; nearest passes true for polygons to have
    // it included.
    if (pts.size() < 3 || pts.size() > static_cast<size_t>(kMaxPoints) || !all_finite(pts))
        return fail(DrawError::bad_shape), 0;
    return add(ObjKind::polygon, a, Points(pts.begin(), pts.end()), false);
}

Handle Drawing::make_group(std::span<const Handle> members)
{
    error_ = DrawError::none;
    if (members.empty() || members.size() > static_cast<size_t>(kMaxObjects)) return fail(DrawError::bad_shape), 0;
    // A member must be alive, not a dummy, not in another group and not listed twice. Each object
    // has a single parent, and erase removes one entry from the parent's list, so a second entry
    // would stay behind and name a dead object.
    for (size_t i = 0; i < members.size(); ++i) {
        const Object* m = find(members[i]);
        if (!m || m->dummy) return fail(DrawError::no_object), 0;
        if (m->parent != 0) return fail(DrawError::grouped), 0;
        if (std::find(members.begin(), members.begin() + static_cast<std::ptrdiff_t>(i), members[i]) !=
            members.begin() + static_cast<std::ptrdiff_t>(i))
            return fail(DrawError::bad_shape), 0;
    }
    int32_t depth = 0;
    // A group lies one level above its deepest member. The limit also bounds the recursion of
    // each_member, locked, copy_tree, envelope and nearest.
    for (Handle m : members) depth = std::max(depth, find(m)->depth + 1);
    if (depth > kMaxGroupDepth) return fail(DrawError::too_deep), 0;
    // The group takes the first member's attributes, and with them its layer; select and pick_at
    // test the visibility of that layer for the whole group.
    Attr a = find(members[0])->attr;
    Handle g = add(ObjKind::group, a, Members(members.begin(), members.end()), false);
    if (g == 0) return 0;
    objects_[static_cast<size_t>(g) - 1].depth = depth;
    // No begin_op here: the members' old states go into the entry that add opened, so one undo
    // removes the group and frees its members together.
    recording_ = true;  // the members' parent changes belong to the same operation
    for (Handle m : members) {
        touch(m);
        drop_from_selection(m);
        objects_[static_cast<size_t>(m) - 1].parent = g;
    }
    recording_ = false;
    return g;
}

int Drawing::make_box(const Rect& r, const Attr& a, std::array<Handle, 4>& out)
{
    error_ = DrawError::none;
    if (!finite(r.min) || !finite(r.max)) return fail(DrawError::bad_shape), 0;
    if (!valid_attr(a)) return fail(DrawError::bad_attr), 0;
    // Room for all four lines is checked beforehand, along with the corners and attributes, so the
    // loop can't stop with half a box.
    if (objects_.size() + 4 > static_cast<size_t>(kMaxObjects)) return fail(DrawError::table_full), 0;
    // Corners in order around the box: from (0,0) to (4,3) they are (0,0), (4,0), (4,3), (0,3).
    // The modulo joins the last to the first. Each side is a separate line with its own journal
    // entry, so undo_last takes back one side at a time.
    const Point c[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = make_line({c[i], c[(i + 1) % 4]}, a);
    return 4;
}

Handle Drawing::make_dummy_point(Point p)
{
    if (!finite(p)) return fail(DrawError::bad_shape), 0;
    // Dummies always take the current attributes. They are left out of enumeration, so picking and
    // selecting don't find them, but calls that take a handle directly do.
    return add(ObjKind::point, current_attr(), p, true);
}

Handle Drawing::make_dummy_line(const Line& l)
{
    if (!finite(l.p1) || !finite(l.p2)) return fail(DrawError::bad_shape), 0;
    return add(ObjKind::line, current_attr(), l, true);
}

Handle Drawing::make_dummy_crcl(const Crcl& c)
{
    if (!finite(c.center) || !finite(c.r) || c.r <= 0 || !finite(c.sa) || !finite(c.ea))
        return fail(DrawError::bad_shape), 0;
    return add(gm::sweep(c.sa, c.ea) == 0 ? ObjKind::circle : ObjKind::arc, current_attr(), c, true);
}

// ---- Changing ----

bool Drawing::erase_tree(Handle h)
{
    each_member(h, [&](Handle m) {
        touch(m);
        drop_from_selection(m);
        objects_[static_cast<size_t>(m) - 1].alive = false;
    });
    return true;
}

bool Drawing::erase(Handle h)
{
    error_ = DrawError::none;
    Object* o = live(h);
    if (!o) return fail(DrawError::no_object);
    if (locked(h)) return fail(DrawError::locked_layer);
    bool dummy = o->dummy;
    // For a dummy recording stays off, and touch then only marks the change without saving a copy.
    if (!dummy) begin_op();
    // Leaving the group: the parent loses the member, and goes itself when empty.
    Handle child = h;
    Handle parent = o->parent;
    erase_tree(h);
    // Climbs while groups become empty. If group 3 holds only the erased object and group 5 holds
    // 3 and 4, then 3 becomes empty and dies, 5 loses 3 but still has 4, and the loop stops. Each
    // parent is touched before its list changes, so one undo rebuilds the whole chain.
    while (parent != 0) {
        touch(parent);
        Object& p = objects_[static_cast<size_t>(parent) - 1];
        Members& m = std::get<Members>(p.shape);
        m.erase(std::find(m.begin(), m.end(), child));
        if (!m.empty()) break;
        p.alive = false;
        drop_from_selection(parent);
        child = parent;
        parent = p.parent;
    }
    recording_ = false;
    return true;
}

bool Drawing::ungroup(Handle g)
{
    error_ = DrawError::none;
    Object* o = live(g);
    if (!o || o->kind != ObjKind::group) return fail(DrawError::no_object);
    // Only an outermost group can be dissolved; an inner one would leave its parent listing a dead
    // object.
    if (o->parent != 0) return fail(DrawError::grouped);
    if (locked(g)) return fail(DrawError::locked_layer);
    begin_op();
    touch(g);
    // The members go back to the top level with their own shapes and attributes. The dead group
    // keeps its member list, and undo makes it alive again and gives the members their parent
    // back.
    for (Handle m : std::get<Members>(o->shape)) {
        touch(m);
        objects_[static_cast<size_t>(m) - 1].parent = 0;
    }
    drop_from_selection(g);
    objects_[static_cast<size_t>(g) - 1].alive = false;
    recording_ = false;
    return true;
}

bool Drawing::erase_ex(Handle h, int32_t mode)
{
    if (mode == 0) return erase(h);
    if (mode == 1) return ungroup(h);
    return fail(DrawError::bad_mode);
}

bool Drawing::move(Handle h, double dx, double dy)
{
    error_ = DrawError::none;
    Object* o = live(h);
    if (!o) return fail(DrawError::no_object);
    if (!finite(dx) || !finite(dy)) return fail(DrawError::bad_shape);
    if (locked(h)) return fail(DrawError::locked_layer);
    bool dummy = o->dummy;
    if (!dummy) begin_op();
    // A group has no coordinates of its own, so moving it means moving each member. Each one is
    // touched before its shift, within one operation.
    each_member(h, [&](Handle m) {
        touch(m);
        translate(objects_[static_cast<size_t>(m) - 1].shape, dx, dy);
    });
    // Recording must end with the operation, or a later change to a dummy would be saved into this
    // journal entry.
    recording_ = false;
    return true;
}

// The caller must have opened an operation and checked that the whole tree fits. A group's copy
// takes its handle before its members do: copying group 3 with members 1 and 2 at the end of a
// table of three gives group 4 with members 5 and 6.
Handle Drawing::copy_tree(Handle h, double dx, double dy)
{
    Object src = objects_[static_cast<size_t>(h) - 1];  // a copy: the table grows below
    objects_.emplace_back();
    stamp_.push_back(0);
    revisions_.push_back(0);
    Handle n = static_cast<Handle>(objects_.size());
    touch(n);  // before: not alive
    // The copy starts outside any group, even when the source is a member. For a nested copy the
    // calling level sets the new parent after the recursion returns.
    src.parent = 0;
    src.selected = false;
    translate(src.shape, dx, dy);
    if (src.kind == ObjKind::group) {
        Members copies;
        for (Handle m : std::get<Members>(src.shape)) {
            Handle c = copy_tree(m, dx, dy);
            objects_[static_cast<size_t>(c) - 1].parent = n;
            copies.push_back(c);
        }
        src.shape = std::move(copies);
    }
    // Stored by index after the recursion, as the calls above may have moved the table's elements.
    objects_[static_cast<size_t>(n) - 1] = std::move(src);
    return n;
}

Handle Drawing::copy(Handle h, double dx, double dy)
{
    error_ = DrawError::none;
    const Object* o = find(h);
    if (!o) return fail(DrawError::no_object), 0;
    if (!finite(dx) || !finite(dy)) return fail(DrawError::bad_shape), 0;
    size_t count = 0;
    // Counts the group and everything inside it, so a copy that doesn't fit is refused before its
    // first object is made.
    each_member(h, [&](Handle) { ++count; });
    if (objects_.size() + count > static_cast<size_t>(kMaxObjects)) return fail(DrawError::table_full), 0;
    begin_op();  // a dummy's copy is a dummy, and undoable like any copy
    Handle n = copy_tree(h, dx, dy);
    recording_ = false;
    return n;
}

bool Drawing::set_attr(Handle h, const Attr& a)
{
    error_ = DrawError::none;
    Object* o = live(h);
    if (!o) return fail(DrawError::no_object);
    if (!valid_attr(a)) return fail(DrawError::bad_attr);
    if (locked(h)) return fail(DrawError::locked_layer);
    bool dummy = o->dummy;
    if (!dummy) begin_op();
    // A group hands the same attributes, layer included, to each object inside it, replacing
    // whatever they had.
    each_member(h, [&](Handle m) {
        touch(m);
        objects_[static_cast<size_t>(m) - 1].attr = a;
    });
    recording_ = false;
    return true;
}

bool Drawing::get_attr(Handle h, Attr& out) const
{
    const Object* o = find(h);
    if (!o) return false;
    out = o->attr;
    return true;
}

bool Drawing::set_echo(Handle h, bool on)
{
    Object* o = live(h);
    if (!o) return fail(DrawError::no_object);
    // Changed without touch, so switching the echo isn't an undoable operation.
    o->echo = on;
    changed(h);
    return true;
}

bool Drawing::undo_last()
{
    error_ = DrawError::none;
    if (journal_.empty()) return fail(DrawError::nothing);
    Op op = std::move(journal_.back());
    journal_.pop_back();
    // Each entry holds a whole object from before the operation. A new object was saved while not
    // yet alive, so restoring it makes it dead again, and creation needs no undo of its own.
    for (auto it = op.before.rbegin(); it != op.before.rend(); ++it) restore(it->first, it->second);
    return true;
}

// Takes back the newest operation that touched h, even when others came later. With objects 1 and
// 2 in group 3, move(3) and then move(1): undo(1) takes back the second move, while undo(2) finds
// the first and is blocked, because the later move also touched 1.
bool Drawing::undo(Handle h)
{
    error_ = DrawError::none;
    auto touches = [](const Op& op, Handle x) {
        return std::any_of(op.before.begin(), op.before.end(), [&](const auto& b) { return b.first == x; });
    };
    size_t i = journal_.size();
    while (i > 0 && !touches(journal_[i - 1], h)) --i;
    if (i == 0) return fail(DrawError::nothing);
    const Op& op = journal_[i - 1];
    // Restoring writes whole objects back, so a later operation on any object of this one would
    // lose its effect. All of them are checked before anything changes, not just h.
    for (size_t later = i; later < journal_.size(); ++later)
        for (const auto& b : op.before)
            if (touches(journal_[later], b.first)) return fail(DrawError::undo_blocked);
    // Taken out before the erase, which destroys that entry and ends the life of the reference op.
    Op taken = std::move(journal_[i - 1]);
    journal_.erase(journal_.begin() + static_cast<std::ptrdiff_t>(i - 1));
    for (auto it = taken.before.rbegin(); it != taken.before.rend(); ++it) restore(it->first, it->second);
    return true;
}

// ---- Reading ----

bool Drawing::ends(Handle h, Point& start, Point& end) const
{
    const Object* o = find(h);
    if (!o) return false;
    // Only open shapes have ends. Points, circles, ellipses, polygons, texts and groups answer
    // false and leave start and end untouched.
    switch (o->kind) {
    case ObjKind::line: {
        const Line& l = std::get<Line>(o->shape);
        start = l.p1, end = l.p2;
        return true;
    }
    case ObjKind::arc: {
        const Crcl& c = std::get<Crcl>(o->shape);
        start = gm::arc_point(c, c.sa), end = gm::arc_point(c, c.ea);
        return true;
    }
    case ObjKind::earc: {
        const Elip& e = std::get<Elip>(o->shape);
        start = gm::elip_point(e, e.sa), end = gm::elip_point(e, e.ea);
        return true;
    }
    case ObjKind::polyline:
    case ObjKind::bezier: {
        const Points& p = std::get<Points>(o->shape);
        start = p.front(), end = p.back();
        return true;
    }
    default:
        return false;
    }
}

bool Drawing::envelope(Handle h, Rect& out) const
{
    const Object* o = find(h);
    if (!o) return false;
    switch (o->kind) {
    case ObjKind::point: out = {std::get<Point>(o->shape), std::get<Point>(o->shape)}; return true;
    case ObjKind::line: {
        const Line& l = std::get<Line>(o->shape);
        const Point p[2] = {l.p1, l.p2};
        out = gm::envelope_points(p);
        return true;
    }
    case ObjKind::circle:
    case ObjKind::arc: out = gm::envelope_crcl(std::get<Crcl>(o->shape)); return true;
    case ObjKind::ellipse:
    case ObjKind::earc: out = gm::envelope_elip(std::get<Elip>(o->shape)); return true;
    case ObjKind::text: out = gm::envelope_text(std::get<Text>(o->shape)); return true;
    case ObjKind::polyline:
    case ObjKind::polygon: out = gm::envelope_points(std::get<Points>(o->shape)); return true;
    case ObjKind::bezier: out = gm::envelope_bezier(std::get<Points>(o->shape)); return true;
    case ObjKind::group: {
        // The first member with an envelope sets the rectangle and the others widen it. Starting
        // from a default rectangle instead could pull in a place where nothing lies.
        bool any = false;
        for (Handle m : std::get<Members>(o->shape)) {
            Rect r;
            if (!envelope(m, r)) continue;
            out = any ? gm::merge(out, r) : r;
            any = true;
        }
        return any;
    }
    }
    return false;
}

bool Drawing::nearest(Handle h, Point p, Point& out) const
{
    const Object* o = find(h);
    if (!o) return false;
    switch (o->kind) {
    case ObjKind::point: out = std::get<Point>(o->shape); return true;
    case ObjKind::line: out = gm::nearest_on_segment(p, std::get<Line>(o->shape)); return true;
    case ObjKind::circle:
    case ObjKind::arc: out = gm::nearest_on_arc(p, std::get<Crcl>(o->shape)); return true;
    case ObjKind::ellipse:
    case ObjKind::earc: out = gm::nearest_on_earc(p, std::get<Elip>(o->shape)); return true;
    case ObjKind::polyline: out = gm::nearest_on_points(p, std::get<Points>(o->shape), false); return true;
    case ObjKind::polygon: out = gm::nearest_on_points(p, std::get<Points>(o->shape), true); return true;
    case ObjKind::bezier: out = gm::nearest_on_bezier(p, std::get<Points>(o->shape)); return true;
    case ObjKind::text: return false;  // a text has no outline to be near to
    case ObjKind::group: {
        bool any = false;
        // best counts only once any is true. Members without a nearest point, such as texts, are
        // passed over, and a group made only of them answers false.
        double best = 0;
        for (Handle m : std::get<Members>(o->shape)) {
            Point q;
            if (!nearest(m, p, q)) continue;
            double d = gm::two_point_length(p, q);
            if (!any || d < best) out = q, best = d, any = true;
        }
        return any;
    }
    }
    return false;
}

bool Drawing::norm_point(Handle h, Point& out) const
{
    const Object* o = find(h);
    if (!o || o->kind != ObjKind::point) return false;
    out = std::get<Point>(o->shape);
    return true;
}

bool Drawing::norm_line(Handle h, Line& out) const
{
    const Object* o = find(h);
    if (!o || o->kind != ObjKind::line) return false;
    out = std::get<Line>(o->shape);
    return true;
}

bool Drawing::norm_crcl(Handle h, Crcl& out) const
{
    const Object* o = find(h);
    if (!o || (o->kind != ObjKind::circle && o->kind != ObjKind::arc)) return false;
    out = std::get<Crcl>(o->shape);
    return true;
}

bool Drawing::norm_elip(Handle h, Elip& out) const
{
    const Object* o = find(h);
    if (!o || (o->kind != ObjKind::ellipse && o->kind != ObjKind::earc)) return false;
    out = std::get<Elip>(o->shape);
    return true;
}

int32_t Drawing::text_style(Handle h) const
{
    const Object* o = find(h);
    // -1 tells the caller that the handle is no live text.
    return o && o->kind == ObjKind::text ? std::get<Text>(o->shape).style : -1;
}

// Looks at each visible top-level object and keeps the closest within the tolerance, the limit
// itself included. The comparison is strict, so at equal distance the lower handle wins. A group
// is answered as a whole, never one of its members.
Handle Drawing::pick_at(Point p, double tolerance, int32_t kinds) const
{
    Handle best = 0;
    double best_d = 0;
    for (Handle h = enum_next(0, kinds); h != 0; h = enum_next(h, kinds)) {
        const Object& o = objects_[static_cast<size_t>(h) - 1];
        if (!layer_visible(o.attr.layer)) continue;
        double d;
        Point q;
        if (o.kind == ObjKind::text) {
            // A text is picked by its box: distance 0 anywhere inside, otherwise the distance to
            // the nearest side.
            auto box = gm::text_box(std::get<Text>(o.shape));
            d = gm::point_in_plgn(p, box) ? 0 : gm::two_point_length(p, gm::nearest_on_points(p, box, true));
        } else if (nearest(h, p, q)) {
            d = gm::two_point_length(p, q);
        } else {
            continue;
        }
        if (d <= tolerance && (best == 0 || d < best_d)) best = h, best_d = d;
    }
    return best;
}

// ---- Enumeration and selection ----

Handle Drawing::enum_next(Handle prev, int32_t kinds) const
{
    if (prev < 0 || static_cast<size_t>(prev) > objects_.size()) return 0;
    for (size_t i = static_cast<size_t>(prev); i < objects_.size(); ++i) {
        const Object& o = objects_[i];
        if (o.alive && !o.dummy && o.parent == 0 && kind_in(o.kind, kinds)) return static_cast<Handle>(i + 1);
    }
    return 0;
}

Handle Drawing::enum_selected_next(Handle prev, int32_t kinds) const
{
    for (Handle h = enum_next(prev, kinds); h != 0; h = enum_next(h, kinds))
        if (objects_[static_cast<size_t>(h) - 1].selected) return h;
    return 0;
}

bool Drawing::select(Handle h)
{
    error_ = DrawError::none;
    Object* o = live(h);
    // Members of a group can't be selected alone, matching make_group, which takes them out of the
    // selection.
    if (!o || o->dummy || o->parent != 0 || !layer_visible(o->attr.layer)) return fail(DrawError::no_object);
    // Selecting an object twice succeeds but adds it once. A second entry in selection_ would
    // remain after drop_from_selection removed the first.
    if (!o->selected) {
        o->selected = true;
        changed(h);
        selection_.push_back(h);
    }
    return true;
}

bool Drawing::unselect(Handle h)
{
    Object* o = live(h);
    if (!o || !o->selected) return fail(DrawError::no_object);
    drop_from_selection(h);
    return true;
}

int Drawing::select_in_rect(const Rect& r, int32_t kinds)
{
    int n = 0;
    for (Handle h = enum_next(0, kinds); h != 0; h = enum_next(h, kinds)) {
        Rect box;
        // The whole envelope has to lie in the rectangle; touching it isn't enough. Objects that
        // were selected before are counted in the result too.
        if (!layer_visible(objects_[static_cast<size_t>(h) - 1].attr.layer) || !envelope(h, box) ||
            !gm::rect_contains(r, box))
            continue;
        select(h);
        ++n;
    }
    return n;
}

bool Drawing::undo_select()
{
    if (selection_.empty()) return fail(DrawError::nothing);
    // selection_ is in the order of selecting, so its last entry is the latest choice. The journal
    // isn't involved.
    objects_[static_cast<size_t>(selection_.back()) - 1].selected = false;
    changed(selection_.back());
    selection_.pop_back();
    return true;
}

void Drawing::clear_selection()
{
    for (Handle h : selection_) {
        objects_[static_cast<size_t>(h) - 1].selected = false;
        changed(h);
    }
    selection_.clear();
}

}  // namespace q9model
