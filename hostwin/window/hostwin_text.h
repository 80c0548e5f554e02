// The host window's texts as QStrings, from its CP932 message table.
#pragma once
#include <QString>

#include "hostwin_msg.h"
#include "pane_text.h"

namespace q9hostwin {

inline QString text(const char* cp932) { return q9dev::pane_text(cp932); }
inline QString text(const char* cp932, const QString& arg) { return q9dev::pane_text(cp932, arg); }
// A message with its two "%s" replaced in turn.
inline QString text(const char* cp932, const QString& a, const QString& b)
{
    QString s = q9dev::pane_text(cp932);
    const qsizetype at = s.indexOf(QStringLiteral("%s"));
    if (at >= 0) s.replace(at, 2, a);
    return s.replace(QStringLiteral("%s"), b);
}

}  // namespace q9hostwin
