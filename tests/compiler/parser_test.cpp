// The grammar: accepted and refused sources, the 500-entry stack, and the
// points in a statement at which its actions run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compile_helpers.h"
#include "front_msg.h"

namespace {

using q9test::compile_source;
using q9test::diagnostic_codes;

TEST(Parser, SyntaxTable)
{
    struct {
        const char* src;
        const char* codes;
    } cases[] = {
        {"", "0:F0001"},
        {"#line 3 \"a.c\"\n", "2:F0001"},
        {"int main() { return 0; }", ""},
        {"main() { return 0; }", ""},
        {"int main() { int a; a = 1; { int i; } }", "1:F0001"},
        {"int f() { return 0 }\nint g() { return x; }", "1:F0001"},
        {"int x; int main() { x = 1 # 2; }", "1:F0001"},
        {"int main() { int a\x81\x40; }", "1:F0001"},
        {"int a,b,c,x,y,z,w; int main() { a = b = c; a - b - c; x ? y, z : w; }", ""},
        {"typedef int T; int x; int main() { x = (T) x; x = (x); x = sizeof x + sizeof (int); }", ""},
        {"int a,b; void x(); void y();\nint main() { if (a) if (b) x(); else y(); }", ""},
        {"int main() { int i; for (;;) { break; } for (i = 0; i < 3; i++) continue; }", ""},
        {"int main() { int i; do i++; while (i < 3); while (i) i--; }", ""},
        {"int main() { int i; switch (i) { case 1: i = 2; break; default: ; } }", ""},
        {"int main() { goto end; end: ; }", ""},
        {"int main() { continue; }", "1:F0002"},
        {"int main() { break; }", "1:F0003"},
        {"int f(int a, ...); int main() { f(1, 2, 3); }", ""},
        {"int x; int main() {\nx = 1;\nx = 2\n}\n", "4:F0001"},
        // A callback's own parameter is not one of the outer function's,
        // and a call through a pointer is checked against its own list.
        {"int h(int (*cb)(int x), int y); int sq(int v) { return v; }\n"
         "int main() { return h(sq, 2); }", ""},
        {"typedef int (*CB)(int x); int call(CB f, int v) { return f(v); }", ""},
        {"int (*fp)(int a, int b); int main() { return fp(1); }", "1:F3006"},
        {"typedef int A[3]; int g(A a, int n) { return a[n]; }\n"
         "int main() { int z[3]; return g(z, 1); }", ""},
    };
    for (auto& c : cases) EXPECT_EQ(diagnostic_codes(compile_source(c.src)), c.codes) << c.src;
}

TEST(Parser, DiagnosticLineBytes)
{
    q9cc::CompileResult r = compile_source("#line 12 \"a.c\"\nint main() { a b }\n");
    std::string lines = q9cc::diagnostic_lines(r);
    size_t nl = lines.find('\n');
    ASSERT_NE(nl, std::string::npos);
    EXPECT_EQ(lines.substr(0, 13), "a.c 12: F6006");
    EXPECT_EQ(lines.substr(nl + 1), std::string("a.c 12: ") + q9msg::fr_F0001 + "\n");
    r = compile_source("int f(");
    EXPECT_EQ(q9cc::diagnostic_lines(r), std::string(" 1: ") + q9msg::fr_F0001 + "\n");
    EXPECT_EQ(r.status, 1);
}

// A parse whose deepest point holds 8 + n stack entries: the initial state,
// decl_specs, declarator, the action point, '{', RETURN, n parentheses, the
// innermost expression and the ')' shifted onto it.
std::string nested(int n)
{
    std::string s = "int main() { return ";
    for (int i = 0; i < n; ++i) s += (i % 100 == 99) ? "(\n" : "(";
    s += "1";
    for (int i = 0; i < n; ++i) s += (i % 100 == 99) ? ")\n" : ")";
    return s + "; }\n";
}

TEST(Parser, StackHolds500Entries)
{
    EXPECT_EQ(diagnostic_codes(compile_source(nested(492))), "");
    q9cc::CompileResult r = compile_source(nested(493));
    EXPECT_EQ(diagnostic_codes(r), "5:S0001");
    EXPECT_EQ(r.status, -1);
    // Left recursion needs no stack: a long sum or argument list is fine.
    std::string sum = "int x; int main() { x = 0";
    for (int i = 0; i < 3000; ++i) sum += (i % 50) ? "+1" : "\n+1";
    EXPECT_EQ(diagnostic_codes(compile_source(sum + "; }")), "");
}

TEST(Parser, ActionPointsRunBeforeTheNextToken)
{
    // The condition's line marker is emitted when ')' is read: it carries
    // the line of ')', not that of the statement after it.
    const char* src =
        "int a;\n"
        "int main() {\n"
        "  while (a\n"
        "  )\n"
        "    a = 1;\n"
        "  for (a = 0;\n"
        "       a < 2;\n"
        "       a++) a = 3;\n"
        "}\n";
    q9cc::CompileResult r = compile_source(src, true);
    ASSERT_EQ(r.status, 0) << q9cc::diagnostic_lines(r);
    q9test::ObjectParts o = q9test::split_object(r.object);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(q9test::operands_of(o.code, 41), (std::vector<int32_t>{4, 5, 6, 7, 8, 8}));
}

}  // namespace
