// Compiles arbitrary bytes in-process. The first byte chooses the options
// (bit 0: the -d listing, bit 1: the object file into memory); the rest is
// the source.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compilation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    q9cc::CompileOptions opts;
    opts.listing = data[0] & 1;
    opts.object_to_memory = data[0] & 2;
    std::string_view source(reinterpret_cast<const char*>(data + 1), size - 1);
    q9cc::CompileResult r = q9cc::compile(source, opts);
    // A result is always one of the four statuses.
    if (r.status != 0 && r.status != 1 && r.status != -1 && r.status != 2) __builtin_trap();
    return 0;
}
