// File names that keep their bytes, and the few file-system calls made on them.
#include "file_names.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <unistd.h>

#include "build_plan.h"
#include "cp932.h"
#include "file_places.h"
#include "text_codec.h"

namespace q9dev {
namespace {

// Turns file-system bytes into QStrings and back without loss, and builds the path helpers on that
// pair. A byte that is not part of valid UTF-8 travels as a lone low surrogate, which
// encode_file_name turns back into the same byte. The calls that reach the file system therefore
// encode the name first, and names that come from it are decoded here.
constexpr char16_t kEscapeBase = 0xDC00;  // U+DC80 ... U+DCFF hold the bytes 0x80 ... 0xFF

bool is_escape(char16_t u) { return u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF; }

}  // namespace

QString decode_file_name(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const q9::cp932::Utf8Char ch =
            q9::cp932::utf8_at(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())), i);
        if (!ch.ok()) {
            // One byte is taken at a time, so a valid character right after a bad byte is still
            // recognised. The bytes 0x83 0x5C become U+DC83 and a backslash.
            out += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[i])));
            ++i;
            continue;
        }
        const char32_t c = ch.cp;
        if (c < 0x10000) {
            out += QChar(char16_t(c));
        } else {
            // QString holds UTF-16, so a character above U+FFFF needs two units: U+1F600 becomes
            // 0xD83D 0xDE00.
            out += QChar(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            out += QChar(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
        i += static_cast<qsizetype>(ch.length);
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
        // The pair is consumed whole, so its low half does not reach the escape test above, even
        // when its value lies in the escape range.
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
    // getcwd ends the name with a zero byte; the padding after it must go, or it would become part
    // of the name.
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
    // For "/a.c" the only slash is at 0, and cutting there would give an empty name instead of the
    // root.
    return slash <= 0 ? QStringLiteral("/") : full.left(slash);
}

// Without a '/' lastIndexOf gives -1, so the whole path is returned; a path ending in '/' gives an
// empty name.
QString last_part(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

int64_t file_stamp(const QString& path) { return q9::last_write_time(file_name_bytes(path)); }

QString package_path(const QString& source_path)
{
    // The path is made absolute first, so the result does not depend on the current folder at the
    // time it is used.
    return decode_file_name(package_of(file_name_bytes(absolute_file_name(source_path))));
}

}  // namespace q9dev
