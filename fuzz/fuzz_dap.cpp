// The debugger's readers over arbitrary bytes. The first byte picks one:
// 0, the debug file (parsed, and when it loads every variable's type named
// and sized); 1, an expression evaluated and shown, and stored into each
// variable, on a compiled macro stopped at its first line; 2, a DAP input
// stream served (requests without a launch: no program is run, no file
// read); 3, a DAP input stream whose launches all run the compiled macro
// (written once to a scratch folder, its debug file beside it; no answers,
// no files, few steps), so that breakpoints, frames, variables, evaluations
// and steps are asked for with whatever the stream holds. Nothing may crash,
// hang or leak; the machine's memory is read and written only through the
// checked paths.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

#include "compilation.h"
#include "dap.h"
#include "debug_info.h"
#include "image.h"
#include "inspect.h"
#include "machine.h"

namespace {

using namespace q9debug;

const char* kProgram =
    "#line 1 \"f.c\"\n"
    "struct pt { int x; int y; };\n"
    "struct box { struct pt pts[3]; char tag; double w; struct box *next; char *name; };\n"
    "struct box g;\n"
    "int count;\n"
    "int f(int a) { return a; }\n"
    "int main()\n"
    "{\n"
    "    struct box b;\n"
    "    struct box *bp;\n"
    "    int (*fp)(int a);\n"
    "    char s[6];\n"
    "    bp = &b;\n"
    "    fp = f;\n"
    "    b.next = &g;\n"
    "    b.name = \"abc\";\n"
    "    count = 3;\n"
    "    return 0;\n"
    "}\n";

struct Program {
    q9host::Image image;
    DebugInfo info;
    std::string dir, path;  // the scratch folder; the object file there, its debug file beside it
    bool ok = false;
    ~Program()
    {
        if (!path.empty()) std::remove(path.c_str()), std::remove(debug_file_for(path).c_str());
        if (!dir.empty()) rmdir(dir.c_str());
    }
};

// Writes the bytes to a file of its own; false when it cannot.
bool write_file(const std::string& path, const void* bytes, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

const Program& program()
{
    static Program p = [] {
        Program r;
        q9cc::CompileOptions opts;
        opts.object_to_memory = true;
        opts.debug_info = true;
        q9cc::CompileResult c = q9cc::compile(kProgram, opts);
        std::string error;
        r.ok = c.status == 0 && q9host::load_image(c.object.data(), c.object.size(), r.image, error) &&
               parse_debug_info(c.debug, r.info).ok();
        char dir[] = "/tmp/q9fuzz_dapXXXXXX";
        if (r.ok && mkdtemp(dir)) {
            r.dir = dir;
            const std::string path = r.dir + "/f.o$";
            if (write_file(path, c.object.data(), c.object.size()) &&
                write_file(debug_file_for(path), c.debug.data(), c.debug.size()))
                r.path = path;
        }
        return r;
    }();
    return p;
}

// Stops at the last line marker of main (everything set) and works on the
// expression there.
struct Evaluator : q9host::DebugHook {
    const Program& p;
    std::string_view text;
    int32_t at;
    Evaluator(const Program& prog, std::string_view t) : p(prog), text(t)
    {
        marks.assign(static_cast<size_t>(p.image.code_end()) + 1, 0);
        at = p.info.lines.back().address;
        marks[static_cast<size_t>(at)] = 1;
    }
    void check(q9host::Machine& m, int32_t pc) override
    {
        if (pc != at) return;
        const EvalContext cx{p.info, m, p.info.function_at(pc), m.frame_base()};
        DValue v;
        std::string error;
        if (evaluate(cx, text, v, error)) {
            (void)value_text(cx, v);
            for (const Child& c : children(cx, v)) (void)value_text(cx, c.value);
            (void)truth(cx, v);
        }
        const DFunc* fn = cx.fn;
        for (const DVar& var : fn->locals) (void)assign(cx, variable_value(cx, var, false), text, error);
        for (const DVar& var : p.info.globals) (void)assign(cx, variable_value(cx, var, true), text, error);
    }
    void fault(q9host::Machine&, const q9host::RunError&) override {}
};

void fuzz_expression(std::string_view text)
{
    const Program& p = program();
    if (!p.ok || text.size() > 4096) return;
    static FILE* sink = std::fopen("/dev/null", "w");
    static FILE* empty = std::fopen("/dev/null", "r");
    q9host::RunOptions opt;
    opt.out = sink;
    opt.in = empty;
    opt.service_log = sink;
    opt.stack_size = 1 << 16;
    opt.heap_size = 1 << 16;
    opt.step_limit = 100000;
    opt.allow_files = false;
    Evaluator hook(p, text);
    q9host::Machine m(p.image, opt);
    m.set_debug_hook(&hook);
    m.arm(hook.at, true);
    (void)m.run();
}

void fuzz_debug_file(std::string_view text)
{
    DebugInfo info;
    if (!parse_debug_info(text, info).ok()) return;
    for (const DFunc& f : info.funcs) {
        (void)info.type_name(f.result);
        for (const auto* list : {&f.params, &f.locals})
            for (const DVar& v : *list) (void)info.size_of(v.type), (void)info.type_name(v.type);
        (void)info.line_at(f.start);
    }
    for (const DVar& v : info.globals) (void)info.size_of(v.type), (void)info.type_name(v.type);
}

// A launch would read the file it names: without `launched` the stream's
// launches are renamed so that none is served; with it each one runs the
// compiled macro instead, bounded, reading no other file.
void fuzz_dap(std::string text, bool launched)
{
    q9debug::DapHost host;
    if (launched) {
        const Program& p = program();
        if (p.path.empty()) return;
        host.launch = [&p](LaunchOptions& o, Engine&, std::string&) {
            o.program = p.path;
            o.debug_file.clear();
            o.answers.clear();
            o.allow_files = false;
            o.frozen_clock = true;
            o.stack_size = 1 << 16;
            o.heap_size = 1 << 16;
            o.step_limit = 100000;
            return true;
        };
    } else {
        for (size_t at = 0; (at = text.find("\"launch\"", at)) != std::string::npos; at += 8)
            text.replace(at, 8, "\"lunch_\"");
    }
    FILE* in = fmemopen(text.data(), text.size(), "r");
    static FILE* sink = std::fopen("/dev/null", "w");
    if (!in) return;
    q9debug::serve_dap(in, sink, std::move(host));
    std::fclose(in);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20)) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0: fuzz_debug_file(rest); break;
    case 1: fuzz_expression(rest); break;
    case 2: fuzz_dap(std::string(rest), false); break;
    default: fuzz_dap(std::string(rest), true); break;
    }
    return 0;
}
