// q9ls's protocol: framing, the life cycle, faulty messages, document
// synchronisation and the diagnostics of the kit's own tools.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cp932.h"
#include "framing.h"
#include "lsp_client.h"

namespace q9ls::test {
namespace {

// No file stands behind this URI: each test that uses it hands the text over with didOpen, so
// nothing is read from or left on the disk.
const std::string kUri = "file:///nowhere/m.c";

// Wipes and recreates the directory, so files left by an earlier run can't change a result. Two
// tests must not share a name, or one would delete the other's files. The path comes back without
// a trailing slash, which callers add.
std::string scratch_dir(const char* name)
{
    std::string d = std::string(Q9_TEST_HOME) + "/" + name;
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

// Binary mode keeps CP932 bytes and line ends exactly as given. The stream is a temporary, closed
// at the end of the statement, so the file is complete before the server looks at it.
void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(LspFraming, WholeFramesOnlyWhateverPiecesTheBytesComeIn)
{
    std::string two = frame(R"({"a":1})") + frame(R"({"b":2})");
    // Tries each split of the two frames, both ends included: at 0 the first feed is empty, at
    // two.size() the second one is. Cuts inside a header, inside a body and between the frames are
    // all covered.
    for (size_t cut = 0; cut <= two.size(); ++cut) {
        // A new reader for each cut, so that no bytes carry over from the one before.
        FrameReader r;
        std::vector<std::string> got;
        r.feed(std::string_view(two).substr(0, cut));
        while (auto f = r.next()) got.push_back(f->body);
        r.feed(std::string_view(two).substr(cut));
        while (auto f = r.next()) got.push_back(f->body);
        ASSERT_EQ(got, (std::vector<std::string>{R"({"a":1})", R"({"b":2})"})) << "cut at " << cut;
    }
}

TEST(LspFraming, FaultyHeadersAreDroppedAndReadingGoesOn)
{
    struct Case {
        std::string bytes;
        FrameFault fault;
    };
    // The 20-digit length overflows 64 bits and so counts as a bad number, while the 12-digit one
    // is readable but above the message limit. The last case never gets a chance to end its header
    // within kMaxHeaderBytes.
    const Case cases[] = {
        {"Content-Type: x\r\n\r\n", FrameFault::no_length},
        {"Content-Length: 12x\r\n\r\n", FrameFault::bad_length},
        {"Content-Length: 99999999999999999999\r\n\r\n", FrameFault::bad_length},
        {"Content-Length: 999999999999\r\n\r\n", FrameFault::too_long},
        {std::string(kMaxHeaderBytes + 10, 'x') + "\r\n\r\n", FrameFault::header_too_long},
    };
    for (const Case& c : cases) {
        FrameReader r;
        r.feed(c.bytes);
        auto f = r.next();
        ASSERT_TRUE(f) << c.bytes.substr(0, 40);
        EXPECT_EQ(f->fault, c.fault) << c.bytes.substr(0, 40);
        if (c.fault == FrameFault::too_long) continue;  // the body is skipped as it comes
        // Goes to the same reader, which must have dropped the faulty header up to its blank line
        // to find this frame. The lower-case name also checks that header names match in any case.
        r.feed("content-length: 2\r\n\r\n{}");
        auto g = r.next();
        ASSERT_TRUE(g);
        EXPECT_EQ(g->fault, FrameFault::none);
        EXPECT_EQ(g->body, "{}");
    }
}

TEST(LspFraming, ATooLongBodyIsSkippedWithoutBeingHeld)
{
    FrameReader r;
    // Five bytes over the limit, so the length is well formed and only its size is at fault.
    size_t n = kMaxMessageBytes + 5;
    r.feed("Content-Length: " + std::to_string(n) + "\r\n\r\n");
    auto f = r.next();
    ASSERT_TRUE(f);
    // The fault is reported from the header alone, before any byte of the body has been fed.
    EXPECT_EQ(f->fault, FrameFault::too_long);
    std::string chunk(1 << 20, ' ');
    for (size_t left = n; left > 0;) {
        size_t k = std::min(left, chunk.size());
        r.feed(std::string_view(chunk).substr(0, k));
        left -= k;
        // Checked after each feed with no next() in between, so feed itself has to discard the
        // body instead of storing it until someone reads.
        EXPECT_LE(r.pending(), size_t(0));
    }
    // The skip must end exactly at byte n: one byte more or less would damage this frame's header.
    r.feed(frame("{}"));
    auto g = r.next();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->body, "{}");
}

TEST(LspLifeCycle, RequestsBeforeInitializeAndAfterShutdownAreRefused)
{
    Client c;
    json early = c.request("textDocument/hover", c.at(kUri, 0, 0));
    // LSP's code for a server that is not initialized yet.
    EXPECT_EQ(early["error"]["code"], -32002);
    // Notifications before initialize are dropped, not answered.
    c.open(kUri, "int main() { return 0; }\n");
    EXPECT_TRUE(c.notes.empty());
    json init = c.initialize();
    EXPECT_EQ(init["result"]["serverInfo"]["name"], "q9ls");
    // 2 is incremental sync in LSP: the client sends ranges with their new text, which the
    // document tests below rely on.
    EXPECT_EQ(init["result"]["capabilities"]["textDocumentSync"]["change"], 2);
    EXPECT_TRUE(c.request("shutdown", nullptr).contains("result"));
    json late = c.request("textDocument/hover", c.at(kUri, 0, 0));
    // After shutdown the code is that of an invalid request, not the -32002 given before
    // initialize.
    EXPECT_EQ(late["error"]["code"], -32600);
    // Shutdown only prepares the end; the exit notification is what sets exited().
    EXPECT_FALSE(c.server.exited());
    c.notify("exit", nullptr);
    EXPECT_TRUE(c.server.exited());
    EXPECT_EQ(c.server.exit_status(), 0);
}

// The status tells an orderly end from an abrupt one: the same exit gives 0 after a shutdown
// request and 1 here.
TEST(LspLifeCycle, ExitWithoutShutdownEndsWithStatusOne)
{
    Client c;
    c.initialize();
    c.notify("exit", nullptr);
    EXPECT_TRUE(c.server.exited());
    EXPECT_EQ(c.server.exit_status(), 1);
}

TEST(LspFaults, BadMessagesGetClearErrors)
{
    Client c;
    c.initialize();
    struct Case {
        std::string body;
        int code;
        std::string says;
    };
    // From the outside in: text that doesn't parse, JSON that is no valid request, an unknown
    // method, then faulty parameters. The last case has both an unopened document and a negative
    // line, and the document must be the one reported.
    const Case cases[] = {
        {"{\"jsonrpc\":\"2.0\",\"id\":1,", -32700, "not JSON"},
        {"[1,2]", -32600, "no JSON-RPC"},
        {R"({"jsonrpc":"2.0","id":{"x":1},"method":"shutdown"})", -32600, "no JSON-RPC"},
        {R"({"jsonrpc":"2.0","id":7,"method":"textDocument/formatting","params":{}})", -32601, "textDocument/formatting"},
        {R"({"jsonrpc":"2.0","id":8,"method":"textDocument/hover","params":{"textDocument":{}}})", -32602, "uri"},
        {R"({"jsonrpc":"2.0","id":9,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///never.c"},"position":{"line":0,"character":0}}})",
         -32602, "file:///never.c was never opened"},
        {R"({"jsonrpc":"2.0","id":10,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///never.c"},"position":{"line":-1,"character":0}}})",
         -32602, "never opened"},
    };
    for (const Case& k : cases) {
        // Sent raw because the first body is not valid JSON and could not be built as a json
        // value.
        auto out = c.send_raw(k.body);
        ASSERT_EQ(out.size(), 1u) << k.body;
        EXPECT_EQ(out[0]["error"]["code"], k.code) << k.body;
        EXPECT_NE(out[0]["error"]["message"].get<std::string>().find(k.says), std::string::npos)
            << out[0].dump();
    }
    // A notification with bad parameters is logged, never answered.
    c.notify("textDocument/didChange", {{"textDocument", {{"uri", "file:///never.c"}}}, {"contentChanges", json::array()}});
    // notes also holds whatever initialize brought in, so a count of one shows that "initialized"
    // was answered with nothing.
    ASSERT_EQ(c.notes.size(), 1u);
    EXPECT_EQ(c.notes[0]["method"], "window/logMessage");
    // The server still works.
    c.open(kUri, "int main() { return 0; }\n");
    EXPECT_EQ(c.diagnostics(kUri)["diagnostics"].size(), 0u);
}

TEST(LspDiagnostics, TheCompilersMessageOnTheNameItQuotes)
{
    Client c;
    c.initialize();
    c.open(kUri, "int main()\n{\n    int i;\n    i = nosuch + 1;\n    return 0;\n}\n", 3);
    json d = c.diagnostics(kUri);
    // The version given to open comes back, so an editor can tell which text the diagnostics
    // belong to.
    EXPECT_EQ(d["version"], 3);
    ASSERT_EQ(d["diagnostics"].size(), 1u);
    json g = d["diagnostics"][0];
    EXPECT_EQ(g["code"], "F6006");
    EXPECT_EQ(g["severity"], 1);
    EXPECT_EQ(g["source"], "q9cc");
    EXPECT_EQ(g["message"], "F6006 変数または関数'nosuch'は定義されていません。");
    EXPECT_EQ(g["range"], json::parse(R"({"start":{"line":3,"character":8},"end":{"line":3,"character":14}})"));
    // Built from guide_path in test_settings, turned into a file URI with the anchor added.
    EXPECT_EQ(g["codeDescription"]["href"], "file:///kit/help/guide.html#diagnostics");
    // Nothing changed: nothing published again.
    EXPECT_TRUE(c.diagnostics(kUri).is_null());
}

TEST(LspDiagnostics, WithoutANameTheWholeLineWarningsAsWarnings)
{
    Client c;
    c.initialize();
    // A syntax error (no name to point at), then a redefinition warning of q9cpp.
    c.open(kUri, "int main()\n{\n    return 0 0;\n}\n");
    json g = c.diagnostics(kUri)["diagnostics"];
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0]["code"], "F0001");
    // The range leaves out the indentation: 4 blanks, then the 11 characters of "return 0 0;", end
    // at 15.
    EXPECT_EQ(g[0]["range"], json::parse(R"({"start":{"line":2,"character":4},"end":{"line":2,"character":15}})"));
    c.open(kUri, "#define A 1\n#define A 2\nint main()\n{\n    return 0;\n}\n", 2);
    g = c.diagnostics(kUri)["diagnostics"];
    ASSERT_EQ(g.size(), 1u) << g.dump();
    EXPECT_EQ(g[0]["severity"], 2);
    EXPECT_EQ(g[0]["source"], "q9cpp");
    EXPECT_EQ(g[0]["range"]["start"]["line"], 1);
    EXPECT_FALSE(g[0].contains("code"));
}

TEST(LspDiagnostics, PreprocessorErrorsStopBeforeTheCompiler)
{
    Client c;
    c.initialize();
    // The #if is never closed and nosuch is undefined, so the compiler would have something to
    // report as well. Exactly one diagnostic, from q9cpp, shows that it was not run.
    c.open(kUri, "#if 1\nint main() { return nosuch; }\n");
    json g = c.diagnostics(kUri)["diagnostics"];
    ASSERT_EQ(g.size(), 1u) << g.dump();
    EXPECT_EQ(g[0]["source"], "q9cpp");
    EXPECT_NE(g[0]["message"].get<std::string>().find("#endif"), std::string::npos);
}

TEST(LspDiagnostics, EnglishFromTheSettingOrQ9Lang)
{
    // The bare #if is an error for q9cpp and nosuch one for the compiler. Only the first shows up,
    // so this text checks the preprocessor's language and a second one below checks the
    // compiler's.
    std::string src = "int main()\n{\n    return nosuch;\n}\n#if\n#endif\n";
    // 0 keeps the default, 1 asks for English in the initialization options, 2 passes "en" to
    // default_settings.
    for (int how = 0; how < 3; ++how) {
        Settings s = test_settings();
        if (how == 2) s = default_settings("/nowhere", "en");
        // Needed for case 2, where default_settings would look for headers under /nowhere/include.
        s.include_dirs = test_settings().include_dirs;
        Client c(s);
        // A null value makes initialize leave initializationOptions out altogether.
        c.initialize(json::object(), how == 1 ? json{{"language", "en"}} : json(nullptr));
        c.open(kUri, src);
        json g = c.diagnostics(kUri)["diagnostics"];
        if (how == 0) {
            ASSERT_EQ(g.size(), 1u) << g.dump();
            EXPECT_EQ(g[0]["message"].get<std::string>().find("#if"), 0u) << "q9cpp in Japanese";
            continue;
        }
        ASSERT_EQ(g.size(), 1u) << g.dump();
        EXPECT_EQ(g[0]["message"].get<std::string>().rfind("#if/#elif: syntax error", 0), 0u) << g.dump();
        // Without the faulty #if the text gets past q9cpp, and the compiler's own message can be
        // checked.
        c.open(kUri, "int main()\n{\n    return nosuch;\n}\n", 2);
        g = c.diagnostics(kUri)["diagnostics"];
        ASSERT_EQ(g.size(), 1u);
        std::string m = g[0]["message"];
        EXPECT_EQ(m.rfind("F6006 ", 0), 0u) << m;
        EXPECT_NE(m.find("'nosuch' is not defined"), std::string::npos) << m;
        // The Japanese F6006 text contains this word, so finding it would mean the message was not
        // translated.
        EXPECT_EQ(m.find("定義"), std::string::npos) << m;
    }
    EXPECT_EQ(default_settings("/k", nullptr).language, Language::japanese);
    EXPECT_EQ(default_settings("/k", "ja").language, Language::japanese);
    EXPECT_EQ(default_settings("/k", nullptr).include_dirs, std::vector<std::string>{"/k/include"});
}

TEST(LspDiagnostics, AMessageInAHeaderShowsOnItsInclude)
{
    std::string dir = scratch_dir("header");
    write_file(dir + "/bad.h", "int f(;\n");
    // The document sits in the scratch directory so that its quoted include finds bad.h. m.c
    // itself is never written; its text comes from open.
    std::string uri = "file://" + dir + "/m.c";
    Client c;
    c.initialize();
    c.open(uri, "#include <q9macro.h>\n#include \"bad.h\"\nint main() { return 0; }\n");
    json g = c.diagnostics(uri)["diagnostics"];
    ASSERT_EQ(g.size(), 1u) << g.dump();
    EXPECT_EQ(g[0]["range"]["start"]["line"], 1);
    // The text counts the header's lines from 1, unlike the range, which counts from 0.
    EXPECT_NE(g[0]["message"].get<std::string>().find("bad.h 1: F0001"), std::string::npos) << g.dump();
    EXPECT_EQ(g[0]["relatedInformation"][0]["location"]["uri"], "file://" + dir + "/bad.h");
}

TEST(LspDocuments, IncrementalChangesInUtf16AndUtf8Columns)
{
    // "日本" is two UTF-16 units and six UTF-8 bytes; the emoji is a pair of
    // UTF-16 units and four bytes.
    std::string line = "    s = \"日本😀\"; nosuch = 1;";
    std::string src = "int main()\n{\n    char *s;\n" + line + "\n    return 0;\n}\n";
    struct Case {
        json caps;
        std::string enc;
        int name_col;
    };
    // Before the name stand 9 ASCII characters, the Japanese text and 3 more ASCII ones. That
    // makes 9+2+2+3 = 16 in UTF-16, 9+6+4+3 = 22 in UTF-8 and 9+2+1+3 = 15 in UTF-32. No
    // capabilities at all must mean UTF-16.
    const Case cases[] = {
        {json::object(), "utf-16", 16},
        {{{"general", {{"positionEncodings", {"utf-8", "utf-16"}}}}}, "utf-8", 22},
        {{{"offsetEncoding", {"utf-32"}}}, "utf-32", 15},
    };
    for (const Case& k : cases) {
        Client c;
        json init = c.initialize(k.caps);
        EXPECT_EQ(init["result"]["capabilities"]["positionEncoding"], k.enc);
        c.open(kUri, src);
        json g = c.diagnostics(kUri)["diagnostics"];
        ASSERT_EQ(g.size(), 1u) << k.enc;
        EXPECT_EQ(g[0]["range"]["start"]["character"], k.name_col) << k.enc;
        // Replace the undefined name by s[0] in the client's columns.
        c.notify("textDocument/didChange",
                 {{"textDocument", {{"uri", kUri}, {"version", 2}}},
                  {"contentChanges",
                   {{{"range", {{"start", {{"line", 3}, {"character", k.name_col}}},
                                {"end", {{"line", 3}, {"character", k.name_col + 6}}}}},
                     {"text", "s[0]"}}}}});
        // Clean only if the range was read in the agreed encoding: the line must now end in "s[0]
        // = 1;". A column off by even one would leave broken code.
        EXPECT_EQ(c.diagnostics(kUri)["diagnostics"].size(), 0u) << k.enc;
        // A full change after it.
        c.notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 3}}},
                                            {"contentChanges", {{{"text", "int main() { return x; }\n"}}}}});
        EXPECT_EQ(c.diagnostics(kUri)["diagnostics"].size(), 1u) << k.enc;
    }
}

TEST(LspDocuments, TheToolsReadTheTextInTheFilesEncoding)
{
    // 100 kana in a string: 200 bytes in CP932, 300 in UTF-8, past the
    // compiler's 257-byte line unless q9cpp writes the UTF-8 file in CP932.
    std::string kana;
    for (int k = 0; k < 100; ++k) kana += "あ";
    std::string src = "int main()\n{\n    char *s;\n    s = \"" + kana + "\";\n    return 0;\n}\n";
    // An emoji has no CP932 form: q9cpp names it in a UTF-8 file.
    std::string emoji = "int main()\n{\n    char *s;\n    s = \"あ😀\";\n    return 0;\n}\n";
    std::string dir = scratch_dir("encoding");
    // Kana all have a CP932 form, so the conversion has a value to dereference. The text sent by
    // open stays UTF-8; only the file on disk differs.
    write_file(dir + "/sj.c", *q9::cp932::from_utf8(src));
    write_file(dir + "/u8.c", src);
    struct Case {
        std::string name;
        std::string text;
        std::string error;  // "" for none
    };
    // new.c is not on disk, so there is no file to take an encoding from. The emoji case opens
    // u8.c with text that differs from the file, and the opened text must win.
    const Case cases[] = {
        {"sj.c", src, ""},
        {"u8.c", src, ""},
        {"new.c", src, ""},
        {"u8.c", emoji, "CP932"},
    };
    for (const Case& k : cases) {
        Client c;
        c.initialize();
        std::string uri = "file://" + dir + "/" + k.name;
        c.open(uri, k.text);
        json g = c.diagnostics(uri)["diagnostics"];
        if (k.error.empty()) {
            EXPECT_EQ(g.size(), 0u) << k.name << g.dump();
            continue;
        }
        ASSERT_EQ(g.size(), 1u) << k.name << g.dump();
        EXPECT_EQ(g[0]["range"]["start"]["line"], 3);
        EXPECT_NE(g[0]["message"].get<std::string>().find(k.error), std::string::npos) << g.dump();
    }
}

TEST(LspDocuments, CloseClearsTheDiagnostics)
{
    Client c;
    c.initialize();
    c.open(kUri, "int main() { return nosuch; }\n");
    EXPECT_EQ(c.diagnostics(kUri)["diagnostics"].size(), 1u);
    c.notify("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}});
    // The clearing message comes as a direct answer to didClose, not at an idle turn. The empty
    // list is what makes an editor remove its old marks.
    ASSERT_EQ(c.notes.size(), 1u);
    EXPECT_EQ(c.notes[0]["params"]["diagnostics"].size(), 0u);
    // A closed document is treated like one that was never opened.
    EXPECT_EQ(c.request("textDocument/hover", c.at(kUri, 0, 0))["error"]["code"], -32602);
}

// The program itself over pipes: its exit status and that it survives junk.
int run_program(const std::string& input, std::string& output)
{
    int in[2], out[2];
    // Failures here are negative, so they can't be mistaken for an exit status, which lies between
    // 0 and 255.
    if (pipe(in) != 0 || pipe(out) != 0) return -100;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        // If the child kept its copy of the write end, its input would never end, even after the
        // parent closes its own.
        close(in[1]);
        close(out[0]);
        execl(Q9LS_PATH, "q9ls", static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves without running the test program's exit
        // handlers or flushing its buffers a second time.
        _exit(127);
    }
    close(in[0]);
    // While the parent held this end open, the read loop below would never see the end of the
    // output.
    close(out[1]);
    // All input is written before any output is read, so keep inputs small: with full pipes both
    // sides could wait for each other.
    if (write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) return -101;
    close(in[1]);
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) output.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // -1 means the program was ended by a signal, which keeps a crash apart from an ordinary exit
    // status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LspProgram, ExitStatusAndJunk)
{
    std::string init = frame(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})");
    std::string out;
    EXPECT_EQ(run_program(init + frame(R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})") +
                              frame(R"({"jsonrpc":"2.0","method":"exit"})"),
                          out),
              0);
    EXPECT_NE(out.find("\"id\":2"), std::string::npos);
    // run_program appends, so the first run's output has to go.
    out.clear();
    // Three faults in a row: a header block without a length, a 3-byte body that is not JSON, and
    // valid JSON that is no request. The reply to the second shows that the first was survived.
    std::string junk = "garbage\r\n\r\nContent-Length: 3\r\n\r\n{{{" + frame("null");
    EXPECT_EQ(run_program(init + junk, out), 1) << "the input ended without exit";
    EXPECT_NE(out.find("-32700"), std::string::npos) << out;
    EXPECT_NE(out.find("without a Content-Length"), std::string::npos) << out;
}

}  // namespace
}  // namespace q9ls::test
