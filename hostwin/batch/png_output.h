// The drawing at the end of a run as a PNG picture: the scene the window's
// sheet shows, painted by the sheet's own painter on white paper that fills
// the picture (no grid, no selection colour), written whole or not at all.
#pragma once
#include <QImage>
#include <QSize>
#include <cstdint>
#include <string>
#include <vector>

#include "atomic_output.h"
#include "drawing.h"
#include "scene.h"
#include "thumbnail.h"

namespace q9hostwin {

// The picture's width when none is asked for: this many pixels per
// millimetre of paper (an A3 sheet is 1680 x 1188).
inline constexpr double kPngPixelsPerMm = 4;
// The face of the texts: the kit's Japanese font, as the window has it.
inline constexpr const char* kPictureFontFamily = "IPAGothic";

// The picture's size for a paper of w x h mm: `width` pixels wide (0: the
// default), as high as the paper's proportions make it (at least 1).
QSize picture_size(double paper_w, double paper_h, uint32_t width);

// The scene painted at the zoom that fits the paper to the picture. Needs a
// QGuiApplication (for the font).
QImage paint_picture(const Scene& scene, uint32_t width);

// The drawing in the palette's colours as a PNG file at `path`, never over
// one of `inputs`.
q9::WriteResult write_drawing_png(const q9model::Drawing& d, const q9::PenPalette& palette, const std::string& path,
                                  const std::vector<std::string>& inputs, uint32_t width);

}  // namespace q9hostwin
