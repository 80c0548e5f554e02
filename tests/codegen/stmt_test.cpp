// Functions, statements, labels and switch: layouts of the generated code,
// their diagnostics and their limits.
#include <gtest/gtest.h>

#include <string>

#include "back_msg.h"
#include "stmt.h"
#include "state.h"
#include "support.h"

namespace {

using q9test::code_of;
using q9test::codes;

// A program and its listing, with the instructions joined by " | ". As in the emission tests, the
// whole listing is compared, so one added or dropped instruction changes the row and moves the
// jump targets behind it.
struct CodeRow {
    const char* src;
    // The operand of a jump is an instruction address. Addresses start at 00000100, and line
    // markers count as instructions. In the first if row, load sp is 100, the marker 101 and jz
    // 104; its target 109 is the nop after the mov at 108.
    const char* code;
};

// In the switch row the jmp at 104 skips the bodies and goes to the dispatch at 112. Case 3 starts
// at 105 and has no jump at its end, so it falls into case 1 at 10A. The jmp at 111 follows the
// last body and keeps it from running into the dispatch. Each comparison first copies ax to bx,
// because ceq overwrites its first register and the next case still needs the value. With no
// match, the jmp at 11B takes the default at 10C; break goes to 11C.
const CodeRow kLayouts[] = {
    {"int main() { }", "ret"},
    {"int main() { int a; double b; int c, d; }",
     "load sp 00000004 | load sp 0000000C | load sp 00000014 | ret"},
    {"int main() { int a; if (a) a = 1; return 0; }",
     "load sp 00000004 | ; line 1 | load lo. ax 00000000 | ind int [ax] | jz int ax 00000109 | ; line 1 | "
     "load lo. ax 00000000 | load int bx 00000001 | mov int [ax] bx | nop | ; line 1 | load int ax 00000000 | "
     "ret | ret"},
    {"int main() { int a; if (a) a = 1; else a = 2; return 0; }",
     "load sp 00000004 | ; line 1 | load lo. ax 00000000 | ind int [ax] | jz int ax 0000010A | ; line 1 | "
     "load lo. ax 00000000 | load int bx 00000001 | mov int [ax] bx | jmp int ax 0000010F | nop | ; line 1 | "
     "load lo. ax 00000000 | load int bx 00000002 | mov int [ax] bx | nop | ; line 1 | "
     "load int ax 00000000 | ret | ret"},
    // continue in while goes to the nop before the condition ...
    {"int main() { int a; while (a) { if (a) continue; a--; } return 0; }",
     "load sp 00000004 | nop | ; line 1 | load lo. ax 00000000 | ind int [ax] | jz int ax 00000110 | ; line 1 | "
     "load lo. ax 00000000 | ind int [ax] | jz int ax 0000010B | jmp int ax 00000101 | nop | ; line 1 | "
     "load lo. ax 00000000 | dec int [ax] 00000001 | jmp int ax 00000101 | nop | ; line 1 | "
     "load int ax 00000000 | ret | ret"},
    // ... in do to the nop before the body (the jnz back is not listed).
    {"int main() { int a; do { continue; } while (a); return 0; }",
     "load sp 00000004 | nop | jmp int ax 00000101 | ; line 1 | load lo. ax 00000000 | ind int [ax] | "
     "jnz int ax 00000101 | nop | "
     "; line 1 | load int ax 00000000 | ret | ret"},
    // for (;;) has no jz; the increment is generated after the body.
    {"int main() { int a; for (;;) { break; } for (a = 0; a < 3; a++) ; return 0; }",
     "load sp 00000004 | nop | jmp int ax 00000105 | nop | jmp int ax 00000101 | nop | ; line 1 | "
     "load lo. ax 00000000 | load int bx 00000000 | mov int [ax] bx | nop | ; line 1 | load lo. ax 00000000 | "
     "ind int [ax] | load int bx 00000003 | clt int ax bx | jz int ax 00000116 | nop | ; line 1 | "
     "load lo. ax 00000000 | inc int [ax] 00000001 | jmp int ax 0000010A | nop | ; line 1 | "
     "load int ax 00000000 | ret | ret"},
    // The dispatch compares the cases in source order, then takes the default.
    {"int main() { int a; switch (a) { case 3: a = 1; case 1: break; default: a = 2; } return 0; }",
     "load sp 00000004 | ; line 1 | load lo. ax 00000000 | ind int [ax] | jmp int ax 00000112 | nop | "
     "; line 1 | load lo. ax 00000000 | load int bx 00000001 | mov int [ax] bx | nop | jmp int ax 0000011C | "
     "nop | ; line 1 | load lo. ax 00000000 | load int bx 00000002 | mov int [ax] bx | jmp int ax 0000011C | "
     "nop | mov reg bx ax | load int cx 00000003 | ceq int bx cx | jnz bx 00000105 | mov reg bx ax | "
     "load int cx 00000001 | ceq int bx cx | jnz bx 0000010A | jmp ax 0000010C | nop | ; line 1 | load int ax 00000000 | ret | ret"},
    {"int main() { goto end; end: return 0; }",
     "jmp int ax 00000101 | nop | ; line 1 | load int ax 00000000 | ret | ret"},
    // Returns convert to the function's kind.
    {"int main() { return 1.5; }", "; line 1 | load dbl ax 1.500000 | csti dbl ax | ret | ret"},
    {"char *f(char *s) { return s; } int main() { return 0; }",
     "; line 1 | load lo. ax FFFFFFF0 | ind int [ax] | ret | ret | ; line 1 | load int ax 00000000 | ret | ret"},
    {"void f() { return 1; } int main() { return 0; }",
     "; line 1 | ret | ret | ; line 1 | load int ax 00000000 | ret | ret"},
};

// A body that ends in a return shows ret twice, once for the statement and once for the end of the
// function. The empty main has just the second.
TEST(StmtLayout, Table)
{
    for (const CodeRow& row : kLayouts) EXPECT_EQ(code_of(row.src), row.code) << row.src;
}

struct DiagRow {
    const char* src;
    // Compared as a whole, in order; an empty string demands that the program draws no code at
    // all.
    const char* codes;
};

// Several rows test scope by reusing a name or value. The inner switch repeats case 1 and the
// outer one goes on with case 2, so the cases of the outer switch must survive the inner one. A
// default in f and another in main do not clash, but two in one function do, even outside a
// switch. Label a may exist in two functions, and a goto cannot reach a label of another one.
const DiagRow kDiagnostics[] = {
    {"int main() { int a; switch (a) { case 1: continue; } return 0; }", "F0002"},
    {"int main() { int a; while (a) switch (a) { case 1: continue; } return 0; }", ""},
    {"int main() { break; return 0; }", "F0003"},
    {"int f(int a); int f(int a, int b) { return a; } int main() { return 0; }", "F4002"},
    {"int f(); int f(int a) { return a; } int main() { return 0; }", "F4002"},
    {"int f(int a, int b); int f(char *a, int b) { return 0; } int main() { return 0; }", "W4001"},
    {"int f(int a); int main() { return f(1); } int f(int a) { return a; }", ""},
    {"int f() { return 0; } int f() { return 1; } int main() { return 0; }", "F4013"},
    {"int v; int v() { return 0; } int main() { return 0; }", "F6004"},
    {"int x { return 0; } int main() { return 0; }", "F4014"},
    {"int *p { } int main() { return 0; }", "F4014"},
    {"struct A { int a; }; struct B { int b; }; struct A f() { struct B b; return b; } int main() { return 0; }",
     "F4003"},
    {"struct S { int a; }; struct S f() { return 1; } int main() { return 0; }", "F4003"},
    {"struct S { int a; }; struct S f() { struct S *p; return p; } int main() { return 0; }", "F4003"},
    {"struct S { int a; }; struct S *f() { struct S *p; return p; } int main() { return 0; }", ""},
    {"struct S { int a; }; struct S f(int c) { struct S s; return c ? s : s; } int main() { return 0; }",
     "S4001"},
    {"int main() { return 1.5; }", "W4002"},
    {"char f() { return 1; } int main() { return 0; }", "W4002"},
    {"int *f(char *p) { return p; } int main() { return 0; }", "W4002"},
    {"void f() { return 1; } int main() { return 0; }", "W4003"},
    {"int main() { return; }", "W4004"},
    {"void f() { return; } int main() { return 0; }", ""},
    {"int main() { int a; switch (a) { case 3: case 3: break; } return 0; }", "F4004"},
    {"int main() { int a; switch (a) { default: default: break; } return 0; }", "F4005"},
    {"int main() { int a; switch (a) { case 1: switch (a) { case 1: break; } case 2: break; } return 0; }", ""},
    // Case and default outside a switch are accepted and dispatch nothing.
    {"int f() { default: case 1: return 0; } int main() { default: case 1: return 0; }", ""},
    {"int main() { default: default: return 0; }", "F4005"},
    {"int main() { goto nowhere; return 0; }", "F4006"},
    {"int f() { x: return 0; } int main() { goto x; return 0; }", "F4006"},
    {"int main() { a: a: return 0; }", "F6009"},
    {"int f() { a: return 0; } int main() { a: return 0; }", ""},
    // Parameters of a function-pointer parameter belong to it alone.
    {"int h(int (*cb)(int x), int y) { return cb(y); } int sq(int v) { return v * v; } "
     "int main() { return h(sq, 3); }",
     ""},
    {"int h(int (*cb)(int x, int z), int y) { return cb(y); } int main() { return 0; }", "F3006"},
    {"int h(int (*cb)(int x), int y) { return cb(y, y); } int main() { return 0; }", "F3001"},
};

TEST(StmtDiagnostics, Table)
{
    for (const DiagRow& row : kDiagnostics) EXPECT_EQ(codes(row.src), row.codes) << row.src;
}

// The table above sees just the code F4004; this test looks at the message text, which has to
// contain the repeated value 3.
TEST(StmtDiagnostics, CaseValueIsNamed)
{
    auto r = q9test::compile("int main() { int a; switch (a) { case 3: case 3: break; } return 0; }");
    char want[64];
    // The expected text is built from the compiler's own format, so rewording the message does not
    // break the test. want holds 63 characters and snprintf cuts anything longer, so the number
    // must come within them.
    std::snprintf(want, sizeof want, q9msg::bk_F4004, 3);
    EXPECT_NE(q9cc::diagnostic_lines(r).find(want), std::string::npos) << q9cc::diagnostic_lines(r);
}

std::string nested_switches(int n)
{
    std::string src = "int main() { int a;\n";
    // The switches have no cases and nothing between them, so depth is the only limit the program
    // can meet.
    for (int i = 0; i < n; ++i) src += "switch (a) {\n";
    for (int i = 0; i < n; ++i) src += "}\n";
    return src + "return 0; }\n";
}

std::string many_cases(int n)
{
    std::string src = "int main() { int a; switch (a) {\n";
    // The values run from 0 to n - 1 without a repeat, which keeps F4004 out of the result and
    // leaves the number of cases as the only limit.
    for (int i = 0; i < n; ++i) src += "case " + std::to_string(i) + ": break;\n";
    return src + "} return 0; }\n";
}

// Compiler labels are numbered by one counter for the run: 0, 2, 4, ...
TEST(StmtLabels, NamesCountInTwos)
{
    q9cc::CompileOptions opts;
    q9cc::Compilation a("int main() { int a; if (a) a = 1; return 0; }", opts);
    q9cc::run_compilation(a);
    // The one if in the program has used @0, so the next name is @2.
    EXPECT_STREQ(q9cc::new_label(a), "@2");
    EXPECT_STREQ(q9cc::new_label(a), "@4");
    q9cc::Compilation b("int main() { return 0; }", opts);
    q9cc::run_compilation(b);
    // The counter belongs to the Compilation: b starts again at @0 although a still exists and has
    // reached @4.
    EXPECT_STREQ(q9cc::new_label(b), "@0");
}

TEST(StmtLimits, SwitchNesting)
{
    // 31 open switches are the most that compile; the 32nd is refused.
    EXPECT_EQ(codes(nested_switches(31)), "");
    auto r = q9test::compile(nested_switches(32));
    EXPECT_EQ(codes(r), "S4004");
    // An S diagnostic gives status -1, unlike the 1 that the emission tests expect when the code
    // buffer runs out.
    EXPECT_EQ(r.status, -1);
}

TEST(StmtLimits, CasesPerSwitch)
{
    // Both sides of the limit are checked: 510 cases fit in one switch and the 511th is refused.
    EXPECT_EQ(codes(many_cases(510)), "");
    EXPECT_EQ(codes(many_cases(511)), "S4006");
}

TEST(StmtLimits, LabelNamesOfAnyNumber)
{
    // Far more compiler labels than four digits can number, spread over
    // functions so that no function's label table fills.
    std::string src;
    // Twelve functions with 500 ifs each use 6000 labels. Numbered in twos they run from @0 to
    // @11998, and the first name with five digits, @10000, falls to the first if of f10.
    for (int f = 0; f < 12; ++f) {
        src += "int f" + std::to_string(f) + "(int a) {\n";
        for (int i = 0; i < 500; ++i) src += "if (a) a = 1;\n";
        src += "return a; }\n";
    }
    // Calling f11 makes main depend on a function generated after the names have grown to five
    // digits.
    src += "int main() { return f11(1); }\n";
    auto r = q9test::compile(src);
    EXPECT_EQ(codes(r), "");
    EXPECT_TRUE(r.object_written);
}

}  // namespace
