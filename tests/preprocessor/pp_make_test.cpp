// Make dependencies (-MD, -MF, -MT, -MQ, -MP), the kit's include folder
// beside the program, and UTF-8 sources (--input-charset=utf-8).
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>

#include "make_deps.h"
#include "pp_helpers.h"

namespace {

using pptest::cp932;
using pptest::read_file;
using pptest::run;
using pptest::write_file;

TEST(PreprocessorMake, NamesAreQuotedForMake)
{
    // The quoting C compilers write: make reads 2N+1 backslashes before a
    // blank as N backslashes and the blank; a colon or percent stays.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain.h", "plain.h"},
        {"a b.h", "a\\ b.h"},
        {"t\tab.h", "t\\\tab.h"},
        {"d$x.i$", "d$$x.i$$"},
        {"h#.h", "h\\#.h"},
        {"a\\ b.h", "a\\\\\\ b.h"},
        {"c\\d.h", "c\\d.h"},
        {"e:f%.h", "e:f%.h"},
    };
    for (const auto& [name, quoted] : cases) EXPECT_EQ(q9pp::make_quoted(name), quoted) << name;
}

TEST(PreprocessorMake, RuleWrapsBeforeColumn72)
{
    // "ab: t.c" and a name that ends at column 72 stay on one line; one
    // byte more goes on a continued line.
    const std::string fits(65, 'h');
    EXPECT_EQ(q9pp::dependency_rule({"ab"}, {"t.c", fits}, false), "ab: t.c " + fits + "\n");
    const std::string wraps(66, 'h');
    EXPECT_EQ(q9pp::dependency_rule({"ab"}, {"t.c", wraps}, false), "ab: t.c \\\n " + wraps + "\n");
    EXPECT_EQ(q9pp::dependency_rule({"x.i$$", "y"}, {"x.c", "a b.h", "c.h"}, true),
              "x.i$$ y: x.c a\\ b.h c.h\na\\ b.h:\nc.h:\n");
    EXPECT_EQ(q9pp::dependency_rule({"x"}, {}, true), "x:\n");
}

TEST(PreprocessorMake, DependencyFileIsNamedAfterTheOutput)
{
    using q9pp::dependency_file_name;
    EXPECT_EQ(dependency_file_name("x.i$", true, {"x.c"}), "x.d");
    EXPECT_EQ(dependency_file_name("out/m.i$", true, {"m.c"}), "out/m.d");
    EXPECT_EQ(dependency_file_name("out", true, {}), "out.d");
    EXPECT_EQ(dependency_file_name("v1.2/out", true, {}), "v1.2/out.d");
    EXPECT_EQ(dependency_file_name(".hidden", true, {}), ".hidden.d");
    EXPECT_EQ(dependency_file_name("", false, {"src/m.c", "n.c"}), "m.d");
    EXPECT_EQ(dependency_file_name("", false, {}), "-.d");
}

TEST(PreprocessorMake, DependenciesOfARun)
{
    pptest::InFolder f;
    write_file("src/m.c", "#include \"a.h\"\n#include <b.h>\n#include \"a.h\"\nm\n");
    write_file("src/a.h", "a\n");
    write_file("inc dir/b.h", "b\n");
    write_file("out/.keep", "");
    q9pp::RunResult plain = run({"-Iinc dir", "-o", "out/m.i$", "src/m.c"});
    const std::string plain_out = read_file("out/m.i$");
    ASSERT_EQ(plain.status, 0);
    EXPECT_FALSE(std::filesystem::exists("out/m.d"));

    q9pp::RunResult r = run({"-MD", "-MP", "-Iinc dir", "-o", "out/m.i$", "src/m.c"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.messages(), "");
    // The output is the same byte for byte; each file is named once, by the
    // path it was opened as.
    EXPECT_EQ(read_file("out/m.i$"), plain_out);
    EXPECT_EQ(read_file("out/m.d"), "out/m.i$$: src/m.c src/a.h inc\\ dir/b.h\nsrc/a.h:\ninc\\ dir/b.h:\n");

    r = run({"-MD", "-MFdeps.mk", "-MT", "t$1", "-MQ", "q $2", "-Iinc dir", "-o", "out/m.i$", "src/m.c"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file("deps.mk"), "t$1 q\\ $$2: src/m.c src/a.h inc\\ dir/b.h\n");

    // Without -o: the build's name for the output, in the current folder.
    r = run({"-MD", "-Iinc dir", "src/m.c"});
    EXPECT_EQ(read_file("m.d"), "m.i$$: src/m.c src/a.h inc\\ dir/b.h\n");
}

TEST(PreprocessorMake, ARunWithErrorsKeepsTheOldDependencies)
{
    pptest::InFolder f;
    write_file("m.c", "#include \"gone.h\"\n");
    write_file("m.d", "old\n");
    q9pp::RunResult r = run({"-MD", "-o", "m.i$", "m.c"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file("m.d"), "old\n");
    // Warnings alone still write it: the files read are known.
    write_file("m.c", "#define X 1\n#define X 2\n");
    r = run({"-MD", "-o", "m.i$", "m.c"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(read_file("m.d"), "m.i$$: m.c\n");
    // A dependency file that cannot be written ends the run with status 1.
    r = run({"-MD", "-MF", "no/such/folder/m.d", "-o", "m.i$", "m.c"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.diagnostics.back().id, q9pp::Msg::CantOpen);
    EXPECT_FALSE(r.diagnostics.back().located);
}

TEST(PreprocessorMake, BadOptionsStopBeforeAnyFileIsRead)
{
    const std::vector<std::vector<std::string>> bad = {
        {"-MF"}, {"-MT"}, {"-MQ"}, {"-M"}, {"-MM"}, {"-MDX"}, {"--input-charset=latin1"},
        {"--input-charset"}, {"-nostdincx"},
    };
    for (const auto& args : bad) {
        q9pp::RunResult r = run(args, "x\n");
        EXPECT_EQ(r.output, "") << args.back();
        EXPECT_EQ(r.status, 1) << args.back();
    }
}

// --- UTF-8 sources ---------------------------------------------------------

TEST(PreprocessorCharset, Utf8SourceIsWrittenInCp932)
{
    pptest::InFolder f;
    write_file("図形.c", "\xEF\xBB\xBF#include \"部品.h\"\nchar *s = \"日本語\";\n#line 7 \"図面.c\"\nchar c = '表';\n");
    write_file("部品.h", "char *t = \"部品\"; __FILE__\n");
    q9pp::RunResult r = run({"--input-charset=utf-8", "図形.c"});
    EXPECT_EQ(r.messages(), "");
    EXPECT_EQ(r.status, 0);
    // Literals, #line names and __FILE__ in CP932; the byte-order mark dropped.
    EXPECT_EQ(r.output, cp932("#line 1 \"図形.c\"\n"
                              "#line 1 \"部品.h\"\n"
                              "char *t = \"部品\"; \"部品.h\"\n"
                              "#line 1 \"図形.c\"\n"
                              "\n"
                              "char *s = \"日本語\";\n"
                              "#line 7 \"図面.c\"\n"
                              "char c = '表';\n"));
}

TEST(PreprocessorCharset, CharactersCp932LacksAreErrorsAtLineAndColumn)
{
    // é and the emoji have no CP932 code; 0xFF and a lone continuation byte
    // are no UTF-8; an overlong form of '/' is none either.
    const std::string input = "a\n  \"é\" 字 😀\n\xFF x \x80\n\xC0\xAF\n";
    q9pp::RunResult r = run({"--input-charset=utf-8"}, input);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.messages(),
              " 2: column 4: character not in CP932\n"
              " 2: column 9: character not in CP932\n"
              " 3: column 1: not UTF-8\n"
              " 3: column 5: not UTF-8\n"
              " 4: column 1: not UTF-8\n");
    EXPECT_EQ(r.output, "#line 1 \"\"\na\n  \"?\" " + cp932("字") + " ?\n? x ?\n?\n");
    r = run({"-j", "--input-charset=utf8"}, input);
    EXPECT_EQ(r.diagnostics.front().text, cp932("4 桁目の文字は CP932 にありません"));
}

TEST(PreprocessorCharset, ABrokenSequenceGetsOneMessage)
{
    struct Case {
        std::string input;
        std::string messages;
        std::string text;  // the output's line
    };
    const Case cases[] = {
        {"\xE3\x81", " 1: column 1: not UTF-8\n", "?"},                            // cut off at the end
        {"\xE3\x81x", " 1: column 1: not UTF-8\n", "?x"},                          // cut off by a character
        {"\xED\xA0\x80y", " 1: column 1: not UTF-8\n", "?y"},                     // a surrogate
        {"\xF4\x90\x80\x80", " 1: column 1: not UTF-8\n", "?"},                  // beyond U+10FFFF
        {"\x80\x80\x80\x80\x80", " 1: column 1: not UTF-8\n 1: column 2: not UTF-8\n", "??"},
        {"\xC3\xA9\xE3\x81\x82", " 1: column 1: character not in CP932\n", "?" + cp932("あ")},
    };
    for (const Case& c : cases) {
        q9pp::RunResult r = run({"--input-charset=utf-8"}, c.input + "\n");
        EXPECT_EQ(r.messages(), c.messages) << c.input;
        EXPECT_EQ(r.output, "#line 1 \"\"\n" + c.text + "\n") << c.input;
    }
}

TEST(PreprocessorCharset, Utf8SourceWithoutTheOptionGetsOneNote)
{
    pptest::InFolder f;
    write_file("a.c", "x\n\"日本\"\n#include \"b.h\"\n");
    write_file("b.h", "\"語\"\n");
    q9pp::RunResult r = run({"a.c"});
    // The output keeps the bytes; the note leaves the status alone.
    EXPECT_EQ(r.output, "#line 1 \"a.c\"\nx\n\"日本\"\n#line 1 \"b.h\"\n\"語\"\n#line 3 \"a.c\"\n\n");
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.diagnostics.size(), 1u);
    EXPECT_EQ(r.diagnostics[0].severity, q9pp::Severity::Note);
    EXPECT_EQ(r.messages(), "a.c 2: note: the file reads as UTF-8; --input-charset=utf-8 writes its text in CP932\n");

    // A CP932 source gets no note and keeps every byte, with or without the
    // option's default spelled out.
    const std::string sjis = cp932("char *s = \"表示\";\n");
    for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"--input-charset=cp932"}}) {
        r = run(args, sjis);
        EXPECT_EQ(r.output, "#line 1 \"\"\n" + sjis);
        EXPECT_EQ(r.messages(), "");
    }
    // Plain ASCII says nothing either.
    EXPECT_EQ(run({}, "int x;\n").messages(), "");
}

// --- the kit's include folder, through the program ------------------------

struct ProgramRun {
    int status;
    std::string out, err;
};

// Runs the kit's q9cpp in `dir` with `args`.
ProgramRun run_kit_q9cpp(const std::string& dir, const std::string& args)
{
    std::string cmd = "cd '" + dir + "' && XDG_RUNTIME_DIR='" + dir + "' " + std::string(Q9_KIT_DIR) + "q9cpp " +
                      args + " > out.txt 2> err.txt";
    int rc = std::system(cmd.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, read_file(dir + "/out.txt"), read_file(dir + "/err.txt")};
}

TEST(PreprocessorKitFolder, KitHeadersAreFoundAfterTheIncludeFolders)
{
    pptest::InFolder f;
    write_file("m.c", "#include <q9macro.h>\n");
    write_file("mine/q9macro.h", "mine\n");
    const std::string kit_header = std::string(Q9_KIT_DIR) + "include/q9macro.h";
    ASSERT_TRUE(std::filesystem::exists(kit_header));

    ProgramRun r = run_kit_q9cpp(f.dir(), "-MD -o m.i$ m.c");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string out = read_file("m.i$");
    EXPECT_EQ(out.rfind("#line 1 \"m.c\"\n#line 1 \"q9macro.h\"\n", 0), 0u);
    EXPECT_NE(out.find("extern int q9GetVersion();"), std::string::npos);
    EXPECT_EQ(read_file("m.d"), "m.i$$: m.c " + kit_header + "\n");

    r = run_kit_q9cpp(f.dir(), "-Imine m.c");
    EXPECT_EQ(r.out, "#line 1 \"m.c\"\n#line 1 \"q9macro.h\"\nmine\n#line 1 \"m.c\"\n\n");

    r = run_kit_q9cpp(f.dir(), "-nostdinc m.c");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "m.c 1: can't open: 'q9macro.h'\n");
}

}  // namespace
