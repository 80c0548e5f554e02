// --help and --version of every console tool, beside the usage texts that a
// wrong command line still gets.
#include <gtest/gtest.h>

#include "pipeline.h"

namespace {

using q9e2e::kit;
using q9e2e::run_program;
using q9e2e::Scratch;

TEST(HelpAndVersion, EveryToolAnswersOnStandardOutput)
{
    struct Case {
        std::vector<std::string> args;
        std::string starts;     // the first bytes of standard output
        std::string contains;   // somewhere in standard output
    } cases[] = {
        {{"q9cpp", "--help"}, "usage: q9cpp", "-B "},
        {{"q9cc", "--help"}, "usage: q9cc", "-d "},
        {{"q9bind", "--help"}, "usage: q9bind bitmap object package", "default.bmp"},
        {{"q9run", "--help"}, "usage: q9run", "-a answers"},
        {{"q9dis", "--help"}, "usage: q9dis", "out.asm"},
        {{"q9cpp", "--version"}, "q9cpp: Q9 Macro Preprocessor Ver 1.02\n", "Q9 macro kit"},
        {{"q9cc", "--version"}, "q9cc: Q9 Macro Compiler Ver 3.29\n", "Q9 macro kit"},
        {{"q9bind", "--version"}, "q9bind: ", "Q9 macro kit"},
        {{"q9run", "--version"}, "q9run: ", "Q9 macro kit"},
        {{"q9dis", "--version"}, "q9dis: ", "Q9 macro kit"},
        // After other options, as long as no input name came first.
        {{"q9cpp", "-B", "-j", "--help"}, "usage: q9cpp", ""},
        {{"q9cc", "-d", "--version"}, "q9cc: ", ""},
        {{"q9run", "-q", "--help"}, "usage: q9run", ""},
        {{"q9dis", "-j", "--help"}, "usage: q9dis", ""},
    };
    Scratch s;
    for (const Case& c : cases) {
        std::vector<std::string> argv = c.args;
        argv[0] = kit(argv[0]);
        q9e2e::Ran r = run_program(argv, s.dir);
        std::string what = c.args[0] + " " + c.args.back();
        EXPECT_EQ(r.status, 0) << what;
        EXPECT_EQ(r.out.substr(0, c.starts.size()), c.starts) << what;
        EXPECT_NE(r.out.find(c.contains), std::string::npos) << what;
        EXPECT_EQ(r.err, "") << what;
    }
}

// A name after the options, or after "--", is a file name like any other.
TEST(HelpAndVersion, AfterTheOptionsItIsAFileName)
{
    Scratch s;
    q9e2e::Ran cc = run_program({kit("q9cc"), "--", "--help"}, s.dir);
    EXPECT_EQ(cc.status, 255);
    EXPECT_NE(cc.out.find("S2001"), std::string::npos) << cc.out;
    EXPECT_NE(cc.out.find("'--help'"), std::string::npos) << cc.out;

    q9e2e::Ran dis = run_program({kit("q9dis"), "x.o$", "--help"}, s.dir);
    EXPECT_EQ(dis.status, 65);
    EXPECT_NE(dis.err.find("x.o$"), std::string::npos) << dis.err;
}

// Wrong command lines keep their usage texts; q9cpp names the option first,
// and q9cc, which compiled nothing, fails.
TEST(HelpAndVersion, WrongCommandLinesKeepTheirUsage)
{
    Scratch s;
    q9e2e::Ran cc = run_program({kit("q9cc"), "--hlep"}, s.dir);
    EXPECT_EQ(cc.status, 1);
    EXPECT_NE(cc.err.find("unrecognized option '--'"), std::string::npos) << cc.err;
    EXPECT_EQ(cc.out.rfind("Q9 Macro Compiler Ver 3.29\n", 0), 0u) << cc.out;

    q9e2e::Ran cpp = run_program({kit("q9cpp"), "-q"}, s.dir);
    EXPECT_EQ(cpp.status, 1);
    EXPECT_EQ(cpp.err.rfind("q9cpp: unrecognized option '-q'\nQ9 Macro Preprocessor Ver 1.02\n", 0), 0u) << cpp.err;

    q9e2e::Ran bind = run_program({kit("q9bind")}, s.dir);
    EXPECT_EQ(bind.status, 255);
    EXPECT_NE(bind.out.find("usage: q9bind bitmap object package"), std::string::npos);

    q9e2e::Ran run = run_program({kit("q9run")}, s.dir);
    EXPECT_EQ(run.status, 64);
    EXPECT_EQ(run.err.rfind("usage: q9run", 0), 0u) << run.err;
}

}  // namespace
