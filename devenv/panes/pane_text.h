// The panes' texts as QStrings, from the CP932 message table.
#pragma once
#include <QString>

#include "cp932_text.h"
#include "panes_text_msg.h"

namespace q9dev {

inline QString pane_text(const char* cp932)
{
    std::u16string u = cp932_to_utf16(cp932);
    return QString::fromUtf16(u.data(), qsizetype(u.size()));
}

inline QString cp932_qstring(std::string_view bytes)
{
    std::u16string u = cp932_to_utf16(bytes);
    return QString::fromUtf16(u.data(), qsizetype(u.size()));
}

inline std::string qstring_cp932(const QString& text)
{
    return utf16_to_cp932(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                              std::size_t(text.size())))
        .bytes;
}

// A message with its "%s" replaced by arg.
inline QString pane_text(const char* cp932, const QString& arg) { return pane_text(cp932).replace(QStringLiteral("%s"), arg); }

}  // namespace q9dev
