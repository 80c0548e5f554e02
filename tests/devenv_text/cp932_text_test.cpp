// CP932 <-> Unicode: every byte sequence survives decode + encode.
#include "cp932_text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cp932.h"

namespace {

using q9dev::cp932_decode;
using q9dev::cp932_encode;
using q9dev::kCp932RawPlane;

TEST(Cp932Text, EverySingleByteSurvivesARoundTrip)
{
    for (int b = 0; b < 256; ++b) {
        std::string in(1, static_cast<char>(b));
        auto out = cp932_encode(cp932_decode(in));
        EXPECT_EQ(out.bytes, in) << "byte " << b;
        EXPECT_EQ(out.unmappable, 0u);
    }
}

TEST(Cp932Text, EveryLeadTrailPairSurvivesARoundTrip)
{
    for (int lead = 0x80; lead < 0x100; ++lead) {
        if (!q9::cp932::is_lead(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0; trail < 256; ++trail) {
            std::string in{static_cast<char>(lead), static_cast<char>(trail)};
            EXPECT_EQ(cp932_encode(cp932_decode(in)).bytes, in) << std::hex << lead << " " << trail;
            // With text around it, too: a pair never swallows its neighbours.
            std::string framed = "a" + in + "z";
            EXPECT_EQ(cp932_encode(cp932_decode(framed)).bytes, framed);
        }
    }
}

TEST(Cp932Text, DecodesCharactersAndKeepsTheRestInThePrivatePlane)
{
    struct Case {
        std::string bytes;
        std::u32string text;
    } cases[] = {
        {"A\\~", U"A\\~"},
        {"\x82\xa0", U"\u3042"},                            // hiragana a
        {"\xb1", U"\uFF71"},                                // half-width katakana a
        {"\x81\x5f", U"\uFF3C"},                            // full-width reverse solidus
        {"\xfa\x5c", U"\u7E8A"},                            // IBM extension: the usual bytes
        {"\xed\x40", {kCp932RawPlane + 0xED40}},            // NEC-selected duplicate of it
        {"\x87\x90", {kCp932RawPlane + 0x8790}},            // NEC duplicate of U+2252
        {"\x81\xe0", U"\u2252"},
        {"\xf0\x40", U"\uE000"},                            // user-defined area
        {"\x80\xa0\xfd", {kCp932RawPlane + 0x80, kCp932RawPlane + 0xA0, kCp932RawPlane + 0xFD}},
        {"\x82", {kCp932RawPlane + 0x82}},                  // lead byte at the end
        {"\x82 x", {kCp932RawPlane + 0x82, U' ', U'x'}},    // lead byte without a trail
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp932_decode(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(cp932_encode(c.text).bytes, c.bytes);
    }
}

TEST(Cp932Text, CharactersOutsideCp932BecomeQuestionMarksAndAreCounted)
{
    auto r = q9dev::utf8_to_cp932("a\xF0\x9F\x98\x80" "b\xE2\x82\xAC");  // emoji, euro sign
    EXPECT_EQ(r.bytes, "a?b?");
    EXPECT_EQ(r.unmappable, 2u);
    auto bad = q9dev::utf8_to_cp932("x\xC3(\xE3\x81");  // malformed UTF-8: one '?' a byte
    EXPECT_EQ(bad.bytes, "x?(??");
    EXPECT_EQ(bad.unmappable, 3u);
    auto lone = q9dev::utf16_to_cp932(u"a\xD800" "b");
    EXPECT_EQ(lone.bytes, "a?b");
    EXPECT_EQ(lone.unmappable, 1u);
}

// Each byte where no well-formed sequence begins is one U+FFFD, counted; the
// reading goes on at the next byte.
TEST(Cp932Text, MalformedUtf8IsOneReplacementAByte)
{
    struct Case {
        std::string utf8;
        std::u32string text;
    } cases[] = {
        {"a\xC3\xA9", U"a\u00E9"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                  // overlong
        {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},         // overlong, three bytes
        {"\xED\xA0\x80x", U"\uFFFD\uFFFD\uFFFDx"},      // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\xF5\xF8\xFF", U"\uFFFD\uFFFD\uFFFD"},         // begin no form
        {"\xE3\x81", U"\uFFFD\uFFFD"},                  // cut at the end
        {"\xE3(\x81", U"\uFFFD(\uFFFD"},                // cut by another byte
    };
    for (const Case& c : cases) {
        std::size_t bad = 99;
        EXPECT_EQ(q9dev::utf32_from_utf8(c.utf8, &bad), c.text) << c.utf8;
        EXPECT_EQ(bad, static_cast<std::size_t>(std::count(c.text.begin(), c.text.end(), U'\uFFFD'))) << c.utf8;
    }
}

TEST(Cp932Text, Utf8AndUtf16FormsCarryThePrivatePlaneThrough)
{
    const std::string bytes = "int \x96\xb3\x91\xe8 = 1; // \xed\x40\x80\r\n";
    std::string utf8 = q9dev::cp932_to_utf8(bytes);
    EXPECT_EQ(utf8.substr(0, 10), "int \xE7\x84\xA1\xE9\xA1\x8C");  // 無題
    EXPECT_EQ(q9dev::utf8_to_cp932(utf8).bytes, bytes);
    std::u16string utf16 = q9dev::cp932_to_utf16(bytes);
    EXPECT_EQ(q9dev::utf16_to_cp932(utf16).bytes, bytes);
    EXPECT_EQ(q9dev::utf8_from(q9dev::utf32_from_utf16(utf16)), utf8);
}

TEST(Cp932Text, WidthIsTheNumberOfBytesACharacterTakes)
{
    EXPECT_EQ(q9dev::cp932_width(U'a'), 1);
    EXPECT_EQ(q9dev::cp932_width(U'\uFF71'), 1);
    EXPECT_EQ(q9dev::cp932_width(U'\u3042'), 2);
    EXPECT_EQ(q9dev::cp932_width(kCp932RawPlane + 0xED40), 2);
    EXPECT_EQ(q9dev::cp932_width(kCp932RawPlane + 0x80), 1);
    EXPECT_EQ(q9dev::cp932_width(U'\U0001F600'), 1);  // written as '?'
}

}  // namespace
