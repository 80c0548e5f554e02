// The settings record as the window uses it: the window rectangle as a
// QRect, the LOGFONTA record as a QFont.
#pragma once
#include <QFont>
#include <QRect>
#include <optional>
#include <string>
#include <vector>

#include "settings.h"

namespace q9dev {

QRect settings_rect(const Settings& s);
void set_settings_rect(Settings& s, const QRect& r);

// height 0 means no font was chosen: nothing. A negative height is the
// characters' pixel size; a positive one the cell height, taken as pixels too.
std::optional<QFont> font_from_logfont(const LogFont& f);
LogFont logfont_from_font(const QFont& font);

}  // namespace q9dev
