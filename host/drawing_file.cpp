// The drawing's SVG file and the pen palette it is drawn with.
#include "drawing_file.h"

#include "svg.h"

namespace q9host {

q9::PenPalette host_pen_palette() { return q9::stored_pen_palette(q9::PaletteKey::leave); }

q9::WriteResult write_drawing_svg(const q9model::Drawing& d, const q9::PenPalette& palette, const std::string& path,
                                  const std::vector<std::string>& inputs)
{
    std::string text = q9model::write_svg(d, palette);
    q9::AtomicOutput out;
    if (out.open(path, inputs)) {
        out.write(text.data(), text.size());
        out.commit();
    }
    return out.result();
}

}  // namespace q9host
