// The interpreter: each instruction's effect, the call convention, and the
// run-time errors, on programs written with the test assembler.
#include <gtest/gtest.h>

#include "messages.h"
#include "run_helper.h"

using q9test::run_asm;

namespace {

// printf("%d\n", <reg>) for a value in register r (r must not be ax or bx).
std::string print_int(const std::string& r)
{
    // The value goes first because arguments are pushed last first, and sub sp 8 then drops two
    // 4-byte ints. ax takes the call's result and bx the format's address, so a value kept in
    // either would be lost.
    return "push int " + r + "\nload str bx $d\npush int bx\ncall ex ax printf\nsub sp 8\n";
}
// A double takes 8 bytes on the stack and the format address 4, hence the 12.
std::string print_dbl(const std::string& r)
{
    return "push dbl " + r + "\nload str bx $g\npush int bx\ncall ex ax printf\nsub sp 12\n";
}
// $d and $g in the print helpers name these strings, so a program that prints has to carry them.
const char* kFormats = "str d \"%d\\n\"\nstr g \"%g\\n\"\n";

// One table row. A status of -1 leaves the exit status unchecked, which suits bodies that end in
// ret with ax still holding whatever the last call left there.
struct Case {
    const char* name;
    std::string body;  // the code of main, after its `func main`
    std::string out;
    int status;
};

std::string program(const std::string& body) { return std::string(kFormats) + "func main\n" + body; }

TEST(Exec, InstructionEffects)
{
    // Results wrap or truncate to their kind: 65536 * 65536 leaves 0 in 32 bits, and 300 cast to
    // chr is 300 - 256 = 44. Shifting 1 left by 33 gives 2, so the count is taken modulo 32, and
    // -16 shifted right by 2 keeps its sign as -4. Conditions are tested before any narrowing:
    // 0.25 does not take the jz, and 0.5 counts as true in an int land. The jnz loop copies cx to
    // ex first, since clt overwrites its first operand with the answer.
    const Case cases[] = {
        {"exit status is main's result", "load int ax 42\nret\n", "", 42},
        {"a double result of main is converted", "load dbl ax 7.9\nret\n", "", 7},
        {"a double result beyond int is INT_MIN, as csti makes it", "load dbl ax 2.3e167\nret\n", "", INT32_MIN},
        {"int add wraps", "load int cx 2147483647\nload int dx 1\nadd int cx dx\n" + print_int("cx") + "load int ax 0\nret\n", "-2147483648\n", -1},
        {"int mul wraps", "load int cx 65536\nload int dx 65536\nmul int cx dx\n" + print_int("cx") + "ret\n", "0\n", -1},
        {"chr add wraps", "load chr cx 127\nload chr dx 1\nadd chr cx dx\n" + print_int("cx") + "ret\n", "-128\n", -1},
        {"int divide truncates", "load int cx -7\nload int dx 2\ndiv int cx dx\n" + print_int("cx") + "load int cx -7\nmod int cx dx\n" + print_int("cx") + "ret\n", "-3\n-1\n", -1},
        {"INT_MIN / -1 wraps", "load int cx -2147483648\nload int dx -1\ndiv int cx dx\n" + print_int("cx") + "ret\n", "-2147483648\n", -1},
        {"double arithmetic", "load dbl cx 1.5\nload dbl dx 0.25\nmul dbl cx dx\n" + print_dbl("cx") + "load dbl cx 7.5\nload dbl dx 2\nmod dbl cx dx\n" + print_dbl("cx") + "ret\n", "0.375\n1.5\n", -1},
        {"mixed kinds convert to the instruction's kind", "load int cx 3\nload dbl dx 0.5\nadd dbl cx dx\n" + print_dbl("cx") + "load dbl cx 2.9\nload int dx 1\nadd int cx dx\n" + print_int("cx") + "ret\n", "3.5\n3\n", -1},
        {"conversions", "load dbl cx -3.9\ncsti dbl cx\n" + print_int("cx") + "load int cx 300\ncstc int cx\n" + print_int("cx") + "load chr cx -1\ncstd chr cx\n" + print_dbl("cx") + "load dbl cx 1e300\ncsti dbl cx\n" + print_int("cx") + "ret\n", "-3\n44\n-1\n-2147483648\n", -1},
        {"shifts and bit operations", "load int cx -16\nload int dx 2\nshr int cx dx\n" + print_int("cx") + "load int cx 1\nload int dx 33\nshl int cx dx\n" + print_int("cx") + "load int cx 12\nload int dx 10\nxor int cx dx\n" + print_int("cx") + "inv int cx\n" + print_int("cx") + "load int cx 12\nand int cx dx\n" + print_int("cx") + "or int cx dx\n" + print_int("cx") + "ret\n", "-4\n2\n6\n-7\n8\n10\n", -1},
        {"neg and not", "load int cx 5\nneg int cx\n" + print_int("cx") + "not int cx\n" + print_int("cx") + "not int cx\n" + print_int("cx") + "ret\n", "-5\n0\n1\n", -1},
        {"comparisons give the instruction's kind", "load dbl cx 1.5\nload dbl dx 2.5\nclt dbl cx dx\n" + print_dbl("cx") + "load int cx 3\nload int dx 3\ncge int cx dx\n" + print_int("cx") + "load int cx 3\ncne int cx dx\n" + print_int("cx") + "ret\n", "1\n1\n0\n", -1},
        {"a double condition is tested as a double", "load dbl cx 0.25\njz cx &zero\nload int cx 1\n" + print_int("cx") + "ret\nzero:\nnop\nload int cx 0\n" + print_int("cx") + "ret\n", "1\n", -1},
        {"land, lor and cond", "load int cx 2\nload dbl dx 0.5\nland int cx dx\n" + print_int("cx") + "load int cx 0\nload int dx 0\nlor int cx dx\n" + print_int("cx") + "load int dx 0\nload int ex 7\nload int fx 9\ncond int cx dx ex fx\n" + print_int("cx") + "ret\n", "1\n0\n9\n", -1},
        {"jnz loops", "load int cx 0\nloop:\nnop\nload int dx 1\nadd int cx dx\nmov reg ex cx\nload int dx 5\nclt int ex dx\njnz int ex &loop\n" + print_int("cx") + "ret\n", "5\n", -1},
    };
    for (const Case& c : cases) {
        auto r = run_asm(program(c.body));
        // A program that fails to load has nothing to compare, so this ends the test, while the
        // EXPECT checks below let the remaining rows run.
        ASSERT_TRUE(r.loaded) << c.name << ": " << r.load_error;
        EXPECT_EQ(r.error, "") << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        if (c.status >= 0) {
            EXPECT_EQ(r.status, c.status) << c.name;
        }
    }
}

TEST(Exec, MemoryAndGlobals)
{
    // ind replaces an address in a register with the value stored there, so the rows load
    // addresses again before using them. In the first row n goes 0, 41, 42, then 40; the last step
    // shows that inc also wrote its result back. In the second, b + 4 reads 9 after the block
    // copy, and the pushed copy of b is still readable at sp after the pop, giving 7. Pointer
    // arithmetic with size 8 gives 1000 + 3 * 8 = 1024, then (1024 - 1000) / 8 = 3.
    const Case cases[] = {
        {"globals start zeroed; store, inc and dec give the new value",
         "var n 4\nvar c 1\nfunc main\nload gl cx @n\nind int cx\n" + print_int("cx") +
             "load gl cx @n\nload int dx 41\nmov int cx dx\nload gl cx @n\ninc int cx 1\n" + print_int("cx") +
             "load gl cx @c\nload chr dx 127\nmov chr cx dx\nload gl cx @c\ninc chr cx 1\n" + print_int("cx") +
             "load gl cx @n\ndec int cx 2\n" + print_int("cx") + "ret\n",
         "0\n42\n-128\n40\n", -1},
        {"str copies a block, push ptr pushes one",
         "var a 8\nvar b 8\nfunc main\nload gl cx @a\nload int dx 7\nmov int cx dx\nload gl cx @a+4\nload int dx 9\nmov int cx dx\n"
         "load gl cx @b\nload gl dx @a\nstr ptr cx dx 8\nload gl cx @b+4\nind int cx\n" + print_int("cx") +
             "load gl cx @b\npush ptr cx 8\nsub sp 8\nmov sp cx\nind int cx\n" + print_int("cx") + "ret\n",
         "9\n7\n", -1},
        {"pointer arithmetic scales and divides",
         "func main\nload int cx 1000\nload int dx 3\nadd ptr cx dx 8\n" + print_int("cx") + "load int dx 1000\nsub ptr cx dx 8\n" + print_int("cx") + "ret\n",
         "1024\n3\n", -1},
        {"string literals live in the data segment",
         "str s \"hi\"\nfunc main\nload str cx $s\nind chr cx\n" + print_int("cx") + "ret\n", "104\n", -1},
    };
    for (const Case& c : cases) {
        auto r = run_asm(std::string(kFormats) + c.body);
        ASSERT_TRUE(r.loaded) << c.name << ": " << r.load_error;
        EXPECT_EQ(r.error, "") << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        if (c.status >= 0) {
            EXPECT_EQ(r.status, c.status) << c.name;
        }
    }
}

// A callee finds its first argument at -16 because 12 bytes of linkage lie between it and the
// frame base, and a second int at -20. A function that returns a structure has the area for it
// between linkage and arguments: 8 bytes put the area at -12 - 8 = -20 and move the first argument
// to -24.
TEST(Exec, CallConvention)
{
    // int add(int x, int y) { return x - y; } with x at -16 and y at -20.
    const std::string sub_fn =
        "func sub2\nload lo ax -16\nind int ax\nload lo bx -20\nind int bx\nsub int ax bx\nret\n";
    // struct { int a, b; } pair(int x): returns {x, x * 2} through the area at -8 - 12.
    const std::string pair_fn =
        "func pair 8\nload sp 8\nload lo ax 0\nload lo bx -24\nind int bx\nmov int ax bx\n"
        "load lo ax 4\nload lo bx -24\nind int bx\nload int cx 2\nmul int bx cx\nmov int ax bx\n"
        "load lo bx 0\nload lo ax -20\nstr ptr ax bx 8\nret\n";
    // With n at -16, fib returns n when it is below 2, otherwise it goes to rec and adds fib(n -
    // 1) and fib(n - 2). The first result is saved with push reg because the second call returns
    // in ax too, and n is read again from the frame since bx was changed to n - 1.
    const std::string fib_fn =
        "func fib\nload lo ax -16\nind int ax\nload int bx 2\nclt int ax bx\njz ax &rec\nload lo ax -16\nind int ax\nret\n"
        "rec:\nnop\nload lo bx -16\nind int bx\nload int cx 1\nsub int bx cx\npush int bx\ncall co ax &fib\nsub sp 4\n"
        "push reg ax\nload lo bx -16\nind int bx\nload int cx 2\nsub int bx cx\npush int bx\ncall co ax &fib\nsub sp 4\n"
        "mov reg bx ax\npop reg ax\nadd int ax bx\nret\n";
    // Pushing 2 and then 10 makes x = 10 and y = 2, so sub2 returns 8. For pair, the caller raises
    // sp by 8 to make room for the result and lowers it after the call; the structure then lies
    // just above sp, so both fields are loaded before the first print, whose pushes would
    // overwrite them. The push reg row puts an int 0 in cx in between, so printing 2.5 shows that
    // value and kind both come back.
    const Case cases[] = {
        {"arguments are pushed last first", sub_fn + "func main\nload int cx 2\npush int cx\nload int cx 10\npush int cx\ncall co ax &sub2\nsub sp 8\nmov reg cx ax\n" + print_int("cx") + "ret\n", "8\n", -1},
        {"a returned structure lies above the stack pointer", pair_fn + "func main\nload int cx 21\npush int cx\nadd sp 8\ncall co ax &pair\nsub sp 8\nmov sp cx\nmov reg dx cx\nind int cx\nload int ex 4\nadd int dx ex\nind int dx\n" + print_int("cx") + print_int("dx") + "sub sp 4\nret\n", "21\n42\n", -1},
        {"recursion", fib_fn + "func main\nload int cx 15\npush int cx\ncall co ax &fib\nsub sp 4\nmov reg cx ax\n" + print_int("cx") + "ret\n", "610\n", -1},
        {"push reg and pop reg keep the kind", "func main\nload dbl cx 2.5\npush reg cx\nload int cx 0\npop reg cx\n" + print_dbl("cx") + "ret\n", "2.5\n", -1},
        {"call through a global function pointer", sub_fn + "var fp 4\nfunc main\nload gl cx @fp\nload co dx &sub2\nmov int cx dx\nload int cx 1\npush int cx\nload int cx 5\npush int cx\ncall gl ax @fp\nsub sp 8\nmov reg cx ax\n" + print_int("cx") + "ret\n", "4\n", -1},
        {"call through a local function pointer", sub_fn + "func main\nload sp 4\nload lo cx 0\nload co dx &sub2\nmov int cx dx\nload int cx 1\npush int cx\nload int cx 5\npush int cx\ncall lo ax 0\nsub sp 8\nmov reg cx ax\n" + print_int("cx") + "ret\n", "4\n", -1},
    };
    for (const Case& c : cases) {
        auto r = run_asm(std::string(kFormats) + c.body);
        ASSERT_TRUE(r.loaded) << c.name << ": " << r.load_error;
        EXPECT_EQ(r.error, "") << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        if (c.status >= 0) {
            EXPECT_EQ(r.status, c.status) << c.name;
        }
    }
}

TEST(Exec, RuntimeErrorsNameTheSourceLine)
{
    struct ErrCase {
        const char* name;
        std::string body;
        const char* message;
    };
    // Addresses count one per instruction from 00000100, line markers included: in the first row
    // line, load and load fill 100 to 102, so div is at 103. Null function pointers need no store,
    // as globals start zeroed; 77 shows up as 0000004D and address -8 as FFFFFFF8. The return
    // linkage rows overwrite the slots at -12, -8 and -4, which hold the return address, saved
    // frame base and saved stack pointer, and then return.
    const ErrCase cases[] = {
        {"division by zero", "func main\nline 7\nload int ax 1\nload int bx 0\ndiv int ax bx\nret\n", "run-time error at 00000103 (line 7): division by zero"},
        {"chr division by zero", "func main\nline 3\nload chr ax 1\nload chr bx 0\nmod chr ax bx\nret\n", "(line 3): division by zero"},
        {"null pointer read", "func main\nline 2\nload int ax 0\nind int ax\nret\n", "(line 2): bad address 00000000 (4 bytes)"},
        {"store past the end of memory", "func main\nline 2\nload int ax -8\nload int bx 1\nmov int ax bx\nret\n", "bad address FFFFFFF8"},
        {"frame slot far below the frame", "func main\nline 2\nload lo ax -1000000\nind int ax\nret\n", "(line 2): bad address"},
        {"frame slot far above the frame", "func main\nline 2\nload lo ax 2000000000\nload int bx 1\nmov int ax bx\nret\n", "(line 2): bad address"},
        {"frame slots compared far apart", "func main\nline 3\nload lo ax 0\nind int ax\nload lo bx 1500000000\nind int bx\nclt int ax bx\njz ax &out\nout:\nnop\nret\n", "(line 3): bad address"},
        {"stack overflow", "func main\nline 4\ncall co ax &main\nret\n", "(line 4): stack overflow"},
        {"unknown system function", "func main\nline 5\ncall ex ax 999\nret\n", "(line 5): unknown system function number 999"},
        {"null function pointer", "var fp 4\nfunc main\nline 6\ncall gl ax @fp\nret\n", "(line 6): call through a null function pointer"},
        {"call of a function never defined", "func main\nline 6\ncall co ax 0\nret\n", "call through a null function pointer"},
        {"function pointer to no function", "var fp 4\nfunc main\nline 6\nload gl ax @fp\nload int bx 77\nmov int ax bx\ncall gl ax @fp\nret\n", "call of 0000004D, which is not the address of a function"},
        {"damaged return linkage", "func main\nload lo ax -12\nload int bx 5\nmov int ax bx\nret\n", "return linkage"},
        {"return address past the code", "func main\nload lo ax -12\nload int bx 2147483647\nmov int ax bx\nret\n", "return linkage"},
        {"saved frame base below the stack", "func main\nload lo ax -8\nload int bx 300\nmov int ax bx\nret\n", "return linkage"},
        {"saved stack pointer past the stack", "func main\nload lo ax -4\nload int bx -1\nmov int ax bx\nret\n", "return linkage"},
        {"popping below the stack", "func main\nsub sp 100\nret\n", "below the stack"},
        {"running off the end of the code", "func main\nnop\n", "past the end of the code"},
        {"bitwise operation on a double", "func main\nload dbl ax 1\nload dbl bx 2\nand dbl ax bx\nret\n", "and of a double value"},
        {"without a line marker", "func main\nload int ax 0\nind int ax\nret\n", "run-time error at 00000101: bad address"},
    };
    for (const ErrCase& c : cases) {
        auto r = run_asm(c.body);
        ASSERT_TRUE(r.loaded) << c.name << ": " << r.load_error;
        EXPECT_EQ(r.status, 70) << c.name;
        // Messages are matched as parts, so a row can leave out the address or line it does not
        // check.
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.name << ": " << r.error;
    }
}

TEST(Exec, StepLimitStopsARunawayMacro)
{
    q9host::RunOptions opt;
    opt.step_limit = 1000;
    // The program jumps to itself forever, so only the limit can end the run.
    auto r = run_asm("func main\nline 9\nloop:\njmp &loop\n", opt);
    EXPECT_EQ(r.status, 70);
    EXPECT_NE(r.error.find("(line 9): step limit of 1000 instructions reached"), std::string::npos) << r.error;
    // Three is above the two steps this program takes, load and ret, so it finishes with main's
    // own result.
    opt.step_limit = 3;
    r = run_asm("func main\nload int ax 3\nret\n", opt);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.status, 3);
    // The limit is exact: a macro of two steps runs under a limit of two,
    // not of one; the largest limit is as good as none.
    const struct {
        uint64_t limit;
        bool stops;
    } exact[] = {{2, false}, {1, true}, {UINT64_MAX, false}};
    for (const auto& e : exact) {
        opt.step_limit = e.limit;
        r = run_asm("func main\nload int ax 3\nret\n", opt);
        EXPECT_EQ(r.error.find("step limit") != std::string::npos, e.stops) << e.limit << ": " << r.error;
    }
}

TEST(Exec, JapaneseMessages)
{
    q9host::set_japanese(true);
    auto r = run_asm("func main\nline 7\nload int ax 1\nload int bx 0\ndiv int ax bx\nret\n");
    // The setting outlasts the run, so it is put back at once to keep later tests in English;
    // r.error already holds its text.
    q9host::set_japanese(false);
    // "実行時エラー" in CP932
    EXPECT_EQ(r.error.rfind("\x8E\xC0\x8D\x73\x8E\x9E\x83\x47\x83\x89\x81\x5B", 0), 0u) << r.error;
}

}  // namespace
