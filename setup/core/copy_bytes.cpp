// The read / write loop of a file copy.
#include "copy_bytes.h"

#include <cerrno>
#include <cstddef>
#include <unistd.h>

#include "descriptors.h"

namespace q9setup {

bool copy_bytes(int in, int out)
{
    char buf[65536];
    for (;;) {
        ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n == 0;
        if (!q9::write_all(out, buf, static_cast<std::size_t>(n))) return false;
    }
}

}  // namespace q9setup
