// The debug session against the real adapter, q9run --dap, as a child over
// pipes: a macro built by the debug build's plan, then sessions that set
// breakpoints, step, read the stack and variables, set a value, watch
// expressions, stop at a run-time error and end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>

#include "dap_child.h"
#include "dap_session_run.h"
#include "debug_run.h"
#include "debug_session.h"

namespace {

using namespace q9dev;
using Path = std::vector<std::size_t>;
using q9test::kDapWaitMs;

const std::string kSource =
    "#include <q9macro.h>\n"                 // 1
    "struct pt { int x; int y; };\n"         // 2
    "int g;\n"                               // 3
    "int twice(int v)\n"                     // 4
    "{\n"                                    // 5
    "    int r;\n"                           // 6
    "    r = v * 2;\n"                       // 7
    "    return r;\n"                        // 8
    "}\n"                                    // 9
    "int main()\n"                           // 10
    "{\n"                                    // 11
    "    int a; struct pt p;\n"              // 12
    "    g = 7;\n"                           // 13
    "    a = 4;\n"                           // 14
    "    p.x = 1;\n"                         // 15
    "    p.y = 2;\n"                         // 16
    "    a = twice(a) + p.y;\n"              // 17
    "    printf(\"a=%d\\n\", a);\n"          // 18
    "    if (g == 0) a = a / g;\n"           // 19
    "    return a;\n"                        // 20
    "}\n";                                   // 21

// The macro, built once with the debug build's plan.
const std::string& package()
{
    // A static set by a lambda, so the build and its two file checks run once, within whichever
    // test asks first; later calls get the same path.
    static const std::string path = [] {
        const std::string pkg = q9test::debug_build("m", kSource);
        const std::string dir = pkg.substr(0, pkg.rfind('/') + 1);
        EXPECT_EQ(access((dir + "m.q9g").c_str(), R_OK), 0) << "the debug build keeps the debug file";
        // The object file is only an intermediate of the build and must be gone afterwards.
        EXPECT_NE(access((dir + "m.o$").c_str(), F_OK), 0);
        return pkg;
    }();
    return path;
}

// A session of the macro, with the steps and the variables as the tests
// read them.
struct DapRun : q9test::DapSessionRun {
    explicit DapRun(const std::vector<int>& breakpoints, bool stop_on_error = true)
        : DapSessionRun(package(), breakpoints, stop_on_error)
    {
    }

    // Lets the run go on and waits for where it halts next: the line, or 0 when the run ended.
    int step(Step how)
    {
        session.resume(how);
        return stop();
    }
    // Looks only at the top level of one scope, not inside structures. As the tests use them,
    // scope 0 holds the locals, 1 the parameters and 2 the globals. A scope that is not there
    // gives null, like a name that is not found.
    const DebugVariable* local(const std::string& name, std::size_t scope = 0, Path* path = nullptr)
    {
        if (session.scopes().size() <= scope) return nullptr;
        const auto& vars = session.scopes()[scope].children;
        for (std::size_t i = 0; i < vars.size(); ++i)
            if (vars[i].name == name) {
                // Scope and index form the path that expand, set_value and variable take; a
                // member's index is appended to it. Without a match, path keeps its old content.
                if (path) *path = {scope, i};
                return &vars[i];
            }
        return nullptr;
    }
    // A missing variable gives "(none)", so a comparison fails with readable text instead of going
    // through a null pointer.
    std::string value(const std::string& name, std::size_t scope = 0)
    {
        const DebugVariable* v = local(name, scope);
        return v ? v->value : "(none)";
    }
};

TEST(DebugSession, WithoutBreakpointsTheRunGoesToItsEnd)
{
    DapRun r({});
    EXPECT_EQ(r.stop(), 0);
    EXPECT_EQ(r.session.state(), SessionState::ended);
    EXPECT_EQ(r.out, "a=10\n");
    EXPECT_EQ(r.session.exit_code(), 10);
    EXPECT_FALSE(r.session.stopped_by_user());
}

// Sessions as a table: the breakpoints, then the steps, each with the line
// it stops on (0: the run ended) and a local's value there.
TEST(DebugSession, BreakpointsAndStepsStopOnTheirLines)
{
    struct Stop {
        Step how;  // how the run went on to it (the first: from the start)
        int line;
        const char* function;
        const char* name;   // a local or parameter and its value ("" none)
        const char* value;
    };
    struct Case {
        const char* name;
        std::vector<int> breakpoints;
        std::vector<Stop> stops;
        const char* out;
    } cases[] = {
        {"over, line by line", {14}, {{Step::go, 14, "main", "", ""}, {Step::over, 15, "main", "a", "4"},
                                      {Step::over, 16, "main", "", ""}, {Step::over, 17, "main", "", ""},
                                      {Step::over, 18, "main", "a", "10"}}, ""},
        {"into the call and out", {17}, {{Step::go, 17, "main", "a", "4"}, {Step::into, 7, "twice", "v", "4"},
                                         {Step::over, 8, "twice", "r", "8"},
                                         // out of it: the caller's statement ends, the next line
                                         {Step::out, 18, "main", "a", "10"}, {Step::over, 19, "main", "", ""}}, ""},
        {"continue from one to the next", {15, 8}, {{Step::go, 15, "main", "", ""}, {Step::go, 8, "twice", "r", "8"},
                                                    {Step::go, 0, "", "", ""}}, "a=10\n"},
        {"a breakpoint on a line without code moves on", {12}, {{Step::go, 13, "main", "", ""}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DapRun r(c.breakpoints);
        for (std::size_t k = 0; k < c.stops.size(); ++k) {
            const Stop& s = c.stops[k];
            // The first stop is reached from the launch, so its how is not used; later ones resume
            // first.
            const int line = k == 0 ? r.stop() : r.step(s.how);
            EXPECT_EQ(line, s.line) << k;
            // An ended run has no frame or variables to check.
            if (!line) continue;
            ASSERT_FALSE(r.session.frames().empty());
            EXPECT_EQ(r.session.frames()[0].name, s.function) << k;
            // Cuts the four characters of ".q9p", so m.q9p becomes m.c next to it.
            EXPECT_EQ(r.session.stop_path(), package().substr(0, package().size() - 4) + ".c");
            if (*s.name) {
                const std::size_t scope = std::string(s.name) == "v" ? 1 : 0;  // a parameter
                EXPECT_EQ(r.value(s.name, scope), s.value) << k << " " << s.name;
            }
        }
        if (!c.stops.back().line) {
            EXPECT_EQ(r.out, c.out);
        }
        // Also called after a run that went to its end, which must then stay ended.
        r.session.stop();
        EXPECT_TRUE(r.until([&] { return r.session.state() == SessionState::ended; }));
    }
}

TEST(DebugSession, TheStackStructuresValuesAndWatches)
{
    DapRun r({8});
    // Added before the first stop, so that stop already evaluates them: v is 4 there, giving 5.
    r.session.add_watch("v + 1");
    r.session.add_watch("nosuch");
    ASSERT_EQ(r.stop(), 8);
    // The stack: twice called from main's line 17.
    ASSERT_EQ(r.session.frames().size(), 2u);
    EXPECT_EQ(r.session.frames()[1].name, "main");
    EXPECT_EQ(r.session.frames()[1].line, 17);
    EXPECT_EQ(r.session.watches()[0].value, "5");
    EXPECT_TRUE(r.session.watches()[0].ok);
    EXPECT_FALSE(r.session.watches()[1].ok);
    EXPECT_FALSE(r.session.watches()[1].value.empty());  // why it has no value
    EXPECT_EQ(r.value("g", 2), "7");                     // a global

    // The caller's frame: its locals, a structure opened on demand.
    r.events.clear();
    // The events are cleared before each request, otherwise the wait would be satisfied by an
    // inspected event from an earlier one.
    r.session.select_frame(1);
    ASSERT_TRUE(r.until([&] { return r.seen(SessionEvent::inspected); }));
    // The stop line follows the selected frame: 17 in main, not 8 in twice. a is still 4, as the
    // assignment waits for the call to return.
    EXPECT_EQ(r.session.stop_line(), 17);
    EXPECT_EQ(r.value("a"), "4");
    Path p;
    const DebugVariable* pt = r.local("p", 0, &p);
    ASSERT_NE(pt, nullptr);
    // A reference above 0 marks a value with children that can be fetched.
    EXPECT_GT(pt->reference, 0);
    EXPECT_EQ(pt->type, "struct pt");
    r.events.clear();
    r.session.expand(p);
    ASSERT_TRUE(r.until([&] { return r.seen(SessionEvent::inspected); }));
    // Looked up again by path, since the earlier pointer may not outlast the update of the tree.
    pt = r.session.variable(p);
    ASSERT_EQ(pt->children.size(), 2u);
    EXPECT_EQ(pt->children[1].name, "y");
    EXPECT_EQ(pt->children[1].value, "2");

    // A member set in the caller changes what the run prints.
    r.events.clear();
    // The last 1 is the index of y among the children of p.
    r.session.set_value({p[0], p[1], 1}, "30");
    ASSERT_TRUE(r.until([&] { return r.seen(SessionEvent::inspected); }));
    EXPECT_EQ(r.session.variable({p[0], p[1], 1})->value, "30");
    r.events.clear();
    // A refused value also ends in an inspected event, so the same wait serves; the failed event
    // tells the two apart.
    r.session.set_value({p[0], p[1], 1}, "not a number");
    ASSERT_TRUE(r.until([&] { return r.seen(SessionEvent::inspected); }));
    EXPECT_TRUE(r.seen(SessionEvent::failed));
    // p.y is read after twice returns, so the new member counts: 8 + 30 = 38.
    EXPECT_EQ(r.step(Step::go), 0);
    EXPECT_EQ(r.out, "a=38\n");
    EXPECT_EQ(r.session.exit_code(), 38);
}

TEST(DebugSession, ARunTimeErrorStopsOnItsLine)
{
    DapRun r({14});
    ASSERT_EQ(r.stop(), 14);
    // g = 0 sends the run into the division on line 19.
    std::size_t globals = 2;
    Path g;
    const auto& vars = r.session.scopes().at(globals).children;
    for (std::size_t i = 0; i < vars.size(); ++i)
        if (vars[i].name == "g") g = {globals, i};
    // An empty path means no global g was found.
    ASSERT_FALSE(g.empty());
    r.events.clear();
    r.session.set_value(g, "0");
    ASSERT_TRUE(r.until([&] { return r.seen(SessionEvent::inspected); }));
    EXPECT_EQ(r.step(Step::go), 19);
    EXPECT_EQ(r.session.stop_reason(), "exception");
    EXPECT_FALSE(r.session.stop_text().empty());
    EXPECT_EQ(r.out, "a=10\n");
}

TEST(DebugSession, StopEndsTheRunWhereItIs)
{
    DapRun r({18});
    ASSERT_EQ(r.stop(), 18);
    r.session.stop();
    EXPECT_TRUE(r.until([&] { return r.session.state() == SessionState::ended; }));
    EXPECT_TRUE(r.session.stopped_by_user());
    EXPECT_EQ(r.out, "");  // line 18 never ran
    // The adapter itself ends normally although the run was cut short.
    EXPECT_EQ(r.child.finish(5000), 0);
}

TEST(DebugSession, BreakpointsSetWhileStoppedCount)
{
    DapRun r({14});
    ASSERT_EQ(r.stop(), 14);
    // Nothing waits between this and the resume, so the new list has to take effect before the run
    // goes on.
    r.session.set_breakpoints({18});
    EXPECT_EQ(r.step(Step::go), 18);
    r.session.set_breakpoints({});
    EXPECT_EQ(r.step(Step::go), 0);
    EXPECT_EQ(r.session.exit_code(), 10);
}

TEST(DebugSession, AnAdapterThatIsNotThereEndsTheSession)
{
    DapChild child;
    std::vector<SessionEvent::Kind> kinds;
    DebugSession s([&](const std::string& b) { child.write(b); }, [&](const SessionEvent& e) { kinds.push_back(e.kind); });
    // Starting succeeds even though the program does not exist; the failure shows later as end of
    // file and exit status 127.
    ASSERT_TRUE(child.start("/nonexistent/q9run", adapter_argv(), ""));
    s.start({"/x/m.q9p", "/x/m.c", {3}, true});
    EXPECT_TRUE(s.active());
    while (!child.eof()) child.read(50);
    // The session does not watch the child itself; whoever reads the pipe has to report its end.
    s.adapter_ended();
    EXPECT_EQ(s.state(), SessionState::ended);
    EXPECT_EQ(child.finish(5000), 127);
}

TEST(DebugSession, ALaunchThatFailsSaysWhy)
{
    DapChild child;
    std::vector<SessionEvent> events;
    DebugSession s([&](const std::string& b) { child.write(b); }, [&](const SessionEvent& e) { events.push_back(e); });
    // The names are joined without a separator, so Q9_KIT_DIR must end in a slash.
    ASSERT_TRUE(child.start(std::string(Q9_KIT_DIR) + "q9run", adapter_argv(), ""));
    s.start({"/nonexistent/m.q9p", "/nonexistent/m.c", {}, true});
    // A deadline makes a silent adapter fail the state check below instead of hanging the test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDapWaitMs);
    while (s.state() != SessionState::ended && std::chrono::steady_clock::now() < end) {
        const std::string b = child.read(50);
        // End of file counts only once a read brings nothing, so a last message with the reason is
        // still fed.
        if (!b.empty()) s.feed(b);
        else if (child.eof()) s.adapter_ended();
    }
    EXPECT_EQ(s.state(), SessionState::ended);
    bool failed = false;
    // A failed event without text does not count, as the user would not learn why.
    for (const SessionEvent& e : events) failed |= e.kind == SessionEvent::failed && !e.text.empty();
    EXPECT_TRUE(failed);
}

}  // namespace
