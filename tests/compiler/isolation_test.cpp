// One compilation never sees anything of the one before it in the same
// process: B compiled after A gives exactly what q9cc gives for B in a
// process of its own (listing, diagnostics, status, object file).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compile_helpers.h"

namespace {

namespace fs = std::filesystem;

// Sources that leave every kind of state behind: code, labels and string
// data; names of all tables (a type name, a tag, globals, functions and
// their references); a stop in the middle of a function body, with loops,
// a switch and its case table open and a file name set; a syntax error in
// the middle of a declaration; an error count one short of the limit.
std::string before_sources(int i)
{
    std::string many_errors = "int main() {\n";
    for (int n = 0; n < 99; ++n) many_errors += "undeclared = 1;\n";
    many_errors += "return 0; }\n";
    const std::string kinds[] = {
        "typedef int T;\nstruct S { int a; char b[3]; };\nint g; char *s;\n"
        "int f(int x) { return x + 1; }\n"
        "int main() { s = \"hello\"; if (g) g = f(1); else g = 2;\n"
        "  while (g) { switch (g) { case 1: g = 0; break; default: break; } }\n"
        "  for (g = 0; g < 3; g++) s = \"world\"; return f(g); }\n",
        "#line 40 \"a.c\"\nint k;\nint main() { int i; for (;;) { switch (i) { case 1: while (i) { i = 1;\n" +
            std::string(300, ' ') + "\n",
        "struct Q { int a; } q;\nint main() { struct L { int b; } l; typedef char U; l.b = q.a +\n",
        many_errors,
    };
    return kinds[i];
}

const char* const kAfter[] = {
    // Uses every name the first source declared, each as something else.
    "int T; int g;\nstruct S { char c; };\nstruct Q { int z; };\n"
    "int main() { char *p; T = 1; g = 2; p = \"ab\"; if (g) T = 3;\n"
    "  switch (g) { case 1: T = 4; } return T; }\n",
    // One error: with the count of another compilation it would be the 100th.
    "int k;\nint main() { missing = 1; return 0; }\n",
    // A call to a function defined further down, and a label.
    "int f();\nint main() { again: if (f()) goto again; return f(); }\nint f() { return 1; }\n",
};

struct Outcome {
    int status;
    std::string output;
    std::vector<uint8_t> object;
};

// q9cc in a process of its own: exit status, standard output, object file.
// Its messages are asked for in CP932, the bytes the in-memory entry gives.
Outcome in_new_process(const fs::path& dir, const std::string& src)
{
    std::ofstream(dir / "b.i$", std::ios::binary) << src;
    fs::remove(dir / "b.o$");
    std::string cmd = "cd '" + dir.string() + "' && Q9_CHARSET=cp932 '" + std::string(Q9_KIT_DIR) +
                      "q9cc' -d -o b.o$ b.i$ > out.txt 2> /dev/null";
    int rc = std::system(cmd.c_str());
    Outcome o;
    o.status = WIFEXITED(rc) ? static_cast<signed char>(WEXITSTATUS(rc)) : -1000;
    std::ifstream out(dir / "out.txt", std::ios::binary);
    o.output.assign(std::istreambuf_iterator<char>(out), {});
    std::ifstream obj(dir / "b.o$", std::ios::binary);
    o.object.assign(std::istreambuf_iterator<char>(obj), {});
    return o;
}

// In this process, after another compilation.
Outcome after(const std::string& first, const std::string& src)
{
    q9cc::CompileOptions opts;
    opts.listing = true;
    opts.object_to_memory = true;
    q9cc::compile(first, opts);
    q9cc::CompileResult r = q9cc::compile(src, opts);
    return Outcome{r.status, r.output, r.status == 0 ? r.object : std::vector<uint8_t>{}};
}

TEST(Isolation, EachCompilationStartsFresh)
{
    fs::path dir = fs::path(Q9_TEST_HOME) / "isolation";
    fs::create_directories(dir);
    for (const char* b : kAfter) {
        Outcome alone = in_new_process(dir, b);
        ASSERT_FALSE(alone.output.empty()) << b;
        for (int a = 0; a < 4; ++a) {
            Outcome o = after(before_sources(a), b);
            EXPECT_EQ(o.status, alone.status) << a << "\n" << b;
            EXPECT_EQ(o.output, alone.output) << a << "\n" << b;
            EXPECT_EQ(o.object, alone.object) << a << "\n" << b;
        }
    }
}

// The same for the records: every diagnostic of B, and nothing of A's.
TEST(Isolation, DiagnosticRecordsAreTheCompilationsOwn)
{
    q9cc::CompileResult a = q9test::compile_source(before_sources(3));
    ASSERT_EQ(a.diagnostics.size(), 99u);
    q9cc::CompileResult b = q9test::compile_source(kAfter[1]);
    ASSERT_EQ(b.diagnostics.size(), 1u);
    const q9cc::Diagnostic& d = b.diagnostics[0];
    EXPECT_EQ(d.severity, q9cc::Severity::error);
    EXPECT_EQ(d.code, "F6006");
    EXPECT_EQ(d.file, "");
    EXPECT_EQ(d.line, 2);
    EXPECT_EQ(d.text.substr(0, 6), "F6006 ");
    EXPECT_EQ(b.status, 1);
}

// Each record's severity and code come from the message table.
TEST(Isolation, RecordsCarrySeverityAndCode)
{
    struct {
        const char* src;
        q9cc::Severity severity;
        const char* code;
        int line;
    } rows[] = {
        {"int f(int a);\nint f(char *a) { return 0; }", q9cc::Severity::warning, "W4001", 2},
        {"int main() {\n x = 1; }", q9cc::Severity::error, "F6006", 2},
        {"#line 7 \"m.c\"\nint main() { int a; switch (a) { case 1: case 1: ; } }", q9cc::Severity::error, "F4004", 7},
        {"int main() {", q9cc::Severity::error, "F0001", 1},
    };
    for (const auto& row : rows) {
        q9cc::CompileResult r = q9test::compile_source(row.src);
        ASSERT_EQ(r.diagnostics.size(), 1u) << row.src;
        EXPECT_EQ(r.diagnostics[0].severity, row.severity) << row.src;
        EXPECT_EQ(r.diagnostics[0].code, row.code) << row.src;
        EXPECT_EQ(r.diagnostics[0].line, row.line) << row.src;
    }
    q9cc::Diagnostic stop = q9cc::input_error("gone.c");
    EXPECT_EQ(stop.severity, q9cc::Severity::stop);
    EXPECT_EQ(stop.code, "S2001");
    EXPECT_EQ(q9cc::format_diagnostic(stop).substr(0, 10), " 0: S2001:");
}

}  // namespace
