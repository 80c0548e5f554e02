// Whole-or-nothing output files: a temporary beside the target, renamed over it.
#include "atomic_output.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "descriptors.h"

namespace q9 {

namespace {

FileIdentity identity_of(const struct stat& st)
{
    FileIdentity id;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.exists = true;
    return id;
}

// The file a symbolic link leads to is the one replaced, so the link stays.
std::string resolve_link(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) ? std::string(buf) : path;
}

std::string folder_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return path.substr(0, slash + 1);
}

// A fresh short name in the folder, made with O_EXCL so that no existing
// file is ever opened in its place.
int create_temporary(int dir_fd, std::string& temp, mode_t mode)
{
    static unsigned counter = 0;
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned long tag = static_cast<unsigned long>(ts.tv_nsec) ^ (static_cast<unsigned long>(getpid()) << 20) ^
                            (++counter * 2654435761u);
        char name[32];
        std::snprintf(name, sizeof name, ".q9%08lx.tmp", tag & 0xffffffffUL);
        int fd = ::openat(dir_fd, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            temp = name;
            return fd;
        }
        if (errno != EEXIST) break;
    }
    temp.clear();
    return -1;
}

}  // namespace

FileIdentity file_identity(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? identity_of(st) : FileIdentity{};
}

FileIdentity file_identity(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 ? identity_of(st) : FileIdentity{};
}

AtomicOutput::~AtomicOutput()
{
    discard();
}

bool AtomicOutput::open(const std::string& target, const std::vector<std::string>& inputs)
{
    discard();
    failed_ = false;
    target_ = resolve_link(target);
    target_id_ = FileIdentity{};
    struct stat st;
    bool exists = stat(target_.c_str(), &st) == 0;
    if (exists) {
        target_id_ = identity_of(st);
        for (const std::string& in : inputs)
            if (same_file(target_id_, file_identity(in))) return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return false;
        fd_ = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ >= 0) fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        direct_ = true;
        return fd_ >= 0;
    }
    // A replaced file keeps its permissions; a new one gets the usual 0666
    // less the umask, as a plain create would.
    const std::string folder = folder_of(target_);
    name_ = target_.substr(folder.size());
    dir_fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd_ < 0) return false;
    fd_ = create_temporary(dir_fd_, temp_, 0666);
    if (fd_ < 0) {
        discard();
        return false;
    }
    if (exists) fchmod(fd_, st.st_mode & 07777);
    direct_ = false;
    return true;
}

bool AtomicOutput::write(const void* data, size_t n)
{
    if (fd_ < 0 || failed_) return false;
    if (!write_all(fd_, data, n)) failed_ = true;
    return !failed_;
}

bool AtomicOutput::commit()
{
    if (fd_ < 0) return false;
    bool ok = !failed_;
    if (::close(fd_) != 0) ok = false;
    fd_ = -1;
    if (direct_) return ok;
    if (ok && ::renameat(dir_fd_, temp_.c_str(), dir_fd_, name_.c_str()) != 0) ok = false;
    if (!ok) ::unlinkat(dir_fd_, temp_.c_str(), 0);
    temp_.clear();
    ::close(dir_fd_);
    dir_fd_ = -1;
    failed_ = !ok;
    return ok;
}

void AtomicOutput::discard()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlinkat(dir_fd_, temp_.c_str(), 0);
    temp_.clear();
    if (dir_fd_ >= 0) ::close(dir_fd_);
    dir_fd_ = -1;
}

}  // namespace q9
