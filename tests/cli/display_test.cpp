// CP932 text shown as UTF-8: the converter, the locale and codeset tests.
#include <gtest/gtest.h>

#include "display.h"

namespace {

TEST(Cp932ToUtf8, ConvertsCharactersOfEveryKind)
{
    struct Case {
        const char* name;
        std::string cp932, utf8;
    } cases[] = {
        {"ascii and controls", "a;\t\n", "a;\t\n"},
        {"trail byte 0x5C is no backslash", "\x83\x5C\x95\x5C", "ソ表"},
        {"half-width katakana", "\xB1\xDF", "ｱﾟ"},
        {"full-width digit", "\x82\x51", "２"},
        {"a message", "\x83\x74\x83\x40\x83\x43\x83\x8B", "ファイル"},
        {"broken pair: the lead is lost, the newline kept", "\x83\n", "\xEF\xBF\xBD\n"},
        {"byte with no character", "\xFF", "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        // A new converter for each case, because it can hold back a lead byte that would otherwise
        // run into the next text.
        q9::cp932::Cp932ToUtf8 conv;
        // finish() only after convert(): an operand order of + is not fixed.
        std::string out = conv.convert(c.cp932);
        out += conv.finish();
        EXPECT_EQ(out, c.utf8) << c.name;
    }
}

TEST(Cp932ToUtf8, KeepsALeadByteForTheNextPiece)
{
    q9::cp932::Cp932ToUtf8 conv;
    // 0x95 is the first half of a two-byte character. It is held back, not shown as broken, until
    // the next piece brings 0x5C and completes 表.
    std::string out = conv.convert("x\x95");
    EXPECT_EQ(out, "x");
    out += conv.convert("\x5Cy");
    EXPECT_EQ(out, "x表y");
    EXPECT_EQ(conv.convert("\x95"), "");
    // A lead byte still waiting at the end becomes one replacement character, U+FFFD.
    EXPECT_EQ(conv.finish(), "\xEF\xBF\xBD");
}

// A file name goes into a CP932 message in CP932: what the system's UTF-8
// name says, not its bytes read as CP932.
TEST(MessageFileName, WritesAUtf8NameInCp932)
{
    struct Case {
        const char* name;
        std::string in, out;
    } cases[] = {
        {"ascii stays", "dir/a b.c", "dir/a b.c"},
        {"kanji", "無題.bmp", "\x96\xB3\x91\xE8.bmp"},
        {"kana and a full-width digit", "ファイル２", "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\x51"},
        {"half-width katakana: one byte", "ｱ", "\xB1"},
        {"NEC extension as CP932 writes it", "Ⅰ", "\x87\x54"},
        {"IBM extension as CP932 writes it", "ⅰ", "\xFA\x40"},
        {"a character CP932 lacks", "a😀é.c", "a??.c"},
        {"CP932 bytes already", "\x96\xB3\x91\xE8.c", "\x96\xB3\x91\xE8.c"},
        {"an overlong form is no UTF-8", "\xC0\xAF\xE7\x84\xA1", "\xC0\xAF\xE7\x84\xA1"},
        {"a surrogate is no UTF-8", "\xED\xA0\x80\xE7\x84\xA1", "\xED\xA0\x80\xE7\x84\xA1"},
        {"a sequence cut at the end", "\xE7\x84\xA1\xE7\x84", "\xE7\x84\xA1\xE7\x84"},
    };
    for (const Case& c : cases) EXPECT_EQ(q9::message_file_name(c.in), c.out) << c.name;
}

TEST(DisplayCharset, LocaleNamesUtf8)
{
    // Letter case and the hyphen do not matter, and a modifier such as @euro may follow the
    // codeset.
    for (const char* yes : {"C.UTF-8", "ja_JP.utf8", "en_US.UTF-8@euro", "de_DE.Utf-8"})
        EXPECT_TRUE(q9::locale_names_utf8(yes)) << yes;
    for (const char* no : {"C", "POSIX", "ja_JP.SJIS", "ja_JP.eucJP", "", "UTF-8x"})
        EXPECT_FALSE(q9::locale_names_utf8(no)) << no;
}

TEST(DisplayCharset, CodesetIsUtf8)
{
    for (const char* yes : {"UTF-8", "utf8", "Utf-8"}) EXPECT_TRUE(q9::codeset_is_utf8(yes)) << yes;
    for (const char* no : {"ANSI_X3.4-1968", "SHIFT_JIS", "EUC-JP", "UTF-16", ""})
        EXPECT_FALSE(q9::codeset_is_utf8(no)) << no;
    // A null codeset name is accepted and counts as not UTF-8.
    EXPECT_FALSE(q9::codeset_is_utf8(nullptr));
}

}  // namespace
