// The program's own folder, files' last-write times and names beside a file.
#include "file_places.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace q9 {

std::string program_folder()
{
    char buf[PATH_MAX];
    // readlink adds no terminating NUL, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    // The slash stays in the result: "/usr/bin/tool" gives "/usr/bin/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

int64_t last_write_time(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return 0;
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

std::string with_suffix(std::string_view path, std::string_view suffix)
{
    const size_t slash = path.rfind('/');
    const size_t base = slash == std::string_view::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    // A dot in a folder name lies before base and does not count: in "a.d/X" the dot is at 1 and
    // base is 4, so the suffix is appended.
    const bool has_suffix = dot != std::string_view::npos && dot > base;
    std::string out(has_suffix ? path.substr(0, dot) : path);
    return out.append(suffix);
}

}  // namespace q9
