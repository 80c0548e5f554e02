// The line numbers a user sees: a source with includes, multi-line macro
// calls, comments over several lines, skipped groups and continued
// directives is preprocessed, and a reader that follows the #line lines the
// way the compiler does must find every marked token at its own file and line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <sys/wait.h>

#include "pp_helpers.h"

namespace {

using pptest::write_file;

struct Place {
    std::string file;
    int line;
    bool operator==(const Place&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Place& p)
{
    return os << p.file << ":" << p.line;
}

// The marked tokens of one line: names beginning with MARK_ or MOVED_.
std::vector<std::string> marks_on(const std::string& line)
{
    std::vector<std::string> marks;
    for (const char* prefix : {"MARK_", "MOVED_"}) {
        for (size_t p = line.find(prefix); p != std::string::npos; p = line.find(prefix, p + 1)) {
            size_t e = line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789", p);
            marks.push_back(line.substr(p, e - p));
        }
    }
    return marks;
}

// Follows "#line N "file"" lines as the compiler's lexer does and records
// where each token that begins with MARK_ stands.
std::map<std::string, Place> marks_in_output(const std::string& text)
{
    std::map<std::string, Place> found;
    std::istringstream in(text);
    std::string line, file;
    int number = 1;
    while (std::getline(in, line)) {
        if (line.rfind("#line ", 0) == 0) {
            size_t q1 = line.find('"'), q2 = line.rfind('"');
            number = std::atoi(line.c_str() + 6);
            file = line.substr(q1 + 1, q2 - q1 - 1);
            continue;
        }
        for (const std::string& m : marks_on(line)) found[m] = {file, number};
        ++number;
    }
    return found;
}

// Where each MARK_ token stands in the sources themselves.
void marks_in_source(const std::string& file, const std::string& text, std::map<std::string, Place>& found)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        for (const std::string& m : marks_on(line)) found[m] = {file, number};
    }
}

const char* kHeader =
    "#ifndef HEADER_H\n"
    "#define HEADER_H\n"
    "/* a header\n"
    "   with a long comment */\n"
    "#define TWICE(x) \\\n"
    "    ((x) + \\\n"
    "     (x))\n"
    "int MARK_H1;\n"
    "#include \"inner.h\"\n"
    "int MARK_H2; /* one\n"
    "two */ int MOVED_H3;\n"
    "int MARK_H4;\n"
    "#endif\n";

const char* kInner = "#ifndef INNER\n#define INNER\nint MARK_I1;\n#endif\nint MARK_I2;";

const char* kMain =
    "#include \"lib/header.h\"\n"
    "#include <sys.h>\n"
    "int MARK_M1;\n"
    "int f(int a,\n"
    "      int b)\n"
    "{\n"
    "    return TWICE(a +\n"
    "                 b) +\n"
    "           TWICE(\n"
    "              1); }  int MOVED_M2;\n"
    "int MARK_M2;\n"
    "/* a comment\n"
    "   over\n"
    "   three lines */ int MOVED_M3;\n"
    "int MARK_M3;\n"
    "#if 0\n"
    "int skipped;\n"
    "#else\n"
    "int MARK_M4;\n"
    "#endif\n"
    "// a line comment\n"
    "#include \"lib/header.h\"\n"
    "int MARK_M5;\n"
    "void h(void) { MARK_M5 = __LINE__; }\n"
    "#define LONG_ONE 1 + \\\n"
    "  2\n"
    "int MARK_M6;\n"
    "void g(void) { int x; x = ; } /* MARK_LATE_ERROR */\n";

class Pipeline : public ::testing::Test {
protected:
    void SetUp() override
    {
        write_file("proj/main.c", kMain);
        write_file("proj/lib/header.h", kHeader);
        write_file("proj/lib/inner.h", kInner);
        write_file("kit/include/sys.h", "extern int sysfunc(int MARK_S1);\n");
    }
    pptest::InFolder folder_;
};

TEST_F(Pipeline, EveryTokenKeepsItsFileAndLine)
{
    q9pp::RunResult r = pptest::run({"-B", "-j", "-Ikit/include", "proj/main.c"});
    ASSERT_EQ(r.status, 0) << r.messages();
    std::map<std::string, Place> expected;
    marks_in_source("proj/main.c", kMain, expected);
    marks_in_source("proj/lib/header.h", kHeader, expected);
    marks_in_source("proj/lib/inner.h", kInner, expected);
    expected["MARK_S1"] = {"sys.h", 1};
    expected.erase("MARK_LATE_ERROR");  // inside a comment: gone
    // The rest of the line that ends a multi-line comment or macro call is
    // written on the line where the comment or call began.
    expected["MOVED_H3"] = {"proj/lib/header.h", 10};
    expected["MOVED_M2"] = {"proj/main.c", 9};
    expected["MOVED_M3"] = {"proj/main.c", 12};
    std::map<std::string, Place> got = marks_in_output(r.output);
    for (const auto& [mark, place] : expected) EXPECT_EQ(got[mark], place) << mark << "\n" << r.output;
    EXPECT_EQ(got.count("MARK_LATE_ERROR"), 0u);
    EXPECT_NE(r.output.find("MARK_M5 = 24;"), std::string::npos);
}

// The compiler, built beside the preprocessor, reports the late error at
// the user's file and line.
TEST_F(Pipeline, CompilerReportsTheLateErrorAtTheSourceLine)
{
    const std::string cc = std::string(Q9_KIT_DIR) + "q9cc";
    ASSERT_TRUE(std::filesystem::exists(cc)) << cc << " is built with the kit";
    q9pp::RunResult r = pptest::run({"-B", "-j", "-Ikit/include", "-o", "proj/main.i$", "proj/main.c"});
    ASSERT_EQ(r.status, 0) << r.messages();
    std::string cmd = cc + " -o proj/main.o$ proj/main.i$ > cc.out 2>&1";
    int rc = std::system(cmd.c_str());
    std::string out = pptest::read_file("cc.out");
    EXPECT_NE(WEXITSTATUS(rc), 0) << out;
    EXPECT_EQ(out.rfind("proj/main.c 28: F", 0), 0u) << out;
}

}  // namespace
