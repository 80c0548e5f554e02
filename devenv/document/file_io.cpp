// Whole-file reads and atomic whole-file writes.
#include "file_io.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform.h"

namespace q9dev {

namespace {

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0) close(fd);
    }
};

FileResult fail(FileError e)
{
    return {e, errno};
}

std::string folder_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file to replace: the target of a symbolic link, else path itself.
std::string write_target(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(path.c_str(), nullptr)) {
            std::string r(real);
            std::free(real);
            return r;
        }
    }
    return path;
}

}  // namespace

FileResult read_file(const std::string& path, std::string& out, std::size_t max_bytes)
{
    Fd f{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (f.fd < 0) return fail(FileError::open);
    struct stat st;
    if (fstat(f.fd, &st) != 0) return fail(FileError::open);
    if (!S_ISREG(st.st_mode)) return {FileError::open, EINVAL};
    if (static_cast<uint64_t>(st.st_size) > max_bytes) return {FileError::too_large, EFBIG};
    out.clear();
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = read(f.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(FileError::read);
        if (n == 0) break;
        if (out.size() + static_cast<size_t>(n) > max_bytes) return {FileError::too_large, EFBIG};
        out.append(buf, static_cast<size_t>(n));
    }
    return {};
}

FileResult write_file_atomic(const std::string& path, std::string_view bytes)
{
    const std::string target = write_target(path);
    const std::string folder = folder_of(target);
    const std::string name = target.substr(folder.size());
    struct stat old;
    const bool existed = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    std::string tmp;
    Fd f;
    for (int attempt = 0; attempt < 100 && f.fd < 0; ++attempt) {
        tmp = folder + "." + name + ".q9tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        f.fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (f.fd < 0 && errno != EEXIST) return fail(FileError::create);
    }
    if (f.fd < 0) return fail(FileError::create);
    FileResult r;
    if (existed) fchmod(f.fd, old.st_mode & 07777);
    if (!q9::write_all(f.fd, bytes.data(), bytes.size())) r = fail(FileError::write);
    else if (fsync(f.fd) != 0) r = fail(FileError::sync);
    int fd = f.fd;
    f.fd = -1;
    if (close(fd) != 0 && r.ok()) r = fail(FileError::write);
    if (r.ok() && rename(tmp.c_str(), target.c_str()) != 0) r = fail(FileError::rename);
    if (!r.ok()) {
        unlink(tmp.c_str());
        return r;
    }
    Fd dir{open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) fsync(dir.fd);  // the rename itself reaches the disk
    return r;
}

}  // namespace q9dev
