// Reader and lexer: token stream, constants, literals, line positions and the
// reader's limits.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "compile_helpers.h"
#include "diag.h"
#include "lexer.h"
#include "parser.h"
#include "state.h"

namespace {

// The token stream of c's source as words: id(x), tn(T), int(v), chr(v),
// dbl(v), str(address), or the token code followed by its operator character.
std::string tokens_of(q9cc::Compilation& c)
{
    std::string out;
    try {
        for (int guard = 0; guard < 200; ++guard) {
            q9cc::ParseValue v{};
            int t = q9cc::next_token(c, &v);
            if (t == 0) break;
            char buf[64];
            if (t == IDENT) std::snprintf(buf, sizeof buf, "id(%s)", v.name);
            else if (t == TYPEDEF_NAME) std::snprintf(buf, sizeof buf, "tn(%s)", v.name);
            else if (t == CONSTANT && v.op == 4) std::snprintf(buf, sizeof buf, "int(%d)", v.ival);
            else if (t == CONSTANT && v.op == 1) std::snprintf(buf, sizeof buf, "chr(%d)", v.ival);
            else if (t == CONSTANT && v.op == 8) std::snprintf(buf, sizeof buf, "dbl(%g)", v.dval);
            else if (t == CONSTANT) std::snprintf(buf, sizeof buf, "str(%d)", v.ival);
            else if (v.op > 32 && v.op < 127) std::snprintf(buf, sizeof buf, "%d%c", t, v.op);
            else if (v.op) std::snprintf(buf, sizeof buf, "%d:%d", t, v.op);
            else std::snprintf(buf, sizeof buf, "%d", t);
            if (!out.empty()) out += ' ';
            out += buf;
        }
    } catch (const q9cc::CompileStop&) {
        out += " STOP";
    }
    return out;
}

std::string tokens(std::string_view src)
{
    q9cc::CompileOptions opts;
    q9cc::Compilation c(src, opts);
    return tokens_of(c);
}

struct TokenCase {
    const char* src;
    const char* expect;
};

const TokenCase kTokenCases[] = {
    {"08", "int(0) int(8)"},
    {"09.5 .5 1. 1e3 2E-1f 3.0L", "dbl(9.5) dbl(0.5) dbl(1) dbl(1000) dbl(0.2) dbl(3)"},
    {"1e", "int(1) id(e)"},
    {"0x", "int(0) id(x)"},
    {"123uu 7lu 9Ul", "int(123) id(u) int(7) int(9)"},
    {"0xFFFFFFFF 2147483648 017 0x1f", "int(2147483647) int(2147483647) int(15) int(31)"},
    {"'ab' '' L'c'", "chr(97) chr(0) chr(99)"},
    {R"('\x41' '\x5C' '\012' '\0012' '\a' '\v' '\'' '\n' '\xff' '\0')",
     "chr(65) chr(92) chr(12) chr(10) chr(0) chr(0) chr(0) chr(10) chr(-1) chr(0)"},
    {"'\xe9'", "chr(-23)"},
    {"<<= << <= < >>= >> >= > ... .", "287< 302< 291< 290< 287> 302> 291> 290> 294 293"},
    {"+= -= *= /= %= &= ^= |=", "287+ 287- 287* 287/ 287% 287& 287^ 287|"},
    {"++ -- + - * / % = == != ! ~", "288+ 288- 283+ 283- 284* 285/ 285% 286= 289= 289! 303! 301~"},
    {"&& & || | ^ -> ? : ( ) { } [ ] , ;",
     "304& 298& 305| 299 300 292 295 296 275 276 277 278 279 280 281 282"},
    {"void char int double struct", "260 260:1 260:4 260:8 262:1001"},
    {"typedef extern else case default break continue if for while do switch goto return sizeof",
     "257 258 263 264 265 266 267 268 269 270 271 272 273 274 297"},
    {"Int _x9 whilex", "id(Int) id(_x9) id(whilex)"},
    {"abcdefghijabcdefghijabcdefghijabcdefghij", "id(abcdefghijabcdefghijabcdefghija)"},
    {"x # y $ @", "id(x) 35 id(y) 36 64"},
    {"\x81\x40", "129 64"},
    {"a /* c */ b // d\nc", "id(a) id(b) id(c)"},
    {"a /* open", "id(a)"},
    {"a // open", "id(a)"},
    {"a \"open", "id(a)"},
    {"a 'open", "id(a)"},
    {"ab\\\ncd", "id(abcd)"},
    // A two-byte character ending in 0x5C never continues a line.
    {"x\x95\\\ny", "id(x) 92 id(x95) 92 id(x5C) id(y)"},
    {"a\r\nb\r\n", "id(a) id(b)"},
    {"#line 3 \"f.c\"\nx", "id(x)"},
    {"a\nb", "id(a) id(b)"},
    // Numbers that stop short: the scanner keeps the longest constant and
    // reads on from there.
    {"0189 09e 019e+ 1.5e 1.e- .5E 12e+x 0xg", "int(1) int(89) int(0) int(9) id(e) int(1) int(9) id(e) 283+ "
                                              "dbl(1.5) id(e) dbl(1) id(e) 283- dbl(0.5) id(E) int(12) id(e) 283+ id(x) "
                                              "int(0) id(xg)"},
    {".. .... a..b", "293 293 294 293 id(a) 293 293 id(b)"},
    // Blanks before a token or at the end of the text.
    {" \t x \t", "id(x)"},
    {"\t 7 \t.5 \t'a' \t\"s\"", "int(7) dbl(0.5) chr(97) str(258)"},
    // A line-position line starts in the first column: after a newline, a
    // line comment or another such line; "#" anywhere else is a character.
    {"a\n#line 5\nb", "id(a) id(b)"},
    {"a // c\n#line 5\nb", "id(a) id(b)"},
    {"#line 5\n#line 6\nb", "id(b)"},
    {" #line 5\nb", "35 id(line) int(5) id(b)"},
    {"a\n #x", "id(a) 35 id(x)"},
    {"/* c\n*/#x", "35 id(x)"},
    {"\"a\n#x\"", "str(258)"},
};

TEST(Lexer, TokenTable)
{
    for (const TokenCase& c : kTokenCases) EXPECT_EQ(tokens(c.src), c.expect) << c.src;
}

// Where the reader stands after the whole source was read.
std::string position_after(std::string_view src)
{
    q9cc::CompileOptions opts;
    q9cc::Compilation c(src, opts);
    tokens_of(c);
    return std::string(q9cc::current_file_name(c)) + ":" + std::to_string(q9cc::current_line(c));
}

TEST(Lexer, LinePositions)
{
    EXPECT_EQ(position_after("#line 12 \"a.c\"\nx"), "a.c:12");
    EXPECT_EQ(position_after("# 12 \"a.c\" 3\nx"), "a.c:3");
    EXPECT_EQ(position_after("#pragma 5\nx"), ":5");
    EXPECT_EQ(position_after("a\nb\nc"), ":3");
    EXPECT_EQ(position_after("#line 7 \"a.c\"\n#line 2 \"b.c\"\nx\ny"), "b.c:3");
    EXPECT_EQ(position_after("# 5 \"unterminated"), ":4");
    EXPECT_EQ(position_after("# 5 \"unterminated\nx"), ":5");
    EXPECT_EQ(position_after("a // c\n#line 9 \"f.c\"\nx"), "f.c:9");
    EXPECT_EQ(position_after("a\n\n#line 4 \"f.c\"\n#line 8\nx\ny"), "f.c:9");
    // A name longer than its field is cut, never overrun.
    std::string pairs;
    for (int i = 0; i < 60; ++i) pairs += "\x95\\";
    EXPECT_EQ(position_after("# 2 \"" + pairs + "\"\nx").size(), 253u + 2);
}

// The data segment bytes of the string literals in src, from address 256.
std::string data_of(std::string_view src)
{
    q9cc::CompileOptions opts;
    q9cc::Compilation c(src, opts);
    q9cc::ParseValue v{};
    while (q9cc::next_token(c, &v) != 0) {}
    return q9test::hex(q9cc::data_bytes(c) + 256, q9cc::data_size(c) - 256);
}

TEST(Lexer, StringLiterals)
{
    EXPECT_EQ(tokens("\"ab\" \"c\""), "str(258) str(263)");
    EXPECT_EQ(data_of("\"ab\""), "02 00 61 62 00");
    EXPECT_EQ(data_of(R"("a\"b")"), "04 00 61 22 62 00");
    EXPECT_EQ(data_of(R"("\x41\n\0")"), "08 00 41 0a 00 00");
    EXPECT_EQ(data_of("\"\x95\\\""), "08 00 95 5c 00");  // rewritten to \x95\x5C
    EXPECT_EQ(data_of("\"\x82\xa0\""), "02 00 82 a0 00");
    EXPECT_EQ(data_of("\"a\nb\""), "02 00 61 62 00");      // the newline is dropped
    EXPECT_EQ(data_of("\"x\" \"x\""), "01 00 78 00 01 00 78 00");
    // Collection stops at 1,022 bytes without a message.
    std::string big = "\"";
    for (int i = 0; i < 10; ++i) big += std::string(200, 'q') + "\n";
    big += "\"";
    q9cc::CompileResult r = q9test::compile_source("char *p; int main() { p = " + big + "; }", true);
    EXPECT_EQ(q9cc::diagnostic_lines(r), "");
    EXPECT_EQ(r.object.size() > 1022u, true);
    EXPECT_EQ(data_of(big).substr(0, 5), "fe 03");
}

// Blanks before tokens, inside a string literal and before a "#" wherever the
// scanner's buffer happens to end: each line is blanks, a name or a literal
// with blanks in it, and a "#" after blanks, so some run of blanks straddles
// every refill of the buffer.
TEST(Lexer, BlanksAcrossBufferRefills)
{
    std::string src;
    int names = 0;
    for (int i = 0; i < 3000; ++i) {
        src += std::string(static_cast<size_t>(i % 37), i % 3 ? ' ' : '\t');
        if (i % 5 == 0) {
            src += "\"" + std::string(static_cast<size_t>(i % 11), ' ') + "\"\n";
        } else {
            src += "n" + std::to_string(i % 7) + std::string(static_cast<size_t>(i % 13), ' ') + "#\n";
            ++names;
        }
    }
    q9cc::CompileOptions opts;
    q9cc::Compilation c(src, opts);
    int seen_names = 0, seen_hashes = 0, seen_strings = 0;
    std::string wrong;
    q9cc::ParseValue v{};
    for (int t; (t = q9cc::next_token(c, &v)) != 0;) {
        if (t == IDENT) {
            ++seen_names;
            if (v.name[0] != 'n' || v.name[2]) wrong += std::string(v.name) + " ";
        } else if (t == '#') {
            ++seen_hashes;
        } else if (t == CONSTANT) {
            ++seen_strings;
        }
    }
    EXPECT_EQ(wrong, "");
    EXPECT_EQ(seen_names, names);
    EXPECT_EQ(seen_hashes, names);
    EXPECT_EQ(seen_strings, 3000 - names);
    EXPECT_EQ(q9cc::current_line(c), 3000);
    // Each literal keeps its blanks.
    std::string expect;
    for (int i = 0; i < 3000; i += 5) {
        char len[8];
        std::snprintf(len, sizeof len, "%02x 00", i % 11);
        expect += std::string(expect.empty() ? "" : " ") + len;
        for (int k = 0; k < i % 11; ++k) expect += " 20";
        expect += " 00";
    }
    EXPECT_EQ(q9test::hex(q9cc::data_bytes(c) + 256, q9cc::data_size(c) - 256), expect);
}

TEST(Reader, LineLimits)
{
    std::string ok(256, 'a');
    EXPECT_EQ(tokens(ok + "\n"), "id(" + ok.substr(0, 31) + ")");
    // The limits are checked before the line is counted, so the message
    // carries the number of the line before.
    EXPECT_EQ(q9test::diagnostic_codes(q9test::compile_source(std::string(257, ' '))), "0:S1003");
    EXPECT_EQ(q9test::diagnostic_codes(q9test::compile_source("int x;\n" + std::string(300, ' ') + "\n")),
              "1:S1003");
    // A continued logical line may hold 512 characters, not more.
    std::string part(200, ' ');
    std::string at_limit = part + "\\\n" + part + "\\\n" + std::string(112, ' ') + "\nint main() {}";
    EXPECT_EQ(q9test::diagnostic_codes(q9test::compile_source(at_limit)), "");
    std::string over = part + "\\\n" + part + "\\\n" + std::string(113, ' ') + "\nint x;";
    EXPECT_EQ(q9test::diagnostic_codes(q9test::compile_source(over)), "2:S1004");
    // A line of 200 two-byte characters ending in 0x5C grows fourfold when
    // stored and passes the logical limit.
    std::string sjis;
    for (int i = 0; i < 100; ++i) sjis += "\x95\\";
    EXPECT_EQ(q9test::diagnostic_codes(q9test::compile_source("//" + sjis + "\nint x;")), "0:S1004");
}

TEST(Reader, ZeroByteCutsTheLine)
{
    // The rest of the line is lost with its newline: the next line joins on.
    EXPECT_EQ(tokens(std::string("a\0b c\nd", 7)), "id(ad)");
    EXPECT_EQ(position_after(std::string("a\0b c\nd\ne", 9)), ":3");
    EXPECT_EQ(tokens(std::string("\0xyz\nd", 6)), "id(d)");
}

TEST(Lexer, DataSegmentOverflow)
{
    // Each literal takes 1,022 + 3 bytes; the 1,023rd no longer fits.
    // (A newline inside a literal is dropped, so a literal may span lines.)
    std::string lit = "\"";
    for (int i = 0; i < 5; ++i) lit += std::string(200, 'z') + "\n";
    lit += std::string(22, 'z') + "\"";
    std::string src = "char *p;\nint main() {\n";
    for (int i = 0; i < 1030; ++i) src += "p = " + lit + ";\n";
    src += "}\n";
    q9cc::CompileResult r = q9test::compile_source(src);
    // The 1,023rd literal starts on line 2 + 1022 * 6 + 1 and ends 5 lines on.
    EXPECT_EQ(q9test::diagnostic_codes(r), std::to_string(3 + 1022 * 6 + 5) + ":S1001");
    EXPECT_EQ(r.status, -1);
}

}  // namespace
