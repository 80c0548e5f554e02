// QString <-> CP932 bytes through the kit's codec, which keeps every byte.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace q9dev {

QString decode_cp932(QByteArrayView bytes);
QByteArray encode_cp932(QStringView text);

// The editor's text from CP932 bytes whose lines end in LF. A CR there is
// part of its line; the editor would break the line at it, so it is held as
// the raw-byte character of 0x0D, which encode_cp932 writes back as CR.
QString decode_editor_text(QByteArrayView bytes);

// A text of the message table (CP932) with each "%s" filled by the next of
// args, in order. The text put in is not searched again: an argument that
// holds "%s" (a file name may) is shown as it is. A "%s" past the last
// argument stays.
QString message_text(const char* cp932, const QStringList& args = {});

}  // namespace q9dev
