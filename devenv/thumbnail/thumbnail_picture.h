// The thumbnail being drawn: 64 x 64 colour indices in the bottom-up layout of
// the bitmap file, the two drawing colours, lines between grid cells, a ring
// of seven snapshots for undo, and the zoomed grid's geometry.
#pragma once
#include <array>
#include <optional>
#include <vector>

#include "thumbnail.h"

namespace q9dev {

struct Cell {
    int x = 0, y = 0;  // from the top-left corner
    bool operator==(const Cell&) const = default;
};

inline constexpr int kUndoRing = 7;  // snapshots; at most six steps undo

class ThumbnailPicture {
public:
    // The colour index of a pixel addressed from the top (row 63 - y of the file).
    int pixel(Cell c) const;
    void set_pixel(Cell c, int index);

    const q9::ThumbnailPixels& pixels() const { return pixels_; }
    void set_pixels(const q9::ThumbnailPixels& pixels) { pixels_ = pixels; }

    // Paints both end cells and the cells between, stepping along the longer
    // axis; returns the painted cells in order.
    std::vector<Cell> draw_line(Cell from, Cell to, int index);

    void snapshot();
    // Brings back the state of the last snapshot; false (and the ring
    // emptied) when there is none.
    bool undo();
    // Left colour 1, right colour 0, empty undo ring.
    void reset_tools();

    int left_colour = 1;
    int right_colour = 0;
    Cell last_cell;

private:
    q9::ThumbnailPixels pixels_{};
    std::array<q9::ThumbnailPixels, kUndoRing> ring_{};
    int top_ = 0, bottom_ = 0;
};

// Where the picture is shown in a client area of w x h pixels: the 1:1
// preview at (8, 8) and the zoomed grid at (80, 8) with square cells.
struct ThumbnailGeometry {
    static constexpr int kPreviewLeft = 8, kPreviewTop = 8;
    static constexpr int kGridLeft = 80, kGridTop = 8;
    static constexpr int kGridLinesFrom = 4;  // smallest cell size with grid lines

    int cell = 0;

    static ThumbnailGeometry for_client(int width, int height);
    int grid_side() const { return 64 * cell; }
    bool has_grid_lines() const { return cell >= kGridLinesFrom; }
    // The cell under a client point; none outside the grid.
    std::optional<Cell> cell_at(int x, int y) const;
};

}  // namespace q9dev
