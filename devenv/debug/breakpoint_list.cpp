// The breakpoint list and how it follows line changes.
#include "breakpoint_list.h"

#include <algorithm>

namespace q9dev {

bool BreakpointList::toggle(int line)
{
    if (line < 1) return false;
    auto it = std::lower_bound(lines_.begin(), lines_.end(), line);
    if (it != lines_.end() && *it == line) {
        lines_.erase(it);
        return false;
    }
    lines_.insert(it, line);
    return true;
}

bool BreakpointList::has(int line) const { return std::binary_search(lines_.begin(), lines_.end(), line); }

bool BreakpointList::lines_changed(int line, bool at_line_start, int delta)
{
    if (delta == 0 || lines_.empty()) return false;
    // The first line whose breakpoint moves: the edited line itself when
    // the change began at its start, else the one below it.
    const int first_moved = at_line_start ? line : line + 1;
    std::vector<int> out;
    out.reserve(lines_.size());
    bool changed = false;
    for (int l : lines_) {
        if (l < first_moved) {
            out.push_back(l);
        } else if (delta > 0) {
            out.push_back(l + delta);
            changed = true;
        } else if (l >= first_moved - delta) {  // below the deleted lines
            out.push_back(l + delta);
            changed = true;
        } else {
            changed = true;  // on a deleted line
        }
    }
    lines_ = std::move(out);
    return changed;
}

void BreakpointList::clamp(int line_count)
{
    lines_.erase(std::upper_bound(lines_.begin(), lines_.end(), line_count), lines_.end());
}

}  // namespace q9dev
