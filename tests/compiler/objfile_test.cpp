// The object file: header, data segment, symbol tables, fix-ups, and what is
// left on disk.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "compile_helpers.h"
#include "instr.h"
#include "objfile.h"
#include "state.h"

namespace {

using q9test::compile_source;
using q9test::diagnostic_codes;
using q9test::hex;
using q9test::split_object;

std::string hexv(const std::vector<uint8_t>& v) { return hex(v.data(), v.size()); }

TEST(ObjectFile, MainOnly)
{
    q9cc::CompileResult r = compile_source("int main() { return 0; }", true);
    ASSERT_EQ(r.status, 0);
    // Header, N = 0, T1 = 0, T2 = 17 with main's record, then the code.
    EXPECT_EQ(hexv(r.object),
              "71 39 20 6d 61 63 72 6f 20 6f 62 6a 65 63 74 20 32 2e 30 30 00 00 00 00 00 00 00 00 00 00 00 00 "
              "64 00 00 00 00 01 00 00 00 01 00 00 00 01 00 00 "
              "00 00 00 00 "
              "00 00 00 00 "
              "11 00 00 00 11 00 00 00 00 01 00 00 04 00 00 00 6d 61 69 6e 00 "
              "30 00 00 00 "
              "29 00 00 00 01 00 00 00 30 30 30 30 "
              "01 04 00 00 00 00 00 00 30 30 30 30 "
              "27 00 00 00 30 30 30 30 30 30 30 30 "
              "27 00 00 00 30 30 30 30 30 30 30 30");
}

TEST(ObjectFile, DataAndVariables)
{
    q9cc::CompileResult r =
        compile_source("char *s; int b; double a;\nint main() { s = \"ab\"; }\nint f() { return 1; }", true);
    ASSERT_EQ(r.status, 0) << q9cc::diagnostic_lines(r);
    q9test::ObjectParts o = split_object(r.object);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(hexv(o.data), "02 00 61 62 00");
    // The variables lie behind the 5 data bytes (data size 261), by address.
    EXPECT_EQ(hexv(o.vars),
              "0e 00 00 00 05 01 00 00 04 00 00 00 73 00 "
              "0e 00 00 00 09 01 00 00 04 00 00 00 62 00 "
              "0e 00 00 00 0d 01 00 00 08 00 00 00 61 00");
    // Functions by code address: main, then f.
    ASSERT_EQ(o.funcs.size(), 17u + 14u);
    EXPECT_EQ(std::string(o.funcs.begin() + 12, o.funcs.begin() + 16), "main");
    EXPECT_EQ(std::string(o.funcs.begin() + 17 + 12, o.funcs.begin() + 17 + 13), "f");
    // The string's load carries the address after the length word, 258.
    std::vector<int32_t> loads = q9test::operands_of(o.code, 1);
    EXPECT_NE(std::find(loads.begin(), loads.end(), 258), loads.end());
}

TEST(ObjectFile, FixUps)
{
    // A function defined after its use is resolved by name: its address in a
    // call and in a function pointer, never 0.
    q9cc::CompileResult r = compile_source(
        "int g(); int (*fp)();\nint main() { fp = g; return g(); }\nint g() { return 7; }", true);
    ASSERT_EQ(r.status, 0) << q9cc::diagnostic_lines(r);
    q9test::ObjectParts o = split_object(r.object);
    ASSERT_TRUE(o.ok);
    // g is the second function record: its address is at byte 17 + 4.
    int32_t g = o.funcs[21] | o.funcs[22] << 8;
    int refs = 0;
    for (size_t i = 0; i + 12 <= o.code.size(); i += 12) {
        if ((o.code[i] == 1 || o.code[i] == 36) && o.code[i + 1] == 16) {
            EXPECT_EQ(o.code[i + 4] | o.code[i + 5] << 8, g);
            ++refs;
        }
        // A global's address is relocated behind the (empty) data segment.
        if (o.code[i] == 1 && o.code[i + 1] == 13) {
            EXPECT_EQ(o.code[i + 4] | o.code[i + 5] << 8, 256);
        }
    }
    EXPECT_EQ(refs, 2);

    // Called but only declared: F4009, and the file is still complete.
    r = compile_source("int h();\nint main() { return h(); }\n", true);
    EXPECT_EQ(diagnostic_codes(r), "2:F4009");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(split_object(r.object).ok);
}

TEST(ObjectFile, UnresolvableReferences)
{
    q9test::KeptCompilation k("int main() { return 0; }");
    q9cc::Compilation& c = *k.c;
    q9cc::Instr* a = q9cc::emit(c, q9cc::OpCall, q9cc::KindCo, 0, 0);
    a->set_operand(q9cc::add_function_ref(c, "nosuch"));
    q9cc::Instr* b = q9cc::emit(c, q9cc::OpLoad, q9cc::KindCo, 0, 0);
    b->set_operand(12345);
    q9cc::build_object_image(c);
    std::string codes = diagnostic_codes(c.result);
    EXPECT_EQ(codes, "1:F4008 1:F4007");
}

// Lets files grow only to `limit` bytes while it lives; a write beyond fails
// with an error instead of a signal.
struct FileSizeLimit {
    rlimit old{};
    void (*old_handler)(int);
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &old);
        old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = old;
        l.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, old_handler);
    }
};

TEST(ObjectFile, FailedWritesNameTheirSection)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::path(Q9_TEST_HOME) / "objlimit";
    fs::create_directories(dir);
    q9cc::CompileOptions o;
    o.object_name = (dir / "x.o$").string();
    // 48 header bytes, 4 + 5 data bytes, 4 + 14 variable and 4 + 17 function
    // table bytes, then the code.
    const char* src = "char *s;\nint main() { s = \"ab\"; return 0; }\n";
    struct {
        rlim_t limit;
        const char* codes;
    } cases[] = {{20, "2:S2003"}, {50, "2:S2004"}, {70, "2:S2005"}, {100, "2:S2006"}};
    for (auto& c : cases) {
        q9cc::CompileResult r;
        {
            FileSizeLimit limit(c.limit);
            r = q9cc::compile(src, o);
        }
        EXPECT_EQ(diagnostic_codes(r), c.codes) << c.limit;
        EXPECT_EQ(r.status, -1);
    }
    EXPECT_EQ(q9cc::compile(src, o).status, 0);
    size_t before_code = 48 + 9 + 18 + 21 + 4;
    EXPECT_GT(fs::file_size(o.object_name), before_code);
    EXPECT_EQ((fs::file_size(o.object_name) - before_code) % 12, 0u);
}

TEST(ObjectFile, OnDisk)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::path(Q9_TEST_HOME) / "objfile";
    fs::create_directories(dir);
    fs::path obj = dir / "x.o$";

    q9cc::CompileOptions o;
    o.object_name = obj.string();
    q9cc::CompileResult r = q9cc::compile("int main() { return 0; }", o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(fs::file_size(obj), 48u + 4 + 4 + 4 + 17 + 4 + 48);

    // Without main: F2001 and no file at all, not even the old one.
    r = q9cc::compile("int f() { return 0; }", o);
    EXPECT_EQ(diagnostic_codes(r), "1:F2001");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(obj));

    // A main that is declared but not defined, or is no function, is no main.
    for (const char* src : {"int main();", "extern int main();", "int main;", "int main[3];",
                            "int (*main)();", "int main();\nint f() { return main(); }"}) {
        r = q9cc::compile(src, o);
        EXPECT_NE(diagnostic_codes(r).find("F2001"), std::string::npos) << src;
        EXPECT_EQ(r.status, 1) << src;
        EXPECT_FALSE(fs::exists(obj)) << src;
    }

    // An F diagnostic while parsing: no file is created.
    r = q9cc::compile("int main() { x = 1; }", o);
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(obj));

    // Only warnings: the file is written and the status is 0.
    r = q9cc::compile("int f(int a);\nint f(char *a) { return 0; }\nint main() { return 0; }", o);
    EXPECT_EQ(diagnostic_codes(r), "2:W4001");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(fs::exists(obj));

    // A device that takes nothing: the first section's write fails.
    if (fs::exists("/dev/full")) {
        o.object_name = "/dev/full";
        r = q9cc::compile("int main() { return 0; }", o);
        EXPECT_EQ(diagnostic_codes(r), "1:S2003");
        EXPECT_EQ(r.status, -1);
    }

    o.object_name = (dir / "missing" / "x.o$").string();
    r = q9cc::compile("int main() { return 0; }", o);
    EXPECT_EQ(diagnostic_codes(r), "1:S2002");
    EXPECT_EQ(r.status, -1);
}

}  // namespace
