// What a run hands back across the host library's boundary: how it ended,
// main's result or the message, and the steps run; errors found deep inside
// (a system function, a callback from qsort) come back the same way.
#include <gtest/gtest.h>

#include <cstdio>

#include "image.h"
#include "machine.h"
#include "messages.h"
#include "mini_asm.h"

namespace {

// Loads and runs a program in this process and returns the machine's result object unchanged, so
// the tests can check each field of it. The program's output and service log go to a temporary
// file that is thrown away; it has to stay open until m.run() has returned. A second test covers
// how a message is split into lines for printing.
q9host::RunResult run(const std::string& src, q9host::RunOptions opt = {})
{
    q9host::Image image;
    std::string error;
    const std::vector<uint8_t> bytes = q9test::assemble(src);
    EXPECT_TRUE(q9host::load_image(bytes.data(), bytes.size(), image, error)) << error;
    FILE* sink = std::tmpfile();
    opt.out = sink;
    opt.service_log = sink;
    q9host::Machine m(image, opt);
    q9host::RunResult r = m.run();
    std::fclose(sink);
    return r;
}

TEST(RunResult, HowTheRunEnded)
{
    struct Case {
        const char* name;
        std::string src;
        uint32_t heap;
        q9host::RunEnd end;
        int32_t status;
        // Matched as a part of the message, so a row may give only its telling words.
        const char* message;
        uint64_t steps;
    };
    // The failing instruction counts as a step. In the qsort row main runs 9 instructions up to
    // and including the call, and cmp 3 up to its `div`, which makes 12. cmp stands first in the
    // code, so its `div` has the same address, 00000102, as the one in the plain division row.
    const Case cases[] = {
        {"main returns", "func main\nload int ax 42\nret\n", 1u << 16, q9host::RunEnd::finished, 42, "", 2},
        {"a run-time error in the code", "func main\nload int ax 1\nload int bx 0\ndiv int ax bx\nret\n", 1u << 16,
         q9host::RunEnd::runtime_error, 0, "run-time error at 00000102: division by zero", 3},
        {"a run-time error in a system function",
         "func main\nload int ax 0\npush int ax\ncall ex bx strlen\nret\n", 1u << 16, q9host::RunEnd::runtime_error, 0,
         "run-time error at 00000102: bad address 00000000 (1 bytes)", 3},
        {"a run-time error in a callback from qsort",
         "var arr 8\nfunc cmp\nload int ax 1\nload int bx 0\ndiv int ax bx\nret\nfunc main\n"
         "load co cx &cmp\npush int cx\nload int cx 4\npush int cx\nload int cx 2\npush int cx\nload gl cx @arr\n"
         "push int cx\ncall ex ax qsort\nret\n",
         1u << 16, q9host::RunEnd::runtime_error, 0, "run-time error at 00000102: division by zero", 12},
        {"memory that does not fit", "func main\nload int ax 0\nret\n", 1u << 31, q9host::RunEnd::setup_failed, 0,
         "exceeds the limit", 0},
    };
    for (const Case& c : cases) {
        q9host::RunOptions opt;
        // Only the last row asks for 2 GiB; it fails in setup, before any instruction runs, and so
        // has 0 steps.
        opt.heap_size = c.heap;
        const q9host::RunResult r = run(c.src, opt);
        EXPECT_EQ(r.end, c.end) << c.name;
        EXPECT_EQ(r.ok(), c.end == q9host::RunEnd::finished) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << c.name << ": " << r.message;
        EXPECT_EQ(r.steps, c.steps) << c.name;
    }
}

// A message of several lines (the unused answers) is printed a line each
// behind the tool's name.
TEST(RunResult, AMessagesLinesBehindTheToolsName)
{
    // A newline at the end adds no empty line, while an empty line in the middle keeps its prefix.
    const struct {
        const char* text;
        const char* lines;
    } cases[] = {
        {"", ""},
        {"one", "q9run: one\n"},
        {"one\ntwo", "q9run: one\nq9run: two\n"},
        {"one\n", "q9run: one\n"},
        {"one\n\ntwo", "q9run: one\nq9run: \nq9run: two\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(q9host::tool_lines("q9run", c.text), c.lines) << c.text;
}

}  // namespace
