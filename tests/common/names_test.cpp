// Names matched without regard to case, and charsets by name.
#include <gtest/gtest.h>

#include "ascii_case.h"
#include "display.h"

namespace {

// Only the letters A to Z match their small forms; every other byte, the length included, must be
// the same.
TEST(Names, EqualIgnoringAsciiCaseOnly)
{
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    // The length 3 given with "a\0b" keeps the bytes behind the NUL in the view. From the bare
    // literal the view would end at "a", and the last row would compare two equal names.
    const Case cases[] = {
        {"Content-Length", "content-length", true},
        {"UTF-8", "utf-8", true},
        {"", "", true},
        {"utf8", "utf-8", false},
        {"utf-8 ", "utf-8", false},
        {"[", "{", false},           // 0x5B and 0x7B differ by the case bit but are no letters
        {"@", "`", false},
        {"\xC4", "\xE4", false},     // Latin-1 letters are bytes like any other
        {"\x82\xA0", "\x82\xA0", true},
        {std::string_view("a\0b", 3), std::string_view("A\0B", 3), true},
        {std::string_view("a\0b", 3), "a", false},
    };
    for (const Case& c : cases) EXPECT_EQ(q9::equals_ignoring_case(c.a, c.b), c.equal) << c.a << " / " << c.b;
    // Fails the build if the function can no longer be evaluated at compile time.
    static_assert(q9::equals_ignoring_case("GNU", "gnu"));
}

TEST(Names, CharsetsByName)
{
    using q9::Charset;
    struct Case {
        std::string_view name;
        std::optional<Charset> charset;
    };
    // Punctuation counts: "Shift_JIS" is known, "shift-jis" is not.
    const Case cases[] = {
        {"cp932", Charset::cp932}, {"CP932", Charset::cp932}, {"sjis", Charset::cp932},
        {"Shift_JIS", Charset::cp932}, {"utf-8", Charset::utf8}, {"UTF-8", Charset::utf8},
        {"utf8", Charset::utf8},   {"Utf8", Charset::utf8},   {"", std::nullopt},
        {"utf-16", std::nullopt},  {"shift-jis", std::nullopt}, {"euc-jp", std::nullopt},
        {"utf-8 ", std::nullopt},  {"latin1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(q9::charset_named(c.name), c.charset) << c.name;
    for (const char* utf8 : {"UTF-8", "utf8"}) EXPECT_TRUE(q9::codeset_is_utf8(utf8)) << utf8;
    // The cast gives the list one element type, const char*. No name is streamed on failure, since
    // one of them is null.
    for (const char* other : {"ANSI_X3.4-1968", "SJIS", "", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(q9::codeset_is_utf8(other));
    // The codeset stands between '.' and '@', so "C.utf8@euro" gives "utf8", while a bare "utf8"
    // has none.
    EXPECT_TRUE(q9::locale_names_utf8("ja_JP.UTF-8"));
    EXPECT_TRUE(q9::locale_names_utf8("C.utf8@euro"));
    EXPECT_FALSE(q9::locale_names_utf8("ja_JP.SJIS"));
    EXPECT_FALSE(q9::locale_names_utf8("utf8"));
}

}  // namespace
