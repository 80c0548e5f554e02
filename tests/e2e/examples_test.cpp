// The bundled examples (kit/src) and the template for a new macro
// (kit/default.c) build through the whole pipeline and run on q9run with the
// expected output, host-service trace and, where one is kept, drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "pipeline.h"

using namespace q9e2e;

namespace {

// Addresses of VM memory in the trace depend on the compiler's layout.
std::string mask_addresses(std::string s)
{
    auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    for (size_t i = 0; i + 8 < s.size(); ++i) {
        if (s[i] != '&' && s[i] != '@') continue;
        bool all = true;
        for (size_t k = 1; k <= 8; ++k) all = all && hex(s[i + k]);
        if (all) s.replace(i + 1, 8, "########");
    }
    return s;
}

class Example : public ::testing::TestWithParam<const char*> {};

TEST_P(Example, BuildsAndRuns)
{
    const std::string name = GetParam();
    const std::string src = name == "default" ? std::string(Q9_SOURCE_DIR) + "kit/default.c"
                                              : std::string(Q9_SOURCE_DIR) + "kit/src/" + name + ".c";
    const std::string expect = std::string(Q9_SOURCE_DIR) + "tests/e2e/examples/" + name;
    const std::string answers = std::string(Q9_SOURCE_DIR) + "kit/src/" + name + ".answers";
    Scratch s;
    Build b = build_macro(s.dir, name, read_text(src));
    ASSERT_TRUE(b.ok) << b.messages;
    std::vector<std::string> argv = {kit("q9run")};
    if (std::filesystem::exists(answers)) argv.insert(argv.end(), {"-a", answers});
    const bool drawn = std::filesystem::exists(expect + ".svg");
    if (drawn) argv.insert(argv.end(), {"--svg", name + ".svg"});
    argv.push_back(b.package);
    Ran r = run_program(argv, s.dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, read_text(expect + ".out"));
    EXPECT_EQ(mask_addresses(r.err), mask_addresses(read_text(expect + ".trace")));
    if (drawn) {
        EXPECT_EQ(read_text(s.dir + name + ".svg"), read_text(expect + ".svg"));
    }
}

// The instruction lines of a listing: the addressed lines from the first
// instruction of the code (a function's entry at 00000100) on, without the
// comments each tool adds after ';' and without string lines.
std::vector<std::string> instruction_lines(const std::string& listing)
{
    auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    std::vector<std::string> lines;
    bool in_code = false;
    size_t at = 0;
    while (at < listing.size()) {
        size_t end = listing.find('\n', at);
        if (end == std::string::npos) end = listing.size();
        std::string line = listing.substr(at, end - at);
        at = end + 1;
        bool addressed = line.size() >= 9 && line[8] == ':';
        for (size_t k = 0; addressed && k < 8; ++k) addressed = hex(line[k]);
        std::string body = line.substr(0, line.find(';'));
        if (!addressed || body.find('"') != std::string::npos) continue;
        // Symbol lines (a type or a structure number first) sit between functions.
        std::string word = body.size() > 10 ? body.substr(10, body.find_first_of(" \t", 10) - 10) : "";
        static const std::set<std::string> kMnemonics = {
            "load", "mov", "inc", "dec", "str", "ind", "neg", "not", "inv", "cstc", "csti", "cstd", "add",
            "sub", "mul", "div", "mod", "shl", "shr", "clt", "cgt", "cle", "cge", "ceq", "cne", "and", "or",
            "xor", "land", "lor", "cond", "jz", "jnz", "jmp", "call", "push", "pop", "ret", "nop", "line"};
        if (!word.empty() && !kMnemonics.count(word)) continue;
        in_code = in_code || line.rfind("00000100:", 0) == 0;
        if (!in_code) continue;
        while (!body.empty() && (body.back() == ' ' || body.back() == '\t')) body.pop_back();
        // q9cc lists before the fix-ups: a macro function by its number and a
        // global at offset 0; the object file holds their addresses.
        for (const char* fixed : {"call  co.", "load  co.", "load  gl."}) {
            size_t f = body.find(fixed);
            if (f != std::string::npos) body.resize(f + std::strlen(fixed));
        }
        lines.push_back(body);
    }
    return lines;
}

// q9cc -d and q9dis list the same instructions for the same object file.
TEST_P(Example, CompilerListingMatchesDisassembly)
{
    const std::string name = GetParam();
    const std::string src = name == "default" ? std::string(Q9_SOURCE_DIR) + "kit/default.c"
                                              : std::string(Q9_SOURCE_DIR) + "kit/src/" + name + ".c";
    Scratch s;
    Build b = build_macro(s.dir, name, read_text(src));
    ASSERT_TRUE(b.ok) << b.messages;
    Ran listed = run_program({kit("q9cc"), "-d", "-o", "again.o$", name + ".i$"}, s.dir);
    ASSERT_EQ(listed.status, 0) << listed.out;
    ASSERT_TRUE(read_text(s.dir + "again.o$") == read_text(b.object));
    Ran dis = run_program({kit("q9dis"), b.object}, s.dir);
    ASSERT_EQ(dis.status, 0) << dis.err;
    std::vector<std::string> from_compiler = instruction_lines(listed.out);
    std::vector<std::string> from_dis = instruction_lines(dis.out);
    EXPECT_FALSE(from_compiler.empty());
    EXPECT_EQ(from_compiler.size(), from_dis.size());
    for (size_t i = 0; i < std::min(from_compiler.size(), from_dis.size()); ++i)
        if (from_compiler[i] != from_dis[i]) {
            ADD_FAILURE() << "first difference:\nq9cc -d: " << from_compiler[i] << "\nq9dis:   " << from_dis[i];
            break;
        }
}

INSTANTIATE_TEST_SUITE_P(Kit, Example,
                         ::testing::Values("hello", "shapes", "sort", "dialog", "draw", "bolts", "default"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
