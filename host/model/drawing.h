// The drawing behind the Q9OBJ handles: an object table of every kind the
// q9Make...Object services make, with attributes, groups, selection,
// per-object undo, and the host state the drawing services read (layers,
// current pen and line type, scales, paper, pen widths). Plain C++ with no
// machine in it: the service layer decodes a macro's structures into the
// records of types.h and calls these operations. Same calls, same handles.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "types.h"

namespace q9model {

// Object kinds; a `kinds` argument of the selection and enumeration
// services is a set of kind_bit values (0 means every kind).
enum class ObjKind : int32_t {
    point = 1, line, circle, arc, ellipse, earc, polyline, polygon, bezier, text, group,
};
inline constexpr int kKindCount = 11;
inline constexpr int32_t kind_bit(ObjKind k) { return int32_t{1} << (static_cast<int32_t>(k) - 1); }
inline constexpr int32_t kAllKinds = (int32_t{1} << kKindCount) - 1;
const char* kind_name(ObjKind k);

// Limits of the drawing.
inline constexpr int32_t kMaxObjects = 2'000'000;  // handles are never reused
inline constexpr int32_t kMaxPoints = 65'536;      // of one polyline, polygon or Bezier
inline constexpr int32_t kMaxTextBytes = 1'024;
inline constexpr int32_t kLayerCount = 256;
inline constexpr int32_t kPenCount = 16;           // the pen palette's entries
inline constexpr int32_t kLineTypeCount = 5;       // solid, dashed, dotted, dash-dot, dash-dot-dot
inline constexpr int32_t kMaxLineWidth = 1'000;    // hundredths of a millimetre
inline constexpr int32_t kPaperTypeCount = 5;      // A0 to A4, landscape
inline constexpr size_t kUndoDepth = 256;          // operations kept for undo
inline constexpr int32_t kMaxGroupDepth = 32;      // groups within groups, so walking one stays shallow

// Defaults of the host state.
inline constexpr int32_t kDefaultPen = 2;          // black in the default palette
inline constexpr int32_t kDefaultPaper = 3;        // A3
inline constexpr double kDefaultPenWidth = 0.25;   // millimetres on paper

// How far from a picked point an object may lie and still be hit when a pick
// asks for an object (q9StepSelectObject, q9GetXPoint's object): millimetres
// of paper, at the current layer's scale (see pick_tolerance below).
inline constexpr double kPickToleranceMm = 2.0;

// Layer state bits of layer_state().
inline constexpr int32_t kLayerVisible = 1;
inline constexpr int32_t kLayerLocked = 2;
inline constexpr int32_t kLayerCurrent = 4;

// Why the last operation was refused.
enum class DrawError {
    none,
    no_object,     // 0, unknown, deleted, or of the wrong kind for the operation
    bad_attr,      // layer, pen, line type or width out of range
    bad_shape,     // a value that is not finite, a radius <= 0, too few or too many points
    locked_layer,  // the object (or a member) lies on a locked layer
    grouped,       // a member of a group cannot join another group
    table_full,    // kMaxObjects handles were given out
    bad_mode,      // a mode the kit does not define
    undo_blocked,  // a later operation changed what the undo would restore
    too_deep,      // a group would hold groups more than kMaxGroupDepth levels deep
    nothing,       // nothing to undo or to take back from the selection
};

using Points = std::vector<Point>;
using Members = std::vector<Handle>;
// point: Point; line: Line; circle, arc: Crcl; ellipse, earc: Elip; text:
// Text; polyline, polygon, bezier: Points; group: Members.
using Shape = std::variant<Point, Line, Crcl, Elip, Text, Points, Members>;

struct Object {
    ObjKind kind = ObjKind::point;
    Attr attr;
    Shape shape;
    Handle parent = 0;   // the group holding it, 0 at the top
    int32_t depth = 0;   // a group: 1 + its deepest member's depth (never lowered)
    bool alive = false;  // false once deleted (or undone): the handle stays dead
    bool dummy = false;  // a construction object: never listed, drawn or undone
    bool echo = false;   // highlighted (q9EchoObject)
    bool selected = false;
};

struct LayerState {
    LayerInfo info;
    double scale = 1.0;  // drawing units per millimetre of paper
};

class Drawing {
public:
    Drawing();

    // ---- Host state ----
    int32_t current_layer() const { return current_layer_; }
    bool set_current_layer(int32_t layer);
    int32_t current_pen() const { return current_pen_; }
    bool set_current_pen(int32_t pen);
    int32_t current_ltype() const { return current_ltype_; }
    bool set_current_ltype(int32_t ltype);
    // What an object made without attributes gets: the current layer, pen
    // and line type, width 0 (the pen's own).
    Attr current_attr() const { return {current_layer_, current_pen_, current_ltype_, 0}; }
    double scale(int32_t layer) const;  // 0 for a layer out of range
    double current_scale() const { return scale(current_layer_); }
    bool set_scale(int32_t layer, double scale);
    double axis_angle() const { return axis_angle_; }
    void set_axis_angle(double a) { axis_angle_ = a; }
    int32_t paper_type() const { return paper_type_; }
    bool set_paper_type(int32_t type);
    Point paper_size() const;  // millimetres, landscape
    double pen_width(int32_t pen) const;  // 0 for a pen out of range
    bool set_pen_width(int32_t pen, double mm);
    // The width an attribute draws with, in millimetres of paper.
    double line_width_mm(const Attr& a) const;
    bool layer_info(int32_t layer, LayerInfo& out) const;
    bool set_layer_info(int32_t layer, const LayerInfo& in);
    int32_t layer_state(int32_t layer) const;  // kLayer... bits, -1 out of range
    bool layer_visible(int32_t layer) const;
    bool valid_attr(const Attr& a) const;

    // ---- Making objects (0 when refused; see last_error) ----
    Handle make_point(Point p, const Attr& a);
    Handle make_line(const Line& l, const Attr& a);
    Handle make_crcl(const Crcl& c, const Attr& a);  // a circle, or an arc when sa != ea
    Handle make_elip(const Elip& e, const Attr& a);  // an ellipse, or an elliptic arc
    Handle make_text(const Text& t, const Attr& a);
    Handle make_bezier(std::span<const Point> pts, const Attr& a);  // 3n+1 points
    Handle make_polyline(std::span<const Point> pts, const Attr& a);  // 2 points or more
    Handle make_polygon(std::span<const Point> pts, const Attr& a);   // 3 points or more
    // A group of top-level objects (each once); it takes the first member's attributes.
    Handle make_group(std::span<const Handle> members);
    // Four lines round the rectangle, counter-clockwise from its lower left
    // corner: bottom, right, top, left. Returns 4, or 0 with no object made.
    int make_box(const Rect& r, const Attr& a, std::array<Handle, 4>& out);
    Handle make_dummy_point(Point p);
    Handle make_dummy_line(const Line& l);
    Handle make_dummy_crcl(const Crcl& c);

    // ---- Changing objects ----
    // A group goes with its members; a member leaves its group (a group
    // left empty goes too).
    bool erase(Handle h);
    // mode 0: as erase; mode 1: a group is dissolved, its members stay.
    bool erase_ex(Handle h, int32_t mode);
    bool ungroup(Handle g);
    bool move(Handle h, double dx, double dy);
    Handle copy(Handle h, double dx, double dy);  // a top-level copy; a group with copies of its members
    Handle duplicate(Handle h) { return copy(h, 0, 0); }
    bool set_attr(Handle h, const Attr& a);  // a group and all its members
    bool get_attr(Handle h, Attr& out) const;
    bool set_echo(Handle h, bool on);
    // Undoes the newest operation that changed h, when no later operation
    // changed any object that operation changed.
    bool undo(Handle h);
    bool undo_last();
    size_t undo_depth() const { return journal_.size(); }

    // ---- Reading objects ----
    const Object* find(Handle h) const;  // a live object, or nullptr
    bool ends(Handle h, Point& start, Point& end) const;  // lines, arcs, polylines, Beziers
    bool envelope(Handle h, Rect& out) const;
    bool nearest(Handle h, Point p, Point& out) const;
    bool norm_point(Handle h, Point& out) const;
    bool norm_line(Handle h, Line& out) const;
    bool norm_crcl(Handle h, Crcl& out) const;  // circle or arc
    bool norm_elip(Handle h, Elip& out) const;  // ellipse or elliptic arc
    int32_t text_style(Handle h) const;  // -1 for anything but a text
    // The nearest top-level object within tolerance of p (a text: its box), 0 when none.
    Handle pick_at(Point p, double tolerance, int32_t kinds) const;

    // ---- Enumeration and selection (top-level, non-dummy objects in handle order) ----
    Handle enum_next(Handle prev, int32_t kinds) const;
    Handle enum_selected_next(Handle prev, int32_t kinds) const;
    bool select(Handle h);    // live, top-level, on a visible layer
    bool unselect(Handle h);
    int select_in_rect(const Rect& r, int32_t kinds);  // objects wholly inside; returns how many
    bool undo_select();       // takes back the newest selection
    void clear_selection();
    const std::vector<Handle>& selection() const { return selection_; }

    const std::vector<Object>& objects() const { return objects_; }  // slot h-1 holds handle h
    DrawError last_error() const { return error_; }

    // ---- Changes, for a view that keeps what it drew and redraws what changed ----
    // The count of changes so far. An object's revision is the count when it
    // last changed (made, moved, given attributes, grouped, ungrouped,
    // deleted, undone, selected, unselected, echoed); the state revision is
    // the count when a layer, a scale, a pen width or the paper last changed.
    uint64_t revision() const { return revision_; }
    uint64_t object_revision(Handle h) const;  // 0 for a handle out of range
    uint64_t state_revision() const { return state_revision_; }

private:
    Object* live(Handle h);
    bool fail(DrawError e);
    Handle add(ObjKind kind, const Attr& a, Shape shape, bool dummy);
    bool locked(Handle h) const;
    void each_member(Handle h, auto&& fn);  // h and every member below it
    void begin_op();
    void touch(Handle h);  // records h's state before the operation changes it
    void restore(Handle h, const Object& before);
    void drop_from_selection(Handle h);
    bool erase_tree(Handle h);
    Handle copy_tree(Handle h, double dx, double dy);
    void changed(Handle h) { revisions_[static_cast<size_t>(h) - 1] = ++revision_; }
    void state_changed() { state_revision_ = ++revision_; }

    std::vector<Object> objects_;
    std::vector<uint32_t> stamp_;  // per object: the operation that last recorded it
    std::vector<uint64_t> revisions_;  // per object: revision_ when it last changed
    uint64_t revision_ = 0;
    uint64_t state_revision_ = 0;
    uint32_t op_serial_ = 0;
    bool recording_ = false;
    struct Op {
        std::vector<std::pair<Handle, Object>> before;
    };
    std::deque<Op> journal_;
    std::vector<Handle> selection_;
    std::vector<LayerState> layers_;
    std::array<double, kPenCount> pen_widths_{};
    int32_t current_layer_ = 0;
    int32_t current_pen_ = kDefaultPen;
    int32_t current_ltype_ = 0;
    int32_t paper_type_ = kDefaultPaper;
    double axis_angle_ = 0;
    DrawError error_ = DrawError::none;
};

// The pick tolerance in drawing units at the current layer's scale.
inline double pick_tolerance(const Drawing& d) { return kPickToleranceMm * d.current_scale(); }

}  // namespace q9model
