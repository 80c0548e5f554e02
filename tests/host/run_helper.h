// Runs an assembled program on the machine in-process and collects what it
// printed, what it asked the host, and how it ended.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "image.h"
#include "machine.h"
#include "mini_asm.h"

namespace q9test {

struct RunResult {
    bool loaded = false;
    std::string load_error;
    int status = 0;
    std::string out;       // the macro's standard output
    std::string services;  // the host-service trace
    std::string error;     // the run-time error line, if any
    uint64_t steps = 0;    // instructions run
};

inline std::string slurp(FILE* f)
{
    std::string s;
    std::rewind(f);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

inline RunResult run_bytes(const std::vector<uint8_t>& bytes, q9host::RunOptions opt = {},
                           const std::string& stdin_text = "")
{
    RunResult r;
    q9host::Image image;
    if (!q9host::load_image(bytes.data(), bytes.size(), image, r.load_error)) return r;
    r.loaded = true;
    FILE* out = std::tmpfile();
    FILE* log = std::tmpfile();
    FILE* in = std::tmpfile();
    std::fputs(stdin_text.c_str(), in);
    std::rewind(in);
    opt.out = out;
    opt.service_log = log;
    opt.in = in;
    {
        q9host::Machine m(image, opt);
        const q9host::RunResult run = m.run();
        if (run.end == q9host::RunEnd::setup_failed) {
            r.loaded = false;
            r.load_error = run.message;
        } else {
            r.status = run.end == q9host::RunEnd::runtime_error ? 70 : run.status;
            r.error = run.end == q9host::RunEnd::runtime_error ? run.message : "";
            r.steps = run.steps;
        }
    }
    r.out = slurp(out);
    r.services = slurp(log);
    std::fclose(in);
    return r;
}

inline RunResult run_asm(const std::string& src, q9host::RunOptions opt = {})
{
    return run_bytes(assemble(src), opt);
}

}  // namespace q9test
