// File names as the window holds them. The file system's names are bytes,
// not always UTF-8 (names from the host's disks are CP932), and Qt's own
// QFile::decodeName turns bytes that are not UTF-8 into U+FFFD, which names
// another file. Here a name's QString keeps every byte: valid UTF-8 decodes
// as usual, and each byte of a sequence that is not UTF-8 becomes the lone
// surrogate U+DC00 + byte, which no UTF-8 text decodes to. Such a QString is
// handed to the file system only through file_name_bytes (never to QFile,
// QDir or QProcess, which would encode it as UTF-8), and shown to the user
// through display_file_name.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>

namespace q9dev {

QString decode_file_name(QByteArrayView bytes);
inline QString decode_file_name(const std::string& bytes)
{
    return decode_file_name(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}
QByteArray encode_file_name(QStringView name);
std::string file_name_bytes(QStringView name);

// The name for titles and messages: each part between '/' that is not UTF-8
// is read as CP932, the host's encoding.
QString display_file_name(QStringView name);

// The current folder, and making a folder current (chdir on its bytes).
QString current_folder();
bool set_current_folder(const QString& folder);
// An absolute, cleaned path (a relative one is taken from the current folder),
// its folder (without the last '/') and its last part.
QString absolute_file_name(const QString& path);
QString folder_of(const QString& path);
QString last_part(const QString& path);
// The file's last-write time, 0 when it does not exist.
int64_t file_stamp(const QString& path);
// The package a source builds into (build_run's package_of of its absolute
// path): the same path with the extension .q9p.
QString package_path(const QString& source_path);

}  // namespace q9dev
