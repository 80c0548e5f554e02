// Columns between encodings, lines with CR LF, and the scan's directives.
#include <gtest/gtest.h>

#include "index.h"
#include "scan.h"
#include "text.h"

namespace q9ls {
namespace {

// Checks the layers under the language server, from raw bytes to symbols. Text keeps a document as
// UTF-8 and converts between byte offsets, line and column places, and the column units a client
// may count in; the UTF-8 helpers decide how file bytes are read and how far one character
// reaches. Scan picks out preprocessor directives, and index_file turns C source into a list of
// symbols with kind, declaration text and pointer depth. Most tests are tables of input and
// expected value, and broken input has a defined result too.
TEST(LspText, ColumnsInEachEncoding)
{
    Text t("ab\r\n日x😀y\nlast");
    EXPECT_EQ(t.line_count(), 3);
    EXPECT_EQ(t.line(0), "ab");
    EXPECT_EQ(t.line(1), "日x😀y");
    struct Case {
        PositionEncoding enc;
        int client;  // column of 'y'
    };
    for (Case c : {Case{PositionEncoding::utf16, 4}, Case{PositionEncoding::utf8, 8}, Case{PositionEncoding::utf32, 3}}) {
        EXPECT_EQ(t.byte_col(1, c.client, c.enc), 8);
        EXPECT_EQ(t.client_col(1, 8, c.enc), c.client);
        // Past the end: the end; inside a character: its start.
        EXPECT_EQ(t.byte_col(1, 99, c.enc), 9);
    }
    // The emoji fills UTF-16 columns 2 and 3; column 3 goes back to its first byte, 4, so that an
    // edit cannot split it.
    EXPECT_EQ(t.byte_col(1, 3, PositionEncoding::utf16), 4) << "inside the surrogate pair";
    EXPECT_EQ(t.byte_col(1, 1, PositionEncoding::utf8), 0) << "inside a three-byte character";
    // A lone byte that is no UTF-8 counts one unit.
    Text bad(std::string("a\xff" "b"));
    // The literal above is in two pieces because \xffb would be read as one hex escape.
    EXPECT_EQ(bad.byte_col(0, 2, PositionEncoding::utf16), 2);
}

TEST(LspText, ReplaceKeepsTheLines)
{
    Text t("one\ntwo\nthree\n");
    // The places are offsets 1 and 8 + 2 = 10, so "ne\ntwo\nth" goes and "o" and "ree\n" remain
    // around the new text.
    t.replace(t.offset({0, 1}), t.offset({2, 2}), "X\nY");
    EXPECT_EQ(t.str(), "oX\nYree\n");
    EXPECT_EQ(t.line_count(), 3);
    // Offset 4 is the r of "Yree": the second line starts at 3. The final newline opens an empty
    // third line.
    EXPECT_EQ(t.place(4), (Place{1, 1}));
    // A line past the end gives the end of the text.
    EXPECT_EQ(t.offset({9, 0}), t.str().size());
}

TEST(LspText, FilesInCp932OrUtf8)
{
    // The byte 0x93 cannot start a UTF-8 sequence, so these bytes are taken as CP932; the next
    // call shows that valid UTF-8 passes unchanged.
    EXPECT_EQ(file_text_utf8("\x93\xfa\x96\x7b"), "日本");
    EXPECT_EQ(file_text_utf8("日本"), "日本");
    EXPECT_TRUE(is_utf8("😀"));
    EXPECT_FALSE(is_utf8("\x93\xfa"));
    // In turn: a lone continuation byte, a sequence cut off, a wrong second byte, a five-byte form
    // and a byte that UTF-8 never uses.
    for (const char* broken : {"\x80", "a\xE3\x81", "\xE3\x41\x82", "\xF8\x88\x80\x80\x80", "\xFF"})
        EXPECT_FALSE(is_utf8(broken)) << broken;
}

TEST(LspText, SequenceLengths)
{
    struct Case {
        const char* bytes;
        size_t at;
        size_t length;
    };
    // Only the lead byte and the continuation bytes after it are judged, not the code point, so
    // the last two count whole although they are not valid UTF-8. Where the form is broken the
    // length is 1, so a caller stepping through always moves on.
    const Case cases[] = {
        {"a", 0, 1},
        {"\xC3\xA9", 0, 2},
        {"x\xE6\x97\xA5", 1, 3},
        {"\xF0\x9F\x98\x80", 0, 4},
        {"\xE6\x97", 0, 1},          // cut off: one byte
        {"\xE6\x41\xA5", 0, 1},      // a byte inside that continues nothing
        {"\x97\xA5", 0, 1},          // a continuation byte alone
        {"\xC0\xAF", 0, 2},          // the form of a sequence steps over it whole
        {"\xED\xA0\x80", 0, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8_length(c.bytes, c.at), c.length) << c.bytes;
}

TEST(LspScan, DirectivesCommentsAndContinuations)
{
    Scan s = scan("#define SQ(x) ((x) * (x)) /* c */\n#define N \\\n  5\n # include \"a.h\"\n#include <q9macro.h>\n"
                  "/* #define NOT 1 */ int a; // #include \"no.h\"\n#define F (1)\n");
    // SQ, N, two includes and F. The #define and the #include inside comments do not count.
    ASSERT_EQ(s.directives.size(), 5u);
    EXPECT_EQ(s.directives[0].kind, Directive::Kind::define);
    EXPECT_TRUE(s.directives[0].function_like);
    EXPECT_EQ(s.directives[0].params, std::vector<std::string>{"x"});
    // The comment behind the body is dropped together with the blank before it.
    EXPECT_EQ(s.directives[0].body, "((x) * (x))");
    EXPECT_EQ(s.directives[1].body, "5");
    EXPECT_EQ(s.directives[2].include_name, "a.h");
    EXPECT_FALSE(s.directives[2].angle);
    EXPECT_EQ(s.directives[3].include_name, "q9macro.h");
    EXPECT_TRUE(s.directives[3].angle);
    EXPECT_FALSE(s.directives[4].function_like) << "a blank before ( makes an object-like macro";
}

TEST(LspIndex, DeclarationsOfTheLanguage)
{
    auto f = index_file("m.c",
                        "typedef struct pt { double x; double y; } PT;\n"
                        "typedef int (*PROC)();\n"
                        "struct node { struct node *next; PT at[4]; };\n"
                        "extern int printf(char *fmt, ...);\n"
                        "int g, *gp, ga[10];\n"
                        "int f(PT *p, char buf[], int (*cb)(int))\n{\n    PT q;\n    int i;\n    i = 0;\n    PT *r;\n}\n",
                        {});
    // Returns the first symbol of that name, whatever its scope, so the names looked up here are
    // used once in the source. The pointer leads into f->symbols and lives as long as f.
    auto find = [&](const std::string& n) -> const Symbol* {
        for (const Symbol& s : f->symbols)
            if (s.name == n) return &s;
        return nullptr;
    };
    struct Case {
        std::string name;
        SymKind kind;
        std::string decl;
        int pointers;
    };
    // Each declarator gets a declaration of its own: "int g, *gp, ga[10]" gives "int *gp" for gp.
    // An array member or global has pointer depth 0, but the parameter buf[] has 1, since C passes
    // arrays as pointers.
    const Case cases[] = {
        {"PT", SymKind::typedef_name, "typedef struct pt PT", 0},
        {"PROC", SymKind::typedef_name, "int (*PROC)()", 1},
        {"next", SymKind::member, "struct node *next", 1},
        {"at", SymKind::member, "PT at[4]", 0},
        {"printf", SymKind::prototype, "int printf(char *fmt, ...)", 0},
        {"gp", SymKind::global, "int *gp", 1},
        {"ga", SymKind::global, "int ga[10]", 0},
        {"f", SymKind::function, "int f(PT *p, char buf[], int (*cb)(int))", 0},
        {"p", SymKind::param, "PT *p", 1},
        {"buf", SymKind::param, "char buf[]", 1},
        {"cb", SymKind::param, "int (*cb)(int)", 1},
        {"q", SymKind::local, "PT q", 0},
        {"r", SymKind::local, "PT *r", 1},
    };
    for (const Case& c : cases) {
        const Symbol* s = find(c.name);
        ASSERT_TRUE(s) << c.name;
        EXPECT_EQ(s->kind, c.kind) << c.name;
        // For a typedef, decl leaves out the word typedef and the struct's body.
        if (c.kind == SymKind::typedef_name && c.name == "PT") EXPECT_EQ(s->decl, "struct pt PT");
        else if (c.name == "PROC") EXPECT_EQ(s->decl, "int (*PROC)()");
        else EXPECT_EQ(s->decl, c.decl) << c.name;
        EXPECT_EQ(s->type.pointers, c.pointers) << c.name;
    }
    EXPECT_EQ(find("printf")->params, (std::vector<std::string>{"char *fmt", "..."}));
    // The extern is kept in this flag and not in decl.
    EXPECT_TRUE(find("printf")->external);
    EXPECT_EQ(find("i")->kind, SymKind::local);
    // i = 0 is a statement, not a declaration of a local "0".
    int locals = 0;
    // q, i and r. PT is a known type, so "PT *r;" after a statement is a declaration and not a
    // product.
    for (const Symbol& s : f->symbols) locals += s.kind == SymKind::local;
    EXPECT_EQ(locals, 3);
}

TEST(LspIndex, DeepNestingAndJunkEndInTime)
{
    std::string deep(100000, '{');
    std::string nested;
    for (int k = 0; k < 5000; ++k) nested += "struct a { ";
    // A parser that recursed once per bracket without a bound could run out of stack on these; the
    // last text ends in the middle of a declarator. It is enough that an index comes back.
    for (std::string text : {deep, nested, std::string(50000, '('), std::string("int (*(*(*")}) {
        auto f = index_file("j.c", text, {});
        EXPECT_TRUE(f);
    }
}

}  // namespace
}  // namespace q9ls
