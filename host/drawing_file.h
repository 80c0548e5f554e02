// The drawing at the end of a run as a file: the SVG picture, in the pen
// colours of the host's palette as the registry store keeps it.
#pragma once
#include <string>
#include <vector>

#include "atomic_output.h"
#include "drawing.h"
#include "thumbnail.h"

namespace q9host {

// The 16 pen colours of "penno" under Software\Q9\Plset (64 bytes, 0x00BBGGRR
// each), read without creating anything; the default palette when the value
// is missing or not 64 bytes long.
q9::PenPalette host_pen_palette();

// Writes the picture to `path` whole or not at all; never over one of `inputs`.
q9::WriteResult write_drawing_svg(const q9model::Drawing& d, const q9::PenPalette& palette, const std::string& path,
                                  const std::vector<std::string>& inputs);

}  // namespace q9host
