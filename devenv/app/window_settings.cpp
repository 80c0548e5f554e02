// Settings record fields as Qt values.
#include "window_settings.h"

#include "text_codec.h"

namespace q9dev {
namespace {

// LOGFONTA weights are 0 ... 1000 (400 normal, 700 bold); Qt's are 1 ... 1000
// on the same OpenType scale.
constexpr int kNormalWeight = 400;

}  // namespace

// Converts the saved window rectangle and font record to Qt types and back.
QRect settings_rect(const Settings& s)
{
    const WindowPlace p = window_place(s);
    return QRect(p.left, p.top, p.width, p.height);
}

void set_settings_rect(Settings& s, const QRect& r)
{
    s.left = r.left();
    s.top = r.top();
    // QRect::right() is left + width - 1, so the edge is computed instead: left 100 and width 640
    // give 740, not 739.
    s.right = r.left() + r.width();
    s.bottom = r.top() + r.height();
}

std::optional<QFont> font_from_logfont(const LogFont& f)
{
    if (f.height == 0) return std::nullopt;
    QFont font(decode_cp932(QByteArray::fromStdString(f.face_name())));
    font.setPixelSize(font_pixel_size(f));
    const int w = f.weight == 0 ? kNormalWeight : std::clamp(int(f.weight), 1, 1000);
    font.setWeight(QFont::Weight(w));
    font.setItalic(f.italic != 0);
    font.setUnderline(f.underline != 0);
    font.setStrikeOut(f.strike_out != 0);
    return font;
}

LogFont logfont_from_font(const QFont& font)
{
    LogFont f;
    int px = font.pixelSize();
    // A font set in points reports pixel size -1, so its points are converted at 96 dpi: 9 points
    // become 12 pixels.
    if (px <= 0) px = qRound(font.pointSizeF() * 96.0 / 72.0);
    // At least 1, because font_from_logfont takes a height of 0 as no font.
    f.height = -std::max(px, 1);
    f.weight = font.weight();
    f.italic = font.italic();
    f.underline = font.underline();
    f.strike_out = font.strikeOut();
    f.set_face_name(encode_cp932(font.family()).toStdString());
    return f;
}

}  // namespace q9dev
