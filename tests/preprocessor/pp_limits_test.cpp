// The fixed limits of the preprocessor and their messages.
#include <gtest/gtest.h>

#include "pp_helpers.h"

namespace {

using pptest::run;

// A chain of object-like macros A0 -> A1 -> ... -> A<n-1> -> end, used on
// the line after the definitions.
std::string chain(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "#define A" + std::to_string(i) + " " + (i + 1 < n ? "A" + std::to_string(i + 1) : "end") + "\n";
    return s + "A0\n";
}

std::string params(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? ",p" : "p") + std::to_string(i);
    return s;
}

TEST(PreprocessorLimits, ExpansionNesting)
{
    q9pp::RunResult r = run({"-s"}, chain(100));
    EXPECT_EQ(r.status, 0) << r.messages();
    EXPECT_EQ(r.output, std::string(100, '\n') + "end\n");
    r = run({}, chain(101));
    EXPECT_EQ(r.messages(), " 102: macro too nested\n");
    EXPECT_EQ(r.status, 1);
}

TEST(PreprocessorLimits, ParameterCount)
{
    q9pp::RunResult r = run({"-s"}, "#define F(" + params(79) + ") p78 p0\nF(" + std::string(78, ',') + "z)\n");
    EXPECT_EQ(r.status, 0) << r.messages();
    EXPECT_EQ(r.output, "\nz \n");
    r = run({"-s"}, "#define F(" + params(80) + ") p79\nF\n");
    EXPECT_EQ(r.messages(), " 1: #define: bad macro parameter\n");
    EXPECT_EQ(r.output, "\nF\n");
    EXPECT_EQ(r.status, 1);
}

TEST(PreprocessorLimits, ArgumentCount)
{
    q9pp::RunResult r = run({"-s"}, "#define F(a) [a]\nF(" + std::string(199, ',') + ")\n");
    EXPECT_EQ(r.messages(), " 2: F: conflicting # of parameters\n");
    EXPECT_EQ(r.output, "\n[]\n");
    // The 201st argument abandons the call; the rest of the line is text.
    r = run({"-s"}, "#define F(a) [a]\nF(" + std::string(200, ',') + "x)\n");
    EXPECT_EQ(r.messages(), " 2: F: missing ')'\n");
    EXPECT_EQ(r.output, "\nx)\n");
    EXPECT_EQ(r.status, 1);
}

TEST(PreprocessorLimits, WorkBuffer)
{
    // A token longer than the work buffer.
    q9pp::RunResult r = run({"-s"}, "\"" + std::string(10000, 'x') + "\"\n");
    EXPECT_EQ(r.messages(), " 1: too big macro\n");
    EXPECT_EQ(r.status, 1);
    // An expansion that does not fit beside its argument.
    std::string arg(3000, 'a');
    r = run({"-s"}, "#define F(x) x x x x\nF(" + arg + ")\n");
    EXPECT_EQ(r.messages(), " 2: too big macro\n");
    EXPECT_EQ(r.status, 1);
    // The same with room to spare.
    r = run({"-s"}, "#define F(x) x x\nF(" + arg + ")\n");
    EXPECT_EQ(r.output, "\n" + arg + " " + arg + "\n");
    EXPECT_EQ(r.status, 0);
}

// Hostile nesting ends with a message, never with a crash.
TEST(PreprocessorLimits, DeepNestingIsRefused)
{
    q9pp::RunResult r = run({"-s"}, "#define F(x) x\n" + std::string(3000, 'F') + "\n");
    EXPECT_EQ(r.status, 0);
    std::string calls;
    for (int i = 0; i < 3000; ++i) calls += "F(";
    r = run({"-s"}, "#define F(x) x\n" + calls + "\n");
    EXPECT_EQ(r.messages(), " 2: macro too nested\n");
    EXPECT_EQ(r.status, 1);
    std::string evals;
    for (int i = 0; i < 3000; ++i) evals += "__eval__ ";
    r = run({"-s"}, evals + "\n");
    EXPECT_EQ(r.messages(), " 1: macro too nested\n");
    EXPECT_EQ(r.status, 1);
}

}  // namespace

namespace {

// `#line` takes its number modulo 2^32, so a line can stand far below zero;
// text pushed back over newlines there must not count below the smallest
// int (the sanitizer build checks the arithmetic).
TEST(PreprocessorLimits, LineNumbersFarBelowZero)
{
    q9pp::RunResult r =
        pptest::run({}, "#define F(a)a a)a\n#line 14203126558444486657\nF(F(\"\x9b\n\n)");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("#line -2147483647 \"\""), std::string::npos) << r.output;
    EXPECT_EQ(r.messages(), " -2147483644: unexpected EOF\n");
}

}  // namespace
