// Output pane text: appending, trimming, and the jump to a source line.
#include "output_text.h"

#include <gtest/gtest.h>

namespace {

using namespace q9dev;

TEST(Output, PiecesContinueTheLastLineUntilAnLf)
{
    OutputText o;
    EXPECT_EQ(o.append("a.c 1: ").piece, "a.c 1: ");
    o.append("W0001 x\n");
    o.append("next");
    EXPECT_EQ(o.text(), "a.c 1: W0001 x\nnext");
    EXPECT_EQ(o.size(), o.text().size() + 1);  // the line end counts as CR LF
    o.clear();
    EXPECT_EQ(o.size(), 0u);
}

TEST(Output, TrimsTheFrontWhenTheTextWouldPassTheLimit)
{
    OutputText o;
    const std::string line = std::string(98, 'x') + "\n";  // 100 bytes in the pane
    for (int i = 0; i < 491; ++i) ASSERT_FALSE(o.append(line).trimmed);
    EXPECT_EQ(o.size(), 49100u);
    auto r = o.append(line);  // 49200 > 49152
    EXPECT_TRUE(r.trimmed);
    EXPECT_EQ(r.piece, "");
    EXPECT_EQ(o.text().size(), 49100u - 491 - 12288 + 99);
    // After many builds the text stays below the limit.
    for (int i = 0; i < 5000; ++i) o.append(line);
    EXPECT_LE(o.size(), kOutputLimit);
    EXPECT_GT(o.size(), kOutputLimit - kOutputTrim - 200);
    EXPECT_EQ(o.text().back(), '\n');
}

TEST(Output, TrimmingNeverLeavesHalfACharacter)
{
    OutputText o;
    std::string wide;
    for (int i = 0; i < 24575; ++i) wide += "\x82\xa0";  // 49150 bytes
    o.append("a" + wide);                                 // the pairs begin at odd offsets
    o.append("zzzz");
    ASSERT_EQ(o.text().substr(0, 2), "\x82\xa0");
    EXPECT_EQ(o.text().size(), 49151u + 4 - 12289);
}

TEST(Output, JumpReadsTheLineNumberAfterTheFirstWord)
{
    struct Case {
        const char* line;
        std::optional<long long> number;
    } cases[] = {
        {"sample.c 12: F0001 syntax error", 12},
        {"sample.c   7:", 7},
        {"  sample.c\t3: x", 3},
        {"sample.c 12", 12},                       // the colon is not needed
        {"my file.c 12: x", std::nullopt},         // a name with a space
        {"sample.c 0: x", std::nullopt},
        {"sample.c -4: x", -4},
        {"sample.c x: 12", std::nullopt},
        {"", std::nullopt},
        {"\x83r\x83\x8b\x83h\x82\xf0\x8aJ\x8en\x82\xb5\x82\xdc\x82\xb7\x81" "B sample.c", std::nullopt},  // start line
        {"sample.c 99999999999999999999: x", 100000000000LL},
    };
    for (const auto& c : cases) EXPECT_EQ(jump_line_number(c.line), c.number) << c.line;
    std::string far = std::string(255, 'w') + " 12: x";  // the number lies past 256 bytes
    EXPECT_EQ(jump_line_number(far), std::nullopt);
    EXPECT_EQ(jump_target("a.c 12: x", 20), 11);
    EXPECT_EQ(jump_target("a.c 21: x", 20), std::nullopt);  // beyond the source's end
    EXPECT_EQ(jump_target("a.c -4: x", 20), std::nullopt);
    // A number message_line_number gave: the same range.
    for (const auto& [n, want] : {std::pair{1, std::optional<int>(0)}, {20, 19}, {21, std::nullopt}, {0, std::nullopt}, {-3, std::nullopt}})
        EXPECT_EQ(jump_target(n, 20), want) << n;
}

// The lines of the output that lead to a source line: tool messages and
// q9run's run-time errors in English and Japanese.
TEST(Output, MessageLinesNameTheirSourceLine)
{
    struct Case {
        const char* name;
        std::string line;
        int number;
    } cases[] = {
        {"compiler", "sample.c 12: F0123 syntax error", 12},
        {"preprocessor", "a.c 3: \x83\x47\x83\x89\x81\x5B", 3},
        {"name with space", "my file.c 12: x", 0},
        {"zero", "a.c 0: x", 0},
        {"start line", "\x83\x72\x83\x8B\x83\x68", 0},
        {"run-time en", "q9run: run-time error at 0000002C (line 7): division by zero", 7},
        {"run-time ja", "q9run: \x8E\xC0\x8D\x73\x8E\x9E\x83\x47\x83\x89\x81\x5B 0000002C (9\x8D\x73): x", 9},
        {"run-time without line", "q9run: run-time error at 0000002C: division by zero", 0},
        {"line word, no number", "text (line x)", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(message_line_number(c.line), c.number) << c.name;
    // A run-time error's line is a jump target too.
    EXPECT_EQ(jump_target("q9run: at 0000002C (line 7): x", 20), 6);
    EXPECT_EQ(jump_target("q9run: at 0000002C (line 21): x", 20), std::nullopt);
}

TEST(Output, NextAndPreviousMessageLines)
{
    const std::string text = "start\na.c 3: x\nnoise\nb.c 9: y\nend\n";
    EXPECT_EQ(next_message_line(text, -1, true), 1);
    EXPECT_EQ(next_message_line(text, 1, true), 3);
    EXPECT_EQ(next_message_line(text, 3, true), std::nullopt);
    EXPECT_EQ(next_message_line(text, 4, false), 3);
    EXPECT_EQ(next_message_line(text, 3, false), 1);
    EXPECT_EQ(next_message_line(text, 1, false), std::nullopt);
    EXPECT_EQ(next_message_line(text, 100, false), 3);
    EXPECT_EQ(next_message_line("", 0, true), std::nullopt);
}

// F8 and Shift+F8 go round at the ends, at most once: the line they start
// from comes last.
TEST(Output, MessageStepsGoRoundAtTheEnds)
{
    const std::vector<std::string> lines = {"start", "a.c 3: x", "noise", "b.c 9: y", "end"};
    struct Case {
        int from;
        bool forward;
        std::optional<int> line;
    } cases[] = {
        {0, true, 1},  {1, true, 3},  {3, true, 1},  {4, true, 1},
        {4, false, 3}, {3, false, 1}, {1, false, 3}, {0, false, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(step_message_line(lines, c.from, c.forward), c.line) << c.from;
    const std::vector<std::string> one = {"x", "a.c 3: x", "y"};
    EXPECT_EQ(step_message_line(one, 1, true), 1);   // the only one: itself again
    EXPECT_EQ(step_message_line(one, 1, false), 1);
    EXPECT_EQ(step_message_line({"x", "y"}, 0, true), std::nullopt);
    EXPECT_EQ(step_message_line({""}, 0, false), std::nullopt);
}

}  // namespace
