// The source text of the dialog bar: recognising item lines and the header,
// trimming, parsing with the scan rules, and the generated block.
#include "item_text.h"

#include <gtest/gtest.h>

#include "test_metrics.h"

namespace {

using namespace q9dev;

// The word must be spelled exactly so, case included, and must end there: "q9CreateItem;" and a
// bare "q9CreateItem" pass, while the s in "q9CreateItems(" makes it another word. Blanks and tabs
// may come before it, but a comment sign or an assignment may not. The arguments play no part at
// this stage, so a line broken off after "(hwnd" still counts.
TEST(ItemLine, RecognisesTheFirstWordOnly)
{
    const struct { const char* line; bool item; } cases[] = {
        {"q9CreateItem(hwnd, ITEM_STATIC, 0, 10, \"a\", 0);", true},
        {"   q9CreateItem (hwnd", true},
        {"\tq9CreateItem", true},
        {"q9CreateItem;", true},
        {"// q9CreateItem(hwnd, ITEM_STATIC, 0, 10, \"a\", 0);", false},
        {"/*q9CreateItem(", false},
        {"q9CreateItems(", false},
        {"q9createitem(", false},
        {"x = q9CreateItem(", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_item_line(c.line), c.item) << c.line;
}

// Two words decide: "int" followed directly by blank space, then a run of lower-case letters and
// underscores that must equal on_initdlg. In "on_initdlg_x(" the run goes on past the name and the
// line is refused. "int*" fails at the star, and "static int" fails because the line has to begin
// with int.
TEST(InitHeader, NeedsIntThenTheLowerCaseName)
{
    const struct { const char* line; bool header; } cases[] = {
        {"int on_initdlg(HWND hwnd)", true},
        {"  int\ton_initdlg (", true},
        {"int on_initdlg2(", true},  // the run of [_a-z] stops at the digit
        {"int on_initdlg", true},
        {"static int on_initdlg(", false},
        {"int on_initdlg_x(", false},
        {"int On_initdlg(", false},
        {"int* on_initdlg(", false},
        {"int", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_init_header(c.line), c.header) << c.line;
}

// Characters have to be told apart from the left, since a byte seen from the right may belong to a
// pair. In the field made of a quote, 0x81 and two more quotes, 0x81 takes the quote after it as
// its second byte, so the last quote goes and that one stays. Stripping byte by byte from the end
// would leave a lone 0x81. Quotes inside the text, as in a "b" c, are kept.
TEST(Trim, DropsOuterSpaceAndQuotesKeepingDoubleByteCharacters)
{
    const struct { std::string in, out; } cases[] = {
        {" \"abc\"  ", "abc"},
        {"  \" \"\" ", ""},
        {"", ""},
        {"a \"b\" c", "a \"b\" c"},
        {"\t\r\n\v\fx\f", "x"},
        {"\"\x82\xa0\x82\xa2\"", "\x82\xa0\x82\xa2"},
        // The second byte of a pair stays even when it looks like a blank or a quote.
        {"\" \x81 \"", "\x81 "},
        {"\"\x81\"\"", "\x81\""},
        {"ab\x81", "ab\x81"},  // a lead byte at the very end
        {"\xa0 ", "\xa0"},     // bytes from 0x80 up are never blanks
    };
    for (const auto& c : cases) EXPECT_EQ(trim_field(c.in), c.out) << c.in;
}

// One source line and the item expected from it. The numbers are those the table holds after its
// limits were applied, not those written in the line. With a base unit of 8 a dialog unit is 2 px,
// so the 16, 640 and 1024 px limits appear here as 8, 320 and 512 units.
struct ParseCase {
    const char* what;
    std::string line;
    int kind, position, length;
    std::string title, parameter;
};

// Widths: b = 8, text 6 px per byte, so a static text of n bytes is
// (6n - 6 + 8) * 4 / 8 units long and a radio button (6n + 19) / 2.
const ParseCase kParseCases[] = {
    {"push button", "q9CreateItem(hwnd, ITEM_BUTTON, IDC_BUTTON7, 100, \"OK\", 40);", 7, 100, 40, "OK", ""},
    {"static text width from its title", "  q9CreateItem(hwnd, ITEM_STATIC, 0, 50, \"Hello\", 0);", 1, 50, 16, "Hello", ""},
    {"ampersands are not measured", "q9CreateItem(hwnd, ITEM_STATIC, 0, 50, \"&File\", 0);", 1, 50, 13, "&File", ""},
    {"comma in a quoted title", "q9CreateItem(hwnd, ITEM_STATIC, 0, 50, \"a, b\", 0);", 1, 50, 13, "a, b", ""},
    {"escaped quote in a title", "q9CreateItem(hwnd, ITEM_BUTTON, 0, 60, \"say \\\"hi, you\\\"\", 40);", 7, 60, 40,
     "say \\\"hi, you\\\"", ""},
    {"second byte 0x5C does not escape", "q9CreateItem(hwnd, ITEM_BUTTON, 0, 60, \"\x95\\\", 40);", 7, 60, 40,
     "\x95\\", ""},
    {"unquoted title ends at the comma", "q9CreateItem(hwnd, ITEM_RADIO, IDC_RADIO1, 50, Radio, x, y);", 3, 50, 24,
     "Radio", "x, y"},
    {"radio parameter", "q9CreateItem(hwnd, ITEM_RADIO, IDC_RADIO3, 50, \"R\", 1);", 3, 50, 12, "R", "1"},
    {"check box parameter", "q9CreateItem(hwnd,ITEM_CHECK,IDC_CHECK1,70,\"C\",flag)", 4, 70, 12, "C", "flag"},
    {"edit keeps a bare title", "q9CreateItem(hwnd, ITEM_EDIT, IDC_EDIT1, 30, buf, 50);", 2, 30, 50, "buf", ""},
    {"edit keeps a string literal", "q9CreateItem(hwnd, ITEM_EDIT, IDC_EDIT1, 30, \"a,b\", 50);", 2, 30, 50,
     "\"a,b\"", ""},
    {"edit literal left open by a lone lead byte reads back to its comma",
     "q9CreateItem(hwnd, ITEM_EDIT, IDC_EDIT1, 30, \",\"\x95, 50);", 2, 30, 50, "\"", ""},
    {"edit literal cut open reads back to its comma",
     "q9CreateItem(hwnd, ITEM_EDIT, IDC_EDIT1, 30, \"a,b" + std::string(300, 'c') + "\", 50);", 2, 30, 50,
     "\"a", ""},
    {"edit empty literal before a lone lead byte is empty",
     "q9CreateItem(hwnd, ITEM_EDIT, IDC_EDIT1, 30, \"\"\x95, 50);", 2, 30, 50, "", ""},
    {"a backslash takes the lead byte after it", "q9CreateItem(d,ITEM_STATIC,0,8,\",\\\xfc\\\\\"", 1, 8, 16,
     ",\\\xfc\\\\", ""},
    {"list with an empty literal", "q9CreateItem(hwnd, ITEM_LIST, IDC_LIST1, 30, \"\", 60);", 5, 30, 60, "", ""},
    {"separator ignores its title", "q9CreateItem(hwnd, ITEM_SEPARATOR, 0, 80, \"xx\", 0);", 6, 80, 4, "", ""},
    {"line cut after the position", "q9CreateItem(hwnd, ITEM_EDIT, IDC_EDIT1, 30", 2, 30, 0, "", ""},
    {"line cut before the position", "q9CreateItem(hwnd, ITEM_CHECK, IDC_CHECK1,", 4, 8, 12, "", ""},
    {"empty title field stops the scan", "q9CreateItem(hwnd, ITEM_BUTTON, 0, 40, , 30);", 7, 40, 0, "", ""},
    {"plus sign", "q9CreateItem(hwnd, ITEM_BUTTON, x, +120, \"B\", +5);", 7, 120, 5, "B", ""},
    {"negative position raised to 16 px", "q9CreateItem(hwnd, ITEM_LIST, x, -40, L, 60);", 5, 8, 60, "L", ""},
    {"sign without digits stops the scan", "q9CreateItem(hwnd, ITEM_STATIC, 0, - 5, \"x\", 0);", 1, 8, 4, "", ""},
    {"length without digits is 0", "q9CreateItem(hwnd, ITEM_BUTTON, 0, 40, \"B\", size);", 7, 40, 0, "B", ""},
    {"right edge kept at 1024 px", "q9CreateItem(hwnd, ITEM_BUTTON, 0, 600, \"B\", 40);", 7, 472, 40, "B", ""},
    {"width lowered to 640 px", "q9CreateItem(hwnd, ITEM_EDIT, 0, 10, e, 400);", 2, 10, 320, "e", ""},
    {"huge numbers saturate", "q9CreateItem(hwnd, ITEM_EDIT, 0, 99999999999, e, 99999999999);", 2, 192, 320, "e", ""},
};

// The last field means different things by kind: a length for buttons, edit fields and lists, a
// parameter for radio buttons and check boxes, and nothing for static texts and separators, whose
// lengths come from the width rules. The limits act on the width first, then on the position: in
// the huge-number case the length falls to 320 units, and the position then to 512 - 320 = 192.
TEST(ParseItemLine, FieldsFollowTheScanRules)
{
    const Metrics m = q9test::fixed_metrics();
    for (const ParseCase& c : kParseCases) {
        ItemTable table;
        // A failure here ends the whole test, because slot 0 would hold no item to compare. The
        // checks below merely record a failure and let the remaining cases run.
        ASSERT_EQ(parse_item_line(table, m, c.line), ParseOutcome::added) << c.what;
        const Item& it = table[0];
        EXPECT_EQ(it.kind, c.kind) << c.what;
        EXPECT_EQ(it.position, c.position) << c.what;
        EXPECT_EQ(it.length, c.length) << c.what;
        EXPECT_EQ(it.title, c.title) << c.what;
        EXPECT_EQ(it.parameter, c.parameter) << c.what;
        // Parsing does not commit. The item can still be taken back by the undo toggle until
        // someone commits the table.
        EXPECT_EQ(it.pending, kPendingCreated) << c.what;
    }
}

// Keywords match in full and with case, so neither the prefix ITEM nor the longer ITEM_BUTTONS is
// accepted. Quotes around a keyword are dropped before it is compared, which is why the quoted
// ITEM_EDIT still gives kind 2.
TEST(ParseItemLine, EveryKeywordAndNothingElse)
{
    const struct { const char* keyword; int kind; } cases[] = {
        {"ITEM_STATIC", 1}, {"ITEM_EDIT", 2}, {"ITEM_RADIO", 3}, {"ITEM_CHECK", 4},
        {"ITEM_LIST", 5}, {"ITEM_SEPARATOR", 6}, {"ITEM_BUTTON", 7},
        {"item_button", 0}, {"ITEM_BUTTONS", 0}, {"ITEM", 0}, {"\"ITEM_EDIT\"", 2},
    };
    const Metrics m = q9test::fixed_metrics();
    for (const auto& c : cases) {
        ItemTable table;
        std::string line = std::string("q9CreateItem(hwnd, ") + c.keyword + ", 0, 40, \"t\", 10);";
        EXPECT_EQ(parse_item_line(table, m, line), c.kind ? ParseOutcome::added : ParseOutcome::no_item) << line;
        // Kind 0 in the cases stands for a refused line and is also the kind of a free slot, so
        // this one check covers both outcomes.
        EXPECT_EQ(table[0].kind, c.kind) << line;
    }
}

// Two limits follow each other: the scan takes at most 1023 bytes into a field, and the table then
// cuts the stored text to 255. The lengths in this test exceed both, so the expected texts show
// the second limit and the split between the fields shows the first.
TEST(ParseItemLine, FieldsHoldAtMost1023Bytes)
{
    const Metrics m = q9test::fixed_metrics();
    ItemTable table;
    // A 1100-byte title fills its field at 1023 bytes; the comma expected there
    // is missing, so the last field stays empty.
    std::string line = "q9CreateItem(hwnd, ITEM_RADIO, 0, 40, " + std::string(1100, 'T') + ", 1);";
    ASSERT_EQ(parse_item_line(table, m, line), ParseOutcome::added);
    EXPECT_EQ(table[0].title, std::string(255, 'T'));
    EXPECT_EQ(table[0].parameter, "");
    // A string literal whose closing quote lies beyond 1023 bytes ends at the
    // comma like an unquoted field.
    std::string quoted = "q9CreateItem(hwnd, ITEM_RADIO, 0, 40, \"" + std::string(600, 'a') + "," +
                         std::string(600, 'b') + "\");";
    ItemTable second;
    ASSERT_EQ(parse_item_line(second, m, quoted), ParseOutcome::added);
    // The opening quote is trimmed off the title, and the b run after the comma becomes the
    // parameter without its trailing quote.
    EXPECT_EQ(second[0].title, std::string(255, 'a'));
    EXPECT_EQ(second[0].parameter, std::string(255, 'b'));
}

// The scan needs a known keyword in the second field. With "(hwnd, , ITEM_EDIT" it stops at the
// empty second field and never reaches the keyword in the third. A refused line must not use up a
// slot either.
TEST(ParseItemLine, LinesThatMakeNoItem)
{
    const Metrics m = q9test::fixed_metrics();
    for (const char* line : {"q9CreateItem", "q9CreateItem(hwnd)", "q9CreateItem(hwnd, , ITEM_EDIT",
                             "q9CreateItem(hwnd, ITEM_NONE, 0, 1, a, b);", "int x;"}) {
        ItemTable table;
        EXPECT_EQ(parse_item_line(table, m, line), ParseOutcome::no_item) << line;
        EXPECT_EQ(table.used_count(), 0) << line;
    }
}

// The extra line is an edit field while the full table holds nothing but buttons, so a count of
// edit fields above 0 would reveal that a button had been overwritten.
TEST(ParseItemLine, The257thItemFindsTheTableFull)
{
    const Metrics m = q9test::fixed_metrics();
    ItemTable table;
    for (int i = 0; i < kItemSlots; ++i)
        ASSERT_EQ(parse_item_line(table, m, "q9CreateItem(hwnd, ITEM_BUTTON, 0, 40, \"B\", 20);"),
                  ParseOutcome::added);
    EXPECT_EQ(parse_item_line(table, m, "q9CreateItem(hwnd, ITEM_EDIT, 0, 10, e, 20);"), ParseOutcome::table_full);
    EXPECT_EQ(table.used_count_of(kEditField), 0);
}

// Columns are padded, never cut: the keyword to 14 characters, the length of ITEM_SEPARATOR, the
// identifier to 10 and the position to 4, aligned right. IDC_BUTTON1 has 11 characters and simply
// pushes the rest along.
TEST(GenerateBlock, PushButtonLineByteForByte)
{
    const Metrics m = q9test::fixed_metrics();
    ItemTable table;
    ASSERT_TRUE(table.create(m, kPushButton, 100, 40, "OK", std::nullopt));
    EXPECT_EQ(generate_block(table), "    q9CreateItem(hwnd, ITEM_BUTTON   , IDC_BUTTON1,  100, \"OK\", 40);\n");
    // Generating also commits the table. A caller that writes the block thereby gives up the
    // pending creation that the undo toggle could have taken back.
    EXPECT_EQ(table[0].pending, kCommitted);
}

// Edit fields and lists write their title bare, because it is source text such as a variable name,
// and write "" when it is empty. Static texts, radio buttons and check boxes get quotes. Computed
// lengths are not written out: a static text ends in 0 and a radio button in its parameter, and
// the next parse measures them again.
TEST(GenerateBlock, EveryKindWithItsArguments)
{
    const Metrics m = q9test::fixed_metrics();
    ItemTable table;
    table.create(m, kStaticText, 8, 0, "Hi", std::nullopt);
    table.create(m, kEditField, 30, 50, "", std::nullopt);
    table.create(m, kEditField, 100, 50, "buf", std::nullopt);
    table.create(m, kRadioButton, 200, 0, "R", "sel");
    table.create(m, kCheckBox, 250, 0, "C", "0");
    table.create(m, kDropList, 300, 60, "items", std::nullopt);
    table.create(m, kSeparator, 400, 0, std::nullopt, std::nullopt);
    EXPECT_EQ(generate_block(table),
              "    q9CreateItem(hwnd, ITEM_STATIC   , 0         ,    8, \"Hi\", 0);\n"
              "    q9CreateItem(hwnd, ITEM_EDIT     , IDC_EDIT1 ,   30, \"\", 50);\n"
              "    q9CreateItem(hwnd, ITEM_EDIT     , IDC_EDIT2 ,  100, buf, 50);\n"
              "    q9CreateItem(hwnd, ITEM_RADIO    , IDC_RADIO1,  200, \"R\", sel);\n"
              "    q9CreateItem(hwnd, ITEM_CHECK    , IDC_CHECK1,  250, \"C\", 0);\n"
              "    q9CreateItem(hwnd, ITEM_LIST     , IDC_LIST1 ,  300, items, 60);\n"
              "    q9CreateItem(hwnd, ITEM_SEPARATOR, 0         ,  400, \"\", 0);\n");
}

// Identifiers in the source are ignored, even the doubled IDC_BUTTON1. Lines come out by position,
// and each kind counts for itself, so the edit field at 250 does not disturb the buttons: the one
// at 300 becomes number 3.
TEST(GenerateBlock, RenumbersPerKindFromLeftToRight)
{
    const Metrics m = q9test::fixed_metrics();
    ItemTable table;
    for (const char* line : {
             "q9CreateItem(hwnd, ITEM_BUTTON, IDC_BUTTON9, 300, \"C\", 20);",
             "q9CreateItem(hwnd, ITEM_EDIT, IDC_EDIT5, 250, e, 20);",
             "q9CreateItem(hwnd, ITEM_BUTTON, IDC_BUTTON1, 100, \"A\", 20);",
             "q9CreateItem(hwnd, ITEM_BUTTON, IDC_BUTTON1, 200, \"B\", 20);",
         })
        parse_item_line(table, m, line);
    EXPECT_EQ(generate_block(table),
              "    q9CreateItem(hwnd, ITEM_BUTTON   , IDC_BUTTON1,  100, \"A\", 20);\n"
              "    q9CreateItem(hwnd, ITEM_BUTTON   , IDC_BUTTON2,  200, \"B\", 20);\n"
              "    q9CreateItem(hwnd, ITEM_EDIT     , IDC_EDIT1 ,  250, e, 20);\n"
              "    q9CreateItem(hwnd, ITEM_BUTTON   , IDC_BUTTON3,  300, \"C\", 20);\n");
}

TEST(GenerateBlock, LeavesOutPendingDeletions)
{
    const Metrics m = q9test::fixed_metrics();
    ItemTable table;
    table.create(m, kPushButton, 100, 40, "A", std::nullopt);
    table.create(m, kPushButton, 200, 40, "B", std::nullopt);
    table.commit();
    table[0].selected = true;
    table.delete_selection();
    // A is neither written nor counted, so B moves up from the second button to IDC_BUTTON1.
    EXPECT_EQ(generate_block(table), "    q9CreateItem(hwnd, ITEM_BUTTON   , IDC_BUTTON1,  200, \"B\", 40);\n");
}

// Parsing what was generated gives the same items again.
TEST(GenerateBlock, ParseGenerateParseIsStable)
{
    const Metrics m = q9test::fixed_metrics();
    // The lines gather awkward input: escaped quotes, a second byte 0x5C, literals cut open, and
    // numbers out of range. Two items share position 200 and must keep their order. The button at
    // 2000 is lowered to 512 - 40 = 472 and is therefore written ahead of the separator at 500,
    // although it comes last here.
    const char* source[] = {
        "q9CreateItem(hwnd, ITEM_STATIC, 0, 4, \"&Name:\", 0);",
        "q9CreateItem(hwnd, ITEM_EDIT, IDC_EDIT3, 40, \"a, b\", 900);",
        "q9CreateItem(hwnd, ITEM_RADIO, 0, 200, \"\x95\\\", 1);",
        "q9CreateItem(hwnd, ITEM_CHECK, 0, 200, \"Check, \\\"me\\\"\", on);",
        "q9CreateItem(hwnd, ITEM_LIST, 0, 330, \"\", -20);",
        "q9CreateItem(h,ITEM_EDIT,I,380,\",\"\x95",
        "q9CreateItem(d,ITEM_STATIC,0,420,\",\\\xfc\\\\\"",
        "q9CreateItem(hwnd, ITEM_SEPARATOR, 0, 500, 0, 0);",
        "q9CreateItem(hwnd, ITEM_BUTTON, 0, 2000, \"Go\", 40);",
    };
    ItemTable first;
    for (const char* line : source) parse_item_line(first, m, line);
    first.commit();
    std::string block = generate_block(first);
    ItemTable second;
    std::size_t at = 0;
    while (at < block.size()) {
        // Relies on each generated line ending in a newline, the last one too, since the next
        // start is taken from the newline found.
        std::size_t nl = block.find('\n', at);
        parse_item_line(second, m, std::string_view(block).substr(at, nl - at));
        at = nl + 1;
    }
    second.commit();
    // Free slots are compared as well, so an item too many in the second table would show up.
    for (int i = 0; i < kItemSlots; ++i) {
        EXPECT_EQ(first[i].kind, second[i].kind) << i;
        EXPECT_EQ(first[i].position, second[i].position) << i;
        EXPECT_EQ(first[i].length, second[i].length) << i;
        EXPECT_EQ(first[i].title, second[i].title) << i;
        EXPECT_EQ(first[i].parameter, second[i].parameter) << i;
    }
    // Equality alone would also hold if a line were lost in the first parse. Nine items mean that
    // each source line made one.
    EXPECT_EQ(first.used_count(), 9);
}

}  // namespace
