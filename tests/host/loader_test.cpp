// Loading and checking object and package files: every length, offset,
// address and table entry is checked, and a bad file gets one clear line.
#include <gtest/gtest.h>

#include <cstring>

#include "run_helper.h"

using q9test::assemble;
using q9test::put_i32;

namespace {

// Returns an empty string when the image is accepted, so tests compare with "" for success and
// look for a message otherwise.
std::string load_error(const std::vector<uint8_t>& bytes)
{
    q9host::Image img;
    std::string err;
    if (q9host::load_image(bytes.data(), bytes.size(), img, err)) return "";
    return err;
}

const char* kValid =
    "str s \"ab\"\n"
    "var count 4\nvar name 16\n"
    "func helper\nret\n"
    "func main\nline 1\nload str ax $s\nload gl bx @name\ncall co ax &helper\nload int ax 0\nret\n";

TEST(Loader, ValidObjectAndPackage)
{
    auto obj = assemble(kValid);
    q9host::Image img;
    std::string err;
    ASSERT_TRUE(q9host::load_image(obj.data(), obj.size(), img, err)) << err;
    EXPECT_FALSE(img.is_package);
    // The string "ab" takes two length bytes, two characters and a zero byte. Data starts at 256,
    // so the global area starts at 256 + 5 = 261.
    EXPECT_EQ(img.data.size(), 5u);
    ASSERT_EQ(img.vars.size(), 2u);
    EXPECT_EQ(img.vars[0].name, "count");
    EXPECT_EQ(img.vars[0].address, 261);
    EXPECT_EQ(img.vars[1].address, 265);
    // The end is exclusive: name starts at 265 and takes 16 bytes.
    EXPECT_EQ(img.global_end, 281);
    ASSERT_EQ(img.funcs.size(), 2u);
    // Code addresses count instructions, not bytes: helper is a single ret at 256, so main begins
    // at 257.
    EXPECT_EQ(img.main_address, 257);
    auto pkg = q9test::package(obj);
    ASSERT_TRUE(q9host::load_image(pkg.data(), pkg.size(), img, err)) << err;
    EXPECT_TRUE(img.is_package);
    EXPECT_EQ(img.thumbnail.size(), 2048u);
}

TEST(Loader, EveryTruncationIsRefused)
{
    auto obj = assemble(kValid);
    // The loop stops one byte short of the full object, so each cut lacks at least one byte,
    // whichever field it falls in.
    for (size_t n = 0; n < obj.size(); ++n) {
        std::vector<uint8_t> cut(obj.begin(), obj.begin() + static_cast<long>(n));
        EXPECT_NE(load_error(cut), "") << n;
    }
    auto pkg = q9test::package(obj);
    // The sizes lie on both sides of the package's borders: the signature ends at 32 and the
    // thumbnail at 2080, where the object would begin. The last one lacks a single byte of code.
    for (size_t n : {size_t(0), size_t(31), size_t(32), size_t(2079), size_t(2080), pkg.size() - 1})
        EXPECT_NE(load_error(std::vector<uint8_t>(pkg.begin(), pkg.begin() + static_cast<long>(n))), "") << n;
}

TEST(Loader, StructureErrors)
{
    const auto base = assemble("func main\nload int ax 0\nret\n");
    // base layout: header 48, N at 48, T1 at 52, T2 at 56, record at 60 (17 bytes), M at 77.
    struct Patch {
        const char* name;
        // Byte offset in the object file of the 32-bit field that gets replaced.
        size_t at;
        int32_t value;
        // Part of the expected message; it is searched for, not compared whole.
        const char* message;
    };
    // The record of main is 17 bytes: 12 of fields, four letters and a zero. Hence 13 leaves no
    // room for a name and 18 runs one byte past the table. A code length of 23 is no multiple of
    // 12, whereas 36 is three whole instructions but more than the file holds. 0x7FFFFFFF would
    // overflow a 32-bit sum of offset and length.
    const Patch patches[] = {
        {"version", 32, 101, "header field at offset 32 holds 101 instead of 100"},
        {"code base", 40, 0, "header field at offset 40 holds 0 instead of 256"},
        {"data base", 44, 512, "header field at offset 44 holds 512 instead of 256"},
        {"main outside the code", 36, 300, "the address of main, 0000012C, is not in the code segment"},
        {"main below the code", 36, 0, "the address of main, 00000000"},
        {"negative data length", 48, -1, "data segment length -1 is invalid"},
        {"data beyond the file", 48, 1000, "the file ends inside the data segment"},
        {"huge data length", 48, 0x7FFFFFFF, "data segment length"},
        {"negative table length", 52, -4, "variable table length -4 is invalid"},
        {"table beyond the file", 56, 400, "the file ends inside the function table"},
        {"record length too small", 60, 13, "function table: the record at byte 60 is malformed"},
        {"record length past the table", 60, 18, "function table: the record at byte 60 is malformed"},
        {"negative size", 68, -4, "malformed"},
        {"function outside the code", 64, 999, "function 'main' has the code address 000003E7 outside the code segment"},
        {"code length not whole instructions", 77, 23, "code segment length 23 is invalid"},
        {"code length beyond the file", 77, 36, "the file ends inside the code segment"},
    };
    // The unpatched object has to load, or the failures below would prove nothing about the
    // patched field.
    ASSERT_EQ(load_error(base), "");
    for (const Patch& p : patches) {
        // A fresh copy for each row keeps one patch from hiding the effect of the next.
        auto bytes = base;
        put_i32(bytes, p.at, p.value);
        std::string err = load_error(bytes);
        EXPECT_NE(err.find(p.message), std::string::npos) << p.name << ": " << err;
    }
    auto longer = base;
    longer.push_back(0);
    EXPECT_EQ(load_error(longer), "1 bytes follow the code segment");
    auto magic = base;
    magic[0] = 'Q';
    EXPECT_EQ(load_error(magic), "not a macro object file or package (unknown signature)");
    auto unterminated = base;
    unterminated[60 + 16] = 'x';  // the name's zero byte
    EXPECT_NE(load_error(unterminated).find("malformed"), std::string::npos);
}

TEST(Loader, TableOrderAndVariableAddresses)
{
    // Two variables whose records are swapped: not ascending.
    auto bytes = assemble("var a 4\nvar b 4\nfunc main\nret\n");
    // records start at 56: a (14 bytes) then b; swap their addresses.
    put_i32(bytes, 56 + 4, 260);
    // 14 is the length of a's record, 13 plus one letter, and the further 4 skips b's length field
    // to reach its address. The records stay in place, so b at 256 now follows a at 260.
    put_i32(bytes, 56 + 14 + 4, 256);
    EXPECT_NE(load_error(bytes).find("variable table: 'b' is not in ascending address order"), std::string::npos)
        << load_error(bytes);
    bytes = assemble("str s \"abc\"\nvar a 4\nfunc main\nret\n");
    // Data is 6 bytes here: two of length, "abc" and a zero. After 52 + 6 come the table length
    // and the record length, 4 bytes each, then the address. The global area starts at 262, so 258
    // is too low.
    put_i32(bytes, 52 + 6 + 4 + 4, 258);  // a inside the data segment
    EXPECT_NE(load_error(bytes).find("variable 'a' at 00000102 (4 bytes) lies outside the global area"),
              std::string::npos)
        << load_error(bytes);
}

TEST(Loader, InstructionChecks)
{
    struct Case {
        const char* code;
        const char* message;
    };
    // Register numbers run from 0 to 51, so 52 is the first bad one. In the cond row, 0x3434 packs
    // two further registers of 52 each into the operand. Address 255 is one below the start of the
    // code. The source defines no strings or variables, so even 256 is refused as a string or
    // global address.
    const Case cases[] = {
        {"raw 99 0 0 0 0 0", "instruction 00000100: unknown opcode 99"},
        {"raw 0 0 0 0 0 0", "unknown opcode 0"},
        {"raw 1 10 0 0 0 0", "operand kind 10 is not valid for load"},
        {"raw 39 4 0 0 0 0", "operand kind 4 is not valid for ret"},
        {"raw 14 4 52 0 0 0", "register 52 is out of range"},
        {"raw 14 4 0 60 0 0", "register 60 is out of range"},
        {"raw 32 4 0 1 0x3434 0", "register 52 is out of range"},
        {"jmp 5000", "jump target 00001388 is outside the code"},
        {"jz int ax 255", "jump target 000000FF is outside the code"},
        {"load str ax 256", "string address 00000100 is not a terminated string"},
        {"load str ax 300", "string address 0000012C"},
        {"load gl ax 100", "global address 00000064 is outside the global area"},
        {"call gl ax 256", "global address 00000100 is outside the global area"},
        {"str ptr ax bx -1", "byte count -1 is invalid"},
        {"call co ax 9999", "jump target 0000270F is outside the code"},
    };
    for (const Case& c : cases) {
        // The tested instruction comes first in main, which puts it at address 00000100, and a
        // valid ret follows it.
        std::string err = load_error(assemble(std::string("func main\n") + c.code + "\nret\n"));
        EXPECT_NE(err.find(c.message), std::string::npos) << c.code << ": " << err;
    }
    // Unused register bytes hold 0x30 as the compiler leaves them: accepted.
    EXPECT_EQ(load_error(assemble("func main\nraw 39 0 48 48 0x30303030 0x30303030\n")), "");
}

}  // namespace
