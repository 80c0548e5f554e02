// q9ls's answers: completion, hover, signature help, definition, references,
// rename of a local and the outline, over a fixture that includes the kit header.
#include <gtest/gtest.h>

#include "lsp_client.h"
#include "queries.h"

namespace q9ls::test {
namespace {

// Drives the language server through a protocol client and checks its answers about one small C
// document. Before each test the fixture starts a session and opens kSource under kUri; the test
// then sends requests with zero-based positions and compares parts of the JSON that comes back.
// Completion tests go through complete_on, which first overwrites a line in the server's copy, so
// later requests in the same test see that edit. The other tests leave the text alone and use
// columns counted by hand in kSource, so moving a word or line there shifts the expected numbers.
const std::string kUri = "file:///nowhere/dlg.c";

// Lines are counted from 0 in the positions below.
const char* const kSource =
    "#include <q9macro.h>\n"                       // 0
    "#define LIMIT 10\n"                           // 1
    "struct box { Q9RECT r; int n; };\n"           // 2
    "int total;\n"                                 // 3
    "int twice(int v)\n"                           // 4
    "{\n"                                          // 5
    "    return v * 2;\n"                          // 6
    "}\n"                                          // 7
    "int on_initdlg(HWND hwnd)\n"                  // 8
    "{\n"                                          // 9
    "    struct box b;\n"                          // 10
    "    Q9POINT *pp;\n"                           // 11
    "    int count;\n"                             // 12
    "    count = twice(LIMIT);\n"                  // 13
    "    q9CreateItem(hwnd, ITEM_EDIT, IDC_EDIT1, 0, \"x\", 0);\n"  // 14
    "    b.r.min.x = pp->y;\n"                     // 15
    "    total = count + b.n;\n"                   // 16
    "    return count;\n"                          // 17
    "}\n";                                         // 18

// gtest builds a new object for each test, so each has its own Client and no edit reaches the next
// test.
class LspQueries : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The protocol ties snippets and nested symbols to what the client declares. The tests
        // below expect placeholders such as ${1:hwnd} and a children array, so these flags have to
        // stay.
        json caps = {{"textDocument",
                      {{"completion", {{"completionItem", {{"snippetSupport", true}}}}},
                       {"documentSymbol", {{"hierarchicalDocumentSymbolSupport", true}}},
                       {"rename", {{"prepareSupport", true}}}}}};
        // The protocol wants the initialize exchange finished before a document is opened, so
        // these two calls keep this order.
        c.initialize(caps);
        c.open(kUri, kSource);
    }
    // Completion at a place after replacing the text of a line.
    json complete_on(int line, const std::string& text)
    {
        // The range ends at column 0 of the next line and so takes the old newline with it; text +
        // "\n" puts one back. The line count stays the same, and positions further down remain
        // valid.
        c.notify("textDocument/didChange",
                 {{"textDocument", {{"uri", kUri}, {"version", 2}}},
                  {"contentChanges",
                   {{{"range", {{"start", {{"line", line}, {"character", 0}}}, {"end", {{"line", line + 1}, {"character", 0}}}}},
                     {"text", text + "\n"}}}}});
        // The cursor stands right behind the new text. size() counts bytes, which is the column
        // only while the text is ASCII.
        return c.request("textDocument/completion", c.at(kUri, line, static_cast<int>(text.size())))["result"];
    }
    // Sorted, so that comparisons do not depend on the order of the answer; a test that cares
    // about order reads items or sortText itself.
    static std::vector<std::string> labels(const json& r)
    {
        std::vector<std::string> out;
        for (const json& i : r["items"]) out.push_back(i["label"]);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Gives the first item with this label, or a null JSON value when there is none, which is why
    // callers can ask is_object().
    static json item(const json& r, const std::string& label)
    {
        for (const json& i : r["items"])
            if (i["label"] == label) return i;
        return nullptr;
    }
    Client c;
};

TEST_F(LspQueries, TheCleanFixtureHasNoDiagnostics)
{
    // A null value is not equal to an empty array, so the server must really have sent an empty
    // list.
    EXPECT_EQ(c.diagnostics(kUri)["diagnostics"], json::array());
}

TEST_F(LspQueries, SystemFunctionsWithSignatureAndTheGuidesLine)
{
    json r = complete_on(13, "    q9Cre");
    EXPECT_EQ(labels(r), std::vector<std::string>{"q9CreateItem"});
    json i = item(r, "q9CreateItem");
    EXPECT_EQ(i["detail"], "int q9CreateItem(HWND hwnd, int kind, int id, int pos, char *title, int param)");
    // Each parameter becomes a numbered stop holding its name, and $0 leaves the cursor behind the
    // closing parenthesis.
    EXPECT_EQ(i["insertText"], "q9CreateItem(${1:hwnd}, ${2:kind}, ${3:id}, ${4:pos}, ${5:title}, ${6:param})$0");
    // In the protocol, format 2 is a snippet and item kind 3 is a function.
    EXPECT_EQ(i["insertTextFormat"], 2);
    EXPECT_EQ(i["kind"], 3);
    EXPECT_FALSE(i["documentation"]["value"].get<std::string>().empty());
    // A variadic one: the fixed parameters only.
    EXPECT_EQ(item(complete_on(13, "    printf"), "printf")["insertText"], "printf(${1:format})$0");
}

TEST_F(LspQueries, LocalsParametersGlobalsAndMacrosInScope)
{
    // One prefix, several sources: count is a local and continue a keyword. Other names may begin
    // with co as well, so each is searched for instead of comparing the whole list.
    std::vector<std::string> in_dlg = labels(complete_on(13, "    co"));
    EXPECT_NE(std::find(in_dlg.begin(), in_dlg.end(), "count"), in_dlg.end());
    EXPECT_NE(std::find(in_dlg.begin(), in_dlg.end(), "continue"), in_dlg.end());
    EXPECT_NE(std::find(in_dlg.begin(), in_dlg.end(), "cos"), in_dlg.end());
    // v is twice's parameter: not offered in on_initdlg, offered in twice.
    std::vector<std::string> v_dlg = labels(complete_on(13, "    v"));
    EXPECT_EQ(std::find(v_dlg.begin(), v_dlg.end(), "v"), v_dlg.end());
    std::vector<std::string> v_twice = labels(complete_on(6, "    v"));
    EXPECT_NE(std::find(v_twice.begin(), v_twice.end(), "v"), v_twice.end());
    EXPECT_NE(std::find(v_twice.begin(), v_twice.end(), "void"), v_twice.end());
    json lim = item(complete_on(13, "    LIM"), "LIMIT");
    EXPECT_EQ(lim["detail"], "#define LIMIT 10");
    EXPECT_TRUE(item(complete_on(13, "    tot"), "total").is_object());
}

TEST_F(LspQueries, MembersAfterDotAndArrow)
{
    struct Case {
        std::string text;
        std::vector<std::string> members;
    };
    // Members are listed in sorted order, so box gives n before r although it declares r first. In
    // "pp->y + b.r.m" only the last chain counts: b is a box, its r is a Q9RECT, and the prefix m
    // leaves max and min. An index takes one pointer off, so pp[0] is followed by a dot.
    const Case cases[] = {
        {"    b.", {"n", "r"}},
        {"    b.r.", {"max", "min"}},
        {"    b.r.min.", {"x", "y"}},
        {"    pp->", {"x", "y"}},
        {"    pp->y + b.r.m", {"max", "min"}},
        {"    pp[0].", {"x", "y"}},
    };
    for (const Case& k : cases) EXPECT_EQ(labels(complete_on(15, k.text)), k.members) << k.text;
}

TEST_F(LspQueries, ItemKindsAndIdsFirstInsideQ9CreateItem)
{
    // One comma stands before the cursor, which puts it in the second argument, kind.
    json r = complete_on(14, "    q9CreateItem(hwnd, I");
    json kind = item(r, "ITEM_EDIT"), id = item(r, "IDC_EDIT1");
    // Both names must survive the cut to the maximum size. The test stops here if one is missing,
    // since reading a string from its null sortText would throw.
    ASSERT_TRUE(kind.is_object() && id.is_object()) << r["items"].size();
    // Clients order the items by comparing sortText as strings, so the smaller one is shown
    // higher.
    EXPECT_LT(kind["sortText"].get<std::string>(), id["sortText"].get<std::string>()) << "the kind's place";
    EXPECT_EQ(id["sortText"].get<std::string>()[0], '0');
    json at_id = complete_on(14, "    q9CreateItem(hwnd, ITEM_EDIT, I");
    // This reads the first element of the array, so the order of the answer itself counts here,
    // not only sortText.
    EXPECT_EQ(at_id["items"][0]["label"].get<std::string>().rfind("IDC_", 0), 0u) << "the id's place";
    // The header has more ids than one answer holds: cut, and said so.
    EXPECT_TRUE(r["isIncomplete"].get<bool>());
    // An incomplete list tells the client to ask again as the user types on, instead of filtering
    // the shortened one.
    EXPECT_EQ(r["items"].size(), kMaxCompletionItems);
    json outside = complete_on(14, "    ITEM_");
    // The same name sorts under 2 here and ahead of the ids' 0 group inside the call: the rank
    // depends on the place, not on the name alone.
    EXPECT_EQ(item(outside, "ITEM_EDIT")["sortText"].get<std::string>()[0], '2');
    EXPECT_FALSE(outside["isIncomplete"].get<bool>());
}

TEST_F(LspQueries, HoverShowsTypesAndTheSystemFunctionsDoc)
{
    std::string create = c.request("textDocument/hover", c.at(kUri, 14, 8))["result"]["contents"]["value"];
    EXPECT_NE(create.find("int q9CreateItem(HWND hwnd, int kind"), std::string::npos) << create;
    EXPECT_NE(create.find("system function 1002"), std::string::npos) << create;
    std::string pp = c.request("textDocument/hover", c.at(kUri, 15, 17))["result"]["contents"]["value"];
    EXPECT_NE(pp.find("Q9POINT *pp"), std::string::npos) << pp;
    EXPECT_NE(pp.find("local variable of on_initdlg"), std::string::npos) << pp;
    // The n of b.n is at column 22, and 23 is just behind it: a cursor touching the end of a name
    // still counts as on it.
    std::string n = c.request("textDocument/hover", c.at(kUri, 16, 23))["result"]["contents"]["value"];
    EXPECT_NE(n.find("int n"), std::string::npos) << n;
    EXPECT_NE(n.find("member of struct box"), std::string::npos) << n;
    // Column 0 is indentation, so there is no name to describe and the result is null.
    EXPECT_TRUE(c.request("textDocument/hover", c.at(kUri, 17, 0))["result"].is_null());
}

TEST_F(LspQueries, SignatureHelpFollowsTheArgument)
{
    // Column 35 lies in IDC_EDIT1. Two commas come before it, so the zero-based active parameter
    // is 2.
    json r = c.request("textDocument/signatureHelp", c.at(kUri, 14, 35))["result"];
    EXPECT_EQ(r["signatures"][0]["label"], "int q9CreateItem(HWND hwnd, int kind, int id, int pos, char *title, int param)");
    EXPECT_EQ(r["activeParameter"], 2);
    EXPECT_EQ(r["signatures"][0]["parameters"][2]["label"], "int id");
    // Column 18 is directly behind the parenthesis of twice, where no comma has been passed yet.
    EXPECT_EQ(c.request("textDocument/signatureHelp", c.at(kUri, 13, 18))["result"]["activeParameter"], 0);
    EXPECT_TRUE(c.request("textDocument/signatureHelp", c.at(kUri, 10, 4))["result"].is_null());
}

TEST_F(LspQueries, DefinitionsInTheFileAndTheKitHeader)
{
    json twice = c.request("textDocument/definition", c.at(kUri, 13, 14))["result"];
    EXPECT_EQ(twice["uri"], kUri);
    // The range starts at the name, not at the declaration: int and a blank fill columns 0 to 3,
    // so twice starts at 4.
    EXPECT_EQ(twice["range"]["start"], json::parse(R"({"line":4,"character":4})"));
    json count = c.request("textDocument/definition", c.at(kUri, 17, 12))["result"];
    EXPECT_EQ(count["range"]["start"], json::parse(R"({"line":12,"character":8})"));
    json member = c.request("textDocument/definition", c.at(kUri, 16, 23))["result"];
    EXPECT_EQ(member["range"]["start"], json::parse(R"({"line":2,"character":27})"));
    json header = c.request("textDocument/definition", c.at(kUri, 14, 8))["result"];
    // No slash is put in between, so Q9_SOURCE_DIR has to end with one.
    EXPECT_EQ(header["uri"], "file://" + std::string(Q9_SOURCE_DIR) + "kit/include/q9macro.h");
    json kind = c.request("textDocument/definition", c.at(kUri, 14, 25))["result"];
    EXPECT_EQ(kind["uri"], header["uri"]);
    int line = kind["range"]["start"]["line"];
    // The exact line is left open, so that the header can grow without breaking this test.
    EXPECT_GT(line, 0);
}

TEST_F(LspQueries, ReferencesOfALocalStayInItsFunction)
{
    json r = c.request("textDocument/references",
                       {{"textDocument", {{"uri", kUri}}}, {"position", {{"line", 12}, {"character", 9}}},
                        {"context", {{"includeDeclaration", true}}}})["result"];
    std::vector<int> lines;
    for (const json& l : r) lines.push_back(l["range"]["start"]["line"]);
    // The declaration on 12 is included because the request asks for it; the uses follow in the
    // order of the text.
    EXPECT_EQ(lines, (std::vector<int>{12, 13, 16, 17}));
    json g = c.request("textDocument/references",
                       {{"textDocument", {{"uri", kUri}}}, {"position", {{"line", 16}, {"character", 5}}},
                        {"context", {{"includeDeclaration", false}}}})["result"];
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0]["range"]["start"]["line"], 16);
}

TEST_F(LspQueries, RenameOnlyALocalAndOnlyToAFreeName)
{
    json prep = c.request("textDocument/prepareRename", c.at(kUri, 13, 5));
    // The cursor is inside count, and the range goes back to the name's first column.
    EXPECT_EQ(prep["result"]["start"], json::parse(R"({"line":13,"character":4})"));
    json ok = c.request("textDocument/rename", {{"textDocument", {{"uri", kUri}}},
                                                 {"position", {{"line", 13}, {"character", 5}}},
                                                 {"newName", "n2"}})["result"];
    EXPECT_EQ(ok["changes"][kUri].size(), 4u);
    for (const json& e : ok["changes"][kUri]) EXPECT_EQ(e["newText"], "n2");
    struct Case {
        int line, ch;
        std::string name;
        std::string says;
    };
    const Case refused[] = {
        {16, 5, "t2", "only a function's local"},   // a global
        {13, 13, "t2", "only a function's local"},  // a function
        {13, 5, "pp", "already has a name pp"},     // another local
        {13, 5, "total", "already has a name total"},  // a global it uses
        {13, 5, "LIMIT", "already has a name LIMIT"},
        {13, 5, "2x", "no identifier"},
        {13, 5, "while", "no identifier"},
    };
    for (const Case& k : refused) {
        json r = c.request("textDocument/rename", {{"textDocument", {{"uri", kUri}}},
                                                    {"position", {{"line", k.line}, {"character", k.ch}}},
                                                    {"newName", k.name}});
        // A refusal is an error response with a message for the user, not an empty result.
        EXPECT_NE(r["error"]["message"].get<std::string>().find(k.says), std::string::npos) << r.dump();
    }
}

TEST_F(LspQueries, OutlineOfTheDocument)
{
    json r = c.request("textDocument/documentSymbol", {{"textDocument", {{"uri", kUri}}}})["result"];
    std::vector<std::string> names;
    for (const json& s : r) names.push_back(s["name"]);
    // Source order, with only the names at file level: locals, parameters and what the header
    // declares stay out.
    EXPECT_EQ(names, (std::vector<std::string>{"LIMIT", "box", "total", "twice", "on_initdlg"}));
    EXPECT_EQ(r[1]["children"].size(), 2u);
    EXPECT_EQ(r[3]["range"]["end"]["line"], 7);
    EXPECT_EQ(r[3]["kind"], 12);
}

}  // namespace
}  // namespace q9ls::test
