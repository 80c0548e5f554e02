// The whole pipeline on small programs: q9cpp -> q9cc -> q9bind -> q9run,
// each with its expected output and exit status; where a program means the
// same in C it is also built with gcc and the outputs are compared.
#include <gtest/gtest.h>

#include "pipeline.h"

using namespace q9e2e;

namespace {

struct Program {
    const char* name;
    int status;
    bool same_in_c;
    const char* error;  // expected on standard error (a run-time error), or nullptr
};

const Program kPrograms[] = {
    {"arith_int", 3, true, nullptr},      // every integer operator, wrap-around
    {"arith_char", 0, true, nullptr},     // char arithmetic and narrowing
    {"doubles", 0, true, nullptr},        // double arithmetic, math functions
    {"compound", 0, true, nullptr},       // compound assignments
    {"conversions", 0, true, nullptr},    // implicit and explicit conversions
    {"pointers", 0, true, nullptr},       // pointer arithmetic and differences
    {"arrays2d", 0, true, nullptr},       // arrays of arrays
    {"structs", 0, true, nullptr},        // structures by value in and out
    {"funcptr", 0, true, nullptr},        // function pointers, local and global
    {"recursion", 0, true, nullptr},      // recursion, mutual recursion
    {"switch", 0, true, nullptr},         // switch with default, fall through, nesting
    {"loops", 0, true, nullptr},          // do, while, for, break, continue, goto
    {"strings", 0, true, nullptr},        // string functions, sprintf, sscanf
    {"heap", 0, true, nullptr},           // malloc, calloc, realloc, a linked list
    {"sorting", 0, true, nullptr},        // qsort and bsearch with macro comparators
    {"sorting_nested", 0, true, nullptr}, // comparators that sort and search themselves
    {"function_records", 0, true, nullptr},  // what one function builds, the next builds again
    {"globals", 7, true, nullptr},        // zeroed globals, exit status
    {"files", 0, true, nullptr},          // fopen, fprintf, fgets, fscanf
    {"differences", 0, false, nullptr},   // &&, ||, ?: evaluate both; i++ is ++i; no padding
    {"struct_deref_arg", 0, true, nullptr},    // a structure argument written `*p`
    {"struct_deref_forms", 0, true, nullptr},  // structures through `*`: arguments, assignments, returns
    {"divzero", 70, false, "q9run: run-time error at 00000116 (line 10): division by zero\n"},
    {"nullptr", 70, false, "(line 8): bad address 00000000 (4 bytes)\n"},
    {"sort_fault", 70, false, "(line 12): bad address 00000000 (4 bytes)\n"},  // in the fifth comparison
};

// A program is shown by its name, not by the bytes of its record.
void PrintTo(const Program& p, std::ostream* os)
{
    *os << p.name;
}

TEST(Pipeline, CompilerWritesLineMarkers)
{
    Scratch s;
    Build b = build_macro(s.dir, "lines", "int main()\n{\n    return 0;\n}\n");
    ASSERT_TRUE(b.ok) << b.messages;
    Ran r = run_program({kit("q9dis"), b.object}, s.dir);
    // `return 0;` stands on line 3; run-time errors name the line of its marker.
    EXPECT_NE(r.out.find("; line 3"), std::string::npos) << r.out;
}

class Pipeline : public ::testing::TestWithParam<Program> {};

TEST_P(Pipeline, RunsAsExpected)
{
    const Program& p = GetParam();
    const std::string src_dir = std::string(Q9_SOURCE_DIR) + "tests/e2e/programs/";
    const std::string source = read_text(src_dir + p.name + ".c");
    const std::string expected = read_text(src_dir + p.name + ".out");
    ASSERT_FALSE(source.empty()) << p.name;
    Scratch s;
    Build b = build_macro(s.dir, p.name, source);
    ASSERT_TRUE(b.ok) << b.messages;
    Ran r = run_program({kit("q9run"), "-q", b.package}, s.dir);
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.status, p.status);
    if (p.error)
        EXPECT_NE(r.err.find(p.error), std::string::npos) << r.err;
    else
        EXPECT_EQ(r.err, "");

    // With the trace on, every instruction runs on its own, without the
    // fused sequences: the results must not differ.
    Ran traced = run_program({kit("q9run"), "-q", "-t", b.package}, s.dir);
    EXPECT_EQ(traced.out, r.out) << "fused and unfused runs disagree";
    EXPECT_EQ(traced.status, r.status);
    if (p.error) {
        EXPECT_NE(traced.err.find(p.error), std::string::npos);
    }

    if (!p.same_in_c) return;
    Ran gcc = run_program({Q9_C_COMPILER, "-w", "-fwrapv", "-I" + std::string(Q9_SOURCE_DIR) + "tests/e2e/gcc",
                           "-x", "c", std::string(p.name) + ".c", "-o", "native", "-lm"},
                          s.dir);
    ASSERT_EQ(gcc.status, 0) << "the C compiler could not build the C version: " << gcc.err;
    Ran native = run_program({s.dir + "native"}, s.dir);
    EXPECT_EQ(native.out, r.out) << "q9run and gcc disagree";
    EXPECT_EQ(native.status, r.status);
}

INSTANTIATE_TEST_SUITE_P(Programs, Pipeline, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Pipeline, ListingOfABuiltPackage)
{
    Scratch s;
    Build b = build_macro(s.dir, "x", read_text(std::string(Q9_SOURCE_DIR) + "tests/e2e/programs/funcptr.c"));
    ASSERT_TRUE(b.ok) << b.messages;
    Ran r = run_program({kit("q9dis"), "x.q9p", "x.asm"}, s.dir);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string listing = read_text(s.dir + "x.asm");
    for (const char* part : {"; package \"q9 macro sumnail 1.00\"", "\napply:\n", "; variables", "chosen\n",
                             "\t; printf\n", "\t; add\n", "call  lo."})
        EXPECT_NE(listing.find(part), std::string::npos) << part;
}

TEST(Pipeline, CommandLineOptions)
{
    Scratch s;
    Build b = build_macro(s.dir, "loop",
                          "#include <q9macro.h>\nint main()\n{\n    int i;\n    i = 0;\n    while (1)\n"
                          "        i = i + 1;\n    return 0;\n}\n");
    ASSERT_TRUE(b.ok) << b.messages;
    Ran r = run_program({kit("q9run"), "-s", "1000", "loop.q9p"}, s.dir);
    EXPECT_EQ(r.status, 70);
    const char* limit_text = "(line 7): step limit of 1000 instructions reached";
    EXPECT_NE(r.err.find(limit_text), std::string::npos) << r.err;
    // The Japanese text, asked for in CP932 whatever the locale.
    r = run_program({kit("q9run"), "-j", "-s1000", "loop.q9p"}, s.dir, "", {"Q9_CHARSET=cp932"});
    EXPECT_EQ(r.status, 70);
    EXPECT_EQ(r.err.rfind("q9run: \x8E\xC0\x8D\x73\x8E\x9E\x83\x47\x83\x89\x81\x5B", 0), 0u) << r.err;
    // And in UTF-8 when asked for that.
    r = run_program({kit("q9run"), "-j", "-s1000", "loop.q9p"}, s.dir, "", {"Q9_CHARSET=utf-8"});
    EXPECT_EQ(r.status, 70);
    EXPECT_EQ(r.err.rfind("q9run: 実行時エラー", 0), 0u) << r.err;
    r = run_program({kit("q9run"), "-t", "-s", "5", "loop.o$"}, s.dir);
    EXPECT_NE(r.err.find("00000100: load         sp \t\t00000004\t\n"), std::string::npos) << r.err;
    r = run_program({kit("q9run"), "-S", "12", "loop.q9p"}, s.dir);
    EXPECT_EQ(r.status, 64);
    r = run_program({kit("q9run"), "-x", "loop.q9p"}, s.dir);
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("bad option '-x'"), std::string::npos);

    b = build_macro(s.dir, "ask",
                    "#include <q9macro.h>\nint main()\n{\n    Q9POINT p;\n    if (q9GetPoint(\"where\", &p))\n"
                    "        printf(\"%g %g\\n\", p.x, p.y);\n    return q9MessageBox(\"done\", \"ask\", 0);\n}\n");
    ASSERT_TRUE(b.ok) << b.messages;
    write_text(s.dir + "answers", "q9GetPoint 1 2.5 -4\nq9MessageBox 6\n");
    r = run_program({kit("q9run"), "-a", "answers", "-l", "trace.txt", "ask.q9p"}, s.dir);
    EXPECT_EQ(r.out, "2.5 -4\n");
    EXPECT_EQ(r.status, 6);
    EXPECT_EQ(r.err, "");
    std::string trace = read_text(s.dir + "trace.txt");
    EXPECT_NE(trace.find("host: q9GetPoint(\"where\", -> (2.5, -4)) = 1\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("host: q9MessageBox(\"done\", \"ask\", 0) = 6\n"), std::string::npos) << trace;
    write_text(s.dir + "bad", "q9GetPoint one\n");
    r = run_program({kit("q9run"), "-a", "bad", "ask.q9p"}, s.dir);
    EXPECT_EQ(r.status, 65);
    EXPECT_EQ(r.err, "q9run: bad line 1: cannot read the value 'one'\n");
}

TEST(Pipeline, StandardStreams)
{
    Scratch s;
    Build b = build_macro(s.dir, "std",
                          "#include <q9macro.h>\nint main()\n{\n    char line[32];\n"
                          "    fprintf(stdout, \"out %d\\n\", 1);\n    fprintf(stderr, \"err %d\\n\", 2);\n"
                          "    if (fgets(line, 32, stdin) != NULL)\n        printf(\"read: %s\", line);\n"
                          "    printf(\"%d %d\\n\", EOF, RAND_MAX);\n    return 0;\n}\n");
    ASSERT_TRUE(b.ok) << b.messages;
    Ran r = run_program({kit("q9run"), "std.q9p"}, s.dir, "typed line\n");
    EXPECT_EQ(r.out, "out 1\nread: typed line\n-1 32767\n");
    EXPECT_EQ(r.err, "err 2\n");
    EXPECT_EQ(r.status, 0);
}

TEST(Pipeline, BadFilesExit65)
{
    Scratch s;
    write_text(s.dir + "junk.q9p", "q9 macro sumnail 1.00 but then nothing useful");
    Ran r = run_program({kit("q9run"), "junk.q9p"}, s.dir);
    EXPECT_EQ(r.status, 65);
    EXPECT_EQ(r.err, "q9run: junk.q9p: not a macro object file or package (unknown signature)\n");
    r = run_program({kit("q9dis"), "missing.q9p", "out.asm"}, s.dir);
    EXPECT_EQ(r.status, 65);
    EXPECT_EQ(r.err, "q9dis: missing.q9p: cannot open the file\n");
    r = run_program({kit("q9run")}, s.dir);
    EXPECT_EQ(r.status, 64);
}

}  // namespace
