// The output events of q9run --dap's server: the macro's output and the
// service trace batched into few events yet complete and in the order they
// were written, before a stop and before the end (a run-time error's too);
// cut at line ends and whole CP932 characters; sent soon when the macro
// writes no more; and the launch argument trace: false that turns the trace
// off.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "compilation.h"
#include "compiled_fixture.h"
#include "dap.h"
#include "output_batch.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using q9debug::OutputBatch;
using q9debug::OutputPiece;

// --- the batch itself ---

std::vector<std::pair<std::string, std::string>> pairs(const std::vector<OutputPiece>& pieces)
{
    // Pairs bring their own == and gtest can print them, so a failed comparison shows both
    // sequences in full.
    std::vector<std::pair<std::string, std::string>> out;
    for (const OutputPiece& p : pieces) out.emplace_back(p.category, p.text);
    return out;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The result is a count of bytes, not of characters: how much of the text can go out without
// splitting a two-byte character. Pairs are formed from the front, so in 82 82 82 the first two
// bytes belong together and the third is an unfinished character, giving 2. In e0 40 z fc the pair
// and the z make 3, and fc waits.
TEST(OutputBatch, WholeCharacters)
{
    const struct {
        const char* text;
        size_t whole;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"ab\x82", 2},          // a lead byte at the end waits
        {"\x82\xa0", 2},        // a whole character
        {"\x82\x82\x82", 2},    // the second byte of a pair may look like a lead byte
        {"\x82\x82\x82\x82", 4},
        {"\xe0\x40z\xfc", 3},   // the upper range of lead bytes
        {"\xa0\xa0", 2},        // half-width kana: one byte each
    };
    for (const auto& c : cases) EXPECT_EQ(q9debug::whole_characters(c.text), c.whole) << c.text;
}

TEST(OutputBatch, PiecesKeepTheOrderAndCutAtLineEnds)
{
    OutputBatch b;
    EXPECT_TRUE(b.empty());
    EXPECT_TRUE(b.take(OutputBatch::Take::lines).empty());
    // add answers false while less than a chunk has gathered; ALongLineIsCutAtAWholeCharacter
    // below has the case where it answers true.
    EXPECT_FALSE(b.add("stdout", "a\nb"));
    EXPECT_TRUE(b.has_line_end());
    // Take::lines stops after the last line end, so the "b" behind it stays in the batch.
    EXPECT_EQ(pairs(b.take(OutputBatch::Take::lines)), (Pairs{{"stdout", "a\n"}}));
    EXPECT_FALSE(b.has_line_end());
    EXPECT_FALSE(b.empty());  // "b" waits for its line end
    // Text of the same category joins the piece that is waiting: "b" and "c\n" leave as "bc\n". A
    // change of category closes the piece before it, which is why "d" goes out below without a
    // line end.
    b.add("stdout", "c\n");
    b.add("stderr", "host: one\nhost: two\n");
    b.add("stdout", "d");
    b.add("console", "log\n");
    b.add("stdout", "e\nf");
    // Every piece before the last one is over; the last one up to its line end.
    EXPECT_EQ(pairs(b.take(OutputBatch::Take::lines)),
              (Pairs{{"stdout", "bc\n"}, {"stderr", "host: one\nhost: two\n"}, {"stdout", "d"}, {"console", "log\n"}, {"stdout", "e\n"}}));
    // Take::all gives up the unfinished tail as well, which leaves the batch empty.
    EXPECT_EQ(pairs(b.take(OutputBatch::Take::all)), (Pairs{{"stdout", "f"}}));
    EXPECT_TRUE(b.empty());
}

TEST(OutputBatch, ALongLineIsCutAtAWholeCharacter)
{
    OutputBatch b;
    // One byte short of a chunk, so that the lead byte added below is exactly the one that fills
    // it: 100 + (kOutputChunk - 1 - 100) + 1 = kOutputChunk.
    const std::string head(q9debug::kOutputChunk - 1, 'a');
    EXPECT_FALSE(b.add("stdout", head.substr(0, 100)));
    EXPECT_TRUE(b.add("stdout", head.substr(100) + "\x82"));  // a chunk's worth, no line end
    // With a full chunk even Take::lines hands out text that has no line end, or a macro that
    // never ends its line would fill the batch without limit. Only the 82 is held back, and it
    // leads the next piece once a0 has come.
    EXPECT_EQ(pairs(b.take(OutputBatch::Take::lines)), (Pairs{{"stdout", head}}));
    b.add("stdout", "\xa0\n");
    EXPECT_EQ(pairs(b.take(OutputBatch::Take::lines)), (Pairs{{"stdout", "\x82\xa0\n"}}));
    EXPECT_TRUE(b.empty());
}

TEST(OutputBatch, ALeadByteWaitsForItsSecondByteAcrossAnotherCategory)
{
    OutputBatch b;
    b.add("stdout", "ab\x82");
    b.add("stderr", "host: x\n");
    b.add("stdout", "\x60\n");
    // "ab" keeps its place before the stderr text, but the 82 cannot be sent alone. It moves
    // behind that text, to the front of the next stdout piece, where 60 completes it.
    EXPECT_EQ(pairs(b.take(OutputBatch::Take::all)), (Pairs{{"stdout", "ab"}, {"stderr", "host: x\n"}, {"stdout", "\x82\x60\n"}}));
    // A lead byte alone, the category's only text, and one that never gets
    // its second byte: sent at the end all the same.
    b.add("stdout", "\x82");
    b.add("stderr", "t\n");
    // The lone 82 was added first yet comes last: it is held back while the stderr text passes,
    // and Take::all sends it because nothing more can be waited for.
    EXPECT_EQ(pairs(b.take(OutputBatch::Take::all)), (Pairs{{"stderr", "t\n"}, {"stdout", "\x82"}}));
}

// --- the server over pipes, as a client drives it ---

fs::path scratch(const std::string& name) { return q9test::scratch_in("dap_output", name); }

using q9test::compile_to;
using q9test::line_of;

// serve_dap on a thread, with a pipe each way.
class Client {
public:
    Client()
    {
        // In each pair [0] is the end to read from and [1] the end to write to. The server gets
        // to[0] and from[1]; the client keeps the other two.
        int to[2], from[2];
        if (pipe(to) != 0 || pipe(from) != 0) throw std::runtime_error("pipe");
        to_server_ = to[1];
        from_server_ = from[0];
        // The descriptors are captured by value because the arrays are gone when the constructor
        // returns, while the thread goes on.
        server_ = std::thread([in = to[0], out = from[1]] {
            FILE* i = fdopen(in, "r");
            FILE* o = fdopen(out, "w");
            q9debug::serve_dap(i, o);
            // These closes belong to the server's thread. Closing o flushes what is left and shuts
            // the pipe's only write end, which is how next() comes to see the end of the messages.
            std::fclose(i);
            std::fclose(o);
        });
    }
    // The order matters: the request and the closed input make the server finish, the reading lets
    // it write its last messages, and only then can join return. from_server_ is closed after the
    // join because a server still writing into a pipe without a reader would raise SIGPIPE.
    ~Client()
    {
        send("disconnect");
        close(to_server_);
        // Reads to the end, so that the server never waits on a full pipe.
        while (next(10000)) {}
        server_.join();
        close(from_server_);
    }

    void send(const std::string& command, const json& arguments = json::object())
    {
        // seq is raised before use, so the first request carries 1.
        const std::string body = json{{"seq", ++seq_}, {"type", "request"}, {"command", command}, {"arguments", arguments}}.dump();
        const std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        // write may take only part of a frame, so the loop goes on from the first byte not yet
        // taken.
        for (size_t at = 0; at < frame.size();) {
            const ssize_t n = write(to_server_, frame.data() + at, frame.size() - at);
            if (n <= 0) return;
            at += static_cast<size_t>(n);
        }
    }

    // The next message, or none within timeout_ms (or at the end).
    std::optional<json> next(int timeout_ms = 10000)
    {
        // The buffer is looked at before the pipe, because one read can bring several messages.
        // Polling first could wait in vain for bytes that are already here.
        while (true) {
            const size_t header_end = buffer_.find("\r\n\r\n");
            if (header_end != std::string::npos) {
                // The text passed to stoul runs on past the number; stoul skips the leading blank
                // and stops at the first character that is no digit. The first header line has to
                // be the Content-Length one, since its colon is the one found.
                const size_t length = std::stoul(buffer_.substr(buffer_.find(':') + 1, header_end));
                if (buffer_.size() >= header_end + 4 + length) {
                    json m = json::parse(buffer_.substr(header_end + 4, length));
                    buffer_.erase(0, header_end + 4 + length);
                    return m;
                }
            }
            pollfd p{from_server_, POLLIN, 0};
            // The timeout counts anew for each wait, not for the whole message: a message that
            // arrives in parts can take longer than timeout_ms.
            if (poll(&p, 1, timeout_ms) <= 0) return std::nullopt;
            char chunk[65536];
            const ssize_t n = read(from_server_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    // Messages up to and with the event named `name`.
    std::vector<json> until(const std::string& name)
    {
        // Answers to requests are kept along with events, so a caller sees each message between
        // two calls, in order and without gaps.
        std::vector<json> got;
        while (std::optional<json> m = next()) {
            got.push_back(*m);
            if (m->value("type", "") == "event" && m->value("event", "") == name) return got;
        }
        // Reached at the end of the messages or after ten seconds of silence. The failure does not
        // end the test, and the caller gets what had arrived.
        ADD_FAILURE() << "no " << name << " event";
        return got;
    }

    // initialize, launch, the breakpoints, configurationDone.
    void start(const json& launch, const std::string& source = "", std::vector<int> lines = {}, bool error_stop = false)
    {
        send("initialize", {{"adapterID", "q9"}});
        send("launch", launch);
        // Breakpoints may be set only after the initialized event. The messages up to it are
        // dropped here; answers to the requests below turn up in the caller's next until().
        until("initialized");
        if (!lines.empty()) {
            json bps = json::array();
            for (int l : lines) bps.push_back({{"line", l}});
            send("setBreakpoints", {{"source", {{"path", source}}}, {"breakpoints", bps}});
        }
        // An empty filter list is sent too, so that stopping at run-time errors is switched off
        // explicitly.
        send("setExceptionBreakpoints", {{"filters", error_stop ? json::array({"runtime"}) : json::array()}});
        // This lets the macro run, so it has to come after the breakpoints and filters or the
        // macro could pass them by.
        send("configurationDone");
    }

private:
    int to_server_ = -1, from_server_ = -1;
    int seq_ = 0;
    // Bytes read but not yet returned: whole messages, or the beginning of one.
    std::string buffer_;
    std::thread server_;
};

// The output events among messages: their count, and the text of each
// category's lines in the order they arrived (category and line).
struct Output {
    int events = 0;
    std::vector<std::pair<std::string, std::string>> lines;
    std::string stdout_text;
};

Output output_of(const std::vector<json>& messages)
{
    Output o;
    // One unfinished line per category (stdout, stderr, the rest), so a line cut by another
    // category's event is still put together. "part", a trace line, " of a line\n" gives the trace
    // line first and then "part of a line". Text that never gets its line end is missing from
    // lines and shows up only in stdout_text.
    std::string partial[3];
    for (const json& m : messages) {
        if (m.value("event", "") != "output") continue;
        ++o.events;
        const std::string category = m["body"]["category"], text = m["body"]["output"];
        if (category == "stdout") o.stdout_text += text;
        std::string& p = partial[category == "stdout" ? 0 : category == "stderr" ? 1 : 2];
        p += text;
        for (size_t nl; (nl = p.find('\n')) != std::string::npos; p.erase(0, nl + 1)) o.lines.emplace_back(category, p.substr(0, nl));
    }
    return o;
}

// The counts the tests rely on: 2000 + 5000 = 7000 service calls, hence trace lines, and 2000 + 2
// + 100 = 2102 printed lines. The first loop alternates the categories, the second writes trace
// lines alone.
const std::string kMany =
    "#line 1 \"many.c\"\n"
    "extern int printf(char *f, ...);\n"
    "extern int q9GetCurrentLayer();\n"
    "int main()\n"
    "{\n"
    "    int i;\n"
    "    for (i = 0; i < 2000; i++) {\n"
    "        printf(\"line %d\\n\", i);\n"
    "        q9GetCurrentLayer();\n"
    "    }\n"
    "    for (i = 0; i < 5000; i++)\n"
    "        q9GetCurrentLayer();\n"
    "    printf(\"before the stop\\n\");\n"
    "    printf(\"at the stop\\n\");\n"
    "    for (i = 2000; i < 2100; i++)\n"
    "        printf(\"line %d\\n\", i);\n"
    "    return 0;\n"
    "}\n";

const std::string kTraceLine = "host: q9GetCurrentLayer() = 0";

TEST(DapOutput, EverythingBeforeTheStopArrivesBeforeItInOrderAndOnce)
{
    const fs::path dir = scratch("many");
    const std::string program = compile_to(dir, "many", kMany);
    Client c;
    // A breakpoint stops before its line runs, so "at the stop" itself belongs to the output after
    // the continue.
    c.start({{"program", program}}, (dir / "many.c").string(), {line_of(kMany, "at the stop")});
    const std::vector<json> before = c.until("stopped");
    EXPECT_EQ(before.back()["body"]["reason"], "breakpoint");
    Output o = output_of(before);
    std::vector<std::pair<std::string, std::string>> expected;
    // Each line here changes the category and so needs an event of its own: 2000 * 2 = 4000, the
    // base of the limit checked below.
    for (int i = 0; i < 2000; ++i) {
        expected.emplace_back("stdout", "line " + std::to_string(i));
        expected.emplace_back("stderr", kTraceLine);
    }
    for (int i = 0; i < 5000; ++i) expected.emplace_back("stderr", kTraceLine);
    expected.emplace_back("stdout", "before the stop");
    EXPECT_EQ(o.lines, expected);
    // The 5000 trace lines of the second loop come in a few events, not one each.
    EXPECT_LT(o.events, 4000 + 100);

    c.send("continue", {{"threadId", 1}});
    const std::vector<json> after = c.until("terminated");
    o = output_of(after);
    std::string rest = "at the stop\n";
    for (int i = 2000; i < 2100; ++i) rest += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(o.stdout_text, rest);
    // The 101 lines are all stdout and so can share an event; the limit leaves room for a batch
    // sent early.
    EXPECT_LE(o.events, 3);
    // The end comes after the output.
    size_t last_output = 0, exited = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        if (after[i].value("event", "") == "output") last_output = i;
        if (after[i].value("event", "") == "exited") exited = i;
    }
    EXPECT_LT(last_output, exited);
    EXPECT_EQ(after[exited]["body"]["exitCode"], 0);
    // Every message, the output events put together in the batch's own way
    // included, has the next seq (after those of the start).
    int seq = before.front().value("seq", 0) - 1;
    // The first check holds by construction, as seq starts one below the first message. From there
    // a lost, doubled or reordered message breaks the chain, also across the stop.
    for (const std::vector<json>* part : {&before, &after})
        for (const json& m : *part) {
            EXPECT_EQ(m.value("seq", 0), seq + 1) << m.dump();
            seq = m.value("seq", 0);
        }
}

// The loop prints a two-byte CP932 character in each line, and the last text has no line end, so
// it must be sent because of the error and not because a line is over. i is 3000 at the division
// by zero.
const std::string kFaultAfterOutput =
    "#line 1 \"late.c\"\n"
    "extern int printf(char *f, ...);\n"
    "extern int q9GetCurrentLayer();\n"
    "int main()\n"
    "{\n"
    "    int i;\n"
    "    int z;\n"
    "    for (i = 0; i < 3000; i++) {\n"
    "        printf(\"\x82\xa0 %d\\n\", i);\n"
    "        q9GetCurrentLayer();\n"
    "    }\n"
    "    printf(\"no line end\");\n"
    "    z = 0;\n"
    "    return i / z;\n"
    "}\n";

TEST(DapOutput, ARunTimeErrorAfterOutputComesAfterAllOfIt)
{
    const fs::path dir = scratch("late");
    const std::string program = compile_to(dir, "late", kFaultAfterOutput);
    std::string expected;
    for (int i = 0; i < 3000; ++i) expected += "\xe3\x81\x82 " + std::to_string(i) + "\n";  // あ in UTF-8
    expected += "no line end";
    for (const bool error_stop : {false, true}) {
        SCOPED_TRACE(error_stop ? "stopping at the error" : "ending at the error");
        Client c;
        c.start({{"program", program}}, "", {}, error_stop);
        std::vector<json> messages;
        if (error_stop) {
            messages = c.until("stopped");
            EXPECT_EQ(messages.back()["body"]["reason"], "exception");
            // Complete already at the stop; the same comparison after the end shows that the
            // continue sends none of it again.
            EXPECT_EQ(output_of(messages).stdout_text, expected);
            c.send("continue", {{"threadId", 1}});
        }
        const std::vector<json> rest = c.until("terminated");
        messages.insert(messages.end(), rest.begin(), rest.end());
        const Output o = output_of(messages);
        EXPECT_EQ(o.stdout_text, expected);
        // The error's line is the last output, right before exited 70.
        ASSERT_GE(messages.size(), 3u);
        // The last message is the terminated event that until() ended on, so exited is the second
        // from the end and the error's line the third.
        const json& exited = messages[messages.size() - 2];
        const json& error = messages[messages.size() - 3];
        EXPECT_EQ(exited["event"], "exited");
        EXPECT_EQ(exited["body"]["exitCode"], 70);
        EXPECT_EQ(error["event"], "output");
        EXPECT_EQ(error["body"]["category"], "stderr");
        EXPECT_NE(error["body"]["output"].get<std::string>().find("q9run: "), std::string::npos) << error.dump();
    }
}

TEST(DapOutput, TraceFalseTurnsTheTraceOff)
{
    const fs::path dir = scratch("trace");
    const std::string program = compile_to(dir, "many", kMany);
    const struct {
        json launch;
        bool traced;
    } cases[] = {
        {{{"program", program}}, true},
        {{{"program", program}, {"trace", true}}, true},
        {{{"program", program}, {"trace", false}}, false},
    };
    // No breakpoints are set, so each run goes straight to its end. The first case shows that the
    // trace is on when the argument is left out.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.launch.dump());
        Client c;
        c.start(k.launch);
        const Output o = output_of(c.until("terminated"));
        int traced = 0, printed = 0;
        for (const auto& [category, line] : o.lines) {
            traced += category == "stderr";
            printed += category == "stdout";
        }
        EXPECT_EQ(traced, k.traced ? 7000 : 0);
        EXPECT_EQ(printed, 2102);
    }
}

const std::string kPartOfALine =
    "#line 1 \"part.c\"\n"
    "extern int printf(char *f, ...);\n"
    "extern int q9GetCurrentLayer();\n"
    "int main()\n"
    "{\n"
    "    printf(\"part\");\n"
    "    q9GetCurrentLayer();\n"
    "    printf(\" of a line\\n\");\n"
    "    return 0;\n"
    "}\n";

TEST(DapOutput, PartOfALineComesBeforeWhatFollowsIt)
{
    const fs::path dir = scratch("part");
    const std::string program = compile_to(dir, "part", kPartOfALine);
    // The four leading blanks matter: without them the extern declaration, which stands earlier,
    // would be found.
    const int call = line_of(kPartOfALine, "    q9GetCurrentLayer();");
    const struct {
        bool log_point;
        Pairs events;
    } cases[] = {
        {false, {{"stdout", "part"}, {"stderr", kTraceLine + "\n"}, {"stdout", " of a line\n"}}},
        {true, {{"stdout", "part"}, {"console", "here\n"}, {"stderr", kTraceLine + "\n"}, {"stdout", " of a line\n"}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.log_point ? "with a log point" : "without a log point");
        Client c;
        // The steps of start() are written out because it cannot pass a logMessage. A log point
        // does not halt the macro, so terminated comes without a continue.
        c.send("initialize", {{"adapterID", "q9"}});
        c.send("launch", {{"program", program}});
        c.until("initialized");
        if (k.log_point)
            c.send("setBreakpoints", {{"source", {{"path", (dir / "part.c").string()}}},
                                      {"breakpoints", json::array({{{"line", call}, {"logMessage", "here"}}})}});
        c.send("configurationDone");
        Pairs events;
        for (const json& m : c.until("terminated"))
            if (m.value("event", "") == "output") events.emplace_back(m["body"]["category"], m["body"]["output"]);
        // Whole events are compared here, not lines put together again, so the place of each cut
        // counts: "part" has to leave before the trace line although its line is not over.
        EXPECT_EQ(events, k.events);
    }
}

// After its one line the macro makes no calls at all, so no later output can push that line out.
const std::string kEndless =
    "#line 1 \"endless.c\"\n"
    "extern int printf(char *f, ...);\n"
    "int main()\n"
    "{\n"
    "    int i;\n"
    "    printf(\"working\\n\");\n"
    "    for (i = 0; ; i++)\n"
    "        ;\n"
    "    return 0;\n"
    "}\n";

TEST(DapOutput, OutputIsSentSoonWhenTheMacroWritesNoMore)
{
    const fs::path dir = scratch("endless");
    const std::string program = compile_to(dir, "endless", kEndless);
    Client c;
    c.start({{"program", program}});
    std::optional<json> m;
    // Other messages are passed over; the loop ends at the first output event, or with m empty
    // after five seconds without a message.
    while ((m = c.next(5000)) && m->value("event", "") != "output") {}
    ASSERT_TRUE(m) << "the line did not come while the macro ran on";
    EXPECT_EQ((*m)["body"]["output"], "working\n");
    // The macro would never end by itself; that the pause is answered shows the server still reads
    // requests while it runs.
    c.send("pause", {{"threadId", 1}});
    EXPECT_EQ(c.until("stopped").back()["body"]["reason"], "pause");
}

}  // namespace
