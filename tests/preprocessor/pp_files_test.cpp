// Files on disk: include search in real folders, several input files, the
// output file, and the limits on nesting and names.
#include <gtest/gtest.h>

#include "pp_helpers.h"

namespace {

using pptest::read_file;
using pptest::run;
using pptest::write_file;

// Runs the preprocessor on small files in a scratch folder and compares output, messages and exit
// status exactly. Each test first creates an InFolder, which makes the scratch folder the current
// one, then writes its files with relative names and calls run with command-line arguments. With
// -s the output has no #line lines, which keeps the expected text short where positions do not
// matter.
TEST(PreprocessorFiles, QuotedIncludeLooksNextToTheSourceFirst)
{
    // Must come before the first write_file: relative names go to the current folder, which this
    // object switches and its destructor restores.
    pptest::InFolder f;
    write_file("src/main.c", "a\n#include \"a.h\"\nb\n#include <a.h>\nc\n");
    write_file("src/a.h", "src __FILE__\n");
    write_file("inc1/a.h", "inc1 __FILE__\n");
    write_file("inc2/a.h", "inc2\n");
    write_file("a.h", "cwd\n");
    q9pp::RunResult r = run({"-Iinc1", "-Iinc2", "src/main.c"});
    EXPECT_EQ(r.output,
              "#line 1 \"src/main.c\"\na\n"
              "#line 1 \"src/a.h\"\nsrc \"src/a.h\"\n"
              "#line 2 \"src/main.c\"\n\nb\n"
              "#line 1 \"a.h\"\ninc1 \"a.h\"\n"
              "#line 4 \"src/main.c\"\n\nc\n");
    EXPECT_EQ(r.messages(), "");
    EXPECT_EQ(r.status, 0);
}

TEST(PreprocessorFiles, SearchOrder)
{
    pptest::InFolder f;
    write_file("src/main.c", "#include <b.h>\n#include \"c.h\"\n#include \"d.h\"\n");
    write_file("inc2/b.h", "inc2b\n");
    write_file("inc1/c.h", "inc1c\n");
    write_file("d.h", "cwd\n");
    write_file("inc1/d/.keep", "");  // a folder of the same name is no file
    // write_file creates missing parents, so inc1/d.h becomes a folder. The search has to pass
    // over it and ends at d.h in the current folder, after src, inc1 and inc2.
    write_file("inc1/d.h/x", "");
    q9pp::RunResult r = run({"-Iinc1/", "-Iinc2", "-s", "src/main.c"});
    EXPECT_EQ(r.output, "inc2b\n\ninc1c\n\ncwd\n\n");
    EXPECT_EQ(r.status, 0);
}

TEST(PreprocessorFiles, MacroSuppliesTheName)
{
    pptest::InFolder f;
    write_file("m.c", "#define H \"a.h\"\n#define S <sys.h>\n#include H\n#include S\n");
    write_file("a.h", "a\n");
    write_file("inc/sys.h", "sys\n");
    q9pp::RunResult r = run({"-s", "-Iinc", "m.c"});
    // Each #define leaves an empty line, and so does each #include after the text of its file.
    EXPECT_EQ(r.output, "\n\na\n\nsys\n\n");
    EXPECT_EQ(r.messages(), "");
}

TEST(PreprocessorFiles, IncludeErrors)
{
    pptest::InFolder f;
    write_file("m.c", "#include \"nope.h\"\n#include <" + std::string(100, 'n') + ".h>\n");
    // With ".h" these names have 100 and 99 characters. Both files exist, so a failure to open the
    // longer one comes from the limit alone.
    write_file(std::string(98, 'n') + ".h", "too long\n");
    write_file(std::string(97, 'n') + ".h", "fits\n");
    q9pp::RunResult r = run({"m.c"});
    EXPECT_EQ(r.messages(),
              "m.c 1: can't open: 'nope.h'\nm.c 2: can't open: '" + std::string(100, 'n') + ".h'\n");
    EXPECT_EQ(r.status, 1);
    // A candidate path of 99 characters is tried, one of 100 is not.
    write_file("m.c", "#include \"" + std::string(97, 'n') + ".h\"\n#include \"" + std::string(98, 'n') + ".h\"\n");
    r = run({"-s", "m.c"});
    // The failed include still leaves its empty line, and the run goes on.
    EXPECT_EQ(r.output, "fits\n\n\n");
    EXPECT_EQ(r.messages(), "m.c 2: can't open: '" + std::string(98, 'n') + ".h'\n");
}

TEST(PreprocessorFiles, IncludeNestingLimit)
{
    pptest::InFolder f;
    write_file("self.h", "x\n#include \"self.h\"\n");
    q9pp::RunResult r = run({"-s", "self.h"});
    std::string expected;
    // The file itself is level 1 and seven nested copies follow, which makes eight x lines. The
    // eighth copy's include is refused, once, and each level then adds the empty line of its
    // directive.
    for (int i = 0; i < 8; ++i) expected += "x\n";
    for (int i = 0; i < 8; ++i) expected += "\n";
    EXPECT_EQ(r.output, expected);
    EXPECT_EQ(r.messages(), "self.h 2: #include too nested\n");
    EXPECT_EQ(r.status, 1);
}

TEST(PreprocessorFiles, IncludedFileWithoutFinalNewline)
{
    pptest::InFolder f;
    write_file("m.c", "a\n#include \"t.h\"\nb\n");
    write_file("t.h", "x;\nlast");
    // A newline is added after "last"; otherwise the #line would be glued to it and no longer be a
    // directive.
    EXPECT_EQ(run({"m.c"}).output,
              "#line 1 \"m.c\"\na\n#line 1 \"t.h\"\nx;\nlast\n#line 2 \"m.c\"\n\nb\n");
    write_file("t.h", "x;");
    EXPECT_EQ(run({"m.c"}).output, "#line 1 \"m.c\"\na\n#line 1 \"t.h\"\nx;\n#line 2 \"m.c\"\n\nb\n");
}

TEST(PreprocessorFiles, IndentedIncludeKeepsLineLinesAtLineStart)
{
    pptest::InFolder f;
    write_file("m.c", "  #include \"t.h\"\nb\n");
    write_file("t.h", "x\n");
    // The two blanks before the directive are already written, so a newline closes them off before
    // the #line.
    EXPECT_EQ(run({"m.c"}).output, "#line 1 \"m.c\"\n  \n#line 1 \"t.h\"\nx\n#line 1 \"m.c\"\n\nb\n");
}

TEST(PreprocessorFiles, SeveralFilesIntoOneOutput)
{
    pptest::InFolder f;
    write_file("a.c", "#define X 1\nX\n");
    write_file("b.c", "X\n#if 1\n");
    q9pp::RunResult r = run({"-o", "out.i$", "a.c", "b.c"});
    EXPECT_EQ(r.output, "");
    // Macros live on from one input to the next: b.c does not define X but gets 1 from a.c.
    EXPECT_EQ(read_file("out.i$"), "#line 1 \"a.c\"\n\n1\n#line 1 \"b.c\"\n1\n\n");
    EXPECT_EQ(r.messages(), "b.c 2: missing #endif\n");
    EXPECT_EQ(r.status, 1);
    // -ofile is the same as -o file; a later -o wins.
    r = run({"-ofirst.i$", "-osecond.i$", "a.c"});
    EXPECT_EQ(read_file("second.i$"), "#line 1 \"a.c\"\n\n1\n");
    // The earlier name is dropped without even creating its file.
    EXPECT_FALSE(std::filesystem::exists("first.i$"));
}

TEST(PreprocessorFiles, MissingInputFiles)
{
    pptest::InFolder f;
    write_file("a.c", "1\n2\n");
    q9pp::RunResult r = run({"nope.c", "a.c", "gone.c", "-x.c"});
    EXPECT_EQ(r.messages(), "can't open: 'nope.c'\na.c 3: can't open: 'gone.c'\na.c 3: can't open: '-x.c'\n");
    EXPECT_EQ(r.output, "#line 1 \"a.c\"\n1\n2\n");
    EXPECT_EQ(r.status, 1);
}

TEST(PreprocessorFiles, OutputFailures)
{
    pptest::InFolder f;
    write_file("a.c", "x\n");
    q9pp::RunResult r = run({"-o", "no/such/folder/out.i$", "a.c"});
    EXPECT_EQ(r.messages(), "can't open: 'no/such/folder/out.i$'\n");
    EXPECT_EQ(r.status, 1);
    // On Linux this device opens normally but fails each write for lack of space, which tests the
    // write error apart from the open error. Elsewhere the part is skipped.
    if (std::filesystem::exists("/dev/full")) {
        r = run({"-o/dev/full", "a.c"});
        EXPECT_EQ(r.messages(), "a.c 2: can't write\n");
        EXPECT_EQ(r.status, 1);
    }
}

TEST(PreprocessorFiles, LongFileNameIsCutInLineLines)
{
    pptest::InFolder f;
    std::string name = std::string(90, 'f') + ".c";
    write_file(name, "x\n");
    // The name has 92 characters. The file is opened by its full name, and only the #line shows
    // the first 79.
    EXPECT_EQ(run({name}).output, "#line 1 \"" + name.substr(0, 79) + "\"\nx\n");
}

TEST(PreprocessorFiles, CommentOpenAtEndOfIncludedFile)
{
    pptest::InFolder f;
    write_file("m.c", "#include \"t.h\"\nstill comment */ y\n");
    write_file("t.h", "a /* open\n");
    q9pp::RunResult r = run({"-s", "m.c"});
    // The comment runs on past the end of t.h into m.c and becomes one blank. With the blank after
    // a and the one before y that makes three.
    EXPECT_EQ(r.output, "a   y\n");
    EXPECT_EQ(r.status, 0);
}

}  // namespace
