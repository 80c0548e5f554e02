// The -d listing: exact lines for symbols and instructions.
#include <gtest/gtest.h>

#include <string>

#include "support.h"

namespace {

TEST(Listing, MainReturningZero)
{
    auto r = q9test::compile("int main() { return 0; }", true);
    // The address column of main, 00000100, is that of its line marker, where its code starts. The
    // second ret is there even though the body already ends in a return.
    EXPECT_EQ(r.output,
              "00000001: int      main     Gbl 00000100    4 00000000 ()\n"
              "\n"
              "00000100: \t\t\t\t\t\t\t\t\t; line 1\n"
              "00000101: load  int    ax \t\t00000000\t\n"
              "00000102: ret\n"
              "00000103: ret\n"
              "\n");
}

TEST(Listing, NothingWithoutTheOption)
{
    // The snippet has a global, a local and instructions, so both symbol and code lines would
    // appear if the listing were on.
    auto r = q9test::compile("int g; int main() { int a; a = 1; return a; }", false);
    EXPECT_EQ(r.output, "");
}

TEST(Listing, SymbolGroups)
{
    auto r = q9test::compile(
        "struct P { char c; int i; } p;\n"
        "int *f(char c), g[3];\n"
        "extern double sqrt(double x);\n"
        "int main() { double d; return 0; }\n",
        true);
    // The size of p is 5, one byte for c and four for i, so members are packed without padding.
    // Its type column holds 00000001, the number of its first member. The array g starts at
    // 00000005, right behind p, and takes 3 * 4 = 12 bytes.
    const char* want =
        "00000001: char     c        --- 00000000    1 00000002 \n"
        "00000002: int      i        --- 00000000    4 00000000 \n"
        "\n"
        "00000003: 00000001 p        Gbl 00000000    5 00000000 \n"
        "\n"
        "00000004: int      f        Gbl 00000000    4 00000005 *()\n"
        "00000005: char     c        --- 00000000    1 00000006 arg \n"
        "00000006: int      g        Gbl 00000005   12 00000000 [3]\n"
        "\n"
        "00000007: double   sqrt     Ext 00000000    8 00000008 ()\n"
        "00000008: double   x        --- 00000000    8 00000000 arg \n"
        "\n";
    // Only the opening is compared, as the lines for main follow it. Output shorter than the
    // expected text also fails.
    EXPECT_EQ(r.output.substr(0, std::string(want).size()), want);
}

// Single symbol lines a declaration or a function opening lists.
TEST(Listing, SymbolLines)
{
    // The offset of y, FFFFFFE8, is -24 as a signed 32-bit number. In the last row main is
    // compiled first and starts the code, so f lands behind it at 00000108.
    const std::pair<const char*, const char*> rows[] = {
        // Parameters of a definition are locals below the linkage.
        {"int f(int x, double y) { return x; } int main() { return 0; }",
         "int      f        Gbl 00000100    4 00000002 ()"},
        {"int f(int x, double y) { return x; } int main() { return 0; }",
         "double   y        Loc FFFFFFE8    8 00000000 arg "},
        // A definition after its prototype is the global function, at its
        // code address.
        {"int f(int a); int main() { return f(1); } int f(int a) { return a; }",
         "int      f        Gbl 00000108    4 00000005 ()"},
    };
    for (const auto& [src, line] : rows) {
        auto r = q9test::compile(src, true);
        // The leading colon and blank and the closing newline tie the match to a whole line
        // without its number, so symbols may be renumbered but trailing blanks count.
        EXPECT_NE(r.output.find(std::string(": ") + line + "\n"), std::string::npos) << src << "\n" << r.output;
    }
}

TEST(Listing, InstructionForms)
{
    // One line per form: str, inc, cond, call, push of a block, the stack
    // pointer moves, register moves, a double constant and a conversion.
    auto r = q9test::compile(
        "struct S { int a; int b; }; struct S g(struct S s) { return s; }\n"
        "int main() { struct S x; struct S y; int i; double d;\n"
        "x = y;\n"
        "i++;\n"
        "i = i ? 1 : 2;\n"
        "x = g(y);\n"
        "d = 1.5;\n"
        "i = d;\n"
        "return 0; }\n",
        true);
    // The lines may occur in any order. The 00000008 in the str and push lines is the size of
    // struct S, two ints of 4 bytes each.
    for (const char* line : {
             "str   ptr   [ax][bx]\t00000008\t",
             "inc   int   [ax]\t\t00000001\t",
             "cond  int    bx  cx \t dx  ex ",
             "push  ptr    cx \t00000008\t",
             "add    ax  ax \t",  // reserve the result area: no kind, registers 0
             "call  co.    bx \t\t00000001\t",
             "mov   [bx] ax ",  // the returned structure's address
             "push  reg    ax ",
             "pop   reg    ax ",
             "load  dbl    bx \t\t1.500000\t",
             "csti  dbl    bx ",
             "ind   dbl   [bx]",
         }) {
        EXPECT_NE(r.output.find(std::string(": ") + line + "\n"), std::string::npos) << line;
    }
}

TEST(Listing, HighRegistersAreCapitals)
{
    std::string e = "a";
    // Each pass puts the sum so far on the right of a new addition, so two passes give a + (a +
    // (a)). The left operands must all be held until the innermost one is done, and that uses up
    // registers.
    for (int i = 0; i < 27; ++i) e = "a + (\n" + e + ")";
    auto r = q9test::compile("int main() { int a; a = " + e + "; return 0; }", true);
    // Names run from ax to zx for the first 26 registers, so Ax is the 27th. The add below crosses
    // that border, with zx on its left and Ax on its right.
    EXPECT_NE(r.output.find("load  lo.    Ax "), std::string::npos);
    EXPECT_NE(r.output.find("add   int    zx  Ax \t"), std::string::npos);
}

TEST(Listing, CodeAfterTheLastFunctionIsNotListed)
{
    // The declaration of late gives the compiler more to read once main is closed; the listing
    // must still show no load of sp.
    auto r = q9test::compile("int main() { return 0; } int late;", true);
    EXPECT_EQ(r.output.find("load         sp"), std::string::npos);
}

}  // namespace
