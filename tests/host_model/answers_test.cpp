// The strict answers script: service and event lines, errors naming the
// line, taking answers in order and listing those never taken.
#include <gtest/gtest.h>

#include "answers.h"

namespace {

using namespace q9model;

// The script names its services while take() asks by number, so these must be the numbers the
// parser files the same services under. The script below has no line for kMessageBox.
constexpr int32_t kGetPoint = 1401, kGetItemInt = 1101, kGetItemText = 1104, kMessageBox = 5005;

TEST(Answers, ServiceAndEventLines)
{
    AnswersLoad load = parse_answers(
        "# what the user does\n"
        "q9GetItemInt 5\n"
        "q9GetItemText 4 \"bolt\\tM8\"   # a comment after the values\n"
        "q9GetItemInt 1\n"
        "q9GetPoint 1 10.5 -2\n"
        "q9GetPoint 0\n"  // cancelled: the point may be left out
        "q9MakeBoxObjects 4 11 12 13 14\n"
        "q9GetXPoint 1 3 4 7\n"
        "q9Gm2PointLength 2.5\r\n"
        "\n"
        "@click IDC_BUTTON1\n"
        "@edit IDC_EDIT2 \"M 10\"\n"
        "@check 3001 1\n"
        "@choose IDC_LIST1 2\n"
        "@pick 10.5 20\n"
        "@pick 1 2 9\n"
        "@cancel\n"
        "@close\n");
    ASSERT_TRUE(load.ok()) << load.message("a", false);
    AnswersScript& s = load.script;
    // Each take() hands out the next unused answer of that one service, so the q9GetItemText line
    // between the two q9GetItemInt lines does not disturb their order: 5, then 1, then nullptr.
    const Answer* a = s.take(kGetItemInt);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->line, 2);
    EXPECT_EQ(a->values[0].number, 5);
    a = s.take(kGetItemText);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->values[1].is_string);
    EXPECT_EQ(a->values[1].text, "bolt\tM8");
    EXPECT_EQ(s.take(kGetItemInt)->values[0].number, 1);
    EXPECT_EQ(s.take(kGetItemInt), nullptr);
    // A picked point has three values, the result and then x and y. The cancelled one has the
    // result alone, so the size has to be checked before values[1] is read.
    EXPECT_EQ(s.take(kGetPoint)->values.size(), 3u);
    EXPECT_EQ(s.take(kGetPoint)->values.size(), 1u);
    EXPECT_EQ(s.take(kMessageBox), nullptr);
    EXPECT_EQ(s.take(42), nullptr);  // not a service number

    struct Want {
        EventKind kind;
        int32_t id;
        const char* text;
        int32_t value;
    };
    // Identifiers arrive as numbers: IDC_EDIT2 is 1002 and IDC_LIST1 is 4001. The @pick and
    // @cancel lines do not appear here because picks wait in a queue of their own, so @close
    // follows @choose directly.
    const Want events[] = {{EventKind::click, 5001, "", 0}, {EventKind::edit, 1002, "M 10", 0},
                           {EventKind::check, 3001, "", 1}, {EventKind::choose, 4001, "", 2},
                           {EventKind::close, 0, "", 0}};
    for (const Want& w : events) {
        auto e = s.take_event();
        ASSERT_TRUE(e);
        EXPECT_EQ(e->kind, w.kind);
        EXPECT_EQ(e->id, w.id);
        EXPECT_EQ(e->text, w.text);
        EXPECT_EQ(e->value, w.value);
    }
    EXPECT_FALSE(s.take_event());
    // A cancel is also a pick, one with picked false. Running out of picks gives an empty optional
    // instead, and the two must stay apart.
    auto p = s.take_pick();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->picked);
    EXPECT_EQ(p->p, (Point{10.5, 20}));
    EXPECT_EQ(s.take_pick()->obj, 9);
    EXPECT_FALSE(s.take_pick()->picked);
    EXPECT_FALSE(s.take_pick());
}

TEST(Answers, ErrorsNameTheLine)
{
    struct Case {
        const char* script;
        AnswersError error;
        int line;
        const char* message;
    };
    // The first value of q9GetPoint decides what must follow: 0 may stand alone, 1 needs both x
    // and y, so "1 10" lacks one. 3000000000 can be read as a number but is above the 32-bit limit
    // of 2147483647, which makes it wrong_kind and not unreadable. A quoted identifier is a string
    // and so no item.
    const Case cases[] = {
        {"q9GetPoint 1 x2\n", AnswersError::unreadable, 1, "answers.txt line 1: cannot read the value 'x2'"},
        {"q9GetPoint 1 nan 2\n", AnswersError::unreadable, 1, "answers.txt line 1: cannot read the value 'nan'"},
        {"# c\n\nprintf 1\n", AnswersError::unknown_service, 3, "answers.txt line 3: 'printf' is not a host service"},
        {"q9GetItemText 1 \"open\n", AnswersError::unreadable, 1, "answers.txt line 1: cannot read the value '\"open'"},
        {"q9GetPoint\n", AnswersError::missing, 1, "answers.txt line 1: 'q9GetPoint' needs more values"},
        {"q9GetPoint 1 10\n", AnswersError::missing, 1, "answers.txt line 1: 'q9GetPoint' needs more values"},
        {"q9GetPoint 1 10 20 30\n", AnswersError::too_many, 1, "answers.txt line 1: 'q9GetPoint' takes fewer values"},
        {"q9StatusText 1 2\n", AnswersError::too_many, 1, "answers.txt line 1: 'q9StatusText' takes fewer values"},
        {"q9GetItemText 4 5\n", AnswersError::wrong_kind, 1,
         "answers.txt line 1: the value '5' is not of the kind expected here"},
        {"q9GetItemInt 1.5\n", AnswersError::wrong_kind, 1,
         "answers.txt line 1: the value '1.5' is not of the kind expected here"},
        {"q9Beep \"x\"\n", AnswersError::wrong_kind, 1,
         "answers.txt line 1: the value '\"x\"' is not of the kind expected here"},
        {"q9GetPoint 1 \"a\" 2\n", AnswersError::wrong_kind, 1,
         "answers.txt line 1: the value '\"a\"' is not of the kind expected here"},
        {"q9MakeBoxObjects 4 1 2.5\n", AnswersError::wrong_kind, 1,
         "answers.txt line 1: the value '2.5' is not of the kind expected here"},
        {"q9GetItemInt 3000000000\n", AnswersError::wrong_kind, 1,
         "answers.txt line 1: the value '3000000000' is not of the kind expected here"},
        {"@clik 5\n", AnswersError::unknown_event, 1, "answers.txt line 1: '@clik' is not an event"},
        {"@click IDC_OK\n", AnswersError::bad_item, 1, "answers.txt line 1: 'IDC_OK' is not a dialog-bar item"},
        {"@click IDC_BUTTON257\n", AnswersError::bad_item, 1,
         "answers.txt line 1: 'IDC_BUTTON257' is not a dialog-bar item"},
        {"@click \"IDC_EDIT1\"\n", AnswersError::bad_item, 1,
         "answers.txt line 1: '\"IDC_EDIT1\"' is not a dialog-bar item"},
        {"@click IDC_BUTTON1 2\n", AnswersError::too_many, 1, "answers.txt line 1: '@click' takes fewer values"},
        {"@edit IDC_EDIT1 5\n", AnswersError::wrong_kind, 1,
         "answers.txt line 1: the value '5' is not of the kind expected here"},
        {"@check IDC_CHECK1\n", AnswersError::missing, 1, "answers.txt line 1: '@check' needs more values"},
        {"@choose IDC_LIST1 0.5\n", AnswersError::wrong_kind, 1,
         "answers.txt line 1: the value '0.5' is not of the kind expected here"},
        {"@pick 1\n", AnswersError::missing, 1, "answers.txt line 1: '@pick' needs more values"},
        {"@pick x 2\n", AnswersError::unreadable, 1, "answers.txt line 1: cannot read the value 'x'"},
        {"@pick 1 2 3 4\n", AnswersError::too_many, 1, "answers.txt line 1: '@pick' takes fewer values"},
        {"@close now\n", AnswersError::too_many, 1, "answers.txt line 1: '@close' takes fewer values"},
    };
    for (const Case& c : cases) {
        AnswersLoad load = parse_answers(c.script);
        EXPECT_EQ(load.error, c.error) << c.script;
        EXPECT_EQ(load.line, c.line) << c.script;
        EXPECT_EQ(load.message("answers.txt", false), c.message);
        EXPECT_TRUE(load.script.empty()) << c.script;  // nothing of a bad script is kept
    }
    // With true the error comes in its other wording, still with the file name, line and service.
    // The expected text is in byte escapes, so the comparison does not hang on the encoding of the
    // source.
    EXPECT_EQ(parse_answers("q9GetPoint\n").message("a", true), "a 1\x8d\x73: 'q9GetPoint'\x82\xcc\x92\x6c\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42");
}

TEST(Answers, UnusedAnswersAreListed)
{
    AnswersLoad load = parse_answers("q9GetItemInt 5\nq9GetItemInt 6\n@click 5001\n@pick 1 2\nq9Beep 1\n@close\n");
    ASSERT_TRUE(load.ok());
    AnswersScript& s = load.script;
    s.take(kGetItemInt);
    s.take_event();
    auto unused = s.unused();
    ASSERT_EQ(unused.size(), 4u);
    const std::pair<int, const char*> want[] = {{2, "q9GetItemInt"}, {4, "@pick"}, {5, "q9Beep"}, {6, "@close"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(unused[i].line, want[i].first);
        EXPECT_EQ(unused[i].what, want[i].second);
    }
    EXPECT_EQ(unused_message(unused[0], "x.answers", false), "x.answers line 2: 'q9GetItemInt' was never used");
}

// What the writer gives, the reader takes back to the same event or pick.
TEST(Answers, WrittenLinesReadBackTheSame)
{
    // The text "x\0y" needs its length given, as a plain literal would end at the NUL. The -1 of
    // the second choose event checks that a negative choice can be written and read.
    const Event events[] = {
        {EventKind::click, 5001, {}, 0},
        {EventKind::edit, 1001, "M 10", 0},
        {EventKind::edit, 1002, "a \"b\"\\\n\t\r\x01\x7F", 0},
        {EventKind::edit, 1003, std::string("x\0y", 3), 0},
        {EventKind::edit, 1004, "\x95\x5C\x83\x5C", 0},  // CP932 whose second bytes are backslashes
        {EventKind::edit, 1005, "", 0},
        {EventKind::check, 3001, {}, 1},
        {EventKind::check, 2002, {}, 0},
        {EventKind::choose, 4001, {}, 2},
        {EventKind::choose, 4002, {}, -1},
        {EventKind::close, 0, {}, 0},
    };
    for (const Event& e : events) {
        const std::string line = event_line(e);
        AnswersLoad load = parse_answers(line + "\n");
        ASSERT_TRUE(load.ok()) << line << ": " << load.message("a", false);
        std::optional<Event> got = load.script.take_event();
        ASSERT_TRUE(got) << line;
        EXPECT_EQ(*got, e) << line;
    }

    // with_object decides whether the object is written as a third value, so {3, 4} with object 0
    // still gives a line with three values.
    struct PickCase {
        Pick pick;
        bool with_object;
    };
    // 0.1 + 0.2 is 0.30000000000000004 and would come back as 0.3 if too few digits were written.
    // The -0.0 loses its sign in the text, but the comparison still holds because -0.0 == 0.
    const PickCase picks[] = {
        {{true, {0.1 + 0.2, -1e-300}, 0}, false},  // 17 digits: the same double back
        {{true, {-0.0, 1e300}, 0}, false},
        {{true, {1, 2}, 7}, true},
        {{true, {3, 4}, 0}, true},
        {{false, {}, 0}, false},
    };
    for (const PickCase& c : picks) {
        const std::string line = pick_line(c.pick, c.with_object);
        // No line end is added here: a script's last line is read without one.
        AnswersLoad load = parse_answers(line);
        ASSERT_TRUE(load.ok()) << line;
        std::optional<Pick> got = load.script.take_pick();
        ASSERT_TRUE(got) << line;
        EXPECT_EQ(*got, c.pick) << line;
    }
}

TEST(Answers, LineFormsAsWritten)
{
    EXPECT_EQ(event_line({EventKind::click, 5001, {}, 0}), "@click 5001");
    EXPECT_EQ(event_line({EventKind::edit, 1001, "a\"b", 0}), "@edit 1001 \"a\\\"b\"");
    EXPECT_EQ(event_line({EventKind::check, 3001, {}, 1}), "@check 3001 1");
    EXPECT_EQ(event_line({EventKind::choose, 4001, {}, 2}), "@choose 4001 2");
    // A close has no item, so the id 9 is left out.
    EXPECT_EQ(event_line({EventKind::close, 9, {}, 0}), "@close");
    // The edit's text through the caller's own quoting (the service trace's).
    const QuoteText angle = [](const std::string& s) { return "<" + s + ">"; };
    // The caller's function gets the raw text, with the tab still unescaped, and its result goes
    // into the line as it is.
    EXPECT_EQ(event_line({EventKind::edit, 1001, "x\ty", 0}, angle), "@edit 1001 <x\ty>");
    EXPECT_EQ(pick_line({true, {1.5, -2}, 0}, false), "@pick 1.5 -2");
    EXPECT_EQ(pick_line({true, {-0.0, 0}, 9}, true), "@pick 0 0 9");
    // A default Pick is not picked, and that wins over with_object.
    EXPECT_EQ(pick_line({}, true), "@cancel");
    // Length 6 takes in the NUL and the carriage return after it. Five of the six bytes are
    // escaped; the carriage return passes through as it is.
    EXPECT_EQ(script_string(std::string("\\\"\n\t\0\r", 6)), "\"\\\\\\\"\\n\\t\\0\r\"");
}

TEST(Answers, ItemIdentifiers)
{
    struct Case {
        const char* token;
        std::optional<int32_t> id;
    };
    // An identifier is the base of its kind plus a number from 1 to 256: radio 2000 + 256 = 2256,
    // check 3000 + 12 = 3012. Leading zeros and lower case are refused. A plain number needs no
    // item behind it, but a negative one or one too large for 32 bits is refused.
    const Case cases[] = {{"IDC_EDIT1", 1001},     {"IDC_RADIO256", 2256}, {"IDC_CHECK12", 3012},
                          {"IDC_LIST3", 4003},     {"IDC_BUTTON1", 5001},  {"7", 7},
                          {"0", 0},                {"IDC_EDIT0", {}},      {"IDC_EDIT257", {}},
                          {"IDC_EDIT01", {}},      {"IDC_EDIT", {}},       {"-3", {}},
                          {"99999999999", {}},     {"idc_edit1", {}},      {"IDC_STATIC1", {}}};
    for (const Case& c : cases) EXPECT_EQ(item_id(c.token), c.id) << c.token;
}

}  // namespace
