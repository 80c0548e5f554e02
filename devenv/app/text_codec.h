// QString <-> CP932 bytes through the kit's codec, which keeps every byte.
#pragma once
#include <QByteArray>
#include <QString>

namespace q9dev {

QString decode_cp932(QByteArrayView bytes);
QByteArray encode_cp932(QStringView text);

}  // namespace q9dev
