// Drawing on the thumbnail: pixels, lines, the undo ring and the geometry.
#include "thumbnail_picture.h"

#include <algorithm>
#include <cstdlib>

namespace q9dev {

namespace {

bool inside(Cell c) { return c.x >= 0 && c.x < q9::kThumbSide && c.y >= 0 && c.y < q9::kThumbSide; }

// Rows are stored bottom first, 32 bytes each with two pixels to a byte: cell (5, 0) is in byte 63
// * 32 + 2 = 2018. Callers check inside first.
std::size_t byte_of(Cell c) { return std::size_t(63 - c.y) * 32 + std::size_t(c.x) / 2; }

}  // namespace

int ThumbnailPicture::pixel(Cell c) const
{
    if (!inside(c)) return 0;
    unsigned char b = pixels_[byte_of(c)];
    return c.x % 2 == 0 ? b >> 4 : b & 0x0F;
}

void ThumbnailPicture::set_pixel(Cell c, int index)
{
    if (!inside(c)) return;
    unsigned char& b = pixels_[byte_of(c)];
    // Only the low four bits count, so index 17 is stored as 1; the neighbour's half of the byte
    // is kept.
    unsigned v = static_cast<unsigned>(index) & 0x0F;
    b = c.x % 2 == 0 ? static_cast<unsigned char>((b & 0x0F) | v << 4)
                     : static_cast<unsigned char>((b & 0xF0) | v);
}

// Steps along the longer axis with an integer error term and paints both ends. Cells off the
// picture are returned too, though set_pixel ignores them.
std::vector<Cell> ThumbnailPicture::draw_line(Cell from, Cell to, int index)
{
    std::vector<Cell> painted;
    int x = from.x, y = from.y;
    int dx = std::abs(to.x - from.x), sx = from.x < to.x ? 1 : -1;
    int dy = std::abs(to.y - from.y), sy = from.y < to.y ? 1 : -1;
    auto paint = [&] {
        set_pixel({x, y}, index);
        painted.push_back({x, y});
    };
    if (dx < dy) {
        int e = -dy;
        for (int i = 0; i <= dy; ++i) {
            paint();
            y += sy;
            e += 2 * dx;
            if (e >= 0) {
                x += sx;
                e -= 2 * dy;
            }
        }
    } else {
        int e = -dx;
        for (int i = 0; i <= dx; ++i) {
            paint();
            x += sx;
            e += 2 * dy;
            // A tie steps at once: (0,0) to (4,2) paints (0,0), (1,1), (2,1), (3,2), (4,2).
            if (e >= 0) {
                y += sy;
                e -= 2 * dx;
            }
        }
    }
    return painted;
}

void ThumbnailPicture::snapshot()
{
    ring_[top_ % kUndoRing] = pixels_;
    ++top_;
    // A full ring gives up its oldest step, so at most kUndoRing - 1 can be undone. The counters
    // keep growing and only the modulus picks the slot.
    if (top_ - bottom_ > kUndoRing - 1) ++bottom_;
}

bool ThumbnailPicture::undo()
{
    if (top_ == bottom_) {
        top_ = bottom_ = 0;
        return false;
    }
    --top_;
    pixels_ = ring_[top_ % kUndoRing];
    return true;
}

void ThumbnailPicture::reset_tools()
{
    left_colour = 1;
    right_colour = 0;
    // Equal counters make the ring empty; the old pictures stay in it but undo cannot reach them.
    top_ = bottom_ = 0;
    last_cell = {};
}

ThumbnailGeometry ThumbnailGeometry::for_client(int width, int height)
{
    ThumbnailGeometry g;
    // The tighter side decides: 728 x 700 gives min(684, 640) / 64 = 10. A client too small gives
    // 0, which cell_at must catch before it divides.
    g.cell = std::max(0, std::min(height - 16, width - 88) / 64);
    return g;
}

std::optional<Cell> ThumbnailGeometry::cell_at(int x, int y) const
{
    if (cell <= 0) return std::nullopt;
    // Points left of or above the grid must go before the division, which truncates towards zero:
    // -3 / 10 would become cell 0.
    if (x < kGridLeft || y < kGridTop || x >= kGridLeft + grid_side() || y >= kGridTop + grid_side())
        return std::nullopt;
    return Cell{(x - kGridLeft) / cell, (y - kGridTop) / cell};
}

}  // namespace q9dev
