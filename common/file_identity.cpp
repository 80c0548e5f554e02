// Device and inode of the file a path or descriptor names.
#include "file_identity.h"

#include <sys/stat.h>

namespace q9 {

FileIdentity file_identity(const struct stat& st)
{
    FileIdentity id;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.exists = true;
    return id;
}

FileIdentity file_identity(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? file_identity(st) : FileIdentity{};
}

FileIdentity file_identity(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 ? file_identity(st) : FileIdentity{};
}

}  // namespace q9
