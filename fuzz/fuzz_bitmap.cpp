// The thumbnail rules over arbitrary bytes, from memory and from a file; both
// must reach the same verdict and the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "thumbnail.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    q9::ThumbnailPixels from_memory{}, from_file{};
    q9::ThumbnailError a = q9::parse_thumbnail(data, size, from_memory);

    int fd = memfd_create("bitmap", MFD_CLOEXEC);
    if (fd < 0) return 0;
    size_t done = 0;
    while (done < size) {
        ssize_t w = write(fd, data + done, size - done);
        if (w <= 0) break;
        done += static_cast<size_t>(w);
    }
    q9::ThumbnailError b = q9::load_thumbnail("/proc/self/fd/" + std::to_string(fd), from_file);
    close(fd);
    if (done == size && (a != b || (a == q9::ThumbnailError::none && from_memory != from_file))) std::abort();
    if (a != q9::ThumbnailError::none && q9::thumbnail_message(a, "x.bmp").empty()) std::abort();
    return 0;
}
