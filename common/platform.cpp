/*
 * Wraps three system services in calls that report failure through their return value: an empty
 * string, 0 or false.
 */
#include "platform.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace q9 {

std::string program_folder()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    // readlink writes no terminating zero, so the length must come from n.
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    // The slash is kept: "/opt/kit/tool" gives "/opt/kit/", ready for a file name to be appended.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

int64_t last_write_time(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return 0;
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool write_all(int fd, const void* data, size_t n)
{
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        // A write may take only part of the data; the loop goes on from there.
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

}  // namespace q9
