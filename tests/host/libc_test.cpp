// The C-library system functions on VM memory: callbacks into macro code,
// the heap, structure results, scanning, strings and files.
#include <gtest/gtest.h>

#include <sstream>

#include "run_helper.h"

namespace {

// Code that calls system function `fn` with arguments given as
// "kind operand" ("int 5", "str $s", "gl @buf", "dbl 1.5", "co &cmp", "reg cx");
// the result stays in register 0.
std::string call(const std::string& fn, const std::vector<std::string>& args)
{
    std::string out;
    int bytes = 0;
    // Arguments are pushed last to first, which leaves the first one on top of the stack. Testing
    // i before the decrement lets the unsigned index stop at zero and skips the loop when there
    // are no arguments.
    for (size_t i = args.size(); i-- > 0;) {
        std::istringstream w(args[i]);
        std::string kind, operand;
        w >> kind >> operand;
        if (kind == "reg" || kind == "dreg") {
            out += std::string("push ") + (kind == "dreg" ? "dbl " : "int ") + operand + "\n";
        } else {
            // bx is the scratch register here, so a value that a test wants to keep across a call
            // must not be in it.
            out += "load " + kind + " bx " + operand + "\npush " + (kind == "dbl" ? "dbl" : "int") + " bx\n";
        }
        bytes += kind == "dbl" || kind == "dreg" ? 8 : 4;
    }
    out += "call ex ax " + fn + "\n";
    // The caller drops the arguments. The stack grows upward, so this is a subtraction: two ints
    // and a double take 16 bytes.
    if (bytes) out += "sub sp " + std::to_string(bytes) + "\n";
    return out;
}

std::string print(const std::string& fmt_label, const std::string& reg)
{
    // printf leaves its own result in ax, so ax is parked in Zx and put back. That lets a test
    // print ax and then go on using it.
    return "mov reg Zx ax\n" + call("printf", {"str $" + fmt_label, "reg " + reg}) + "mov reg ax Zx\n";
}

const char* kFormats = "str d \"%d\\n\"\nstr s \"%s\\n\"\nstr g \"%g\\n\"\n";

// The comparator finds its first argument at -16 and its second at -20. Each slot holds a pointer,
// hence two ind steps to reach the int.
TEST(Libc, QsortCallsTheMacroComparator)
{
    // int cmp(int *a, int *b) { return *b - *a; }  (descending)
    std::string src = std::string(kFormats) +
                      "var arr 20\nfunc cmp\nload lo ax -20\nind int ax\nind int ax\nload lo bx -16\nind int bx\nind int bx\nsub int ax bx\nret\n"
                      "func main\n";
    int values[5] = {3, 9, -4, 7, 0};
    for (int i = 0; i < 5; ++i)
        src += "load gl cx @arr+" + std::to_string(4 * i) + "\nload int dx " + std::to_string(values[i]) + "\nmov int cx dx\n";
    src += call("qsort", {"gl @arr", "int 5", "int 4", "co &cmp"});
    for (int i = 0; i < 5; ++i) src += "load gl cx @arr+" + std::to_string(4 * i) + "\nind int cx\n" + print("d", "cx");
    // bsearch in the descending array for 7
    src += "var key 4\nload gl cx @key\nload int dx 7\nmov int cx dx\n" +
           call("bsearch", {"gl @key", "gl @arr", "int 5", "int 4", "co &cmp"}) +
           "mov reg cx ax\nload gl dx @arr\nsub ptr cx dx 4\n" + print("d", "cx") + "load int ax 0\nret\n";
    auto r = q9test::run_asm(src);
    ASSERT_TRUE(r.loaded) << r.load_error;
    EXPECT_EQ(r.error, "");
    // bsearch returns an address; subtracting arr and dividing by the size of 4 makes it an index.
    // 7 is second in 9, 7, 3, 0, -4, so the last line is 1.
    EXPECT_EQ(r.out, "9\n7\n3\n0\n-4\n1\n");
}

TEST(Libc, HeapBlocksAreCheckedOnFree)
{
    std::string src = std::string(kFormats) + "func main\nline 1\n" + call("malloc", {"int 10"}) +
                      "mov reg cx ax\n" + call("free", {"reg cx"}) + "line 2\n" + call("free", {"reg cx"}) + "ret\n";
    auto r = q9test::run_asm(src);
    EXPECT_NE(r.error.find("(line 2): free of "), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("which is not a block from malloc"), std::string::npos) << r.error;

    // malloc'd memory starts zeroed; realloc keeps the contents; a heap that
    // runs out gives NULL.
    src = std::string(kFormats) + "func main\n" + call("malloc", {"int 8"}) + "mov reg cx ax\nind int ax\n" + print("d", "ax") +
          "mov reg ex cx\nload int dx 77\nmov int ex dx\n" + call("realloc", {"reg cx", "int 4000"}) + "ind int ax\n" + print("d", "ax") +
          call("malloc", {"int 2000000000"}) + print("d", "ax") + "load int ax 0\nret\n";
    r = q9test::run_asm(src);
    EXPECT_EQ(r.error, "");
    // The read after realloc goes through the returned address, since the block may have moved.
    // The final 0 is the NULL from the request for two billion bytes.
    EXPECT_EQ(r.out, "0\n77\n0\n");
}

TEST(Libc, DivReturnsAStructure)
{
    // The caller pushes 3, then -17, and reserves 8 bytes above them for the result. After the
    // call sp is moved back to the start of that room, and both ints are read before print pushes
    // anything over them. Division truncates toward zero: -17 / 3 is -5, remainder -2.
    std::string src = std::string(kFormats) + "func main\nload int bx 3\npush int bx\nload int bx -17\npush int bx\nadd sp 8\ncall ex ax div\nsub sp 8\nmov sp cx\n"
                                              "mov reg dx cx\nind int cx\nload int ex 4\nadd int dx ex\nind int dx\nsub sp 8\n" +
                      print("d", "cx") + print("d", "dx") + "load int ax 0\nret\n";
    auto r = q9test::run_asm(src);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.out, "-5\n-2\n");
}

TEST(Libc, StringsAndScanning)
{
    std::string src = std::string(kFormats) +
                      "str csv \"a,bb,,ccc\"\nstr comma \",\"\nstr num \" 42 -7 3.5 word\"\nstr fmt \"%d %i %lf %s\"\n"
                      "var buf 32\nvar i 4\nvar j 4\nvar x 8\nvar w 16\nfunc main\n" +
                      call("strcpy", {"gl @buf", "str $csv"}) + call("strtok", {"gl @buf", "str $comma"}) + print("s", "ax") +
                      call("strtok", {"int 0", "str $comma"}) + print("s", "ax") + call("strtok", {"int 0", "str $comma"}) +
                      print("s", "ax") + call("strtok", {"int 0", "str $comma"}) + print("d", "ax") +
                      call("sscanf", {"str $num", "str $fmt", "gl @i", "gl @j", "gl @x", "gl @w"}) + print("d", "ax") +
                      "load gl cx @j\nind int cx\n" + print("d", "cx") + "load gl cx @x\nind dbl cx\nmov reg Zx ax\n" +
                      call("printf", {"str $g", "dreg cx"}) +
                      "mov reg ax Zx\n" + call("printf", {"str $s", "gl @w"}) + call("strlen", {"str $csv"}) + print("d", "ax") +
                      "load int ax 0\nret\n";
    auto r = q9test::run_asm(src);
    EXPECT_EQ(r.error, "");
    // strtok skips the empty field between two commas, so ccc comes third and the fourth call
    // gives 0. It cuts up the copy in buf, and the 9 from strlen shows the literal csv still
    // whole.
    EXPECT_EQ(r.out, "a\nbb\nccc\n0\n4\n-7\n3.5\nword\n9\n");
}

TEST(Libc, FilesRoundTrip)
{
    std::string path = ::testing::TempDir() + "q9run_file_test.txt";
    std::string src = std::string(kFormats) + "str name \"" + path + "\"\nstr w \"w\"\nstr r \"rt\"\nstr line \"x=%d\\n\"\nstr bad \"rw\"\n"
                      "var buf 32\nvar f 4\nfunc main\n" +
                      call("fopen", {"str $name", "str $w"}) + "mov reg cx ax\n" + call("fprintf", {"reg cx", "str $line", "int 5"}) +
                      call("fclose", {"reg cx"}) + call("fopen", {"str $name", "str $r"}) + "mov reg cx ax\n" +
                      call("fgets", {"gl @buf", "int 32", "reg cx"}) + call("printf", {"gl @buf"}) + call("fgetc", {"reg cx"}) +
                      print("d", "ax") + call("feof", {"reg cx"}) + print("d", "ax") + call("fclose", {"reg cx"}) +
                      call("fopen", {"str $name", "str $bad"}) + print("d", "ax") + "line 8\n" + call("fclose", {"reg cx"}) + "ret\n";
    auto r = q9test::run_asm(src);
    // fgets stops after the newline without meeting the end of the file; the fgetc after it
    // returns -1, and only then does feof answer 1. The last 0 is fopen refusing the mode rw.
    EXPECT_EQ(r.out, "x=5\n-1\n1\n0\n");
    EXPECT_NE(r.error.find("(line 8): fclose: 00000004 is not an open file"), std::string::npos) << r.error;
    std::remove(path.c_str());
}

TEST(Libc, RandIsTheHostMachinesGenerator)
{
    std::string src = std::string(kFormats) + "func main\n" + call("srand", {"int 1"}) + call("rand", {}) + print("d", "ax") +
                      call("rand", {}) + print("d", "ax") + "load int ax 0\nret\n";
    auto r = q9test::run_asm(src);
    // For seed 1 the Microsoft C generator computes 1 * 214013 + 2531011 = 2745024 and returns the
    // bits from 16 up, which is 41.
    EXPECT_EQ(r.out, "41\n18467\n");
}

TEST(Libc, TimeConversions)
{
    std::string src = std::string(kFormats) + "str fmt \"%Y-%m-%d %H:%M\"\nvar t 4\nvar buf 32\nfunc main\nload gl cx @t\nload int dx 86400\nmov int cx dx\n" +
                      call("gmtime", {"gl @t"}) + "mov reg cx ax\n" + call("asctime", {"reg cx"}) + call("printf", {"reg ax"}) +
                      call("strftime", {"gl @buf", "int 32", "str $fmt", "reg cx"}) + print("d", "ax") + call("puts", {"gl @buf"}) +
                      "load int ax 0\nret\n";
    auto r = q9test::run_asm(src);
    EXPECT_EQ(r.error, "");
    // 86400 seconds is one day after the epoch. strftime returns the 16 characters it wrote,
    // without the terminating zero. asctime's text ends in a newline of its own, while puts adds
    // one.
    EXPECT_EQ(r.out, "Fri Jan  2 00:00:00 1970\n16\n1970-01-02 00:00\n");
}

// A frozen clock (the fuzz target compares two runs of one program) reads
// fixed values; a running one moves on from them.
TEST(Libc, FrozenClockReadsFixedValues)
{
    std::string src = std::string(kFormats) + "func main\n" + call("time", {"int 0"}) + print("d", "ax") +
                      call("clock", {}) + print("d", "ax") + call("tickcount", {}) + print("d", "ax") +
                      "load int ax 0\nret\n";
    q9host::RunOptions frozen;
    frozen.frozen_clock = true;
    EXPECT_EQ(q9test::run_asm(src, frozen).out, "1000000000\n0\n0\n");
    // Eleven characters are the ten digits and the newline of the first value printed.
    EXPECT_NE(q9test::run_asm(src).out.substr(0, 11), "1000000000\n");
}

// A year past the int range of tm_year + 1900 is printed whole, not overflowed.
TEST(Libc, AsctimeOfTheLargestYear)
{
    // tm is nine ints of 4 bytes and tm_year is the sixth, at offset 20. The other fields stay
    // zero, which prints as Sun, Jan and day 0; the year is 2147483647 + 1900 = 2147485547.
    std::string src = std::string(kFormats) +
                      "var tm 36\nfunc main\nload gl cx @tm\nload int dx 20\nadd int cx dx\n"
                      "load int dx 2147483647\nmov int cx dx\n" +
                      call("asctime", {"gl @tm"}) + call("printf", {"reg ax"}) + "load int ax 0\nret\n";
    auto r = q9test::run_asm(src);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.out, "Sun Jan  0 00:00:00 2147485547\n");
}

}  // namespace
