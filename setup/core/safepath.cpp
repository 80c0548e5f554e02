// Lexical path handling, and folders and files opened without following links.
#include "safepath.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "file_identity.h"

namespace q9setup {

// Resolves paths as text, and opens folders and files while refusing symbolic links or checking
// where they lead. normal_path is the base of it all: is_inside, join_inside and open_folder
// compare its results, and its empty return for a relative path makes them refuse. open_folder
// walks down one component at a time, holding the parent open in an Fd while it opens the child.
// open_source follows links instead, then compares the file it opened with the one the resolved
// path names.
std::string normal_path(const std::string& path)
{
    if (path.empty() || path[0] != '/') return {};
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t slash = path.find('/', i);
        if (slash == std::string::npos) slash = path.size();
        std::string comp = path.substr(i, slash - i);
        i = slash + 1;
        if (comp.empty() || comp == ".") continue;
        if (comp == "..") {
            // A ".." at the top is dropped, as the kernel does: "/../a" gives "/a".
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(std::move(comp));
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

std::string with_slash(const std::string& path)
{
    if (!path.empty() && path.back() == '/') return path;
    return path + "/";
}

bool is_inside(const std::string& path, const std::string& folder)
{
    std::string p = normal_path(path), f = normal_path(folder);
    if (p.empty() || f.empty() || p == f) return false;
    if (f == "/") return true;
    // The character after the prefix must be a slash, or /opt/app2 would count as inside /opt/app.
    return p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/';
}

std::string join_inside(const std::string& root, const std::string& relative)
{
    // A ".." that climbs above the root is caught before normalising can
    // hide it (root/a/../../x would otherwise look like a sibling of root).
    int depth = 0;
    std::size_t i = 0;
    while (i <= relative.size()) {
        std::size_t slash = relative.find('/', i);
        if (slash == std::string::npos) slash = relative.size();
        std::string comp = relative.substr(i, slash - i);
        i = slash + 1;
        if (comp.empty() || comp == ".") continue;
        // The depth may return to 0 but not fall below it: "a/../b" runs 1, 0, 1 and passes.
        depth += comp == ".." ? -1 : 1;
        if (depth < 0) return {};
    }
    std::string joined = normal_path(with_slash(root) + relative);
    return is_inside(joined, root) ? joined : std::string();
}

MkdirResult make_folder(const std::string& dir, bool no_links)
{
    struct stat st;
    // lstat looks at the link itself, so a link to a folder is not taken for a folder; stat would
    // report its target.
    int r = no_links ? lstat(dir.c_str(), &st) : stat(dir.c_str(), &st);
    if (r == 0) {
        if (S_ISDIR(st.st_mode)) return MkdirResult::ok;
        if (S_ISLNK(st.st_mode)) return MkdirResult::failed;
        return MkdirResult::file_in_the_way;
    }
    if (mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST) return MkdirResult::ok;
    return MkdirResult::failed;
}

Fd::~Fd()
{
    if (fd_ >= 0) close(fd_);
}

Fd& Fd::operator=(Fd&& other) noexcept
{
    // Without this test, moving an Fd onto itself would close the descriptor it is meant to keep.
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = other.release();
    }
    return *this;
}

// Hands the descriptor to the caller, who must close it; the -1 left behind keeps the destructor
// from closing it too.
int Fd::release()
{
    int fd = fd_;
    fd_ = -1;
    return fd;
}

namespace {

// O_NOFOLLOW guards only the last component of a path, which is why the walk opens a single name
// at a time.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

int open_child_folder(int parent, const std::string& name, bool make)
{
    int fd = openat(parent, name.c_str(), kFolderFlags);
    // EEXIST means another process made the name in between. The second openat uses the same
    // flags, so a link put there is still refused.
    if (fd < 0 && errno == ENOENT && make && (mkdirat(parent, name.c_str(), 0755) == 0 || errno == EEXIST))
        fd = openat(parent, name.c_str(), kFolderFlags);
    return fd;
}

std::string real_path(const std::string& path)
{
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return {};
    std::string out = real;
    std::free(real);
    return out;
}

}  // namespace

OpenedFolder open_folder(const std::string& anchor, const std::string& folder, bool make)
{
    OpenedFolder out;
    const std::string a = normal_path(anchor), f = normal_path(folder);
    out.failed_at = f;
    if (a.empty() || f.empty() || (f != a && !is_inside(f, a))) return out;
    // Opened without O_NOFOLLOW, and not created when missing even if make is set.
    Fd current(open(a.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (current.get() < 0) {
        out.failed_at = a;
        return out;
    }
    // Starts just past the anchor and its slash: for /opt and /opt/a/b, pos is 5 and the names are
    // "a", then "b". The root has no extra slash to skip, and a folder equal to the anchor skips
    // the loop.
    for (std::size_t pos = a == "/" ? 1 : a.size() + 1; f != a && pos <= f.size();) {
        std::size_t slash = f.find('/', pos);
        if (slash == std::string::npos) slash = f.size();
        const std::string name = f.substr(pos, slash - pos);
        Fd next(open_child_folder(current.get(), name, make));
        if (next.get() < 0) {
            struct stat st;
            // Looks at the name again to tell a file from other failures; links and missing names
            // stay failed.
            bool in_the_way = fstatat(current.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                              !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode);
            out.result = in_the_way ? MkdirResult::file_in_the_way : MkdirResult::failed;
            out.failed_at = f.substr(0, slash);
            return out;
        }
        // The move closes the previous parent, so a deep path does not pile up descriptors.
        current = std::move(next);
        pos = slash + 1;
    }
    out.fd = std::move(current);
    out.result = MkdirResult::ok;
    out.failed_at.clear();
    return out;
}

OpenedSource open_source(const std::string& folder, const std::string& path)
{
    OpenedSource out;
    struct stat named;
    if (stat(path.c_str(), &named) != 0) {
        // Other errors, such as a denied permission, leave the result at refused.
        if (errno == ENOENT) out.result = SourceResult::missing;
        return out;
    }
    // Only a regular file is opened at all: opening a FIFO waits for a
    // writer, and opening a device may act on it.
    if (!S_ISREG(named.st_mode)) return out;
    // The name may have become a FIFO since the stat; O_NONBLOCK keeps the open from hanging then,
    // and fstat rejects it.
    Fd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened;
    if (fd.get() < 0 || fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) return out;
    // The opened file must be the one the resolved path below the folder
    // names now, so no link outside the folder was taken on the way.
    const std::string real = real_path(path), real_folder = real_path(folder);
    struct stat resolved;
    if (real.empty() || real_folder.empty() || !is_inside(real, real_folder) || stat(real.c_str(), &resolved) != 0 ||
        !q9::same_file(q9::file_identity(resolved), q9::file_identity(opened)))
        return out;
    // Non-blocking mode was wanted only for the open, so it is cleared before the caller reads.
    int flags = fcntl(fd.get(), F_GETFL);
    if (flags < 0 || fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return out;
    out.fd = std::move(fd);
    out.mode = opened.st_mode;
    out.result = SourceResult::ok;
    return out;
}

}  // namespace q9setup
