// The bundled examples (kit/src) and the template for a new macro
// (kit/default.c) build through the whole pipeline and run on q9run with the
// expected output and host-service trace.
#include <gtest/gtest.h>

#include <filesystem>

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
    argv.push_back(b.package);
    Ran r = run_program(argv, s.dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, read_text(expect + ".out"));
    EXPECT_EQ(mask_addresses(r.err), mask_addresses(read_text(expect + ".trace")));
}

INSTANTIATE_TEST_SUITE_P(Kit, Example,
                         ::testing::Values("hello", "shapes", "sort", "dialog", "draw", "default"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
