// CP932 characters: lead and trail bytes, the step over one character, the
// -y lead-byte sets and the table's conversion checked against iconv.
#include <gtest/gtest.h>

#include <iconv.h>

#include "cp932.h"

namespace {

namespace cp = q9::cp932;

// Works upward from single bytes to whole texts: byte classes, character lengths, the pair table
// in both directions, the UTF-8 reader, and conversion of a text at once or byte by byte. The pair
// table is compared with iconv as an independent reference, the rest with expected values written
// out here. For broken input the cases fix how far a reader steps and what stands in for the
// bytes, because a wrong step would misread what follows.
TEST(Cp932, LeadAndTrailBytes)
{
    // The rows sit on the range edges. Lead bytes are 0x81 to 0x9F and 0xE0 to 0xFC; trail bytes
    // are 0x40 to 0xFC without 0x7F. 0x5C, the ASCII backslash, is a valid trail, so a backslash
    // can't be recognised without knowing the byte before it.
    struct Case {
        int byte;
        bool lead, trail;
    } cases[] = {
        {0x00, false, false}, {0x3F, false, false}, {0x40, false, true},  {0x5C, false, true},
        {0x7E, false, true},  {0x7F, false, false}, {0x80, false, true},  {0x81, true, true},
        {0x9F, true, true},   {0xA0, false, true},  {0xDF, false, true},  {0xE0, true, true},
        {0xFC, true, true},   {0xFD, false, false}, {0xFF, false, false},
    };
    for (const Case& c : cases) {
        const auto b = static_cast<unsigned char>(c.byte);
        EXPECT_EQ(cp::is_lead(b), c.lead) << c.byte;
        EXPECT_EQ(cp::is_trail(b), c.trail) << c.byte;
        EXPECT_EQ(cp::is_lead(cp::kLeadCp932, b), c.lead) << c.byte;
    }
}

// char_length takes any byte after a lead byte; pair_length only a trail.
TEST(Cp932, StepsOverOneCharacter)
{
    // The expected steps are any for char_length and paired for pair_length. For 0x95 and a
    // newline, char_length steps 2 and swallows the line end, while pair_length steps 1 and leaves
    // it. A lead byte that ends the text counts 1 in both.
    struct Case {
        std::string text;
        size_t at, any, paired;
    } cases[] = {
        {"a\x95\x5C", 0, 1, 1},  {"a\x95\x5C", 1, 2, 2}, {"\x95", 0, 1, 1},     {"\x95\n", 0, 2, 1},
        {"\x95\x7F", 0, 2, 1},   {"\x95\xFD", 0, 2, 1},  {"\xE0\x40", 0, 2, 2}, {"\xA0\x40", 0, 1, 1},
        {"\x82\xA0\x82", 2, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp::char_length(c.text, c.at), c.any) << c.at << " in " << testing::PrintToString(c.text);
        EXPECT_EQ(cp::pair_length(c.text, c.at), c.paired) << c.at << " in " << testing::PrintToString(c.text);
    }
}

// The sets q9cpp's -y0, -y1, -y2 and -y choose.
TEST(Cp932, LeadTablesOfTheYOption)
{
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop. The wide set runs unbroken from 0x81 to 0xFC, so it includes 0xA0 to 0xDF, which
    // is_lead refuses; the wider one adds 0xFD.
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        EXPECT_EQ(cp::kLeadCp932[c], cp::is_lead(c)) << b;
        EXPECT_EQ(cp::kLeadWide[c], b >= 0x81 && b <= 0xFC) << b;
        EXPECT_EQ(cp::kLeadWider[c], b >= 0x81 && b <= 0xFD) << b;
        EXPECT_FALSE(cp::kLeadNone[c]) << b;
    }
}

// The code point iconv gives for the bytes, or 0 when it gives none.
char32_t iconv_decode(iconv_t cd, const std::string& bytes)
{
    // Puts the descriptor back into its initial state, since it is reused for call after call and
    // some of them fail.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string in = bytes;
    unsigned char out[8];
    char* ip = in.data();
    char* op = reinterpret_cast<char*>(out);
    size_t il = in.size(), ol = sizeof out;
    // Accepts exactly one character: no error, no input left over, and 4 bytes written. The buffer
    // has room for 8, so a pair that iconv reads as two separate characters shows up as 8 bytes
    // and gives 0.
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0 || sizeof out - ol != 4) return 0;
    return char32_t(out[0]) << 24 | char32_t(out[1]) << 16 | char32_t(out[2]) << 8 | out[3];
}

TEST(Cp932, DecodesEveryPairAsIconvDoesAndEncodesItBack)
{
    iconv_t cd = iconv_open("UCS-4BE", "CP932");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int pairs = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!cp::is_lead(static_cast<unsigned char>(lead))) continue;
        // The trail runs over all 256 values, not just valid ones, so decode must also refuse what
        // is no trail byte.
        for (int trail = 0; trail < 256; ++trail) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            const char32_t want = iconv_decode(cd, bytes);
            const auto got = cp::decode(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
            // A missing result becomes 0, the value iconv_decode gives for no character, so a
            // refusal on both sides counts as agreement.
            ASSERT_EQ(got.value_or(0), want) << lead << " " << trail;
            if (!got) continue;
            ++pairs;
            // What CP932 writes for the character decodes to it again.
            const auto code = cp::encode(*got);
            ASSERT_TRUE(code) << lead << " " << trail;
            // The bytes themselves are not compared with the starting pair: CP932 has some
            // characters at more than one code, and encode can return only one of them. A code
            // above 0xFF is written as two bytes, high byte first.
            const std::string back = *code > 0xFF ? std::string{char(*code >> 8), char(*code & 0xFF)}
                                                  : std::string{char(*code)};
            EXPECT_EQ(iconv_decode(cd, back), *got) << lead << " " << trail;
        }
    }
    // Without this the test would also pass if both sides refused every pair.
    EXPECT_GT(pairs, 7000);
    iconv_close(cd);
    EXPECT_FALSE(cp::decode(0x41, 0x41));  // no lead byte
    EXPECT_FALSE(cp::decode(0x82));        // a lead byte alone
    EXPECT_EQ(cp::decode(0xB1).value_or(0), U'ｱ');
    EXPECT_FALSE(cp::encode(U'😀'));
}

TEST(Cp932, Utf8CharactersAndTheirFaults)
{
    using F = cp::Utf8Fault;
    struct Case {
        const char* bytes;
        char32_t cp;
        size_t length;
        F fault;
    };
    // length is how far a reader moves on. In F0 9F C3 A9 it is 2, so C3 is read afresh as the
    // start of the next character. Overlong, surrogate and too-large forms keep their computed
    // value: C1 BF gives 1 * 64 + 63 = 0x7F with length 2.
    const Case cases[] = {
        {"A", U'A', 1, F::none},
        {"\x7F", 0x7F, 1, F::none},
        {"\xC3\xA9", U'é', 2, F::none},
        {"\xE8\xA1\xA8", U'表', 3, F::none},
        {"\xEF\xBF\xBF", 0xFFFF, 3, F::none},
        {"\xED\x9F\xBF", 0xD7FF, 3, F::none},          // just below the surrogates
        {"\xF0\x9F\x98\x80", 0x1F600, 4, F::none},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, F::none},
        {"\x80", 0, 1, F::not_lead},                   // a continuation byte alone
        {"\xBF\x80", 0, 1, F::not_lead},
        {"\xF8\x88\x80\x80\x80", 0, 1, F::not_lead},   // no five-byte forms
        {"\xFF", 0, 1, F::not_lead},
        {"\xF0", 0, 1, F::truncated},
        {"\xE3\x81", 0, 2, F::truncated},
        {"\xE3\x41", 0, 1, F::bad_continuation},
        {"\xF0\x9F\xC3\xA9", 0, 2, F::bad_continuation},
        {"\xC0\xAF", U'/', 2, F::overlong},
        {"\xC1\xBF", 0x7F, 2, F::overlong},
        {"\xE0\x80\x80", 0, 3, F::overlong},
        {"\xE0\x9F\xBF", 0x7FF, 3, F::overlong},
        {"\xF0\x8F\xBF\xBF", 0xFFFF, 4, F::overlong},
        {"\xED\xA0\x80", 0xD800, 3, F::surrogate},
        {"\xED\xBF\xBF", 0xDFFF, 3, F::surrogate},
        {"\xF4\x90\x80\x80", 0x110000, 4, F::too_large},
        {"\xF5\x80\x80\x80", 0x140000, 4, F::too_large},
        {"\xF7\xBF\xBF\xBF", 0x1FFFFF, 4, F::too_large},
    };
    for (const Case& c : cases) {
        const std::string_view s = c.bytes;
        const cp::Utf8Char got = cp::utf8_at(s, 0);
        EXPECT_EQ(got.fault, c.fault) << s;
        EXPECT_EQ(got.cp, c.cp) << s;
        EXPECT_EQ(got.length, c.length) << s;
        // These faults concern the value, not the shape: the lead byte and its continuation bytes
        // are all there.
        const bool form = c.fault == F::none || c.fault == F::overlong || c.fault == F::surrogate ||
                          c.fault == F::too_large;
        EXPECT_EQ(got.whole_form(), form) << s;
        // The whole-text check agrees with the reader, and so does the conversion.
        EXPECT_EQ(cp::is_utf8(s.substr(0, c.length)), c.fault == F::none) << s;
        // A valid character that CP932 lacks, such as é, still gives a result; only malformed
        // UTF-8 gives none.
        EXPECT_EQ(cp::from_utf8(s.substr(0, c.length)).has_value(), c.fault == F::none) << s;
    }
    // In the middle of a text: the sequence at that place, wherever it ends.
    const std::string_view text = "ab\xE3\x81\x82\xE3";
    EXPECT_EQ(cp::utf8_at(text, 2).cp, U'あ');
    EXPECT_EQ(cp::utf8_at(text, 2).length, 3u);
    EXPECT_EQ(cp::utf8_at(text, 3).fault, F::not_lead);
    EXPECT_EQ(cp::utf8_at(text, 5).fault, F::truncated);

    // The length follows from the lead byte's high bits alone. C0 counts 2 and F7 counts 4,
    // although the forms they begin are refused later as overlong or too large; 0 means the byte
    // can't begin a character.
    const std::pair<unsigned char, size_t> forms[] = {{0x00, 1}, {0x7F, 1}, {0x80, 0}, {0xBF, 0}, {0xC0, 2},
                                                      {0xDF, 2}, {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF7, 4},
                                                      {0xF8, 0}, {0xFF, 0}};
    for (const auto& [lead, n] : forms) EXPECT_EQ(cp::utf8_form_length(lead), n) << int(lead);
}

TEST(Cp932, AppendsTheBytesOfACodePoint)
{
    // Starting from "x" shows that text already there is kept. The two refused characters must
    // leave nothing behind in it.
    std::string out = "x";
    EXPECT_TRUE(cp::append_cp932(out, U'A'));
    EXPECT_TRUE(cp::append_cp932(out, U'表'));
    EXPECT_TRUE(cp::append_cp932(out, U'ｱ'));
    EXPECT_FALSE(cp::append_cp932(out, U'é'));
    EXPECT_FALSE(cp::append_cp932(out, U'😀'));
    EXPECT_EQ(out, "xA\x95\x5C\xB1");
}

TEST(Cp932, WholeTextsBothWays)
{
    // The lead byte cut off at the end becomes U+FFFD, here its three UTF-8 bytes.
    EXPECT_EQ(cp::to_utf8("a\x95\x5C\x82"), "a表\xEF\xBF\xBD");
    EXPECT_EQ(cp::from_utf8("a表é").value_or("<none>"), "a\x95\x5C?");
    EXPECT_EQ(cp::from_utf8("é", '_').value_or("<none>"), "_");
    EXPECT_FALSE(cp::from_utf8("\x95\x5C"));  // CP932 is no UTF-8
}

// The replacement a caller chooses stands, one for each byte, wherever
// U+FFFD would: in a whole text and across the pieces of a stream.
TEST(Cp932, ChosenReplacementForBytesWithoutACharacter)
{
    // After 81 the newline survives, since it is no trail byte. 85 40 has the shape of a pair but
    // no character, so only the lead is replaced and 40 is read again as "@".
    const std::pair<std::string, std::string> cases[] = {
        {"\x81", "?"}, {"\x81\x0A", "?\n"}, {"\x85\x40", "?@"}, {"\x80\xA0\xFD", "???"}, {"a\x95\x5C", "a表"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(cp::to_utf8(in, U'?'), out) << out;
        // Fed single bytes, the converter has to remember a lead byte between calls.
        cp::Cp932ToUtf8 conv(U'?');
        std::string pieces;
        for (char c : in) pieces += conv.convert(std::string_view(&c, 1));
        // finish() belongs to the result, because a lead byte at the very end can't be judged
        // until the input is known to be over.
        EXPECT_EQ(pieces + conv.finish(), out) << out;
    }
}

}  // namespace
