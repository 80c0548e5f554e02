// The drawing as SVG: the paper frame and every visible object in its pen's
// colour, width and line type, in handle order, with fixed number formatting
// so that the same drawing always gives the same text.
#pragma once
#include <string>

#include "drawing.h"
#include "thumbnail.h"

namespace q9model {

// Millimetres of paper for the dashes of line types 1 to 4 (0 is solid).
const char* dash_pattern(int32_t ltype);

// Pens index the palette (0x00BBGGRR entries); text is converted from CP932
// to UTF-8. Coordinates: millimetres of paper, the y axis turned downward.
std::string write_svg(const Drawing& d, const q9::PenPalette& palette);

}  // namespace q9model
