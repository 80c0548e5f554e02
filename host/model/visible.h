// The walk over what a view of the drawing shows, shared by every view (the
// SVG writer, the host window's sheet) so that they agree on what is drawn.
#pragma once
#include <variant>

#include "drawing.h"

namespace q9model {

namespace detail {

template <class Fn>
void visit_visible_at(const Drawing& d, Handle h, bool marked, Fn& fn)
{
    const Object& o = d.objects()[static_cast<size_t>(h) - 1];
    marked = marked || o.selected || o.echo;
    if (o.kind == ObjKind::group) {
        // A group's own layer does not hide it: each member answers for itself.
        for (Handle m : std::get<Members>(o.shape)) visit_visible_at(d, m, marked, fn);
        return;
    }
    if (!d.layer_visible(o.attr.layer)) return;
    fn(h, o, marked);
}

}  // namespace detail

// Calls fn(handle, object, marked) for each drawn object in drawing order:
// the top-level objects in handle order, a group's members (depth first) in
// the group's place, and only those on visible layers; groups themselves are
// not passed. `marked` is true when the object or a group around it is
// selected or echoed. A template, so that a writer's inner loop pays no call
// through a pointer; groups nest at most kMaxGroupDepth deep.
template <class Fn>
void visit_visible(const Drawing& d, Fn&& fn)
{
    for (Handle h = d.enum_next(0, 0); h != 0; h = d.enum_next(h, 0)) detail::visit_visible_at(d, h, false, fn);
}

}  // namespace q9model
