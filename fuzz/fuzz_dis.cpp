// Loads arbitrary bytes as a package or object file and lists them as q9dis
// does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "disasm.h"
#include "image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    q9host::Image image;
    std::string error;
    if (!q9host::load_image(data, size, image, error)) return 0;
    std::string listing = q9host::format_listing(image, "fuzz.q9p");
    (void)listing;
    return 0;
}
