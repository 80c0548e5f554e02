// The breakpoints of the source in the editor: 1-based line numbers that
// follow the text as lines are inserted and deleted, so a breakpoint stays
// on its statement when lines go in above it.
#pragma once
#include <vector>

namespace q9dev {

class BreakpointList {
public:
    // Sets or clears the breakpoint of a line; true when it is set afterwards.
    bool toggle(int line);
    bool has(int line) const;
    void clear() { lines_.clear(); }
    // Ascending.
    const std::vector<int>& lines() const { return lines_; }

    // An edit that starts on `line` (at its first character when
    // at_line_start) changed the count of lines by delta. Lines inserted
    // push the breakpoints below them down, also the one of `line` itself
    // when the edit began at its start. Lines deleted take their
    // breakpoints with them; the ones below move up. Returns whether any
    // breakpoint moved or went.
    bool lines_changed(int line, bool at_line_start, int delta);

    // Keeps only lines 1 ... line_count (after the text was replaced).
    void clamp(int line_count);

private:
    std::vector<int> lines_;
};

}  // namespace q9dev
