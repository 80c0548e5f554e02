// Runaway inputs: the error limit and the output limit end them with one
// last message, whatever the source does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "pp_helpers.h"
#include "state.h"

namespace {

using pptest::run;

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// m1 is two m0, m2 two m1 ...: the last one stands for 2^depth tokens.
std::string exponential_chain(int depth)
{
    std::string s = "#define m0 x\n";
    for (int i = 1; i <= depth; ++i) {
        std::string prev = "m" + std::to_string(i - 1);
        s += "#define m" + std::to_string(i) + " " + prev + " " + prev + "\n";
    }
    return s + "m" + std::to_string(depth) + "\n";
}

// Each use of a3 writes 512 tokens of 4000 bytes (2 MB) with 73 expansions:
// many such lines pass the output limit without a long expansion.
std::string fat_lines(int uses)
{
    std::string s = "#define a0 " + std::string(4000, 'X') + "\n";
    for (int i = 1; i <= 3; ++i) {
        std::string prev = "a" + std::to_string(i - 1), body;
        for (int k = 0; k < 8; ++k) body += " " + prev;
        s += "#define a" + std::to_string(i) + body + "\n";
    }
    for (int i = 0; i < uses; ++i) s += "a3\n";
    return s;
}

size_t lines_of(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

std::string last_line(const std::string& text)
{
    size_t end = text.size() - (text.empty() || text.back() != '\n' ? 0 : 1);
    size_t start = text.rfind('\n', end ? end - 1 : 0);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

TEST(PreprocessorRunaway, InputsEndWithTheirMessage)
{
    struct Case {
        const char* name;
        std::string source;
        std::string last;   // the last message line
        size_t messages;    // message lines in all
    } cases[] = {
        {"fuzzer's reproducer", pptest::read_file(std::string(Q9_SOURCE_DIR) + "tests/preprocessor/fixtures/runaway_params.c"),
         " 3: too many errors", 101},
        {"an error on every line", repeat("#nonsense\n", 1000), " 100: too many errors", 101},
        {"100,000 nested #if lines", repeat("#if 1\n", 100000), " 108: too many errors", 101},
        {"40-deep exponential chain", exponential_chain(40),
         " 42: m40: expansion too large (over 1048576 macro expansions)", 1},
        {"64 MiB of output", fat_lines(40), " 37: output too large (over 64 MiB)", 1},
    };
    for (const Case& c : cases) {
        q9pp::RunResult r = run({"-s"}, c.source);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(last_line(r.messages()), c.last) << c.name;
        EXPECT_EQ(lines_of(r.messages()), c.messages) << c.name;
        EXPECT_LE(r.output.size(), q9pp::kMaxOutputBytes) << c.name;
    }
}

// Exactly 99 errors are all reported and the run goes to its end.
TEST(PreprocessorRunaway, NinetyNineErrorsAreNoRunaway)
{
    q9pp::RunResult r = run({"-s"}, repeat("#nonsense\n", 99) + "end\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lines_of(r.messages()), 99u);
    EXPECT_EQ(r.messages().find("too many"), std::string::npos);
    EXPECT_NE(r.output.find("end"), std::string::npos);
}

TEST(PreprocessorRunaway, WarningsDoNotCount)
{
    std::string source;
    for (int i = 0; i < 300; ++i) source += "#define X " + std::to_string(i) + "\n";
    q9pp::RunResult r = run({"-s"}, source + "X\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lines_of(r.messages()), 299u);
    EXPECT_EQ(r.output, std::string(300, '\n') + "299\n");
}

TEST(PreprocessorRunaway, JapaneseMessages)
{
    q9pp::RunResult r = run({"-s", "-j"}, repeat("#nonsense\n", 200));
    EXPECT_EQ(last_line(r.messages()), " 100: " + pptest::cp932("エラーが多すぎるため中止します"));
    r = run({"-s", "-j"}, exponential_chain(40));
    EXPECT_EQ(r.messages(), " 42: " + pptest::cp932("マクロ m40 の展開が大きすぎるため中止します") + "\n");
}

// An output file that ran away is removed, not left half written.
TEST(PreprocessorRunaway, RunawayOutputFileIsRemoved)
{
    std::string dir = q9test::scratch_folder();
    std::string out = dir + "/runaway.i$";
    q9pp::RunResult r = run({"-s", "-o" + out}, fat_lines(40));
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(std::filesystem::exists(out));
    // An ordinary error keeps the file, as it always did.
    r = run({"-s", "-o" + out}, "#nonsense\nint x;\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(pptest::read_file(out), "\nint x;\n");
}

}  // namespace

namespace {

// The expansion limit counts per use in the source: a 19-deep chain (2^20
// expansions less one) passes, and so do many uses of it one after another.
TEST(PreprocessorRunaway, ExpansionLimitIsPerUse)
{
    q9pp::RunResult r = run({"-s"}, exponential_chain(19));
    EXPECT_EQ(r.status, 0) << r.messages();
    EXPECT_EQ(r.output.size(), 20 + (size_t(1) << 19) * 2);
    r = run({"-s"}, exponential_chain(20));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.messages(), " 22: m20: expansion too large (over 1048576 macro expansions)\n");
    r = run({"-s"}, exponential_chain(16) + repeat("m16\n", 40));
    EXPECT_EQ(r.status, 0) << r.messages();
}

}  // namespace
