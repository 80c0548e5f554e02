// Expression checks: which diagnostics a snippet draws, and what constant
// folding leaves behind.
#include <gtest/gtest.h>

#include "support.h"

namespace {

using q9test::codes;

// A program and the diagnostics it must draw, held as one string. The whole string is compared, so
// a row fixes the order and the number of the codes as well as their kinds: F3020 F3020 asks for
// the same code twice, once for each use of *p in that program.
struct DiagRow {
    // The text is also what a failing row prints, since the rows carry no name of their own.
    const char* src;
    // Empty means that no code may appear, not even a warning. The field shares its name with the
    // function codes, which the test can still call because the field is reached only through row.
    const char* codes;
};

// F3001 and F3002 each have two uses here: too many or unfit arguments in the call rows, a
// non-constant or out-of-range value in the dimension rows. One dimension may be 16776960 at most.
// The total size has a separate limit: 16776960 * 32 ints of 4 bytes are 2147450880 bytes and fit
// in a signed 32-bit number, while 33 in place of 32 gives 2214558720 and is refused. 65536 *
// 65536 chars would wrap to 0 in 32 bits, so that row fails if the product is formed before it is
// checked.
const DiagRow kDiagnostics[] = {
    // Subscripts, members, ++/--, & and *.
    {"int main() { int a[3]; double d; a[d]; return 0; }", "F3008"},
    {"int main() { int x; x[1]; return 0; }", "F3009"},
    {"struct S { int a; }; int main() { int x; x.a; return 0; }", "F3011"},
    {"struct S { int a; }; int main() { struct S s; s.b; return 0; }", "F3012"},
    {"struct S { int a; }; struct S f(); int main() { f().a; return 0; }", "F3013"},
    {"int main() { int x; x->a; return 0; }", "F3014"},
    {"struct S { int a; }; int main() { struct S *p; p->b; return 0; }", "F3015"},
    {"int main() { int x; (x + 1)++; return 0; }", "F3016"},
    {"int main() { void *p; p++; return 0; }", "F3017"},
    {"int main() { int *p; (p + 1)++; return 0; }", "F3018"},
    {"struct S { int a; }; int main() { struct S s; s++; return 0; }", "F3019"},
    {"int main() { int x; &(x + 1); return 0; }", "F3021"},
    {"int main() { int a[3]; int *p; p = &a; return 0; }", "F3021"},
    {"int main() { void *p; if (*p) return 1; return *p; }", "F3020 F3020"},
    {"int main() { void *p; char c; p = &c; return *(char *) p; }", ""},
    {"void f() { } int main() { void (*fp)(); fp = f; (*fp)(); return 0; }", ""},
    {"int main() { int x; *x; return 0; }", "F3022"},
    {"int main() { double d; d = ~1.5; return 0; }", "F3023"},
    {"int main() { double d; ~d; return 0; }", "F3024"},
    {"int main() { int *p; -p; return 0; }", "F3024"},
    {"int main() { int *p; !p; return 0; }", ""},
    {"int main() { return sizeof(void); }", "F3025"},
    // Inside its own body a structure is not complete: its size is 0.
    {"struct S { char c[sizeof(struct S) + 1]; }; int main() { return 0; }", "F0011 F3025"},
    // Binary operators.
    {"int main() { void *p; p = p + 1; return 0; }", "F3026"},
    {"int main() { void *p; p = 1 + p; return 0; }", "F3027"},
    {"int main() { int *p; char *q; p - q; return 0; }", "F3028"},
    {"int main() { void *p; void *q; p - q; return 0; }", "F3029"},
    {"int main() { int *p; 1 - p; return 0; }", "F3040"},
    {"int main() { return 'a' / '\\0'; }", "F3041"},
    {"int main() { return 1 / 0; }", "F3042"},
    {"int main() { return 7 % 0; }", "F3042"},
    {"int main() { double d; d = 1.0 / 0; return 0; }", "F3043"},
    {"int main() { double d; d = 2 / 0.0; return 0; }", "F3043"},
    {"int main() { double d; d = 1.0 / 2; return 0; }", ""},
    {"int main() { int *p; p * 2; return 0; }", "F3044"},
    {"int main() { double d; d << 1; return 0; }", "F3045"},
    {"int main() { int *p; char *q; p < q; return 0; }", "F3046"},
    {"int main() { int *p; p < 1; return 0; }", "F3047"},
    {"int main() { int *p; char *q; p == q; return 0; }", "F3048"},
    {"int main() { int *p; p == 0; return 0; }", "F3049"},
    {"int main() { int *p; p == (int *) 0; return 0; }", ""},
    {"int main() { int *p; void *v; p != v; return 0; }", ""},
    {"int main() { double d; d & 1; return 0; }", "F3050"},
    {"int main() { int *p; int x; x && p; return 0; }", "F3051"},
    {"int main() { double d; d || 1; return 0; }", "F3051"},
    // Assignment.
    {"int main() { int a[2]; int b[2]; a = b; return 0; }", "F3052"},
    {"int main() { 1 = 2; return 0; }", "F3052"},
    {"struct A { int a; }; struct B { int b; }; int main() { struct A x; struct B y; x = y; return 0; }",
     "F3053"},
    {"struct Z { struct Z z; }; int main() { struct Z a; struct Z b; a = b; return 0; }", "F0011 F3054"},
    {"struct S { int a; }; int main() { struct S s; int c; s = c ? s : s; return 0; }", "F3055"},
    {"struct S { int a; }; int main() { struct S s; int x; x = s; return 0; }", "F3056"},
    {"int main() { int x; x = 1.5; return 0; }", "W3006"},
    {"int main() { int x; int *p; x = p; return 0; }", "W3007"},
    {"int main() { int x; int *p; x = p - p + 1; return 0; }", ""},
    {"int main() { int *p; char *q; p = q; return 0; }", "W3008"},
    {"int main() { int *p; char *q; p = (int *) q; return *(int *) q; }", ""},
    {"double f() { return 1.0; } int main() { int (*fp)(); fp = f; return 0; }", "W3009"},
    {"int f() { return 1; } int main() { int (*fp)(); fp = f; return 0; }", ""},
    {"int main() { int *p; p = 5; return 0; }", "W3010"},
    {"int main() { int *p; p = 0; p = '\\0'; return 0; }", ""},
    {"int main() { int x; x <<= 2; x += 1.5; return 0; }", "W3006"},
    // Calls and their arguments.
    {"int f() { return 0; } int main() { f(1); return 0; }", "F3001"},
    {"int f(int a, int b) { return a; } int main() { f(1); return 0; }", "F3006"},
    {"int f(int a) { return a; } int main() { f(); return 0; }", ""},
    {"int f(int a) { return a; } int main() { int *p; f(p); return 0; }", "F3002"},
    {"int f(double d) { return 0; } int main() { int *p; f(p); return 0; }", "F3003"},
    {"struct S { int a; }; int f(struct S s) { return 0; } int main() { f(1); return 0; }", "F3004"},
    {"struct S { int a; }; struct S g(); int f(struct S s) { return 0; } int main() { f(g()); return 0; }",
     "F3005"},
    {"struct Z { struct Z z; }; struct Z g(); int main() { g(); return 0; }", "F0011 F3007"},
    {"int f(int a) { return a; } int main() { f(1.5); return 0; }", "W3001"},
    {"int f(int (*cb)(int x)) { return 0; } double h(int x) { return 1.0; } int main() { f(h); return 0; }",
     "W3002"},
    {"int f(int *p) { return 0; } int main() { char *q; f(q); return 0; }", "W3003"},
    {"int f(int *p) { return 0; } int main() { void *q; f(q); return 0; }", ""},
    {"int f(double *p) { return 0; } int main() { int *q; f(q); return 0; }", "W3004"},
    {"struct S { int a; }; int f(struct S *p) { return 0; } int main() { int *q; f(q); return 0; }", "W3005"},
    {"int f(char *s, ...) { return 0; } int main() { f(\"a\", 1, 2.5, 'c'); return 0; }", ""},
    {"int main() { int x; int y; x ? y, x : y; x = x ? y : 1.5; return 0; }", "W3006"},
    // Case values and array dimensions.
    {"int main() { int x; switch (x) { case x: break; } return 0; }", "F3057"},
    {"int x; int a[x]; int main() { return 0; }", "F3001"},
    {"int a[0]; int main() { return 0; }", "F3002"},
    {"int a[16776961]; int main() { return 0; }", "F3002"},
    // Sizes past 32 bits are refused like over-large dimensions, not wrapped.
    {"char g[65536][65536]; int after; int main() { return 0; }", "F3002"},
    {"int g[16776960][32]; int main() { return 0; }", ""},
    {"int g[16776960][33]; int main() { return 0; }", "F3002"},
    {"struct S { char a[16776960]; }; struct S g[129]; int main() { return 0; }", "F3002"},
    {"struct S { char a[16776960]; char b[16776960]; }; struct T { struct S s[65]; }; int main() { return 0; }",
     "F3002"},
    {"int main() { char *p[16776960]; char (*q)[16776960][8]; return 0; }", ""},
    // What this compiler rejects rather than compiling into nonsense.
    {"struct S { int a; }; int main() { struct S s; int x; s = (struct S) x; return 0; }", "F3058"},
    {"struct S { int a; }; int main() { struct S s; int x; x = (int) s; return 0; }", "F3058"},
    {"struct A { int a; }; struct B { int b; }; int main() { struct A x; struct B y; int c; c ? x : y; return 0; }",
     "F3058"},
    {"int main() { int x; x(1); return 0; }", "F3059"},
    {"int f() { return 0; } int main() { int x; x = f + 1; return 0; }", "F3040"},
    {"int f(int a) { return a; } int main() { f((1, 2)); return 0; }", "F3060"},
    {"extern int printf(char *f, ...); void v() { } int main() { printf(\"%d\", v()); return 0; }", "F3061"},
    {"extern int printf(char *f, ...); int main() { printf(\"%d\", *\"x\"); return 0; }", ""},
    {"int f(int (*cb)()) { return 0; } void v() { } int main() { f(v()); return 0; }", "W3002 F3061"},
    {"extern int printf(char *f, ...); int main() { int (*fp)(); fp = printf; return 0; }", "F4012"},
    {"extern int printf(char *f, ...); int main() { printf(\"%d\", printf); return 0; }", "F4012"},
    {"extern int printf(char *f, ...); int main() { int (*fp)(char *f, ...); fp = &printf; return 0; }", "F4012"},
    {"extern int printf(char *f, ...); int main() { int c; printf; c ? printf : printf; return 0; }",
     "F4012 F4012"},
    {"extern int nosuch(int a); int main() { return 0; }", ""},
    {"extern int nosuch(int a); int main() { nosuch(1); return 0; }", "F4001"},
    {"extern int memmove(char *a, char *b, int n); int main() { memmove(\"\", \"\", 0); return 0; }", "F4001"},
    {"extern int Printf(char *f, ...); int main() { Printf(\"\"); return 0; }", "F4001"},
};

// Structures of two members of the structure before, chained deep: each level
// is sized once (summing them again per member doubled the time with every
// level), the sizes are exact up to the limit and refused past it.
std::string chained_structures(int levels)
{
    // s0 takes 4 bytes and each later structure holds two of the one before, so structure number i
    // takes 4 << i bytes; s2, for example, takes 16.
    std::string src = "struct s0 { int a; };\n";
    // levels counts the structures, s0 included, so the last one is numbered levels - 1. A count
    // of 29 ends with s28, the name the test below has to use.
    for (int i = 1; i < levels; ++i)
        src += "struct s" + std::to_string(i) + " { struct s" + std::to_string(i - 1) + " a; struct s" +
               std::to_string(i - 1) + " b; };\n";
    return src;
}

// The probe array turns a size into a diagnostic: s28 takes 4 << 28 = 1073741824 bytes, so the
// dimension comes to 1. One byte less would make it 0, which draws F3002 as in the table, and a
// size counted twice would pass the largest dimension.
TEST(ExprDiagnostics, ChainedStructuresAreSizedOnce)
{
    // 4 << 28 bytes: an array of one element exactly when the size is right.
    std::string ok = chained_structures(29) + "char probe[sizeof(struct s28) - 1073741823]; struct s28 *p;";
    // Only the declarations are checked here: the probe has its one element, and a pointer to s28
    // needs no storage for the structure itself.
    EXPECT_EQ(q9test::codes(ok + "int main() { return 0; }"), "");
    // A single object of 1073741824 bytes is still within the limit, so the refusal in the next
    // check comes from the total and not from the structure.
    EXPECT_EQ(q9test::codes(ok + "struct s28 g; int main() { return 0; }"), "");
    // Two elements make 2147483648 bytes, one more than a signed 32-bit number holds. With the
    // accepted 2147450880 bytes of the table this brackets the limit from both sides.
    EXPECT_EQ(q9test::codes(ok + "struct s28 g[2]; int main() { return 0; }"), "F3002");
    // Past the limit every member of a too large structure is refused.
    std::string deep = q9test::codes(chained_structures(64) + "int main() { return 0; }");
    // The last of 64 levels, s63, would take 2 to the power 65 bytes, which overflows even 64-bit
    // arithmetic. A size therefore has to be refused on the way up, before it can wrap round to a
    // small, acceptable value. An empty result fails here too, as its prefix is empty.
    EXPECT_EQ(deep.substr(0, 5), "F3002");
    // The argument is a set of characters, not a word: anything outside it, such as the 1 of F3001
    // or the W of a warning, is found and fails the check. How often F3002 is repeated stays open.
    EXPECT_EQ(deep.find_first_not_of("F3002 "), std::string::npos) << deep;
}

// EXPECT_EQ goes on after a mismatch, so one run reports every failing row of the table.
TEST(ExprDiagnostics, Table)
{
    for (const DiagRow& row : kDiagnostics) EXPECT_EQ(codes(row.src), row.codes) << row.src;
}

// The first instruction of `return EXPR;`: what folding left of the expression.
std::string folded(const std::string& expr)
{
    // The expression stands in a return because its value is then loaded first, into ax. The
    // listing of the function starts with the line marker, so the instruction wanted is the second
    // line, at index 1. An expression that was not folded shows just its left operand there: 'a' +
    // 'b' would give 00000061 instead of 000000C3.
    auto lines = q9test::code_lines(q9test::compile("int main() { return " + expr + "; }", true).output);
    // The first ten characters of a listing line precede the instruction text and are cut off.
    // With fewer than two lines the result is empty, which no row expects, so the row fails
    // instead of reading past the end. A conversion to the return type, such as the csti after a
    // double, comes later and is not looked at.
    return lines.size() > 1 ? lines[1].substr(10) : "";
}

// The kind in the instruction is tested along with the value: two chars stay chr, a char with an
// int becomes int, an int with a double becomes dbl, and a comparison gives int whatever its
// operands are.
TEST(ExprFolding, Table)
{
    // Negative results appear in two's complement. -7 / 2 is -3, or FFFFFFFD, because division
    // truncates toward zero, and -7 % 2 is accordingly -1. -8 >> 1 is -4, so the shift keeps the
    // sign. 7 & 3 | 8 groups as (7 & 3) | 8 = 3 | 8 = 11, or 0000000B. 1 / 0 draws F3042 in the
    // table above and still leaves a constant 0 in the listing. The smallest int is written as
    // -2147483647 - 1 because 2147483648 does not fit in an int.
    const std::pair<const char*, const char*> rows[] = {
        {"'a' + 'b'", "load chr ax 000000C3"},  // char arithmetic keeps 8 bits
        {"'a' + 1", "load int ax 00000062"},
        {"1 / 0", "load int ax 00000000"},
        {"1.0 / 2", "load dbl ax 0.500000"},
        {"5.5 % 2", "load dbl ax 1.500000"},
        {"'\\x01' << '\\x03'", "load chr ax 00000008"},
        {"-8 >> 1", "load int ax FFFFFFFC"},
        {"1 << 33", "load int ax 00000002"},  // count taken modulo 32
        {"-7 / 2", "load int ax FFFFFFFD"},
        {"-7 % 2", "load int ax FFFFFFFF"},
        {"(-2147483647 - 1) / -1", "load int ax 80000000"},  // no trap
        {"(-2147483647 - 1) % -1", "load int ax 00000000"},
        {"2147483647 + 1", "load int ax 80000000"},
        {"3 < 4", "load int ax 00000001"},
        {"2.5 >= 3", "load int ax 00000000"},
        {"'a' == 97", "load int ax 00000001"},
        {"1 && 0", "load int ax 00000000"},
        {"2 || 0", "load int ax 00000001"},
        {"7 & 3 | 8", "load int ax 0000000B"},
        {"~0", "load int ax FFFFFFFF"},
        {"!5", "load int ax 00000000"},
        {"-'\\x01'", "load chr ax 000000FF"},
        {"-1.5", "load dbl ax -1.500000"},
        {"5++", "load int ax 00000005"},  // ++ of a constant is the constant
        {"sizeof(double) + sizeof 'a'", "load int ax 00000009"},
        {"+ 3", "load int ax 00000003"},
    };
    // The source expression is added to the message because the two listings compared do not show
    // which row they came from.
    for (const auto& [expr, want] : rows) EXPECT_EQ(folded(expr), want) << expr;
}

}  // namespace
