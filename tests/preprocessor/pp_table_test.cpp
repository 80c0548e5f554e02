// Small inputs read from standard input: the exact output and the exact
// messages. A source read from standard input has the empty name, so a
// message prefix reads " <line>: ".
#include <gtest/gtest.h>

#include "pp_helpers.h"

namespace {

// The line marker that opens the output when -s is absent; its name is empty because the source is
// standard input. It is a macro rather than a string object so that the compiler joins it to the
// literal after it, as in L1 "int a;\n".
#define L1 "#line 1 \"\"\n"

// One run of the preprocessor and what must come of it. The rows fill it by position in braces, so
// the order of the fields matters. The input is a std::string because it may hold zero bytes: the
// row for them passes the length 8, since a plain literal would be cut at the first zero.
struct Case {
    const char* what;
    // Command line words, one per element. A macro given with -D exists before the first line is
    // read, which is why the warning for -D__FILE__=f carries no line number.
    std::vector<std::string> args;
    std::string input;
    std::string output;
    std::string messages;
    // 0 for a run without messages, 1 once there is an error, 2 when there are only warnings.
    int status;
};

// Runs the rows one by one, each as a run of its own: macros do not carry over, so many rows can
// define F or X without a redefinition warning. The checks are EXPECT and not ASSERT, so a failing
// row names itself through its text and the rows after it still run.
void check(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        q9pp::RunResult r = pptest::run(c.args, c.input);
        // Compared whole, not searched, so a single missing or extra newline fails the row.
        EXPECT_EQ(r.output, c.output) << c.what;
        EXPECT_EQ(r.messages(), c.messages) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what;
    }
}

// Many rows define Q as 1 to show where a literal ends: Q inside a literal stays Q, Q after it
// becomes 1. With 0x95 as a lead byte the 0x5C behind it is its trail byte, so the next quote
// closes the literal and Q turns into 1. Without lead bytes the same 0x5C escapes the quote, the
// literal runs on to the newline and Q stays.
TEST(PreprocessorText, ReaderAndComments)
{
    check({
        {"empty input", {}, "", L1, "", 0},
        {"text copied", {}, "int a;\n  b = 'c' + \"d\";\n", L1 "int a;\n  b = 'c' + \"d\";\n", "", 0},
        {"DEL removed", {}, "a\x7f" "b\n", L1 "ab\n", "", 0},
        {"DEL inside a name", {"-Dab=1"}, "a\x7f" "b\n", L1 "1\n", "", 0},
        {"CR before LF dropped", {}, "a\r\nb\r\n", L1 "a\nb\n", "", 0},
        {"lone CR kept", {}, "a\rb\n", L1 "a\rb\n", "", 0},
        {"block comment is one space", {}, "a/* x */b\n", L1 "a b\n", "", 0},
        {"comment over lines", {}, "a /* x\ny */ b\nc\n", L1 "a   b\n\nc\n", "", 0},
        {"comments do not nest", {}, "/* a /* b */ c */\n", L1 "  c */\n", "", 0},
        {"comments nest with -c", {"-c"}, "/* a /* b */ c */x\n", L1 " x\n", "", 0},
        {"// kept without -B", {}, "a // b\n", L1 "a // b\n", "", 0},
        {"// removed with -B", {"-B"}, "a // b\nc\n", L1 "a \nc\n", "", 0},
        {"// at the end of input", {"-B"}, "a // b", L1 "a ", "", 0},
        {"unclosed comment", {}, "a /* b\n\nc", L1 "a ", " 1: missing */\n", 1},
        {"unclosed literal ends at newline", {"-DQ=1"}, "\"abc Q\nQ\n", L1 "\"abc Q\n1\n", "", 0},
        {"escaped quote", {"-DQ=1"}, "\"a\\\"Q\" Q\n", L1 "\"a\\\"Q\" 1\n", "", 0},
        {"SJIS trail 0x5C ends at the quote", {"-DQ=1"}, "\"\x95\\\" Q\n", L1 "\"\x95\\\" 1\n", "", 0},
        {"no lead bytes: 0x5C escapes", {"-y", "-DQ=1"}, "\"\x95\\\" Q\n", L1 "\"\x95\\\" Q\n", "", 0},
        {"-y1 takes 0xA0 as a lead byte", {"-y1", "-DQ=1"}, "\"\xa0\\\" Q\n", L1 "\"\xa0\\\" 1\n", "", 0},
        {"-y0 does not", {"-DQ=1"}, "\"\xa0\\\" Q\n", L1 "\"\xa0\\\" Q\n", "", 0},
        {"-y2 takes 0xFD", {"-y2", "-DQ=1"}, "\"\xfd\\\" Q\n", L1 "\"\xfd\\\" 1\n", "", 0},
        {"-y1 not 0xFD", {"-y1", "-DQ=1"}, "\"\xfd\\\" Q\n", L1 "\"\xfd\\\" Q\n", "", 0},
        {"backslash-newline kept in text", {}, "a \\\nb\n", L1 "a \\\nb\n", "", 0},
        {"backslash-newline joins a directive", {}, "#define A 1 \\\n+ 2\nA\n", L1 "\n\n1 + 2\n", "", 0},
        {"zero byte read as a blank", {}, std::string("a\0b\nc\0d\n", 8), L1 "a b\nc d\n",
         " 1: zero byte in file, read as a blank\n", 1},
        {"last line without newline", {}, "a\nb", L1 "a\nb", "", 0},
        {"directive ending in a name at the end of input", {}, "#if __LINE__", L1,
         " 1: unexpected EOF\n", 1},
    });
}

TEST(PreprocessorText, Conditionals)
{
    // At most eight levels can be open. The ninth #if is reported and opens nothing, so x is still
    // copied and eight #endif lines close everything without a further message. A stray #else is
    // reported once, then acts as the start of a skipped group that its #endif closes. A level
    // left open is reported at the line of its #if, here 2, but input that ends while skipping is
    // reported at the line reached, 3.
    check({
        {"#if 0 group", {}, "#if 0\na\n#endif\nb\n", L1 "\n\n\nb\n", "", 0},
        {"#if 1 2", {}, "#if 1 2\nx\n#endif\ny\n", L1 "\n\n\n\n#line 4 \"\"\ny\n",
         " 1: #if/#elif: syntax error near 2\n", 1},
        {"undefined name is 0", {}, "#if X\na\n#else\nb\n#endif\n", L1 "\n\n\nb\n\n", "", 0},
        {"defined forms", {"-DX"}, "#if defined X && defined(X) && defined(__LINE__)\nok\n#endif\n",
         L1 "\nok\n\n", "", 0},
        {"#ifdef junk reaches the output", {"-DX"}, "#ifdef X junk\n#endif\n", L1 " junk\n\n", "", 0},
        {"#ifndef", {}, "#ifndef X\na\n#endif\n", L1 "\na\n\n", "", 0},
        {"#ifdef without a name", {}, "#ifdef 3\n#endif\n", L1 "\n\n", " 1: #ifdef: missing identifier\n", 1},
        {"#elif taken", {}, "#if 0\na\n#elif 1\nb\n#else\nc\n#endif\nd\n", L1 "\n\n\nb\n\n\n\nd\n", "", 0},
        {"#else after a taken group", {}, "#if 1\na\n#elif 1\nb\n#else\nc\n#endif\nd\n", L1 "\na\n\n\n\n\n\nd\n", "",
         0},
        {"nested skipped levels", {}, "#if 0\n#if 1\na\n#else\nb\n#endif\n#else\nc\n#endif\n",
         L1 "\n\n\n\n\n\n\nc\n\n", "", 0},
        {"#else without #if", {}, "#else\na\n#endif\nb\n", L1 "\n\n\nb\n", " 1: missing #if\n", 1},
        {"#endif without #if", {}, "#endif\nb\n", L1 "\nb\n", " 1: missing #if\n", 1},
        {"open level at the end", {}, "a\n#if 1\nx\n", L1 "a\n\nx\n", " 2: missing #endif\n", 1},
        {"nine levels", {},
         "#if 1\n#if 1\n#if 1\n#if 1\n#if 1\n#if 1\n#if 1\n#if 1\n#if 1\nx\n"
         "#endif\n#endif\n#endif\n#endif\n#endif\n#endif\n#endif\n#endif\n",
         L1 "\n\n\n\n\n\n\n\n\nx\n\n\n\n\n\n\n\n\n", " 9: #if/#ifdef too nested\n", 1},
        {"end of input while skipping", {}, "#if 0\na\n", L1 "\n\n", " 3: unexpected EOF\n", 1},
    });
}

// Each expression is checked by the group it selects: "T" when true.
TEST(PreprocessorText, Expressions)
{
    auto cond = [](const std::string& e) { return "#if " + e + "\nT\n#else\nF\n#endif\n"; };
    // The newline of #if, then T, then three newlines for #else, the skipped F and #endif.
    const std::string kTrue = L1 "\nT\n\n\n\n";
    // Three newlines for #if, the skipped T and #else, then F and the newline of #endif.
    const std::string kFalse = L1 "\n\n\nF\n\n";
    // After a syntax error the directive line is ended twice; a #line line
    // brings the numbering back.
    const std::string kError = L1 "\n\n\n\n#line 4 \"\"\nF\n\n";
    // Bad numbers and divisions by zero are reported but evaluation goes on, with 0 as the result
    // of the division; only syntax and nesting errors give kError. The right side of || is
    // evaluated even after a true left side, so 08 is still reported. The shift count 33 is cut to
    // 33 & 31 = 1, giving 2. The expression itself takes one of the 200 levels, so 199 parentheses
    // pass and 200 do not; 198 minus signs and one parenthesis reach exactly 200. INT_MIN is
    // written as -2147483647 - 1 because 2147483648 does not fit in an int.
    check({
        {"shift keeps the sign", {}, cond("(-1 >> 1) == -1"), kTrue, "", 0},
        {"shift count is 5 bits", {}, cond("(1 << 33) == 2"), kTrue, "", 0},
        {"character constant", {}, cond("'ab' == 0x6162"), kTrue, "", 0},
        {"char escapes", {}, cond("'\\n' == 10 && '\\x41' == 65 && '\\101' == 65 && '\\q' == 'q'"), kTrue, "", 0},
        {"char bytes are signed", {}, cond("'\\xff' == -1"), kTrue, "", 0},
        {"number bases", {}, cond("010 == 8 && 0x10 == 16 && 10UL == 10 && 0x == 0"), kTrue, "", 0},
        {"bad octal", {}, cond("09"), kFalse, " 1: bad number '09'\n", 1},
        {"both operands evaluated", {}, cond("1 || 08"), kTrue, " 1: bad number '08'\n", 1},
        {"ternary", {}, cond("(1 ? 2 : 3) == 2 && (0 ? 1 : 0 ? 1 : 5) == 5"), kTrue, "", 0},
        {"precedence", {}, cond("1 + 2 * 3 == 7 && (1 | 2 ^ 3 & 4) == 3 && -7 / 2 == -3 && -7 % 2 == -1"), kTrue,
         "", 0},
        {"unary", {}, cond("!0 && ~0 == -1 && - -1 == 1 && +1"), kTrue, "", 0},
        {"comparisons", {}, cond("(1 < 2) + (2 <= 2) + (3 > 2) + (2 >= 3) + (1 != 1) == 3"), kTrue, "", 0},
        {"wrap-around", {}, cond("2147483647 + 1 < 0"), kTrue, "", 0},
        {"blank splits an operator", {}, cond("1 = = 1"), kError, " 1: #if/#elif: syntax error near =\n", 1},
        {"missing )", {}, cond("(1"), kError, " 1: #if/#elif: syntax error near \n\n", 1},
        {"division by zero", {}, cond("1 / 0 == 0 && 1 % 0 == 0"), kTrue,
         " 1: division by zero\n 1: division by zero\n", 1},
        {"division by zero at the end of the line", {}, cond("1 % 0"), kFalse, " 1: division by zero\n", 1},
        {"INT_MIN / -1", {}, cond("(-2147483647 - 1) / -1 == -2147483647 - 1"), kTrue, " 1: division overflow\n",
         1},
        {"INT_MIN % -1", {}, cond("(-2147483647 - 1) % -1 == 0"), kTrue, " 1: division overflow\n", 1},
        {"deep parentheses refused", {}, cond(std::string(300, '(') + "1" + std::string(300, ')')), kError,
         " 1: #if/#elif: expression too nested\n", 1},
        {"200 levels of parentheses", {}, cond(std::string(199, '(') + "1" + std::string(199, ')')), kTrue, "", 0},
        {"201 levels refused", {}, cond(std::string(200, '(') + "1" + std::string(200, ')')), kError,
         " 1: #if/#elif: expression too nested\n", 1},
        {"200 unary operators", {}, cond(std::string(198, '-') + "(1)"), kTrue, "", 0},
        {"conditionals nest too", {}, cond([] {
             // Nests 250 conditionals in the middle operand: each "1 ? " opens another before any
             // colon is met. With two instead of 250 the text would be "1 ? 1 ? 1  : 0 : 0 ".
             std::string e;
             for (int i = 0; i < 250; ++i) e += "1 ? ";
             return e + "1" + std::string(250, ' ') + [] {
                 // One ": 0 " for each "1 ? " keeps the expression well formed, so that depth is
                 // the only reason to refuse it.
                 std::string t;
                 for (int i = 0; i < 250; ++i) t += ": 0 ";
                 return t;
             }();
         }()),
         kError, " 1: #if/#elif: expression too nested\n", 1},
    });
}

TEST(PreprocessorText, Directives)
{
    check({
        {"#line", {}, "a\n#line 100 \"b.c\"\nb\n__LINE__ __FILE__\n", L1 "a\n#line 100 \"b.c\"\nb\n101 \"b.c\"\n", "",
         0},
        {"#line without name", {}, "#line 7\n__LINE__\n", L1 "#line 7 \"\"\n7\n", "", 0},
        {"#line without number", {}, "#line x\na\n", L1 "\na\n", " 1: #line: missing number\n", 1},
        {"#pragma copied", {}, "#  pragma once\nx\n", L1 "#pragma once\nx\n", "", 0},
        {"#pragma dropped with -s", {"-s"}, "#pragma once\nx\n", "\nx\n", "", 0},
        {"#error", {}, "a\n#error stop  here\nx\n", L1 "a\n\nx\n", " 2: #error: stop  here\n", 1},
        {"#error keeps 99 characters", {}, "#error " + std::string(120, 'e') + "\n", L1 "\n",
         " 1: #error: " + std::string(99, 'e') + "\n", 1},
        {"unknown directive", {}, "#foo bar\nx\n", L1 "\nx\n", " 1: undefined stmt: #foo\n", 1},
        {"null directive", {}, "#\nx\n", L1 "\nx\n", "", 0},
        {"directive name is not expanded", {"-Dinclude=define"}, "#include\n", L1 "\n",
         " 1: #include: missing filename\n", 1},
        {"#include forms", {}, "#include \"a.h\n#include <a.h\nx\n", L1 "\n\nx\n",
         " 1: #include: missing \"\n 2: #include: missing >\n", 1},
        {"#include file not found", {}, "#include \"nonexist.h\"\nx\n", L1 "\nx\n",
         " 1: can't open: 'nonexist.h'\n", 1},
        {"directive without final newline", {}, "#define A 1", L1, " 1: unexpected EOF\n", 1},
    });
}

// Arguments go in as text without parentheses, so F(1+1) with the body (a*2) gives (1+1*2). A
// blank before the parenthesis is allowed in a call, but in a definition it makes the parenthesis
// part of the body. X defined as X+1 is expanded once and its own name is then left alone.
TEST(PreprocessorText, Macros)
{
    check({
        {"function-like", {}, "#define F(a) (a*2)\nF(1+1)\n", L1 "\n(1+1*2)\n", "", 0},
        {"blank before ( of a call", {}, "#define F(a) (a*2)\nF (3)\n", L1 "\n(3*2)\n", "", 0},
        {"blank before ( of a definition", {}, "#define G (x)\nG\n", L1 "\n(x)\n", "", 0},
        {"name without call", {}, "#define F(a) a\nF+1;F\n", L1 "\nF +1;F \n", "", 0},
        {"stringize", {}, "#define S(x) #x\nS(a b)\n", L1 "\n\"a b\"\n", "", 0},
        {"paste", {}, "#define C(a,b) a ## b\nC(x, y)\n", L1 "\nxy\n", "", 0},
        {"self reference", {}, "#define X X+1\nX\n", L1 "\nX+1\n", "", 0},
        {"too many arguments", {}, "#define F(a) [a]\nF(1,2)\n", L1 "\n[1]\n", " 2: F: conflicting # of parameters\n",
         1},
        {"too few arguments", {}, "#define F(a,b) [a|b]\nF()\n", L1 "\n[|]\n",
         " 2: F: conflicting # of parameters\n", 1},
        {"argument counts", {}, "#define F(a,b) [a|b]\nF(,b) F(a,)\n", L1 "\n[|b] [a|]\n",
         " 2: F: conflicting # of parameters\n", 1},
        {"call over three lines", {}, "#define F(a,b,c) a+b+c\nF(1,\n2,\n3) x\ny\n", L1 "\n1+2+3 x\n\n\ny\n", "",
         0},
        {"arguments expanded first", {}, "#define A 5\n#define F(x) <x>\nF(A)\n", L1 "\n\n<5>\n", "", 0},
        {"nested call", {}, "#define F(x) (x)\nF(F(1))\n", L1 "\n((1))\n", "", 0},
        {"same body twice", {}, "#define X 1\n#define X 1\nX\n", L1 "\n\n1\n", "", 0},
        {"redefined", {}, "#define X 1\n#define X 2\nX\n", L1 "\n\n2\n", " 2: Warning: macro 'X' redefined\n", 2},
        {"redefined quietly with -w", {"-w"}, "#define X 1\n#define X 2\nX\n", L1 "\n\n2\n", "", 0},
        {"body blanks", {}, "#define X   a  b   \n[X]\n", L1 "\n[a  b]\n", "", 0},
        {"comment in body", {}, "#define X a/**/b\nX\n", L1 "\na b\n", "", 0},
        {"one parameter with a trailing comma", {}, "#define F(a,) [a]\nF(1)\n", L1 "\n[1]\n", "", 0},
        {"no parameters", {}, "#define F() [x]\nF()\n", L1 "\n[x]\n", "", 0},
        {"bad parameter", {}, "#define F(a,1) x\nF\n", L1 "\nF\n", " 1: #define: bad macro parameter\n", 1},
        {"missing name", {}, "#define 3 x\n", L1 "\n", " 1: #define: missing macro name\n", 1},
        {"missing name at end of line", {}, "#define\nx\n", L1 "\nx\n", " 1: #define: missing macro name\n", 1},
        {"#undef", {}, "#define X 1\n#undef X junk\nX\n", L1 "\n\nX\n", "", 0},
        {"#undef without name", {}, "#undef 3\n", L1 "\n", " 1: #undef: missing macro name\n", 1},
        {"#undef of a built-in, then #define", {}, "#undef __LINE__\n__LINE__\n#define __LINE__ 9\n__LINE__\n",
         L1 "\n__LINE__\n\n9\n", "", 0},
        {"redefining a built-in", {}, "#define __LINE__ 5\n__LINE__\n", L1 "\n5\n",
         " 1: Warning: macro '__LINE__' redefined\n", 2},
        {"end of input in arguments", {}, "#define F(a) a\nF(1", L1 "\n", " 2: unexpected EOF\n", 1},
        {"marker reaching the writer", {}, "#define Q \"abc\nQ x\"\n", L1 "\n\"abc", " 2: cpp error (put)\n", 1},
    });
}

TEST(PreprocessorText, Builtins)
{
    // The date and time are constants here, so these rows hold only while the test helper runs the
    // preprocessor with a fixed clock. __eval__ shares its evaluator with #if, which is why its
    // syntax error names #if/#elif. After that error 0 is written and the rest of the text, here
    // the closing parenthesis, is copied as it stands.
    check({
        {"__LINE__ and __FILE__", {}, "a\n__LINE__ __FILE__\n", L1 "a\n2 \"\"\n", "", 0},
        {"__DATE__ and __TIME__", {}, "__DATE__ __TIME__\n", L1 "\"Feb 03 2002\" \"04:05:06\"\n", "", 0},
        {"__eval__", {}, "__eval__(3*4+1) __eval__(10/3) __eval__( -5 )\n", L1 "13 3 -5\n", "", 0},
        {"__eval__ in a macro", {}, "#define N __eval__(1<<4)\nN+N\n", L1 "\n16+16\n", "", 0},
        {"__eval__ without (", {}, "__eval__ x\n", L1 "x\n", " 1: __eval__: missing '('\n", 1},
        {"__eval__ without )", {}, "__eval__(1 2\n", L1 "1\n", " 1: __eval__: missing ')'\n", 1},
        {"__eval__ syntax error", {}, "__eval__(*)\nx\n", L1 "0)\nx\n", " 1: #if/#elif: syntax error near *\n", 1},
        {"__eval__ division by zero", {}, "__eval__(7%0)\n", L1 "0\n", " 1: division by zero\n", 1},
        {"-D redefines a built-in", {"-D__FILE__=f"}, "__FILE__\n", L1 "f\n", "Warning: macro '__FILE__' redefined\n",
         2},
    });
}

TEST(PreprocessorText, JapaneseMessages)
{
    using pptest::cp932;
    // Only the wording changes with -j: the line prefix, the output and the status stay as in
    // English, and so does the text of #error, which comes from the source. The expected texts
    // pass through cp932() because the messages are written in that encoding and not in the one of
    // this file.
    check({
        {"missing #if", {"-j"}, "#endif\n", L1 "\n", " 1: " + cp932("#if がありません") + "\n", 1},
        {"syntax error", {"-j"}, "#if 1 2\n#endif\n", L1 "\n\n\n#line 3 \"\"\n",
         " 1: " + cp932("#if または #elif 中の 2 の近くに誤りがあります") + "\n", 1},
        {"redefinition", {"-j"}, "#define X 1\n#define X 2\n", L1 "\n\n",
         " 2: " + cp932("警告: マクロ X は２つの異なる定義をもっています") + "\n", 2},
        {"parameter count", {"-j"}, "#define F(a) a\nF(1,2)\n", L1 "\n1\n",
         " 2: " + cp932("マクロ F のパラメタの数が合っていません") + "\n", 1},
        {"division by zero", {"-j"}, "__eval__(1/0)\n", L1 "0\n", " 1: " + cp932("ゼロで割っています") + "\n", 1},
        {"-j0 is English", {"-j0"}, "#endif\n", L1 "\n", " 1: missing #if\n", 1},
        {"#error is the same text", {"-j"}, "#error x\n", L1 "\n", " 1: #error: x\n", 1},
    });
}

// The bytes of a few texts as they must reach the output pane.
TEST(PreprocessorText, JapaneseBytes)
{
    // The bytes are spelled out instead of using cp932(), so a mistake in that helper cannot hide
    // one in the messages. This is the same message as in the "missing #if" row above.
    q9pp::RunResult r = pptest::run({"-j"}, "#endif\n");
    EXPECT_EQ(r.messages(), " 1: #if \x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\n");
    r = pptest::run({"-j"}, "#define X 1\n#define X 2\n");
    // Only the character that is easy to confuse with an ASCII 2 is looked for; the "redefinition"
    // row compares the whole message.
    EXPECT_NE(r.messages().find("\x82\x51"), std::string::npos);  // the full-width two
}

}  // namespace
