// Code emission: the instruction sequences of the listing for the shapes the
// generated code relies on, and the bytes of the records in the object file.
#include <gtest/gtest.h>

#include <string>

#include "support.h"

namespace {

using q9test::code_of;

struct CodeRow {
    const char* src;
    const char* code;
};

const CodeRow kCode[] = {
    {"int main() { return 0; }", "; line 1 | load int ax 00000000 | ret | ret"},
    // A call in register 2 saves and restores registers 0 and 1 around it;
    // arguments are pushed last first and released after the call.
    {"int f(int a, int b) { return a; } int main() { int a; int b; return a + (b + f(1, 2)); }",
     "; line 1 | load lo. ax FFFFFFF0 | ind int [ax] | ret | ret | load sp 00000004 | load sp 00000008 | "
     "; line 1 | load lo. ax 00000000 | ind int [ax] | load lo. bx 00000004 | ind int [bx] | push reg ax | "
     "push reg bx | load int dx 00000002 | push int dx | load int dx 00000001 | push int dx | "
     "call co. cx 00000001 | mov reg cx ax | sub ax ax | pop reg bx | pop reg ax | add int bx cx | "
     "add int ax bx | ret | ret"},
    // A structure result: the caller reserves its area; the callee copies
    // into it below the linkage.
    {"struct P { int a; int b; }; struct P g() { struct P p; return p; } "
     "int main() { struct P q; q = g(); return 0; }",
     "load sp 00000008 | ; line 1 | load lo. bx 00000000 | load lo. ax FFFFFFEC | str ptr [ax][bx] 00000008 | "
     "ret | ret | load sp 00000008 | ; line 1 | load lo. ax 00000000 | push reg ax | add ax ax | "
     "call co. bx 00000001 | sub ax ax | mov [bx] ax | pop reg ax | str ptr [ax][bx] 00000008 | "
     "; line 1 | load int ax 00000000 | ret | ret"},
    // Returning what a call returned copies the caller's result area.
    {"struct P { int a; }; struct P g() { struct P p; return p; } struct P h() { return g(); } "
     "int main() { return 0; }",
     "load sp 00000004 | ; line 1 | load lo. bx 00000000 | load lo. ax FFFFFFF0 | str ptr [ax][bx] 00000004 | "
     "ret | ret | ; line 1 | push reg ax | add ax ax | call co. bx 00000001 | sub ax ax | mov [bx] ax | "
     "pop reg ax | load lo. ax FFFFFFF0 | str ptr [ax][bx] 00000004 | ret | ret | ; line 1 | "
     "load int ax 00000000 | ret | ret"},
    // A char parameter has a 4-byte slot with the value in its lowest byte.
    {"int f(char c, int i) { return c + i; } int main() { return f('a', 2); }",
     "; line 1 | load lo. ax FFFFFFF0 | ind chr [ax] | csti chr ax | load lo. bx FFFFFFEC | ind int [bx] | "
     "add int ax bx | ret | ret | ; line 1 | load int bx 00000002 | push int bx | load chr bx 00000061 | "
     "csti chr bx | push int bx | call co. ax 00000001 | sub ax ax | ret | ret"},
    // Parameters below a 20-byte structure result area.
    {"struct B { int a[5]; }; struct B f(int x, double y) { struct B b; x = 1; y = 2; return b; } "
     "int main() { return 0; }",
     "load sp 00000014 | ; line 1 | load lo. ax FFFFFFDC | load int bx 00000001 | mov int [ax] bx | "
     "; line 1 | load lo. ax FFFFFFD4 | load int bx 00000002 | cstd int bx | mov dbl [ax] bx | ; line 1 | "
     "load lo. bx 00000000 | load lo. ax FFFFFFE0 | str ptr [ax][bx] 00000014 | ret | ret | ; line 1 | "
     "load int ax 00000000 | ret | ret"},
    // A function-pointer variable passes the pointer it holds, a function name
    // its code address; a call through a parameter goes through its slot.
    {"int g(int v) { return v; } int h(int (*cb)(int v)) { return cb(1); } "
     "int main() { int (*fp)(int v); fp = g; return h(fp) + h(g); }",
     "; line 1 | load lo. ax FFFFFFF0 | ind int [ax] | ret | ret | ; line 1 | load int bx 00000001 | "
     "push int bx | call lo. ax FFFFFFF0 | sub ax ax | ret | ret | load sp 00000004 | ; line 1 | "
     "load lo. ax 00000000 | load co. bx 00000001 | mov int [ax] bx | ; line 1 | load lo. bx 00000000 | "
     "ind int [bx] | push int bx | call co. ax 00000002 | sub ax ax | push reg ax | load co. cx 00000003 | "
     "push int cx | call co. bx 00000004 | mov reg bx ax | sub ax ax | pop reg ax | add int ax bx | ret | ret"},
    // *(m + 1) is the row's address, exactly like m[1].
    {"int main() { int m[3][4]; int *p; p = *(m + 1); p = m[1]; return 0; }",
     "load sp 00000030 | load sp 00000034 | ; line 1 | load lo. ax 00000030 | load lo. bx 00000000 | "
     "load int cx 00000001 | add ptr bx cx 00000010 | mov int [ax] bx | ; line 1 | load lo. ax 00000030 | "
     "load lo. bx 00000000 | load int cx 00000001 | add ptr bx cx 00000010 | mov int [ax] bx | ; line 1 | "
     "load int ax 00000000 | ret | ret"},
    // All three operands of ?: are evaluated; pointer minus int negates first.
    {"int main() { int a; int c; int *p; a = c ? a : 2; p = p - 1; return 0; }",
     "load sp 00000004 | load sp 00000008 | load sp 0000000C | ; line 1 | load lo. ax 00000000 | "
     "load lo. cx 00000004 | ind int [cx] | load lo. dx 00000000 | ind int [dx] | load int ex 00000002 | "
     "cond int bx cx dx ex | mov int [ax] bx | ; line 1 | load lo. ax 00000008 | load lo. bx 00000008 | "
     "ind int [bx] | load int cx 00000001 | neg int cx | add ptr bx cx 00000004 | mov int [ax] bx | "
     "; line 1 | load int ax 00000000 | ret | ret"},
    // Globals, ++ on a pointer, a pointer difference, a compound assignment
    // that evaluates its target twice.
    {"int g; int *p; int *q; int main() { p++; g = p - q; g += 2; return 0; }",
     "load sp 00000000 | load sp 00000000 | load sp 00000000 | ; line 1 | load gl. ax 00000004 | "
     "inc int [ax] 00000004 | ; line 1 | load gl. ax 00000000 | load gl. bx 00000004 | ind int [bx] | "
     "load gl. cx 00000008 | ind int [cx] | sub ptr bx cx 00000004 | mov int [ax] bx | ; line 1 | "
     "load gl. ax 00000000 | load gl. bx 00000000 | ind int [bx] | load int cx 00000002 | add int bx cx | "
     "mov int [ax] bx | ; line 1 | load int ax 00000000 | ret | ret"},
    // Comparisons of doubles carry a conversion to int; && evaluates both
    // sides (its land instruction is one the listing leaves out).
    {"int main() { double d; int x; x = d < 1.5; x = x && d == 2; return 0; }",
     "load sp 00000008 | load sp 0000000C | ; line 1 | load lo. ax 00000008 | load lo. bx 00000000 | "
     "ind dbl [bx] | load dbl cx 1.500000 | clt dbl bx cx | csti dbl bx | mov int [ax] bx | ; line 1 | "
     "load lo. ax 00000008 | load lo. bx 00000008 | ind int [bx] | load lo. cx 00000000 | ind dbl [cx] | "
     "load int dx 00000002 | cstd int dx | ceq dbl cx dx | csti dbl cx | land int bx cx | mov int [ax] bx | ; line 1 | "
     "load int ax 00000000 | ret | ret"},
    // System functions are called by number; a string is its data address,
    // and through the ellipsis a char pointer goes as an int like a char.
    {"extern int printf(char *fmt, ...); int main() { printf(\"%d\", 'x'); return 0; }",
     "; line 1 | load chr bx 00000078 | csti chr bx | push int bx | load str bx 00000102 | csti int bx | "
     "push int bx | "
     "call ex. ax 00000065 | sub ax ax | ; line 1 | load int ax 00000000 | ret | ret"},
    // Prefix and postfix forms are one node: a char steps by 1, an int
    // pointer by its element size.
    {"int main() { char c; int *p; c++; ++c; p--; return 0; }",
     "load sp 00000001 | load sp 00000005 | ; line 1 | load lo. ax 00000000 | inc chr [ax] 00000001 | "
     "; line 1 | load lo. ax 00000000 | inc chr [ax] 00000001 | ; line 1 | load lo. ax 00000001 | "
     "dec int [ax] 00000004 | ; line 1 | load int ax 00000000 | ret | ret"},
    // Structures as arguments travel as blocks of their size.
    {"struct S { int a; double d; }; int f(struct S s) { return s.a; } "
     "int main() { struct S v; return f(v); }",
     "; line 1 | load lo. ax FFFFFFE8 | load int bx 00000000 | add int ax bx | ind int [ax] | ret | ret | "
     "load sp 0000000C | ; line 1 | load lo. bx 00000000 | push ptr bx 0000000C | call co. ax 00000001 | "
     "sub ax ax | ret | ret"},
};

TEST(EmitCode, Table)
{
    for (const CodeRow& row : kCode) EXPECT_EQ(code_of(row.src), row.code) << row.src;
}

std::string hex_records(const std::vector<uint8_t>& code)
{
    std::string out;
    char buf[3];
    for (size_t at = 0; at < code.size(); ++at) {
        if (at && at % 12 == 0) out += " | ";
        std::snprintf(buf, sizeof buf, "%02x", code[at]);
        out += buf;
    }
    return out;
}

// Whole code segments, record by record.
TEST(EmitBytes, CodeSegments)
{
    const CodeRow rows[] = {
        {"int main() { return 0; }",
         "290000000100000030303030 | 010400000000000030303030 | 270000003030303030303030 | "
         "270000003030303030303030"},
        // A structure result in register 0 without arguments: add sp 8, call,
        // sub sp 8, mov sp 0; the callee copies below its linkage.
        {"struct P { int a; int b; }; struct P g(); int main() { g(); return 0; } "
         "struct P g() { struct P p; return p; }",
         "020000000000000030303030 | 290000000100000030303030 | 0e2000000800000030303030 | "
         "241000000a01000030303030 | 0f2000000800000030303030 | 032000003030303030303030 | "
         "290000000100000030303030 | 010400000000000030303030 | 270000003030303030303030 | "
         "270000003030303030303030 | 020000000800000030303030 | 290000000100000030303030 | "
         "010e01000000000030303030 | 010e0000ecffffff30303030 | 060a00010800000030303030 | "
         "270000003030303030303030 | 270000003030303030303030"},
        // The dispatch: mov reg 1, 0; load int 2; ceq int 1, 2; jnz (kind
        // none, register 1) to the case; jmp (kind none) to the default.
        {"int main() { int a; switch (a) { case 3: default: ; } return 0; }",
         "020000000400000030303030 | 290000000100000030303030 | 010e00000000000030303030 | "
         "070400003030303030303030 | 230400000801000030303030 | 280400000601000030303030 | "
         "280400000701000030303030 | 230400000e01000030303030 | 280400000901000030303030 | "
         "030c01003030303030303030 | 010402000300000030303030 | 190401023030303030303030 | "
         "220001000501000030303030 | 230000000601000030303030 | 280400000f01000030303030 | "
         "290000000100000030303030 | 010400000000000030303030 | 270000003030303030303030 | "
         "270000003030303030303030"},
    };
    for (const CodeRow& row : rows) {
        auto r = q9test::compile(row.src);
        ASSERT_EQ(r.status, 0) << row.src;
        EXPECT_EQ(hex_records(q9test::code_segment(r.object)), row.code) << row.src;
    }
}

// The object file's code segment: records of 12 bytes, unset bytes 0x30.
TEST(EmitBytes, RecordsKeepTheirFill)
{
    auto r = q9test::compile("int main() { double d; d = 1.5; return 0; }");
    ASSERT_EQ(r.status, 0);
    auto code = q9test::code_segment(r.object);
    ASSERT_EQ(code.size() % 12, 0u);
    ASSERT_GE(code.size(), 24u);
    const uint8_t ret[12] = {0x27, 0, 0, 0, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30};
    EXPECT_EQ(0, memcmp(code.data() + code.size() - 12, ret, 12));
    bool found = false;
    for (size_t at = 0; at < code.size(); at += 12) {
        if (code[at] != 1 || code[at + 1] != 8) continue;
        const uint8_t load[12] = {1, 8, 1, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
        EXPECT_EQ(0, memcmp(code.data() + at, load, 12));
        found = true;
    }
    EXPECT_TRUE(found);
}

TEST(EmitBytes, CondCarriesItsRegistersInTheOperand)
{
    auto r = q9test::compile("int main() { int a; a = a ? 1 : 2; return 0; }");
    auto code = q9test::code_segment(r.object);
    for (size_t at = 0; at < code.size(); at += 12) {
        if (code[at] != 32) continue;
        const uint8_t cond[12] = {32, 4, 1, 2, 3, 4, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30};
        EXPECT_EQ(0, memcmp(code.data() + at, cond, 12));
        return;
    }
    ADD_FAILURE() << "no cond";
}

int32_t operand_at(const std::vector<uint8_t>& code, size_t at)
{
    return static_cast<int32_t>(code[at + 4] | code[at + 5] << 8 | code[at + 6] << 16 |
                                static_cast<uint32_t>(code[at + 7]) << 24);
}

// A function assigned to a pointer before its body is read gets its real
// address in the object file, like a call does.
TEST(EmitBytes, FunctionAddressResolvedWhenWritten)
{
    auto r = q9test::compile(
        "int (*fp)(); int later(); int main() { fp = later; return later(); } int later() { return 7; }");
    ASSERT_EQ(r.status, 0) << r.output;
    auto code = q9test::code_segment(r.object);
    int32_t loaded = 0, called = 0;
    for (size_t at = 0; at < code.size(); at += 12) {
        if (code[at] == 1 && code[at + 1] == 16) loaded = operand_at(code, at);
        if (code[at] == 36 && code[at + 1] == 16) called = operand_at(code, at);
    }
    EXPECT_GE(loaded, 256);
    EXPECT_EQ(loaded, called);
    // The address is later's first instruction, the line marker of its return.
    EXPECT_EQ(code[static_cast<size_t>(loaded - 256) * 12], 41);
}

std::string nested_right(int depth)
{
    std::string e = "a";
    for (int i = 0; i < depth; ++i) e = "a + (\n" + e + ")";
    return "int main() { int a; a = " + e + "; return 0; }";
}

// Running out of registers or code space is an error, not a shorter program.
TEST(EmitLimits, RegistersRunOut)
{
    EXPECT_EQ(q9test::codes(nested_right(49)), "");
    auto r = q9test::compile(nested_right(51));
    EXPECT_EQ(q9test::codes(r), "F4011");
    EXPECT_FALSE(r.object_written);
}

// An argument list is as deep as the call has arguments; checking and
// pushing them walk it, so a long one ends in a message, not a stack overflow
// (130,000 arguments used to crash the compiler).
TEST(EmitLimits, LongArgumentListsAreWalked)
{
    std::string args;
    for (int i = 0; i < 140000; ++i) args += i % 8 ? ", 1" : ",\n1";
    EXPECT_EQ(q9test::codes(q9test::compile("int f(int a) { return a; }\nint main() { f(1" + args + "); return 0; }\n")),
              "F3001");
    // Every argument checked and pushed, until the code runs out of room.
    EXPECT_EQ(q9test::codes(q9test::compile("extern int printf(char *fmt, ...);\nint main() { printf(\"\"" + args +
                                            "); return 0; }\n")),
              "F4010");
}

// Expressions lean left as far as the source makes them; past a few
// megabytes of the stack code generation calls one too complex (F4011)
// instead of running the stack out, which 130,000 terms used to do. A comma
// chain is walked, so it runs into the code buffer's end like any long code.
TEST(EmitLimits, DeepExpressionsEndInAMessage)
{
    auto chain = [](const char* op, int terms) {
        std::string src = "int main() { int a; a = 0; a = a\n";
        for (int i = 0; i < terms; ++i) src += i % 16 ? op : std::string("\n") + op;
        return q9test::codes(q9test::compile(src + ";\nreturn a; }\n"));
    };
    EXPECT_EQ(chain(" + a", 160000), "F4011");
    EXPECT_EQ(chain(" && a", 160000), "F4011");
    EXPECT_EQ(chain(" , a", 160000), "F4010");
    EXPECT_EQ(chain(" , a", 40000), "");
}

TEST(EmitLimits, CodeBufferRunsOut)
{
    // Two instructions a statement and no expression nodes, well past the
    // 98304 slots.
    std::string src = "void f() {\n";
    for (int line = 0; line < 1700; ++line) {
        for (int i = 0; i < 30; ++i) src += "return;";
        src += "\n";
    }
    src += "} int main() { return 0; }\n";
    auto r = q9test::compile(src);
    EXPECT_EQ(q9test::codes(r), "F4010");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.object_written);
}

}  // namespace
