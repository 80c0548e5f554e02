// QString <-> CP932 bytes through the kit's codec.
#include "text_codec.h"

#include "cp932_text.h"

namespace q9dev {

// Converts between CP932 bytes and Qt strings by passing UTF-16 units to and from the kit's codec;
// the editor and message functions build on decode_cp932.
QString decode_cp932(QByteArrayView bytes)
{
    std::u16string s = cp932_to_utf16(std::string_view(bytes.data(), size_t(bytes.size())));
    // QString copies the units here, so the result outlives s.
    return QString(reinterpret_cast<const QChar*>(s.data()), qsizetype(s.size()));
}

QByteArray encode_cp932(QStringView text)
{
    Cp932Encoded e =
        utf16_to_cp932(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                           size_t(text.size())));
    return QByteArray(e.bytes.data(), qsizetype(e.bytes.size()));
}

QString decode_editor_text(QByteArrayView bytes)
{
    QString text = decode_cp932(bytes);
    if (text.contains(u'\r')) {
        const char32_t raw_cr = kCp932RawPlane + U'\r';
        text.replace(u'\r', QString::fromUcs4(&raw_cr, 1));
    }
    return text;
}

QString message_text(const char* cp932, const QStringList& args)
{
    QString s = decode_cp932(QByteArrayView(cp932));
    qsizetype from = 0;
    for (const QString& a : args) {
        const qsizetype at = s.indexOf(u"%s"_qs, from);
        if (at < 0) break;
        s.replace(at, 2, a);
        // Searching resumes after the inserted text: "%s: %s" with "a%s" and "b" gives "a%s: b",
        // the second search starting at 3.
        from = at + a.size();
    }
    return s;
}

}  // namespace q9dev
