// File names that keep their bytes, and the few file-system calls made on them.
#include "file_names.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <unistd.h>

#include "file_places.h"
#include "text_codec.h"

namespace q9dev {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // U+DC80 ... U+DCFF hold the bytes 0x80 ... 0xFF

// The length of the well-formed UTF-8 sequence at b[i] (1 ... 4), or 0; its
// code point in *c. Overlong forms, surrogates and values past U+10FFFF are
// not well formed.
int utf8_sequence(QByteArrayView b, qsizetype i, char32_t* c)
{
    const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(b[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        *c = lead;
        return 1;
    }
    int n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (n == 0 || i + n > b.size()) return 0;
    char32_t v = lead & (0x7F >> n);
    for (int k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        v = v << 6 | (byte(i + k) & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (v < kLeast[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    *c = v;
    return n;
}

bool is_escape(char16_t u) { return u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF; }

}  // namespace

QString decode_file_name(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t c = 0;
        const int n = utf8_sequence(bytes, i, &c);
        if (n == 0) {
            out += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[i])));
            ++i;
            continue;
        }
        if (c < 0x10000) {
            out += QChar(char16_t(c));
        } else {
            out += QChar(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            out += QChar(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
        i += n;
    }
    return out;
}

QByteArray encode_file_name(QStringView name)
{
    QByteArray out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        if (is_escape(u)) {
            out += char(u - kEscapeBase);
            continue;
        }
        char32_t c = u;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            c = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (name[i + 1].unicode() - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate no file name gave
        }
        out += QString::fromUcs4(&c, 1).toUtf8();
    }
    return out;
}

std::string file_name_bytes(QStringView name) { return encode_file_name(name).toStdString(); }

QString display_file_name(QStringView name)
{
    QString shown;
    const QList<QStringView> parts = name.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i) shown += u'/';
        const QStringView part = parts[i];
        if (std::none_of(part.begin(), part.end(), [](QChar c) { return is_escape(c.unicode()); }))
            shown += part;
        else
            shown += decode_cp932(encode_file_name(part));
    }
    return shown;
}

QString current_folder()
{
    std::string buf(PATH_MAX, '\0');
    if (!getcwd(buf.data(), buf.size())) return decode_file_name(QByteArrayView("."));
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    return decode_file_name(buf);
}

bool set_current_folder(const QString& folder) { return chdir(file_name_bytes(folder).c_str()) == 0; }

QString absolute_file_name(const QString& path)
{
    // QDir::cleanPath works on the text alone, so the escapes pass through it.
    return QDir::cleanPath(path.startsWith(u'/') ? path : current_folder() + u'/' + path);
}

QString folder_of(const QString& path)
{
    const QString full = absolute_file_name(path);
    const qsizetype slash = full.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : full.left(slash);
}

QString last_part(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

int64_t file_stamp(const QString& path) { return q9::last_write_time(file_name_bytes(path)); }

QString package_path(const QString& source_path)
{
    const QString name = last_part(source_path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return folder_of(source_path) + u'/' + (dot < 0 ? name : name.left(dot)) + u".q9p"_qs;
}

}  // namespace q9dev
