// The command line: options, the usage banner and the run status.
#include <gtest/gtest.h>

#include <cstdio>

#include "pp_helpers.h"

namespace {

using pptest::run;

// Builds the two-line usage text that CommandLineErrorsPrintTheBanner expects after the line
// naming the rejected option. The last year is the one this test was compiled in, so the expected
// text changes with the build.
std::string banner()
{
    char month[8] = {};
    int day = 0, year = 0;
    // __DATE__ reads like "Jan  5 2024"; %d skips the extra blank before a one-digit day, and %3s
    // leaves room in month for the terminating null.
    std::sscanf(__DATE__, "%3s %d %d", month, &day, &year);
    return "Q9 Macro Preprocessor Ver 1.02\nCopyright (C) 2000-" + std::to_string(year) + " Q9 Project\n";
}

TEST(PreprocessorOptions, CommandLineErrorsPrintTheBanner)
{
    // The argument q9cpp rejects is named before the banner.
    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{"-o"}, "q9cpp: option '-o' needs a path\n"},
        {{"-q"}, "q9cpp: unrecognized option '-q'\n"},
        {{"-"}, "q9cpp: unrecognized option '-'\n"},
        {{"-y3"}, "q9cpp: unrecognized option '-y3'\n"},
        {{"-B", "-yx", "file.c"}, "q9cpp: unrecognized option '-yx'\n"},
        {{"-Z"}, "q9cpp: unrecognized option '-Z'\n"},
        {{"-MF"}, "q9cpp: option '-MF' needs a path\n"},
        {{"--input-charset=latin1"}, "q9cpp: unrecognized option '--input-charset=latin1'\n"},
    };
    for (const auto& [args, named] : bad) {
        // The input holds a line of text, so an empty output shows that the run stopped before
        // preprocessing it.
        q9pp::RunResult r = run(args, "x\n");
        EXPECT_EQ(r.messages(), named + banner()) << args.back();
        EXPECT_EQ(r.output, "") << args.back();
        EXPECT_EQ(r.status, 1) << args.back();
    }
}

TEST(PreprocessorOptions, IncludeFolderLimit)
{
    // The limit counts options, not distinct folders: the same folder ten times is accepted, and
    // the eleventh stops the run with a message but no banner.
    std::vector<std::string> args(10, "-Idir");
    q9pp::RunResult r = run(args, "x\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "#line 1 \"\"\nx\n");
    args.push_back("-Idir");
    r = run(args, "x\n");
    EXPECT_EQ(r.messages(), "too many -i\n");
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.status, 1);
}

// One run: its arguments, the source text, and the exact output, joined messages and exit status
// expected.
struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string output;
    std::string messages;
    int status;
};

TEST(PreprocessorOptions, Table)
{
    // Options act from left to right: -w before the second -DX=2 silences the redefinition, after
    // it the warning stays and the status is 2. Names count up to 99 characters on definition, so
    // the 120-character -D defines the 99-character name, while the longer name in the text is
    // left alone. Literals are split after \x7f because a following hex digit would join the
    // escape.
    const std::vector<Case> cases = {
        {{"-DX=5", "-DY"}, "X Y\n", "#line 1 \"\"\n5 1\n", "", 0},
        {{"-DX=a b  "}, "[X]\n", "#line 1 \"\"\n[a b  ]\n", "", 0},
        {{"-DX=1", "-DX=2"}, "X\n", "#line 1 \"\"\n2\n", "Warning: macro 'X' redefined\n", 2},
        {{"-w", "-DX=1", "-DX=2"}, "X\n", "#line 1 \"\"\n2\n", "", 0},
        {{"-DX=1", "-DX=2", "-w"}, "X\n", "#line 1 \"\"\n2\n", "Warning: macro 'X' redefined\n", 2},
        {{"-dX=3"}, "X\n", "#line 1 \"\"\n3\n", "cpp: Warning: -d is obsolete; use -D\n", 0},
        {{"-idir"}, "x\n", "#line 1 \"\"\nx\n", "cpp: Warning: -i is obsolete; use -I\n", 0},
        {{"-DX=a\x7f" "b"}, "X\n", "#line 1 \"\"\nab\n", "", 0},
        {{"-D" + std::string(120, 'N') + "=7"}, std::string(99, 'N') + " " + std::string(120, 'N') + "\n",
         "#line 1 \"\"\n7 " + std::string(120, 'N') + "\n", "", 0},
        {{"-s"}, "#define A\na\n", "\na\n", "", 0},
        {{"-xd"}, "#define F(a,b) a+#b\n", "#line 1 \"\"\n\n", "[debug] F(2) = {\x7f" "0+\"\x7f" "1\"}\n", 0},
        {{"-x#"}, "#define A 1\n", "#line 1 \"\"\n\n", "[debug] A(-1) = {1}\n", 0},
        {{"-xD"}, "#define A 1\n", "#line 1 \"\"\n\n", "[debug] A(-1) = {1}\n", 0},
        {{"-xa"}, "#define A 1\n", "#line 1 \"\"\n\n", "", 0},
        {{"-j"}, "#endif\n", "#line 1 \"\"\n\n", " 1: " + pptest::cp932("#if がありません") + "\n", 1},
        {{"-jx"}, "#endif\n", "#line 1 \"\"\n\n", " 1: " + pptest::cp932("#if がありません") + "\n", 1},
        {{"-j0"}, "#endif\n", "#line 1 \"\"\n\n", " 1: missing #if\n", 1},
        {{"-Bignored"}, "a // b\n", "#line 1 \"\"\na \n", "", 0},
    };
    // The label is the first argument, so each row needs at least one.
    for (const Case& c : cases) {
        q9pp::RunResult r = run(c.args, c.input);
        EXPECT_EQ(r.output, c.output) << c.args[0];
        EXPECT_EQ(r.messages(), c.messages) << c.args[0];
        EXPECT_EQ(r.status, c.status) << c.args[0];
    }
}

// Runs are independent: a macro of one run is unknown to the next.
TEST(PreprocessorOptions, RunsStartFresh)
{
    // This run ends with its #if still open; were that state kept, the #endif of the next run
    // would match it and give no message.
    EXPECT_EQ(run({"-DX=1"}, "#if 1\nX\n").output, "#line 1 \"\"\n\n1\n");
    q9pp::RunResult r = run({}, "X\n#endif\n");
    EXPECT_EQ(r.output, "#line 1 \"\"\nX\n\n");
    EXPECT_EQ(r.messages(), " 2: missing #if\n");
}

}  // namespace
