// Compiles arbitrary bytes in-process. The first byte chooses the options
// (bit 0: the -d listing, bit 1: the object file into memory); the rest is
// the source. Every object file the compiler produces must load in the host:
// an object the loader refuses is a compiler fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "compilation.h"
#include "image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    q9cc::CompileOptions opts;
    opts.listing = data[0] & 1;
    opts.object_to_memory = data[0] & 2;
    std::string_view source(reinterpret_cast<const char*>(data + 1), size - 1);
    q9cc::CompileResult r = q9cc::compile(source, opts);
    // A result is always one of the four statuses, and the one its outcome
    // gives. An exception the compiler did not expect is a fault it caught.
    if (r.status != 0 && r.status != 1 && r.status != -1 && r.status != 2) __builtin_trap();
    if (r.status != q9cc::exit_status(r.outcome)) __builtin_trap();
    if (r.outcome == q9cc::CompileOutcome::internal_error) __builtin_trap();
    if (r.status == 0 && r.object_written && opts.object_to_memory) {
        q9host::LoadLimits limits;
        limits.max_global_bytes = INT64_MAX;  // the size of the globals is the compiler's to limit
        q9host::Image image;
        std::string error;
        if (!q9host::load_image(r.object.data(), r.object.size(), image, error, limits)) __builtin_trap();
    }
    return 0;
}
