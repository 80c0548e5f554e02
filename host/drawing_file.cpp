// The drawing's SVG file and the pen palette it is drawn with.
#include "drawing_file.h"

#include "registry.h"
#include "svg.h"

namespace q9host {

namespace {
constexpr const char* kPaletteKey = "Software\\Q9\\Plset";
constexpr const char* kPaletteValue = "penno";
constexpr size_t kPaletteBytes = 64;
}  // namespace

q9::PenPalette host_pen_palette()
{
    auto size = q9::reg_value_size(q9::RegRoot::current_user, kPaletteKey, kPaletteValue);
    if (!size || *size != kPaletteBytes) return q9::kDefaultPenPalette;
    auto bytes = q9::reg_read(q9::RegRoot::current_user, kPaletteKey, kPaletteValue, kPaletteBytes);
    if (!bytes || bytes->size() != kPaletteBytes) return q9::kDefaultPenPalette;
    q9::PenPalette palette{};
    for (size_t i = 0; i < palette.size(); ++i) {
        const unsigned char* p = bytes->data() + 4 * i;
        palette[i] = p[0] | p[1] << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    return palette;
}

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
