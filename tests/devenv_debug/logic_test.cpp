// The debugger's logic without an adapter: the DAP framing, the breakpoint
// list following line changes, when a debug run builds, the debug build's plan.
#include <gtest/gtest.h>

#include "breakpoint_list.h"
#include "build_plan.h"
#include "dap_framing.h"
#include "debug_run.h"

namespace {

using namespace q9dev;
using Lines = std::vector<int>;

TEST(DapFraming, BodiesComeWholeFromPiecesOfAnySize)
{
    const std::string stream = frame_dap_message("{\"a\":1}") + "\r\n" + frame_dap_message("") +
                               "Content-Type: x\r\nContent-Length: 3\r\n\r\n[2]";
    for (std::size_t piece : {1u, 2u, 7u, 1000u}) {
        DapReader r;
        std::vector<std::string> bodies;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            r.feed(std::string_view(stream).substr(at, piece));
            while (auto b = r.next()) bodies.push_back(*b);
        }
        EXPECT_EQ(bodies, (std::vector<std::string>{"{\"a\":1}", "", "[2]"})) << piece;
        EXPECT_FALSE(r.broken());
    }
}

TEST(DapFraming, HeaderLinesWithoutALengthArePassedOver)
{
    DapReader r;
    r.feed("Content-Type: x\r\n\r\ncontent-length: 2\r\n\r\n{}");
    EXPECT_EQ(r.next(), std::optional<std::string>("{}"));
    EXPECT_FALSE(r.broken());
}

TEST(DapFraming, ABrokenHeaderEndsTheStream)
{
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"no digits", "Content-Length: x\r\n\r\n{}"},
        {"too large", "Content-Length: 99999999999\r\n\r\n"},
        {"endless header line", std::string(kMaxDapHeaderLine + 10, 'a')},
        {"digits and more", "Content-Length: 2x\r\n\r\n{}"},
        {"a sign", "Content-Length: -2\r\n\r\n{}"},
    };
    for (const Case& c : cases) {
        DapReader r;
        r.feed(c.bytes);
        EXPECT_FALSE(r.next()) << c.name;
        EXPECT_TRUE(r.broken()) << c.name;
        r.feed(frame_dap_message("{}"));
        EXPECT_FALSE(r.next()) << c.name;
    }
}

TEST(BreakpointList, TogglesAndKeepsLinesAscending)
{
    BreakpointList b;
    EXPECT_TRUE(b.toggle(9));
    EXPECT_TRUE(b.toggle(3));
    EXPECT_FALSE(b.toggle(0));
    EXPECT_EQ(b.lines(), (Lines{3, 9}));
    EXPECT_FALSE(b.toggle(9));
    EXPECT_EQ(b.lines(), Lines{3});
    EXPECT_TRUE(b.has(3));
    b.clamp(2);
    EXPECT_TRUE(b.lines().empty());
}

TEST(BreakpointList, FollowsInsertedAndDeletedLines)
{
    struct Case {
        const char* name;
        int line;
        bool at_start;
        int delta;
        Lines after;
    } cases[] = {
        // breakpoints on 3, 5 and 8 before each edit
        {"Enter at the end of line 4", 4, false, 1, {3, 6, 9}},
        {"two lines pasted at the start of line 5", 5, true, 2, {3, 7, 10}},
        {"Enter in the middle of line 5", 5, false, 1, {3, 5, 9}},
        {"a line inserted below the last", 8, false, 1, {3, 5, 8}},
        {"lines 4 and 5 deleted from their start", 4, true, -2, {3, 6}},
        {"line 5 deleted from its start", 5, true, -1, {3, 7}},
        {"line 6 joined to line 5", 5, false, -1, {3, 5, 7}},
        {"line 5 joined to line 4", 4, false, -1, {3, 7}},
        {"no line count change", 5, true, 0, {3, 5, 8}},
        {"lines 3 to 5 merged into 2", 2, false, -3, {5}},
    };
    for (const Case& c : cases) {
        BreakpointList b;
        for (int l : {3, 5, 8}) b.toggle(l);
        b.lines_changed(c.line, c.at_start, c.delta);
        EXPECT_EQ(b.lines(), c.after) << c.name;
    }
}

TEST(DebugRun, BuildsWhenThePackageOrTheDebugFileIsMissingOrOlder)
{
    struct Case {
        int64_t source, package, debug_file;
        bool build;
    } cases[] = {
        {10, 20, 20, false},
        {10, 10, 10, false},
        {10, 0, 20, true},   // never built
        {10, 20, 0, true},   // built by F7: no debug file
        {30, 20, 20, true},  // the source changed since
        {30, 40, 20, true},  // F7 after the change, the debug file is of the old text
        {30, 40, 35, false}, // debug file of this text, package rebuilt by F7 from it
    };
    for (const Case& c : cases)
        EXPECT_EQ(debug_build_needed(c.source, c.package, c.debug_file), c.build)
            << c.source << " " << c.package << " " << c.debug_file;
    EXPECT_EQ(debug_file_of("/w/a b.q9p"), "/w/a b.q9g");
    EXPECT_EQ(debug_file_of("/w.x/pkg"), "/w.x/pkg.q9g");
    EXPECT_EQ(adapter_argv(), (std::vector<std::string>{"q9run", "--dap"}));
}

// The debug build compiles with -g and keeps the debug file; the normal and
// listing builds keep their command lines.
TEST(DebugRun, TheDebugBuildPassesDashG)
{
    const BuildPlan plain = plan_build("/s/m.c", "/k/", false);
    const BuildPlan debug = plan_build("/s/m.c", "/k/", false, true);
    ASSERT_EQ(debug.steps.size(), 3u);
    EXPECT_EQ(plain.steps[1].argv, (std::vector<std::string>{"q9cc", "-om.o$", "m.i$"}));
    EXPECT_EQ(debug.steps[1].argv, (std::vector<std::string>{"q9cc", "-g", "-om.o$", "m.i$"}));
    EXPECT_EQ(debug.steps[0].argv, plain.steps[0].argv);
    EXPECT_EQ(debug.steps[2].argv, plain.steps[2].argv);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(debug.steps[i].delete_after, plain.steps[i].delete_after) << i;
    const BuildPlan listing = plan_build("/s/-m.c", "/k/", true, true);
    EXPECT_EQ(listing.steps[1].argv, (std::vector<std::string>{"q9cc", "-g", "-o./-m.o$", "./-m.i$"}));
}

}  // namespace

#include "debug_session.h"

namespace {

// A message from the adapter with bytes that are not UTF-8 is still read:
// they turn into U+FFFD, and the rest of the message counts.
TEST(DebugSessionBytes, AStrayByteDoesNotLoseTheMessage)
{
    std::vector<q9dev::SessionEvent> events;
    q9dev::DebugSession s([](const std::string&) {}, [&](const q9dev::SessionEvent& e) { events.push_back(e); });
    s.feed(q9dev::frame_dap_message(
        "{\"type\":\"event\",\"event\":\"output\",\"body\":{\"category\":\"stdout\",\"output\":\"a\xff\xe5\x9b\"}}"));
    s.feed(q9dev::frame_dap_message("{\"type\":\"event\",\"event\":\"output\",\"body\":{\"category\":\"console\",\"output\":\"\xc0\xaf\xe5\xae\x9f\"}}"));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].text, "a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_EQ(events[0].category, "stdout");
    EXPECT_EQ(events[1].text, "\xef\xbf\xbd\xef\xbf\xbd\xe5\xae\x9f");  // an overlong form, then a whole character
}

// Every byte where no well-formed sequence begins is one U+FFFD.
TEST(DebugSessionBytes, EachByteOfABadSequenceIsOneReplacement)
{
    const std::string kR = "\xef\xbf\xbd";
    const std::pair<std::string, std::string> cases[] = {
        {"\xed\xa0\x80", kR + kR + kR},             // a surrogate
        {"\xf4\x90\x80\x80", kR + kR + kR + kR},   // past U+10FFFF
        {"\xf5\xf8", kR + kR},                     // begin no sequence
        {"\xe0\x9f\xbf", kR + kR + kR},             // overlong
        {"\xf0\x9f\x98\x80\xc3\xa9", "\xf0\x9f\x98\x80\xc3\xa9"},
    };
    for (const auto& [in, out] : cases) {
        std::vector<q9dev::SessionEvent> events;
        q9dev::DebugSession s([](const std::string&) {}, [&](const q9dev::SessionEvent& e) { events.push_back(e); });
        s.feed(q9dev::frame_dap_message("{\"type\":\"event\",\"event\":\"output\",\"body\":{\"output\":\"" + in + "\"}}"));
        ASSERT_EQ(events.size(), 1u) << out;
        EXPECT_EQ(events[0].text, out);
    }
}

}  // namespace

#include "dap_child.h"

namespace {

// Writing to a child that has ended fails; it does not end the writer.
TEST(DapChildPipes, AWriteToAnEndedChildFails)
{
    q9dev::DapChild child;
    ASSERT_TRUE(child.start("/bin/true", {"true"}, ""));
    while (!child.eof()) child.read(50);
    std::string big(1 << 20, 'x');
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(child.write(big)) << i;
    EXPECT_EQ(child.finish(5000), 0);
}

}  // namespace
