// printf-family formatting: each case runs printf inside the machine and is
// compared with what glibc's snprintf gives for the same arguments.
#include <gtest/gtest.h>

#include <cstdarg>
#include <variant>

#include "run_helper.h"

namespace {

// Checks the machine's printf against the host library by running both on the same arguments. Each
// table row goes through printf_program, which turns its Arg list into assembly text with string
// literals, pushes and one call, and run_asm assembles, loads and runs that text. The expected
// string mostly comes from native, called with the same values written out a second time, so both
// lists in a row must be changed together. The generated main returns with printf's result still
// in ax, so the run status also checks the returned length.
struct Str {
    std::string s;
};
using Arg = std::variant<int, double, Str>;

std::string native(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    char buf[4096];
    // Cuts the text at 4095 characters, so an expected result must stay shorter than that to be a
    // fair comparison.
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

// A str directive takes one line and ends at a quote, so quotes and backslashes get a backslash
// and a newline becomes a backslash and an n. Other bytes pass unchanged, including the two high
// bytes in the last table row.
std::string escape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out;
}

// A program that calls printf(fmt, args...) once.
std::string printf_program(const std::string& fmt, const std::vector<Arg>& args)
{
    std::string src = "str f \"" + escape(fmt) + "\"\n";
    // Literals are named after the argument's index, not after a count of strings, so the push
    // loop below can find s8 for argument 8 without a lookup.
    for (size_t i = 0; i < args.size(); ++i)
        if (auto* s = std::get_if<Str>(&args[i])) src += "str s" + std::to_string(i) + " \"" + escape(s->s) + "\"\n";
    src += "func main\n";
    // Starts at 4 for the format pointer, which is pushed after the loop.
    int bytes = 4;
    // Pushes the last argument first, as a C call does. The test reads i before lowering it, so an
    // empty list ends at once instead of wrapping the unsigned index.
    for (size_t i = args.size(); i-- > 0;) {
        if (auto* v = std::get_if<int>(&args[i])) {
            src += "load int bx " + std::to_string(*v) + "\npush int bx\n";
            bytes += 4;
        } else if (auto* d = std::get_if<double>(&args[i])) {
            char buf[64];
            // Seventeen significant digits bring a finite double back to the same value when the
            // assembler reads it.
            snprintf(buf, sizeof buf, "%.17g", *d);
            src += std::string("load dbl bx ") + buf + "\npush dbl bx\n";
            bytes += 8;
        } else {
            src += "load str bx $s" + std::to_string(i) + "\npush int bx\n";
            bytes += 4;
        }
    }
    // The caller takes its arguments off the stack. For the row with 6, 42, 6, 42, 2, 3.14159, 8,
    // 2 and "xyz" that is seven ints, one double and one pointer: 28 + 8 + 4, plus 4 for the
    // format, gives 44.
    src += "load str bx $f\npush int bx\ncall ex ax printf\nsub sp " + std::to_string(bytes) + "\nret\n";
    return src;
}

struct Case {
    const char* fmt;
    std::vector<Arg> args;
    std::string expected;
};

TEST(Printf, MatchesGlibc)
{
    // Rows with a plain string as expected value hold formats that C leaves undefined, such as %y
    // or a lone % at the end. The %ld row asks native for %d, because the program pushes a long as
    // 4 bytes while the host's long may be wider. In that row %hd turns 70000 into 4464 and %hhd
    // turns 300 into 44.
    const Case cases[] = {
        {"%d|%i|%u", {-42, 17, -1}, native("%d|%i|%u", -42, 17, -1u)},
        {"%5d|%-5d|%05d|%+d|% d", {42, 42, 42, 42, 42}, native("%5d|%-5d|%05d|%+d|% d", 42, 42, 42, 42, 42)},
        {"%.3d|%8.3d|%-8.3d|%.0d", {7, -7, 7, 0}, native("%.3d|%8.3d|%-8.3d|%.0d", 7, -7, 7, 0)},
        {"%x|%X|%#x|%#o|%o|%08X", {255, 255, 255, 8, 8, 0xBEEF}, native("%x|%X|%#x|%#o|%o|%08X", 255u, 255u, 255u, 8u, 8u, 0xBEEFu)},
        {"%c%c%5c|%-3c|", {'a', 'b', 'c', 'd'}, native("%c%c%5c|%-3c|", 'a', 'b', 'c', 'd')},
        {"%s|%10s|%-10s|%.2s|%5.1s", {Str{"abc"}, Str{"abc"}, Str{"abc"}, Str{"abc"}, Str{"abc"}},
         native("%s|%10s|%-10s|%.2s|%5.1s", "abc", "abc", "abc", "abc", "abc")},
        {"%f|%.2f|%10.3f|%-10.1f|%+.0f|%#.0f", {3.14159, 3.14159, -2.5, 2.25, 2.5, 3.0},
         native("%f|%.2f|%10.3f|%-10.1f|%+.0f|%#.0f", 3.14159, 3.14159, -2.5, 2.25, 2.5, 3.0)},
        {"%e|%E|%.2e|%12.4E", {12345.678, 0.000123, -1.0, 1e100}, native("%e|%E|%.2e|%12.4E", 12345.678, 0.000123, -1.0, 1e100)},
        {"%g|%G|%g|%g|%.3g|%#g", {0.0001, 1e-5, 123456789.0, 100.0, 3.14159, 1.0},
         native("%g|%G|%g|%g|%.3g|%#g", 0.0001, 1e-5, 123456789.0, 100.0, 3.14159, 1.0)},
        {"%*d|%-*d|%.*f|%*.*s|", {6, 42, 6, 42, 2, 3.14159, 8, 2, Str{"xyz"}},
         native("%*d|%-*d|%.*f|%*.*s|", 6, 42, 6, 42, 2, 3.14159, 8, 2, "xyz")},
        {"%*d|", {-6, 42}, native("%*d|", -6, 42)},
        {"%.*d|", {-3, 42}, native("%.*d|", -3, 42)},
        {"%p|%p", {0, 0x1234}, native("%p|%p", nullptr, reinterpret_cast<void*>(0x1234))},
        {"100%%|%5%|", {}, "100%|%|"},
        {"%ld|%lu|%hd|%hhd|%lf", {-5, 7, 70000, 300, 2.5}, native("%d|%u|%hd|%hhd|%f", -5, 7u, 70000, 300, 2.5)},
        {"%f|%f|%e", {1.0 / 0.0, -1.0 / 0.0, 0.0 / 0.0}, native("%f|%f|%e", 1.0 / 0.0, -1.0 / 0.0, 0.0 / 0.0)},
        {"%y|%", {}, "%y|%"},
        {"\x82\xA0%d", {1}, "\x82\xA0" "1"},
    };
    for (const Case& c : cases) {
        auto r = q9test::run_asm(printf_program(c.fmt, c.args));
        // Leaves the whole test on a failed load, since the checks below would compare empty
        // results.
        ASSERT_TRUE(r.loaded) << c.fmt << ": " << r.load_error;
        EXPECT_EQ(r.error, "") << c.fmt;
        EXPECT_EQ(r.out, c.expected) << c.fmt;
        EXPECT_EQ(r.status, static_cast<int>(c.expected.size())) << c.fmt;
    }
}

TEST(Printf, CountAndNullString)
{
    // %n stores the bytes written so far; %s of a null pointer prints as glibc does.
    auto r = q9test::run_asm(
        "str f \"abc%n|%s|\"\nstr d \"%d\\n\"\nvar n 4\nfunc main\n"
        "load int bx 0\npush int bx\nload gl bx @n\npush int bx\nload str bx $f\npush int bx\n"
        "call ex ax printf\nsub sp 12\nload gl cx @n\nind int cx\npush int cx\nload str bx $d\npush int bx\n"
        "call ex ax printf\nsub sp 8\nret\n");
    // The trailing 3 comes from the second printf, which loads n back from the machine's memory
    // after %n stored the length of "abc" there.
    EXPECT_EQ(r.out, "abc|" + native("%s", static_cast<const char*>(nullptr)) + "|3\n");
}

TEST(Printf, SprintfChecksTheBuffer)
{
    auto r = q9test::run_asm(
        "str f \"%d-%s\"\nstr s \"xy\"\nvar buf 3\nvar after 4\nfunc main\nline 4\n"
        "load str bx $s\npush int bx\nload int bx 12\npush int bx\nload str bx $f\npush int bx\n"
        "load gl bx @buf\npush int bx\ncall ex ax sprintf\nsub sp 16\nret\n");
    // "12-xy" and its zero need 6 bytes: the buffer and the variable after it
    // are inside the global area, so the write goes through, as in C.
    EXPECT_EQ(r.error, "");
    // The result is the length of "12-xy" without its closing zero.
    EXPECT_EQ(r.status, 5);
    auto bad = q9test::run_asm(
        "str f \"%s\"\nstr s \"xy\"\nfunc main\nline 4\n"
        "load str bx $s\npush int bx\nload str bx $f\npush int bx\n"
        "load int bx 16\npush int bx\ncall ex ax sprintf\nsub sp 12\nret\n");
    // Address 16 is shown as eight hexadecimal digits, and the line number is the one set by the
    // line directive in the program.
    EXPECT_NE(bad.error.find("(line 4): bad address 00000010"), std::string::npos) << bad.error;
}

}  // namespace
