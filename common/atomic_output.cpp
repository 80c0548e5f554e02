// Whole-or-nothing output files: a synced temporary beside the target, renamed over it.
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

// Makes the rename itself reach the disk. The folder is reached through a
// descriptor for its path only, which cannot be synced; one that cannot be
// opened for reading is left unsynced, as the file in it already is synced.
void sync_folder(int dir_fd)
{
    int d = ::openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return;
    fsync(d);
    ::close(d);
}

}  // namespace

AtomicOutput::~AtomicOutput()
{
    discard();
}

bool AtomicOutput::fail(WriteError e)
{
    if (result_.ok()) result_ = {e, errno};
    return false;
}

bool AtomicOutput::open(const std::string& path, const std::vector<std::string>& inputs, FileMode mode,
                        Durability durability)
{
    discard();
    result_ = {};
    sync_ = durability == Durability::synced;
    const std::string target = resolve_link(path);
    target_id_ = FileIdentity{};
    struct stat st;
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists) {
        target_id_ = file_identity(st);
        for (const std::string& in : inputs)
            if (same_file(target_id_, file_identity(in))) return fail(WriteError::same_as_input);
    }
    if (exists && !S_ISREG(st.st_mode)) {
        errno = EISDIR;
        if (S_ISDIR(st.st_mode)) return fail(WriteError::create);
        fd_ = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return fail(WriteError::create);
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        direct_ = true;
        return true;
    }
    const std::string folder = folder_of(target);
    name_ = target.substr(folder.size());
    dir_fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd_ < 0) return fail(WriteError::create);
    return start_temporary(exists ? &st : nullptr, mode);
}

bool AtomicOutput::open_in(int folder_fd, const std::string& name, FileMode mode, Durability durability)
{
    discard();
    result_ = {};
    sync_ = durability == Durability::synced;
    target_id_ = FileIdentity{};
    name_ = name;
    dir_fd_ = ::fcntl(folder_fd, F_DUPFD_CLOEXEC, 0);
    if (dir_fd_ < 0) return fail(WriteError::create);
    struct stat st;
    bool exists = fstatat(dir_fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
    if (exists) target_id_ = file_identity(st);
    return start_temporary(exists ? &st : nullptr, mode);
}

// The temporary in dir_fd_, with the permission bits the target will have.
bool AtomicOutput::start_temporary(const struct stat* replaced, FileMode mode)
{
    fd_ = create_temporary(dir_fd_, temp_, mode.keep ? 0666 : 0600);
    if (fd_ < 0) {
        fail(WriteError::create);
        discard();
        return false;
    }
    if (!mode.keep) {
        if (fchmod(fd_, mode.bits) != 0) {
            fail(WriteError::create);
            discard();
            return false;
        }
    } else if (replaced) {
        fchmod(fd_, replaced->st_mode & 07777);
    }
    direct_ = false;
    return true;
}

bool AtomicOutput::write(const void* data, size_t n)
{
    if (fd_ < 0 || failed()) return false;
    return write_all(fd_, data, n) || fail(WriteError::write);
}

bool AtomicOutput::commit()
{
    if (fd_ < 0) {
        errno = EBADF;
        return fail(WriteError::create);
    }
    // A device or FIFO written directly has nothing to sync or rename.
    if (sync_ && !direct_ && !failed() && fsync(fd_) != 0) fail(WriteError::sync);
    if (::close(fd_) != 0) fail(WriteError::write);
    fd_ = -1;
    if (direct_) return !failed();
    if (!failed() && ::renameat(dir_fd_, temp_.c_str(), dir_fd_, name_.c_str()) != 0) fail(WriteError::rename);
    if (failed()) ::unlinkat(dir_fd_, temp_.c_str(), 0);
    else if (sync_) sync_folder(dir_fd_);
    temp_.clear();
    ::close(dir_fd_);
    dir_fd_ = -1;
    return !failed();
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

namespace {

WriteResult write_whole(AtomicOutput& out, bool opened, std::string_view bytes)
{
    if (opened && out.write(bytes.data(), bytes.size())) out.commit();
    out.discard();
    return out.result();
}

}  // namespace

WriteResult write_file_atomic(const std::string& path, std::string_view bytes, FileMode mode)
{
    AtomicOutput out;
    bool opened = out.open(path, {}, mode);
    return write_whole(out, opened, bytes);
}

WriteResult write_file_atomic_in(int folder_fd, const std::string& name, std::string_view bytes, FileMode mode)
{
    AtomicOutput out;
    bool opened = out.open_in(folder_fd, name, mode);
    return write_whole(out, opened, bytes);
}

}  // namespace q9
