// Loads arbitrary bytes as a package or object file and, when they load,
// runs them with small memory, a step limit, no files and no output.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "image.h"
#include "machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* sink = std::fopen("/dev/null", "w");
    static FILE* empty = std::fopen("/dev/null", "r");
    q9host::LoadLimits limits;
    limits.max_global_bytes = 1 << 20;
    q9host::Image image;
    std::string error;
    if (!q9host::load_image(data, size, image, error, limits)) return 0;
    q9host::RunOptions opt;
    opt.step_limit = 20000;
    opt.stack_size = 64 << 10;
    opt.heap_size = 256 << 10;
    opt.out = sink;
    opt.in = empty;
    opt.service_log = sink;
    opt.allow_files = false;
    opt.max_field = 4096;
    opt.limits = limits;
    q9host::Machine m(image, opt);
    if (!m.prepare(error)) return 0;
    try {
        m.run_main();
    } catch (const q9host::RunError& e) {
        (void)m.describe(e);
    }
    return 0;
}
