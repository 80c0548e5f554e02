// The q9cc program: command line, exit statuses, and what it prints where.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "compile_helpers.h"

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int status;
    std::string out, err;
};

class Driver : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override
    {
        // A folder per test: ctest runs the tests of this file side by side.
        dir = fs::path(Q9_TEST_HOME) / "driver" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        write("ok.i$", "int main() { return 0; }\n");
        write("warn.i$", "int f(int a);\nint f(char *a) { return 0; }\nint main() { return 0; }\n");
        write("bad.i$", "int main() { x = 1; }\n");
    }

    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(dir / name, std::ios::binary) << text;
    }

    static std::string slurp(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Runs q9cc in the scratch folder with the given arguments (shell words).
    ToolRun run(const std::string& args, const std::string& stdin_file = "ok.i$")
    {
        std::string cmd = "cd '" + dir.string() + "' && '" + std::string(Q9_KIT_DIR) + "q9cc' " + args +
                          " < " + stdin_file + " > out.txt 2> err.txt";
        int rc = std::system(cmd.c_str());
        ToolRun r;
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1000;
        r.out = slurp(dir / "out.txt");
        r.err = slurp(dir / "err.txt");
        return r;
    }
};

TEST_F(Driver, CommandLines)
{
    ToolRun r = run("", "bad.i$");  // no arguments: standard input, no object file
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.substr(0, 9), " 1: F6006");

    r = run("ok.i$ -o x.o$");  // -o after the input is not an option
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(fs::exists(dir / "x.o$"));

    r = run("-x");
    EXPECT_EQ(r.status, 1);  // nothing compiled: a failure, not a success
    EXPECT_EQ(r.err.find("unrecognized option '-x'\n") != std::string::npos, true) << r.err;
    EXPECT_EQ(r.out.substr(0, 27), "Q9 Macro Compiler Ver 3.29\n");
    EXPECT_NE(r.out.find("usage: -d -o objfilename\n       -d: dump debug list\n"), std::string::npos);

    r = run("-dy -ox.o$ ok.i$");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("main"), std::string::npos);  // the listing
    EXPECT_TRUE(fs::exists(dir / "x.o$"));

    r = run("-d -o y.o$ ok.i$");  // -o's name as the next argument
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(fs::exists(dir / "y.o$"));

    r = run("-- ok.i$");
    EXPECT_EQ(r.status, 0);

    r = run("- -d");  // "-" ends the options and names the input file
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.out.find("'-'"), std::string::npos);

    r = run("-o");
    EXPECT_NE(r.err.find("no argument for '-o' option"), std::string::npos);
    EXPECT_EQ(r.status, 0);

    r = run("-o w.o$ warn.i$");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, 9), " 2: W4001");
    EXPECT_TRUE(fs::exists(dir / "w.o$"));

    r = run("-o b.o$ bad.i$");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(dir / "b.o$"));

    r = run(".");  // opens, but cannot be read
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out.substr(0, 9), " 0: S1002");

    r = run("missing.i$");
    EXPECT_EQ(r.status, 255);  // -1
    EXPECT_EQ(r.out.substr(0, 9), " 0: S2001");
    EXPECT_NE(r.out.find("'missing.i$'"), std::string::npos);
}

// A name cut to 255 bytes would name another file: a longer name is refused
// with the create message, and the file its first 255 bytes name stays.
TEST_F(Driver, LongObjectNameIsRefused)
{
    const std::string first = std::string(255, 'n');
    write(first, "unrelated\n");
    ToolRun r = run("-o" + first + "n ok.i$");
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out.substr(0, 9), " 1: S2002");
    std::ifstream kept(dir / first);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "unrelated");
    EXPECT_EQ(run("-o" + first + " ok.i$").status, 0);  // 255 bytes fit
}

}  // namespace

namespace {

std::string body_of(const std::string& statement, int times)
{
    std::string s = "int main()\n{\n    int *p;\n";
    for (int i = 0; i < times; ++i) s += "    " + statement + "\n";
    return s + "    return 0;\n}\n";
}

size_t count_of(const std::string& text, const std::string& word)
{
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

// The 100th error ends the compilation with one last line and status 1.
TEST(ErrorLimit, StopsAtTheHundredthError)
{
    q9cc::CompileResult r = q9test::compile_source(body_of("x = 1;", 150));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(count_of(q9cc::diagnostic_lines(r), ": F6006"), 100u);
    EXPECT_EQ(count_of(q9cc::diagnostic_lines(r), "\n"), 101u);
    EXPECT_NE(q9cc::diagnostic_lines(r).find(" 103: F2099: "), std::string::npos)
        << q9cc::diagnostic_lines(r).substr(q9cc::diagnostic_lines(r).size() - 200);

    r = q9test::compile_source(body_of("x = 1;", 99));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(count_of(q9cc::diagnostic_lines(r), "F2099"), 0u);
    EXPECT_EQ(count_of(q9cc::diagnostic_lines(r), ": F6006"), 99u);
}

TEST(ErrorLimit, WarningsDoNotCount)
{
    q9cc::CompileResult r = q9test::compile_source(body_of("p = 5;", 300));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(count_of(q9cc::diagnostic_lines(r), ": W3010"), 300u);
    EXPECT_EQ(count_of(q9cc::diagnostic_lines(r), "F2099"), 0u);
}

}  // namespace

namespace {

// Every compilation ends in an outcome, and its exit status follows from
// it; nothing thrown inside, also by the caller's own callback, comes out.
TEST(CompileOutcome, EachEndIsAValue)
{
    struct Case {
        const char* what;
        std::string source;
        q9cc::CompileOutcome outcome;
        int status;
    } cases[] = {
        {"compiled", "int main() { return 0; }\n", q9cc::CompileOutcome::ok, 0},
        {"an F diagnostic", "int main() { x = 1; }\n", q9cc::CompileOutcome::failed, 1},
        {"an S diagnostic", std::string(600, ' ') + "\nint x;\n", q9cc::CompileOutcome::stopped, -1},
    };
    for (const Case& c : cases) {
        q9cc::CompileResult r = q9test::compile_source(c.source);
        EXPECT_EQ(r.outcome, c.outcome) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(q9cc::exit_status(r.outcome), r.status) << c.what;
    }
    q9cc::CompileOptions opts;
    opts.on_diagnostic = [](const q9cc::Diagnostic&) { throw std::runtime_error("caller's own"); };
    q9cc::CompileResult r;
    EXPECT_NO_THROW(r = q9cc::compile("int main() { x = 1; }\n", opts));
    EXPECT_EQ(r.outcome, q9cc::CompileOutcome::internal_error);
    EXPECT_EQ(r.status, 2);
    ASSERT_EQ(r.diagnostics.size(), 1u);
    EXPECT_EQ(r.diagnostics[0].code, "F6006");
}

}  // namespace
