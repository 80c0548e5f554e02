// Path checks that keep the setup inside the folders it may touch: lexical
// normalisation, "inside" tests and walks that refuse symbolic links.
#pragma once
#include <string>
#include <sys/types.h>

namespace q9setup {

// An absolute path with "//", "." and ".." resolved as text; no trailing '/'
// (except "/" itself). A relative path is returned as "" (never used).
std::string normal_path(const std::string& path);
// The path with one trailing '/'.
std::string with_slash(const std::string& path);
// True when path lies strictly below folder (both normalised first).
bool is_inside(const std::string& path, const std::string& folder);

// Joins a relative text below a root folder and normalises it; "" when the
// result would leave the root (a ".." too many) or equal it.
std::string join_inside(const std::string& root, const std::string& relative);

enum class MkdirResult { ok, file_in_the_way, failed };
// Creates one folder (an existing folder is fine); with no_links, an existing
// symbolic link counts as a failure instead of being followed.
MkdirResult make_folder(const std::string& dir, bool no_links);

// An open descriptor, closed when it goes out of scope.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd();
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release();

private:
    int fd_ = -1;
};

// A folder held open, so what is done in it cannot be sent elsewhere by a
// symbolic link swapped in afterwards.
struct OpenedFolder {
    Fd fd;
    MkdirResult result = MkdirResult::failed;
    std::string failed_at;  // the folder that could not be opened or made
};
// Opens folder, the anchor itself or a folder below it. The anchor is opened
// as named (its path is the user's own setting and may hold links); every
// folder below it is opened without following a symbolic link, and made
// (mode 0755) when missing and make is set. A link counts as failed, a file
// in the way as file_in_the_way.
OpenedFolder open_folder(const std::string& anchor, const std::string& folder, bool make);

// A source file opened for reading.
enum class SourceResult { ok, missing, refused };
struct OpenedSource {
    Fd fd;
    SourceResult result = SourceResult::refused;
    mode_t mode = 0;
};
// Opens path for reading when it is a regular file that lies below folder
// once every link is resolved. A FIFO or device is never opened; the checks
// are made on the opened file, so a link changed meanwhile cannot slip
// another file in. missing: nothing of that name (a dangling link too).
OpenedSource open_source(const std::string& folder, const std::string& path);

}  // namespace q9setup
