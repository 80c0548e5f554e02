// Whole-file reads, and whole-file writes through the kit's atomic writer.
#include "file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "atomic_output.h"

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

FileError error_of(q9::WriteError e)
{
    switch (e) {
    case q9::WriteError::none: return FileError::none;
    case q9::WriteError::write: return FileError::write;
    case q9::WriteError::sync: return FileError::sync;
    case q9::WriteError::rename: return FileError::rename;
    case q9::WriteError::same_as_input:
    case q9::WriteError::create: break;
    }
    return FileError::create;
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

FileResult write_whole_file(const std::string& path, std::string_view bytes)
{
    // A folder where the file should go stays: the new file could not take
    // its place, as a rename over a folder fails.
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {FileError::rename, EISDIR};
    const q9::WriteResult r = q9::write_file_atomic(path, bytes);
    return {error_of(r.error), r.sys_errno};
}

}  // namespace q9dev
