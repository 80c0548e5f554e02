// Which file a path or descriptor names: device and inode, so that two
// names of one file (also through a hard link) are seen to be the same.
#pragma once
#include <string>
#include <sys/types.h>

struct stat;

namespace q9 {

// Device and inode of an existing file (following symbolic links).
struct FileIdentity {
    dev_t dev = 0;
    ino_t ino = 0;
    bool exists = false;
};

FileIdentity file_identity(const std::string& path);
FileIdentity file_identity(int fd);
// Of a file already looked at with stat().
FileIdentity file_identity(const struct stat& st);

// True when both name the same existing file, also through a hard link.
inline bool same_file(const FileIdentity& a, const FileIdentity& b)
{
    return a.exists && b.exists && a.dev == b.dev && a.ino == b.ino;
}

}  // namespace q9
