// Drawing on the thumbnail: the bottom-up pixel layout, lines between cells,
// the seven-slot undo ring and the grid's geometry.
#include "thumbnail_picture.h"

#include <gtest/gtest.h>

namespace {

using namespace q9dev;

// A picture is 64 x 64 four-bit pixels, 32 bytes a row. Pixel (x, y) lies in byte (63 - y) * 32 +
// x / 2, the even x in the high half. So (0, 0) and (1, 0) share byte 63 * 32 as 0xA5, and (63,
// 63) is the low half of byte 31.
TEST(ThumbnailPicture, PixelsLieBottomUpTwoPerByte)
{
    ThumbnailPicture p;
    p.set_pixel({0, 0}, 0xA);
    p.set_pixel({1, 0}, 0x5);
    p.set_pixel({0, 63}, 0x3);
    p.set_pixel({63, 63}, 0xF);
    // Unchecked, x = 64 would reach byte 63 * 32 + 32 = 2048, one past the end of the pixels.
    p.set_pixel({64, 0}, 0x7);  // outside: ignored
    EXPECT_EQ(p.pixels()[63 * 32], 0xA5);
    EXPECT_EQ(p.pixels()[0], 0x30);
    EXPECT_EQ(p.pixels()[31], 0x0F);
    EXPECT_EQ(p.pixel({1, 0}), 5);
    EXPECT_EQ(p.pixel({63, 63}), 15);
}

// The longer axis moves one cell at a time and the other is rounded to the nearest cell. From (0,
// 0) to (5, 2) the exact y values 0, 0.4, 0.8, 1.2, 1.6, 2 give 0, 0, 1, 1, 2, 2. Both ends are
// painted, and a line to its own start paints one cell.
TEST(ThumbnailPicture, LinesStepAlongTheLongerAxis)
{
    using Cells = std::vector<Cell>;
    const struct { Cell from, to; Cells painted; } cases[] = {
        {{0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {{0, 0}, {2, 5}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
        {{5, 2}, {0, 0}, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {{7, 7}, {7, 7}, {{7, 7}}},
        {{3, 9}, {0, 9}, {{3, 9}, {2, 9}, {1, 9}, {0, 9}}},
    };
    for (const auto& c : cases) {
        ThumbnailPicture p;
        EXPECT_EQ(p.draw_line(c.from, c.to, 4), c.painted);
        for (const Cell& cell : c.painted) EXPECT_EQ(p.pixel(cell), 4);
        // Counting the whole grid catches stray cells that the check of the expected ones would
        // miss; it works because the pen colour 4 is not 0.
        int painted = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) painted += p.pixel({x, y}) != 0;
        EXPECT_EQ(painted, static_cast<int>(c.painted.size()));
    }
}

// Each snapshot is taken before its stroke, so it holds the picture without it. The first undo
// brings back the snapshot before stroke 7, the sixth the one before stroke 2; the one before
// stroke 1 is out of reach.
TEST(ThumbnailPicture, SevenStrokesSixUndos)
{
    ThumbnailPicture p;
    for (int stroke = 1; stroke <= 7; ++stroke) {
        p.snapshot();
        p.set_pixel({stroke, 0}, stroke);
    }
    // Undo k brings back the state before stroke 8 - k: strokes 1 .. 7 - k drawn.
    for (int k = 1; k <= 6; ++k) {
        ASSERT_TRUE(p.undo()) << k;
        for (int stroke = 1; stroke <= 7; ++stroke)
            EXPECT_EQ(p.pixel({stroke, 0}), stroke <= 7 - k ? stroke : 0) << k << " " << stroke;
    }
    // A refused undo must leave the picture alone, so stroke 1 stays.
    EXPECT_FALSE(p.undo());
    EXPECT_EQ(p.pixel({1, 0}), 1);
    // The ring is empty now: a new snapshot undoes again.
    p.snapshot();
    p.set_pixel({1, 0}, 9);
    EXPECT_TRUE(p.undo());
    EXPECT_EQ(p.pixel({1, 0}), 1);
}

TEST(ThumbnailPicture, ResetRestoresColoursAndEmptiesTheRing)
{
    ThumbnailPicture p;
    p.left_colour = 7;
    p.right_colour = 8;
    p.snapshot();
    p.reset_tools();
    EXPECT_EQ(p.left_colour, 1);
    EXPECT_EQ(p.right_colour, 0);
    EXPECT_FALSE(p.undo());
}

// The sizes fit the smaller of (w - 88) / 64 and (h - 16) / 64, rounded down: 600 x 400 gives
// min(8, 6) = 6, and one pixel less than 344 drops the cell from 4 to 3, where the grid lines go
// too.
TEST(ThumbnailGeometry, CellSizeAndHits)
{
    const struct { int w, h, cell; bool lines; } sizes[] = {
        {600, 400, 6, true}, {344, 272, 4, true}, {343, 400, 3, false}, {300, 200, 2, false}, {50, 10, 0, false},
    };
    for (const auto& s : sizes) {
        auto g = ThumbnailGeometry::for_client(s.w, s.h);
        EXPECT_EQ(g.cell, s.cell) << s.w << "x" << s.h;
        EXPECT_EQ(g.has_grid_lines(), s.lines) << s.w << "x" << s.h;
    }
    auto g = ThumbnailGeometry::for_client(600, 400);
    EXPECT_EQ(g.cell_at(80, 8), (Cell{0, 0}));
    EXPECT_EQ(g.cell_at(80 + 383, 8 + 383), (Cell{63, 63}));
    // The grid begins at (80, 8) with cells of 6 pixels: (86 - 80) / 6 = 1 and (20 - 8) / 6 = 2.
    EXPECT_EQ(g.cell_at(86, 20), (Cell{1, 2}));
    EXPECT_FALSE(g.cell_at(79, 8));
    EXPECT_FALSE(g.cell_at(80 + 384, 8));
    EXPECT_FALSE(g.cell_at(80, 8 + 384));
    EXPECT_FALSE(g.cell_at(20, 20));  // the preview
    // With a cell size of 0 there is nothing to hit, and the division by the cell size must not be
    // reached.
    EXPECT_FALSE(ThumbnailGeometry::for_client(50, 10).cell_at(80, 8));
}

}  // namespace
