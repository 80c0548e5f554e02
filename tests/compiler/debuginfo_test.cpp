// q9cc -g: the debug file's records (files, line table, functions with their
// frames, parameters and locals, globals, structure layouts, type names),
// the object file unchanged by -g, and where the program writes the file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "compile_helpers.h"
#include "debuginfo.h"

namespace {

namespace fs = std::filesystem;

q9cc::CompileResult compile_g(const std::string& src, bool debug = true)
{
    q9cc::CompileOptions opts;
    opts.object_to_memory = true;
    opts.debug_info = debug;
    return q9cc::compile(src, opts);
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

bool has_line(const std::string& text, const std::string& line)
{
    for (const std::string& l : lines_of(text))
        if (l == line) return true;
    return false;
}

// Two files by their #line lines, a structure that points to itself, a
// typedef of it, a function returning a structure, arrays, a function
// pointer, a char parameter, globals of each kind.
const char* kSource =
    "#line 1 \"shapes.c\"\n"
    "struct pt { int x; int y; };\n"
    "typedef struct pt PT;\n"
    "struct poly { int n; PT pts[3]; struct poly *next; char name[8]; };\n"
    "int count;\n"
    "double scale;\n"
    "struct poly *head;\n"
    "#line 1 \"util.h\"\n"
    "int sq(int v)\n"
    "{\n"
    "    return v * v;\n"
    "}\n"
    "#line 7 \"shapes.c\"\n"
    "struct pt mk(int a, char b)\n"
    "{\n"
    "    struct pt p;\n"
    "    typedef int LEN;\n"
    "    LEN k;\n"
    "    p.x = a;\n"
    "    p.y = b;\n"
    "    return p;\n"
    "}\n"
    "int main()\n"
    "{\n"
    "    struct poly pl;\n"
    "    int (*fp)(int v);\n"
    "    double d[2];\n"
    "    fp = sq;\n"
    "    pl.pts[1] = mk(1, 2);\n"
    "    count = fp(3);\n"
    "    return 0;\n"
    "}\n";

TEST(DebugInfo, RecordsOfTheSource)
{
    q9cc::CompileResult r = compile_g(kSource);
    ASSERT_EQ(r.status, 0) << q9cc::diagnostic_lines(r);
    const std::string& g = r.debug;
    ASSERT_EQ(g.substr(0, 11), "q9 debug 1\n");
    const char* expected[] = {
        "file\t0\tutil.h",
        "file\t1\tshapes.c",
        "struct\t0\tpt\t8",
        "member\tx\t0\tint",
        "member\ty\t4\tint",
        "struct\t1\tpoly\t40",
        "member\tpts\t4\tstruct:0[3]",
        "member\tnext\t28\tstruct:1*",
        "member\tname\t32\tchar[8]",
        "param\tv\t-16\tint",
        // a structure result lies below the linkage: parameters below it
        "param\ta\t-24\tint",
        "param\tb\t-28\tchar",
        "local\tp\t0\tstruct:0",
        "local\tk\t8\tint",
        "local\tpl\t0\tstruct:1",
        "local\tfp\t40\tint()*",
        "local\td\t44\tdouble[2]",
        "typedef\tPT\tstruct:0\t-",
        "typedef\tLEN\tint\tmk",
        "global\tcount\t256\tint",
        "global\tscale\t260\tdouble",
        "global\thead\t268\tstruct:1*",
    };
    for (const char* e : expected) EXPECT_TRUE(has_line(g, e)) << e << "\n" << g;

    // Functions: name, code range, frame size, result type; the ranges
    // follow each other and main's is the header's entry.
    std::map<std::string, std::vector<std::string>> funcs;
    for (const std::string& l : lines_of(g)) {
        if (l.rfind("func\t", 0) != 0) continue;
        std::vector<std::string> f;
        std::istringstream in(l);
        for (std::string w; std::getline(in, w, '\t');) f.push_back(w);
        ASSERT_EQ(f.size(), 6u) << l;
        funcs[f[1]] = f;
    }
    ASSERT_EQ(funcs.size(), 3u) << g;
    EXPECT_EQ(funcs["sq"][2], "259");  // behind the `load sp` of three file-scope declarations
    EXPECT_EQ(funcs["sq"][3], funcs["mk"][2]);
    EXPECT_EQ(funcs["mk"][3], funcs["main"][2]);
    EXPECT_EQ(funcs["mk"][4], "12");
    EXPECT_EQ(funcs["mk"][5], "struct:0");
    EXPECT_EQ(funcs["main"][4], "60");
    q9test::ObjectParts parts = q9test::split_object(r.object);
    ASSERT_TRUE(parts.ok);
    EXPECT_EQ(std::to_string(q9::load_le32(parts.header.data() + 36)), funcs["main"][2]);
}

// Every `line` marker of the code has one entry with its address, its
// line number and the file the #line lines named there; nothing else has.
TEST(DebugInfo, LineTableMatchesTheMarkers)
{
    q9cc::CompileResult r = compile_g(kSource);
    ASSERT_EQ(r.status, 0);
    q9test::ObjectParts parts = q9test::split_object(r.object);
    ASSERT_TRUE(parts.ok);
    std::map<int32_t, int32_t> markers;  // address -> line
    for (size_t i = 0; i + q9::kInstrSize <= parts.code.size(); i += q9::kInstrSize) {
        q9::RawInstr in = q9::decode_instr(parts.code.data() + i);
        if (in.op == q9::OpLine) markers[static_cast<int32_t>(256 + i / q9::kInstrSize)] = in.operand;
    }
    std::map<int32_t, std::pair<int, int32_t>> table;
    for (const std::string& l : lines_of(r.debug)) {
        int32_t a, line;
        int file;
        if (std::sscanf(l.c_str(), "line\t%d\t%d\t%d", &a, &file, &line) == 3) {
            EXPECT_TRUE(table.emplace(a, std::make_pair(file, line)).second) << l;
        }
    }
    ASSERT_EQ(table.size(), markers.size());
    for (const auto& [a, line] : markers) {
        ASSERT_TRUE(table.count(a)) << a;
        EXPECT_EQ(table[a].second, line) << a;
    }
    // sq's return (util.h line 3) and main's last statement (shapes.c 24)
    EXPECT_EQ(table.begin()->second, std::make_pair(0, 3));
    EXPECT_EQ(table.rbegin()->second, std::make_pair(1, 24));
}

// The host reads the object file: -g leaves every byte of it as it was.
// The debug file names the code it describes by its digest.
TEST(DebugInfo, ObjectUnchangedAndNamedByDigest)
{
    q9cc::CompileResult with = compile_g(kSource, true), without = compile_g(kSource, false);
    ASSERT_EQ(with.status, 0);
    EXPECT_EQ(with.object, without.object);
    EXPECT_TRUE(without.debug.empty());
    q9test::ObjectParts parts = q9test::split_object(with.object);
    char digest[40];
    std::snprintf(digest, sizeof digest, "%016llx",
                  static_cast<unsigned long long>(q9cc::code_digest(parts.code.data(), parts.code.size())));
    const std::string object_line = lines_of(with.debug)[1];
    EXPECT_EQ(object_line.substr(object_line.rfind('\t') + 1), digest);
    EXPECT_EQ(object_line.substr(0, 7), "object\t");
    // one changed instruction, another digest
    std::string other = kSource;
    other.replace(other.find("return v * v;"), 13, "return v + v;");
    EXPECT_NE(lines_of(compile_g(other).debug)[1], object_line);
}

TEST(DebugInfo, FileNames)
{
    struct Case {
        const char* object;
        const char* debug;
    } cases[] = {
        {"X.o$", "X.q9g"},         {"dir/X.o$", "dir/X.q9g"}, {"X", "X.q9g"},
        {"dir.d/X", "dir.d/X.q9g"}, {".hidden", ".hidden.q9g"}, {"a.b.o$", "a.b.q9g"},
    };
    for (const Case& c : cases) EXPECT_EQ(q9cc::debug_file_name(c.object), c.debug) << c.object;
}

class DebugDriver : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override
    {
        dir = fs::path(Q9_TEST_HOME) / "debug_driver" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "ok.i$", std::ios::binary) << "int main()\n{\n    return 0;\n}\n";
        std::ofstream(dir / "bad.i$", std::ios::binary) << "int main() { x = 1; }\n";
    }
    int run(const std::string& args)
    {
        std::string cmd = "cd '" + dir.string() + "' && '" + std::string(Q9_KIT_DIR) + "q9cc' " + args +
                          " > out.txt 2> err.txt";
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1000;
    }
    std::string slurp(const std::string& name)
    {
        std::ifstream in(dir / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(DebugDriver, WritesBesideTheObjectFile)
{
    EXPECT_EQ(run("-o plain.o$ ok.i$"), 0);
    EXPECT_EQ(run("-g -o X.o$ ok.i$"), 0);
    EXPECT_EQ(slurp("X.o$"), slurp("plain.o$"));
    const std::string g = slurp("X.q9g");
    EXPECT_EQ(g.substr(0, 11), "q9 debug 1\n");
    EXPECT_NE(g.find("func\tmain\t256\t"), std::string::npos) << g;
    EXPECT_NE(g.find("line\t256\t0\t3\n"), std::string::npos) << g;
    // -g written with other letters
    EXPECT_EQ(run("-yg -oY.o$ ok.i$"), 0);
    EXPECT_TRUE(fs::exists(dir / "Y.q9g"));
    // no object file, no debug file
    EXPECT_EQ(run("-g ok.i$"), 0);
    EXPECT_EQ(run("-g -o B.o$ bad.i$"), 1);
    EXPECT_FALSE(fs::exists(dir / "B.q9g"));
    EXPECT_FALSE(fs::exists(dir / ".q9g"));
    // without -g nothing is written beside the object
    EXPECT_EQ(run("-o Z.o$ ok.i$"), 0);
    EXPECT_FALSE(fs::exists(dir / "Z.q9g"));
}

// An option q9cc does not know: the option named on standard error, the
// usage text, status 1 and nothing written, also when it follows good ones.
TEST_F(DebugDriver, UnknownOptionFails)
{
    for (const char* args : {"-q -o U.o$ ok.i$", "-dq -o U.o$ ok.i$", "-g -Q -o U.o$ ok.i$"}) {
        EXPECT_EQ(run(args), 1) << args;
        const std::string err = slurp("err.txt");
        EXPECT_NE(err.find("unrecognized option '-"), std::string::npos) << args;
        EXPECT_TRUE(err.find("'-q'") != std::string::npos || err.find("'-Q'") != std::string::npos) << err;
        EXPECT_NE(slurp("out.txt").find("usage: -d -o objfilename\n"), std::string::npos) << args;
        EXPECT_FALSE(fs::exists(dir / "U.o$")) << args;
        EXPECT_FALSE(fs::exists(dir / "U.q9g")) << args;
    }
}

}  // namespace
