// The shared machine definition: record decoding, the listings' names, and
// the system-function table's lookup by number.
#include <gtest/gtest.h>

#include <cstring>

#include "macro_machine.h"
#include "sysfunc_table.h"

namespace {

// Pins the instruction record's byte layout, the names used for printing it, and the
// system-function lookups. Bytes written by hand and a record filled through Instr's setters both
// go through decode_instr, which holds writer and reader to one layout. The table tests walk
// kSysFuncs and compare addresses, so a lookup has to return the table's own entry, and two
// entries sharing a number or name would fail.
TEST(MacroMachine, RecordFieldsAreLittleEndianAndBothViewsAgree)
{
    // Bytes 4 to 7 can be read as one operand or as registers: 07 09 30 30 is 0x30300907, while r3
    // is its lowest byte, 7, and r4 the next, 9.
    const uint8_t bytes[q9::kInstrSize] = {q9::OpCond, q9::KindInt, 3, 51, 7, 9, 0x30, 0x30,
                                           0xFE, 0xFF, 0xFF, 0x7F};
    const q9::RawInstr in = q9::decode_instr(bytes);
    EXPECT_EQ(in.op, q9::OpCond);
    EXPECT_EQ(in.kind, q9::KindInt);
    EXPECT_EQ(in.r1, 3);
    EXPECT_EQ(in.r2, 51);
    EXPECT_EQ(in.r3(), 7);
    EXPECT_EQ(in.r4(), 9);
    EXPECT_EQ(in.operand, 0x30300907);
    EXPECT_EQ(in.operand2, 0x7FFFFFFE);

    q9::Instr rec;
    // The fill makes a byte that no setter touched recognisable; kind is expected to come back as
    // it.
    std::memset(rec.bytes, q9::kFillByte, sizeof rec.bytes);
    rec.bytes[0] = q9::OpLoad;
    rec.set_operand(-2);
    rec.set_operand2(INT32_MIN);
    const q9::RawInstr back = q9::decode_instr(rec.bytes);
    EXPECT_EQ(back.op, rec.opcode());
    EXPECT_EQ(back.kind, q9::kFillByte);
    EXPECT_EQ(back.operand, -2);
    EXPECT_EQ(back.operand2, INT32_MIN);
    EXPECT_EQ(rec.bytes[4], 0xFE);
    EXPECT_EQ(rec.bytes[11], 0x80);
}

TEST(MacroMachine, ListingNames)
{
    // OpLoad and OpLoadSp share one name, so a mnemonic does not identify its opcode.
    const std::pair<int, const char*> ops[] = {
        {-1, nullptr},    {0, nullptr},    {q9::OpLoad, "load"}, {q9::OpLoadSp, "load"},
        {q9::OpOr, "or"}, {q9::OpRet, "ret"}, {q9::OpLine, "line"}, {q9::kMaxOpcode + 1, nullptr},
        {100, nullptr},
    };
    for (const auto& [op, name] : ops) {
        const char* got = q9::mnemonic(op);
        if (!name) EXPECT_EQ(got, nullptr) << op;
        else EXPECT_STREQ(got, name) << op;
    }
    // An empty string is a known kind that prints nothing; nullptr means there is no such kind.
    const std::pair<int, const char*> kinds[] = {
        {q9::KindNone, ""}, {q9::KindSp, ""},    {q9::KindChr, "chr"}, {q9::KindGl, "gl."},
        {q9::KindCo, "co."}, {2, nullptr},       {33, nullptr},
    };
    for (const auto& [kind, name] : kinds) {
        const char* got = q9::kind_name(kind);
        if (!name) EXPECT_EQ(got, nullptr) << kind;
        else EXPECT_STREQ(got, name) << kind;
    }
    const std::pair<int, char> regs[] = {{0, 'a'}, {25, 'z'}, {26, 'A'}, {51, 'Z'}, {52, '?'}, {-1, '?'}};
    for (const auto& [r, letter] : regs) EXPECT_EQ(q9::register_letter(r), letter) << r;
}

TEST(SysFuncTable, LookupByNumberFindsEveryEntryAndNothingElse)
{
    for (const q9::SysFunc& f : q9::kSysFuncs) {
        EXPECT_EQ(q9::find_sysfunc(f.number), &f) << f.name;
        EXPECT_EQ(q9::sysfunc_name(f.number), f.name);
    }
    // 100 and 5104 lie right beside the used numbers 101 and 5103, and 106 in the gap after 105.
    for (int32_t n : {0, -1, 100, 106, 207, 5104, 2147483647}) {
        EXPECT_EQ(q9::find_sysfunc(n), nullptr) << n;
        EXPECT_EQ(q9::sysfunc_name(n), nullptr) << n;
    }
    const q9::SysFunc* div = q9::find_sysfunc(211);
    ASSERT_NE(div, nullptr);
    EXPECT_STREQ(div->name, "div");
    EXPECT_EQ(div->result, 'R');
    EXPECT_STREQ(div->params, "ii");
}

TEST(SysFuncTable, LookupByNameIsExactAndFindsEveryEntry)
{
    for (const q9::SysFunc& f : q9::kSysFuncs) EXPECT_EQ(q9::find_sysfunc_named(f.name), &f) << f.name;
    // The explicit length 7 makes the NUL part of the name, so it must not match "printf".
    const std::pair<std::string_view, int32_t> rows[] = {
        {"printf", 101},   {"mommove", 403},  {"strbrk", 413},   {"q9GetMacroFileName", 5103},
        {"Printf", 0},     {"memmove", 0},    {"printf ", 0},    {"q9createitem", 0},
        {"", 0},           {"print", 0},      {"printfx", 0},    {std::string_view("printf\0", 7), 0},
        {"zzzz", 0},       {"AAAA", 0},
    };
    for (const auto& [name, number] : rows) {
        const q9::SysFunc* f = q9::find_sysfunc_named(name);
        EXPECT_EQ(f ? f->number : 0, number) << name;
    }
}

}  // namespace
