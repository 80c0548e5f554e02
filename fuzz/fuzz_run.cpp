// Loads arbitrary bytes as a package or object file and, when they load,
// runs them with small memory, a step limit, no files and no output: once
// with the fused instruction sequences and once step by step (as with -t).
// Both runs must agree on the output, the exit status, the run-time error,
// the steps taken (also when the step limit stops them) and the drawing.
// Bytes after a line "Q9ANSWERS" are the run's answers script, so the
// dialog bar's events and the picks call back into the macro.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "image.h"
#include "machine.h"
#include "services.h"
#include "svg.h"

namespace {

struct Outcome {
    bool prepared = false;
    bool failed = false;  // ended by a run-time error
    bool unused = false;  // answers were left over
    std::string error;    // its message
    int status = 0;
    uint64_t steps = 0;
    std::string out;
    std::string drawing;  // as SVG
};

constexpr std::string_view kAnswersMark = "\nQ9ANSWERS\n";

Outcome run(const q9host::Image& image, q9host::RunOptions opt, bool step_by_step)
{
    static FILE* sink = std::fopen("/dev/null", "w");
    static FILE* empty = std::fopen("/dev/null", "r");
    char* text = nullptr;
    size_t length = 0;
    FILE* out = open_memstream(&text, &length);
    opt.out = out ? out : sink;
    opt.in = empty;
    opt.service_log = sink;
    opt.trace = step_by_step;
    opt.trace_out = sink;
    Outcome o;
    {
        q9host::Machine m(image, opt);
        const q9host::RunResult r = m.run();
        o.prepared = r.end != q9host::RunEnd::setup_failed;
        if (o.prepared) {
            o.failed = r.end == q9host::RunEnd::runtime_error;
            o.unused = r.end == q9host::RunEnd::unused_answers;
            o.status = r.status;
            o.error = o.failed ? r.message : "";
            o.steps = r.steps;
        }
        o.drawing = q9model::write_svg(m.services().drawing(), q9::kDefaultPenPalette);
    }
    if (out) {
        std::fclose(out);
        o.out.assign(text, length);
        std::free(text);
    }
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view all(reinterpret_cast<const char*>(data), size), answers;
    if (size_t at = all.find(kAnswersMark); at != std::string_view::npos) {
        answers = all.substr(at + kAnswersMark.size());
        size = at;
    }
    q9host::LoadLimits limits;
    limits.max_global_bytes = 1 << 20;
    q9host::Image image;
    std::string error;
    if (!q9host::load_image(data, size, image, error, limits)) return 0;
    q9host::RunOptions opt;
    opt.step_limit = 20000;
    opt.stack_size = 64 << 10;
    opt.heap_size = 256 << 10;
    opt.allow_files = false;
    opt.frozen_clock = true;  // a program that prints the time must print it alike twice
    opt.max_field = 4096;
    opt.limits = limits;
    opt.answers = std::string(answers);
    opt.answers_name = "fuzz.answers";
    Outcome fused = run(image, opt, false);
    Outcome stepped = run(image, opt, true);
    if (fused.prepared != stepped.prepared || fused.failed != stepped.failed ||
        fused.unused != stepped.unused || fused.status != stepped.status ||
        fused.out != stepped.out || fused.error != stepped.error || fused.steps != stepped.steps ||
        fused.drawing != stepped.drawing)
        __builtin_trap();
    return 0;
}
