// The setup script reader: private-profile rules and the numbered lists; the
// CP932 text conversion the script's texts and the file names go through.
#include "core/script.h"

#include <gtest/gtest.h>

#include "core/text.h"

namespace {

using q9setup::Profile;
using q9setup::read_script;

TEST(SetupScript, ProfileRulesForSectionsKeysAndValues)
{
    Profile p = Profile::parse(
        "; a comment line\r\n"
        "[install]\r\n"
        "  TITLE =  Kit  \r\n"
        "title=second\r\n"
        "Quoted=\"  in quotes  \"\r\n"
        "Half=\"not closed\r\n"
        "noequals\r\n"
        "[Other]\n"
        "Key=other\n"
        "[INSTALL]\n"
        "Late=from a repeated section\n");
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    } cases[] = {
        {"Install", "Title", "Kit"},             // case ignored, blanks trimmed, CR dropped
        {"INSTALL", "title", "Kit"},             // the first of two keys wins
        {"Install", "Quoted", "  in quotes  "},  // matching quotes go, their inside stays
        {"Install", "Half", "\"not closed"},
        {"Install", "noequals", std::nullopt},
        {"other", "KEY", "other"},
        {"Install", "Late", std::nullopt},       // a repeated section is not read
        {"Missing", "Title", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(p.get(c.section, c.key), c.value) << c.section << "/" << c.key;
}

TEST(SetupScript, ValuesAreCutToTheirBufferWithoutSplittingACharacter)
{
    // 98 ASCII bytes, then a two-byte character: 99 bytes would split it.
    std::string title = std::string(98, 'a') + q9setup::to_cp932("漢");
    Profile p = Profile::parse("[Install]\nTitle=" + title + "\nFolder=" + std::string(120, 'f') + "\n");
    auto s = read_script(p);
    EXPECT_EQ(s.title, std::string(98, 'a'));
    EXPECT_EQ(s.folder, std::string(99, 'f'));
}

TEST(SetupScript, NumberedListsEndAtTheFirstMissingOrEmptyEntry)
{
    auto s = read_script(Profile::parse(
        "[Install]\nTitle=T\nFolder=F\n1=a\n2=b\n3=\n4=d\n"
        "[Group]\n1=One,one\n2=Two,two,--arg\n3=NoComma\n4=Four,four\n"
        "[Exec]\n1=run\n3=never\n"
        "[Reg]\n1=HKEY_CURRENT_USER\\Software\\Q9\\Kit\n"));
    EXPECT_EQ(s.files, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(s.groups.size(), 2u);
    EXPECT_EQ(s.groups[1].name, "Two");
    EXPECT_EQ(s.groups[1].target, "two,--arg");
    EXPECT_EQ(s.execs, (std::vector<std::string>{"run"}));
    EXPECT_EQ(s.regs.size(), 1u);
    EXPECT_EQ(s.group_name, "T");  // GroupName defaults to Title
}

TEST(SetupScript, FlagsDamageAndTheLookupName)
{
    struct Case {
        const char* text;
        bool damaged, tsr, no_uninst, no_desktop;
        const char* lookup;
    } cases[] = {
        {"[Install]\nTitle=T\nFolder=F\nTSR=1\nNoUninst=10\nNoDesktop=yes\n", false, true, true, false, "T"},
        {"[Install]\nTitle=T\nFolder=F\nSubTitle=Old\n", false, false, false, false, "Old"},
        {"[Install]\nTitle=T\n", true, false, false, false, "T"},
        {"[Install]\nFolder=F\n", true, false, false, false, ""},
        {"", true, false, false, false, ""},
    };
    for (const Case& c : cases) {
        auto s = read_script(Profile::parse(c.text));
        EXPECT_EQ(s.damaged(), c.damaged) << c.text;
        EXPECT_EQ(s.tsr, c.tsr) << c.text;
        EXPECT_EQ(s.no_uninst, c.no_uninst) << c.text;
        EXPECT_EQ(s.no_desktop, c.no_desktop) << c.text;
        EXPECT_EQ(s.lookup_name(), c.lookup) << c.text;
    }
    EXPECT_TRUE(q9setup::load_script("/nonexistent/setup.INF").damaged());
}

TEST(SetupScript, CommaSearchPassesOverTrailBytes)
{
    // 0x82 0x2C is not a two-byte character of CP932's tables, but a lead
    // byte always takes the next byte with it, as the original search did.
    std::string text = std::string("\x82,") + "a,b";
    EXPECT_EQ(q9setup::find_comma(text), 3u);
    EXPECT_EQ(q9setup::find_comma("none"), std::string::npos);
    auto s = read_script(Profile::parse("[Install]\nTitle=T\nFolder=F\n[Group]\n1=" + text + "\n"));
    ASSERT_EQ(s.groups.size(), 1u);
    EXPECT_EQ(s.groups[0].name, "\x82,a");
}

// Every byte that begins no character becomes one '?', and the conversion
// goes on at the next byte (a broken pair's second byte is read again).
TEST(SetupText, ConversionMarksEachByteThatIsNoCharacter)
{
    struct Case {
        std::string cp932, utf8;
    } to_utf8_cases[] = {
        {"abc", "abc"},
        {"\x82\xA0", "あ"},
        {"\xB1", "ｱ"},
        {"\x83\x5C", "ソ"},        // a trail byte that is '\' elsewhere
        {"\x87\x40", "①"},
        {"\x5C~", "\\~"},
        {"\x81", "?"},             // a lead byte at the end
        {"\x81\x0A", "?\n"},       // a lead byte before a byte that ends no pair
        {"\x85\x40", "?@"},        // a pair CP932 leaves empty
        {"\x80\xA0\xFD", "???"},   // single bytes without a character
    };
    for (const Case& c : to_utf8_cases) EXPECT_EQ(q9setup::to_utf8(c.cp932), c.utf8) << c.utf8;
    struct Back {
        std::string utf8, cp932;
    } to_cp932_cases[] = {
        {"あ", "\x82\xA0"},
        {"ｱ", "\xB1"},
        {"①", "\x87\x40"},
        {"\\~", "\\~"},
        {"é", "??"},               // CP932 lacks it: one '?' for each of its bytes
        {"€", "???"},
        {"\x80" "a", "?a"},        // no UTF-8
        {"\xE3\x81", "??"},        // a sequence cut off
        {"\xC0\xAF", "??"},        // an overlong form
        {"\xED\xA0\x80", "???"},   // a surrogate
    };
    for (const Back& c : to_cp932_cases) EXPECT_EQ(q9setup::to_cp932(c.utf8), c.cp932) << c.utf8;
}

}  // namespace
