// q9dis: the instruction notation of the compiler's -d listing and the parts
// of a whole listing.
#include <gtest/gtest.h>

#include "disasm.h"
#include "run_helper.h"

namespace {

// A failed load is recorded but does not end the test here, because ASSERT_TRUE can't be used in a
// function that returns a value.
q9host::Image load(const std::string& src)
{
    auto bytes = q9test::assemble(src);
    q9host::Image img;
    std::string err;
    EXPECT_TRUE(q9host::load_image(bytes.data(), bytes.size(), img, err)) << err;
    return img;
}

TEST(Disasm, InstructionNotation)
{
    struct Case {
        const char* code;
        const char* line;
    };
    // Integer constants and offsets appear as eight hex digits, so 12 is 0000000C and 20 is
    // 00000014, while doubles appear in decimal. Register letters keep their case. Moving or
    // adding to sp is shown with ordinary registers, and the remark after the semicolon tells what
    // it does.
    const Case cases[] = {
        {"line 12", "00000100: \t\t\t\t\t\t\t\t\t; line 12"},
        {"load int ax 0", "00000100: load  int    ax \t\t00000000\t"},
        {"load dbl bx 1.5", "00000100: load  dbl    bx \t\t1.500000\t"},
        {"load sp 12", "00000100: load         sp \t\t0000000C\t"},
        {"mov reg cx ax", "00000100: mov   reg    cx  ax \t"},
        {"mov int cx dx", "00000100: mov   int   [cx] dx "},
        {"mov sp bx", "00000100: mov   [bx] ax \t; bx := sp"},
        {"inc int ax 4", "00000100: inc   int   [ax]\t\t00000004\t"},
        {"str ptr ax bx 8", "00000100: str   ptr   [ax][bx]\t00000008\t"},
        {"ind chr ax", "00000100: ind   chr   [ax]"},
        {"cstd int Ax", "00000100: cstd  int    Ax "},
        {"add ptr ax bx 4", "00000100: add   ptr    ax  bx \t00000004\t"},
        {"add sp 8", "00000100: add    ax  ax \t\t; sp += 8"},
        {"mul dbl ax bx", "00000100: mul   dbl    ax  bx \t"},
        {"cond int ax bx cx dx", "00000100: cond  int    ax  bx \t cx  dx "},
        {"jmp 256", "00000100: jmp    ax \t\t00000100\t"},
        {"push ptr bx 20", "00000100: push  ptr    bx \t00000014\t"},
        {"pop reg Zx", "00000100: pop   reg    Zx "},
        {"ret", "00000100: ret"},
        {"nop", "00000100: nop"},
        {"call ex ax printf", "00000100: call  ex.    ax \t\t00000065\t\t; printf"},
        {"cne int ax bx", "00000100: cne   int    ax  bx \t"},
    };
    for (const Case& c : cases) {
        auto img = load(std::string("func main\n") + c.code + "\nret\n");
        // main is the only function and the code base is 256 (0x100), so the tested instruction is
        // the one at that address.
        EXPECT_EQ(q9host::format_instruction(img, 256), c.line) << c.code;
    }
}

TEST(Disasm, ListingShowsLiteralsTablesAndLabels)
{
    // helper takes one instruction at 0x100, so main starts at 0x101 and its seventh instruction,
    // the labelled ret, is at 0x107. In the data, the first text starts at 0x102, and the second
    // at 0x108, after four bytes of text with its terminator and two more.
    auto img = load(
        "str a \"hi\\n\"\nstr b \"x\\0y\"\nvar count 4\nfunc helper\nret\n"
        "func main\nload str ax $a\nload str ax $b\nload gl bx @count\ncall co ax &helper\njz ax &done\nnop\ndone:\nret\n");
    std::string text = q9host::format_listing(img, "t.o$");
    const char* expected[] = {
        "; q9dis listing of t.o$\n",
        "; object \"q9 macro object 2.00\", version 100, main 00000101, code base 00000100, data base 00000100\n",
        "00000102: \"hi\\n\"\t; length field 3\n",
        "00000108: \"x\\x00y\"\t; length field 3\n",
        "0000010C      4  count\n",
        "00000100      4  helper\n",
        "\nmain:\n00000101: load  str    ax \t\t00000102\t\t; \"hi\\n\"\n",
        "load  gl.    bx \t\t0000010C\t\t; count\n",
        "call  co.    ax \t\t00000100\t\t; helper\n",
        "@00000107:\n00000107: ret\n",
    };
    // Each piece is searched for on its own, so neither their order nor the text between them is
    // checked.
    for (const char* e : expected) EXPECT_NE(text.find(e), std::string::npos) << e << "\n---\n" << text;
}

}  // namespace
