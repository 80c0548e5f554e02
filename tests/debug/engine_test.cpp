// The debug engine on compiled fixtures and the kit's examples: breakpoints
// on their lines and counts, conditions, hit counts and log messages,
// stepping over, into and out of calls (structure results too), the stack of
// a recursion, variables of every type, evaluate and setVariable, a run-time
// error stopping on its line, pause of endless loops, and stepping that stops
// at the same lines with the fused and the step-by-step machine.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "compilation.h"
#include "compiled_fixture.h"
#include "engine.h"

namespace {

namespace fs = std::filesystem;
using namespace q9debug;

fs::path scratch(const std::string& name) { return q9test::scratch_in("engine", name); }

using q9test::compile_to;
using q9test::line_of;

const std::string kFixture =
    "#line 1 \"fix.c\"\n"
    "extern int printf(char *f, ...);\n"
    "struct pt { int x; int y; };\n"
    "struct box { struct pt pts[3]; char tag; double w; struct box *next; };\n"
    "int total;\n"
    "char *greeting;\n"
    "int sq(int v)\n"
    "{\n"
    "    return v * v;\n"
    "}\n"
    "struct pt mk(int a, int b)\n"
    "{\n"
    "    struct pt p;\n"
    "    p.x = a;\n"
    "    p.y = b;\n"
    "    return p;\n"
    "}\n"
    "int fact(int n)\n"
    "{\n"
    "    if (n <= 1)\n"
    "        return 1;\n"
    "    return n * fact(n - 1);\n"
    "}\n"
    "int main()\n"
    "{\n"
    "    struct box b;\n"
    "    struct box *bp;\n"
    "    int (*fp)(int v);\n"
    "    int i;\n"
    "    char c;\n"
    "    double d;\n"
    "    greeting = \"\x82\x60\x82\x61\";\n"
    "    fp = sq;\n"
    "    bp = &b;\n"
    "    for (i = 0; i < 3; i++)\n"
    "        b.pts[i] = mk(i, i * 10);\n"
    "    c = 'Q';\n"
    "    d = 2.5;\n"
    "    b.w = d;\n"
    "    total = fp(4) + fact(5);\n"
    "    printf(\"%d\\n\", total);\n"
    "    return 0;\n"
    "}\n";

// An engine over one compiled program, collecting the macro's output.
struct Session {
    std::string out, console;
    std::mutex mu;
    Engine engine{[this](const EngineEvent& e) {
        if (e.kind != EngineEvent::output) return;
        std::lock_guard lock(mu);
        (e.category == "stdout" ? out : console) += e.text;
    }};

    explicit Session(const std::string& program, LaunchOptions o = {})
    {
        o.program = program;
        o.frozen_clock = true;
        std::string error;
        EXPECT_TRUE(engine.load(o, error)) << error;
        EXPECT_TRUE(engine.has_debug_info());
    }
    std::string output()
    {
        std::lock_guard lock(mu);
        return out;
    }
    std::string console_text()
    {
        std::lock_guard lock(mu);
        return console;
    }
    // The top frame's function and line.
    std::pair<std::string, int> where()
    {
        std::vector<StackFrame> f = engine.stack_trace();
        return f.empty() ? std::make_pair(std::string(), 0) : std::make_pair(f[0].function, f[0].line);
    }
    Variable eval(const std::string& e)
    {
        Variable v;
        std::string error;
        EXPECT_TRUE(engine.evaluate(e, 0, v, error)) << e << ": " << error;
        return v;
    }
    std::map<std::string, Variable> scope(int which, int frame = 0)
    {
        std::map<std::string, Variable> out;
        std::vector<Scope> s = engine.scopes(frame);
        for (const Variable& v : engine.variables(s.at(static_cast<size_t>(which)).reference)) out[v.name] = v;
        return out;
    }
    std::map<std::string, Variable> parts(const Variable& v)
    {
        std::map<std::string, Variable> out;
        for (const Variable& c : engine.variables(v.reference)) out[c.name] = c;
        return out;
    }
};

class Engine_ : public ::testing::Test {
protected:
    fs::path dir;
    std::string program;
    void SetUp() override
    {
        dir = scratch(::testing::UnitTest::GetInstance()->current_test_info()->name());
        program = compile_to(dir, "fix", kFixture);
    }
    int at(const std::string& text) { return line_of(kFixture, text); }
};

TEST_F(Engine_, RunsToTheEndWithoutBreakpoints)
{
    Session s(program);
    s.engine.start();
    EngineEvent e = s.engine.wait();
    EXPECT_EQ(e.kind, EngineEvent::exited);
    EXPECT_EQ(e.exit_code, 0);
    EXPECT_EQ(s.output(), "136\n");
}

// Each breakpoint stops on its line as often as the line runs; one on a
// line without code moves to the next line that has some.
TEST_F(Engine_, BreakpointsHitOnTheirLinesAndCounts)
{
    struct Case {
        const char* line_text;
        const char* function;
        int hits;
    } cases[] = {
        {"return v * v;", "sq", 1},
        {"return n * fact(n - 1);", "fact", 4},
        {"        return 1;", "fact", 1},
        {"p.x = a;", "mk", 3},
        {"    struct box b;", "main", 1},  // a declaration: moves to the first statement
    };
    for (const Case& c : cases) {
        Session s(program);
        std::vector<BreakpointResult> r = s.engine.set_breakpoints(dir / "fix.c", {{at(c.line_text), "", "", ""}});
        ASSERT_EQ(r.size(), 1u);
        EXPECT_TRUE(r[0].verified) << c.line_text;
        const int line = r[0].line;
        if (std::string(c.line_text) == "    struct box b;") EXPECT_EQ(line, at("greeting = "));
        else EXPECT_EQ(line, at(c.line_text));
        s.engine.start();
        int hits = 0;
        for (EngineEvent e = s.engine.wait(); e.kind == EngineEvent::stopped; e = s.engine.wait()) {
            EXPECT_EQ(e.reason, StopReason::breakpoint);
            EXPECT_EQ(e.breakpoints, std::vector<int>{r[0].id});
            EXPECT_EQ(s.where(), std::make_pair(std::string(c.function), line)) << c.line_text;
            ++hits;
            s.engine.resume(Resume::go);
        }
        EXPECT_EQ(hits, c.hits) << c.line_text;
        EXPECT_EQ(s.output(), "136\n");
    }
    // the file by its base name only; a line past the end
    Session s(program);
    EXPECT_TRUE(s.engine.set_breakpoints("/elsewhere/fix.c", {{at("return v * v;"), "", "", ""}})[0].verified);
    EXPECT_FALSE(s.engine.set_breakpoints("fix.c", {{500, "", "", ""}})[0].verified);
    EXPECT_FALSE(s.engine.set_breakpoints("other.c", {{3, "", "", ""}})[0].verified);
}

TEST_F(Engine_, ConditionsHitCountsAndLogMessages)
{
    struct Case {
        LineBreakpoint bp;
        std::vector<int> stops_at_n;  // n at each stop
        std::string logged;
    } cases[] = {
        {{0, "n == 2", "", ""}, {2}, ""},
        {{0, "n > 1 && n < 4", "", ""}, {3, 2}, ""},
        {{0, "", "3", ""}, {3}, ""},
        {{0, "", ">= 4", ""}, {2, 1}, ""},
        {{0, "", "% 2", ""}, {4, 2}, ""},
        {{0, "", "  <= 2 ", ""}, {5, 4}, ""},
        {{0, "n != 3", "2", ""}, {4}, ""},  // the count counts the hits the condition let through
        {{0, "", "", "n={n} twice={n * 2}"}, {}, "n=5 twice=10\nn=4 twice=8\nn=3 twice=6\nn=2 twice=4\nn=1 twice=2\n"},
    };
    for (Case& c : cases) {
        Session s(program);
        c.bp.line = at("if (n <= 1)");
        ASSERT_TRUE(s.engine.set_breakpoints("fix.c", {c.bp})[0].verified);
        s.engine.start();
        std::vector<int> seen;
        for (EngineEvent e = s.engine.wait(); e.kind == EngineEvent::stopped; e = s.engine.wait()) {
            seen.push_back(std::stoi(s.eval("n").value));
            s.engine.resume(Resume::go);
        }
        EXPECT_EQ(seen, c.stops_at_n) << c.bp.condition << c.bp.hit_condition;
        EXPECT_EQ(s.console_text(), c.logged);
        EXPECT_EQ(s.output(), "136\n");
    }
    // A condition read one way when set is counted the same way at each hit:
    // one not accepted stops nowhere rather than at every hit.
    for (const char* bad : {"every other", " =3", "  %% 2", "> = 3", "-3", "+3", "3 3", ">"}) {
        Session s(program);
        EXPECT_FALSE(s.engine.set_breakpoints("fix.c", {{at("if (n <= 1)"), "", bad, ""}})[0].verified) << bad;
    }
}

TEST_F(Engine_, FunctionBreakpointsAndStopOnEntry)
{
    {
        Session s(program);
        std::vector<BreakpointResult> r = s.engine.set_function_breakpoints({"fact", "nosuch"});
        EXPECT_TRUE(r[0].verified);
        EXPECT_EQ(r[0].line, at("if (n <= 1)"));
        EXPECT_FALSE(r[1].verified);
        s.engine.start();
        int stops = 0;
        for (EngineEvent e = s.engine.wait(); e.kind == EngineEvent::stopped; e = s.engine.wait()) {
            EXPECT_EQ(e.reason, StopReason::function_breakpoint);
            EXPECT_EQ(s.where().first, "fact");
            ++stops;
            s.engine.resume(Resume::go);
        }
        EXPECT_EQ(stops, 5);
    }
    LaunchOptions o;
    o.stop_on_entry = true;
    Session s(program, o);
    s.engine.start();
    EngineEvent e = s.engine.wait();
    ASSERT_EQ(e.kind, EngineEvent::stopped);
    EXPECT_EQ(e.reason, StopReason::entry);
    EXPECT_EQ(s.where(), std::make_pair(std::string("main"), at("greeting = ")));
    s.engine.resume(Resume::go);
    EXPECT_EQ(s.engine.wait().kind, EngineEvent::exited);
}

// Steps from a stop: each row resumes as given and names where the next
// stop is.
TEST_F(Engine_, SteppingOverIntoAndOut)
{
    struct Step {
        Resume how;
        const char* function;
        const char* line_text;
    };
    struct Case {
        const char* start;      // a breakpoint, cleared after the first stop
        const char* condition;  // its condition
        std::vector<Step> steps;
    } cases[] = {
        // into a call through a function pointer, out of it past the rest
        // of the statement (fact's calls run on), over the next line
        {"total = fp(4) + fact(5);", "",
         {{Resume::step_in, "sq", "return v * v;"},
          {Resume::step_out, "main", "printf(\"%d"},
          {Resume::next, "main", "    return 0;"}}},
        // over a call that returns a structure, into one, out of it. The
        // loop's increment is numbered with the line the body ends on, where
        // the compiler stands when it generates it.
        {"b.pts[i] = mk(i, i * 10);", "",
         {{Resume::next, "main", "b.pts[i] = mk(i, i * 10);"},
          {Resume::next, "main", "for (i = 0; i < 3; i++)"},
          {Resume::next, "main", "b.pts[i] = mk(i, i * 10);"},
          {Resume::step_in, "mk", "p.x = a;"},
          {Resume::next, "mk", "p.y = b;"},
          {Resume::next, "mk", "return p;"},
          {Resume::next, "main", "b.pts[i] = mk(i, i * 10);"},
          {Resume::step_in, "main", "for (i = 0; i < 3; i++)"}}},
        // stepping over a recursive call runs it whole; after it nothing of
        // the frame is left but its return, so the stop is back in main
        {"return n * fact(n - 1);", "",
         {{Resume::next, "main", "printf(\"%d"}}},
        // into the recursion, one frame at a time, and out of all of it
        {"if (n <= 1)", "n == 3",
         {{Resume::next, "fact", "return n * fact(n - 1);"},
          {Resume::step_in, "fact", "if (n <= 1)"},
          {Resume::next, "fact", "return n * fact(n - 1);"},
          {Resume::step_in, "fact", "if (n <= 1)"},
          {Resume::next, "fact", "        return 1;"},
          {Resume::step_out, "main", "printf(\"%d"}}},
    };
    for (const Case& c : cases) {
        Session s(program);
        s.engine.set_breakpoints("fix.c", {{at(c.start), c.condition, "", ""}});
        s.engine.start();
        ASSERT_EQ(s.engine.wait().kind, EngineEvent::stopped) << c.start;
        s.engine.set_breakpoints("fix.c", {});
        for (const Step& st : c.steps) {
            s.engine.resume(st.how);
            EngineEvent e = s.engine.wait();
            ASSERT_EQ(e.kind, EngineEvent::stopped) << c.start << " -> " << st.line_text;
            EXPECT_EQ(e.reason, StopReason::step);
            EXPECT_EQ(s.where(), std::make_pair(std::string(st.function), at(st.line_text))) << c.start << " -> " << st.line_text;
        }
        s.engine.resume(Resume::go);
        EXPECT_EQ(s.engine.wait().kind, EngineEvent::exited);
        EXPECT_EQ(s.output(), "136\n");
    }
}

TEST_F(Engine_, RecursionDepthInTheStackTrace)
{
    Session s(program);
    s.engine.set_breakpoints("fix.c", {{at("        return 1;"), "", "", ""}});
    s.engine.start();
    ASSERT_EQ(s.engine.wait().kind, EngineEvent::stopped);
    std::vector<StackFrame> frames = s.engine.stack_trace();
    ASSERT_EQ(frames.size(), 6u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(frames[k].function, "fact");
        EXPECT_EQ(frames[k].line, k == 0 ? at("        return 1;") : at("return n * fact(n - 1);"));
        EXPECT_EQ(frames[k].file, "fix.c");
        Variable n;
        std::string error;
        ASSERT_TRUE(s.engine.evaluate("n", k, n, error)) << error;
        EXPECT_EQ(n.value, std::to_string(k + 1));  // each frame its own n
    }
    EXPECT_EQ(frames[5].function, "main");
    EXPECT_EQ(frames[5].line, at("total = fp(4) + fact(5);"));
    EXPECT_EQ(s.engine.source_path("fix.c"), (dir / "fix.c").string());
    s.engine.terminate();
}

TEST_F(Engine_, VariablesOfEveryType)
{
    Session s(program);
    s.engine.set_breakpoints("fix.c", {{at("printf(\"%d"), "", "", ""}});
    s.engine.start();
    ASSERT_EQ(s.engine.wait().kind, EngineEvent::stopped);
    std::map<std::string, Variable> locals = s.scope(0);
    EXPECT_EQ(locals["i"].value, "3");
    EXPECT_EQ(locals["i"].type, "int");
    EXPECT_EQ(locals["c"].value, "81 'Q'");
    EXPECT_EQ(locals["c"].type, "char");
    EXPECT_EQ(locals["d"].value, "2.5");
    EXPECT_EQ(locals["d"].type, "double");
    EXPECT_EQ(locals["fp"].value.substr(locals["fp"].value.size() - 4), "<sq>");
    EXPECT_EQ(locals["fp"].type, "int (*)()");
    EXPECT_EQ(locals["fp"].reference, 0);
    EXPECT_EQ(locals["b"].type, "struct box");
    ASSERT_GT(locals["b"].reference, 0);
    std::map<std::string, Variable> b = s.parts(locals["b"]);
    EXPECT_EQ(b["pts"].type, "struct pt [3]");
    EXPECT_EQ(b["w"].value, "2.5");
    EXPECT_EQ(b["next"].value, "0x00000000");
    EXPECT_EQ(b["next"].reference, 0);  // null: nothing to expand
    std::map<std::string, Variable> pts = s.parts(b["pts"]);
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_EQ(pts["[2]"].value, "{x=2, y=20}");
    EXPECT_EQ(s.parts(pts["[1]"])["y"].value, "10");
    // a pointer to a structure expands into the structure's members
    EXPECT_EQ(locals["bp"].type, "struct box *");
    EXPECT_EQ(s.parts(locals["bp"])["w"].value, "2.5");
    std::map<std::string, Variable> params = s.scope(1);
    EXPECT_TRUE(params.empty());
    std::map<std::string, Variable> globals = s.scope(2);
    EXPECT_EQ(globals["total"].value, "136");
    // a CP932 string shows as text (UTF-8)
    const std::string g = globals["greeting"].value;
    EXPECT_EQ(g.substr(g.find(' ') + 1), "\"\xEF\xBC\xA1\xEF\xBC\xA2\"") << g;
    EXPECT_EQ(s.parts(globals["greeting"])["*"].value, "-126 '\\x82'");
    s.engine.terminate();
}

TEST_F(Engine_, EvaluateAndSetVariable)
{
    Session s(program);
    s.engine.set_breakpoints("fix.c", {{at("printf(\"%d"), "", "", ""}});
    s.engine.start();
    ASSERT_EQ(s.engine.wait().kind, EngineEvent::stopped);
    struct Case {
        const char* expr;
        const char* value;
    } cases[] = {
        {"b.pts[2].y", "20"},       {"bp->pts[1].x + 1", "2"},  {"(*bp).pts[2].x * 3 - 1", "5"},
        {"d * 2", "5"},             {"total / 7 % 5", "4"},     {"&b == bp", "1"},
        {"c == 'Q' && i >= 3", "1"}, {"-i", "-3"},              {"!total", "0"},
        {"bp->pts + 1 == &b.pts[1]", "1"}, {"0x10 + 1", "17"},  {"1.5 + 1", "2.5"},
        {"*greeting", "-126 '\\x82'"},
    };
    for (const Case& c : cases) EXPECT_EQ(s.eval(c.expr).value, c.value) << c.expr;
    EXPECT_GT(s.eval("*bp").reference, 0);
    for (const char* bad : {"nosuch", "b.nosuch", "i.x", "1 +", "total / 0", "*i", "b + 1"}) {
        Variable v;
        std::string error;
        EXPECT_FALSE(s.engine.evaluate(bad, 0, v, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    // setVariable: a local, a structure's member, a char, a global that
    // the rest of the run prints
    std::vector<Scope> scopes = s.engine.scopes(0);
    Variable v;
    std::string error;
    ASSERT_TRUE(s.engine.set_variable(scopes[0].reference, "i", "i * 10 + 2", v, error)) << error;
    EXPECT_EQ(v.value, "32");
    ASSERT_TRUE(s.engine.set_variable(scopes[0].reference, "c", "'z'", v, error)) << error;
    EXPECT_EQ(s.eval("c").value, "122 'z'");
    ASSERT_TRUE(s.engine.set_variable(scopes[0].reference, "d", "1", v, error)) << error;
    EXPECT_EQ(v.value, "1");
    std::map<std::string, Variable> locals = s.scope(0);
    std::map<std::string, Variable> pts = s.parts(s.parts(locals["b"])["pts"]);
    ASSERT_TRUE(s.engine.set_variable(pts["[0]"].reference, "y", "-7", v, error)) << error;
    EXPECT_EQ(s.eval("b.pts[0].y").value, "-7");
    EXPECT_FALSE(s.engine.set_variable(scopes[0].reference, "b", "1", v, error));  // a structure
    EXPECT_FALSE(s.engine.set_variable(scopes[0].reference, "nosuch", "1", v, error));
    ASSERT_TRUE(s.engine.set_variable(s.engine.scopes(0)[2].reference, "total", "5", v, error)) << error;
    s.engine.resume(Resume::go);
    EXPECT_EQ(s.engine.wait().kind, EngineEvent::exited);
    EXPECT_EQ(s.output(), "5\n");
}

const std::string kFaulty =
    "#line 1 \"bad.c\"\n"
    "int divide(int a, int b)\n"
    "{\n"
    "    return a / b;\n"
    "}\n"
    "int main()\n"
    "{\n"
    "    int z;\n"
    "    z = 0;\n"
    "    return divide(7, z);\n"
    "}\n";

TEST(EngineErrors, RunTimeErrorStopsOnItsLine)
{
    fs::path dir = scratch("errors");
    const std::string program = compile_to(dir, "bad", kFaulty);
    {
        Session s(program);
        s.engine.set_stop_on_error(true);
        s.engine.start();
        EngineEvent e = s.engine.wait();
        ASSERT_EQ(e.kind, EngineEvent::stopped);
        EXPECT_EQ(e.reason, StopReason::exception);
        EXPECT_NE(e.text.find("division by zero"), std::string::npos) << e.text;
        std::vector<StackFrame> f = s.engine.stack_trace();
        ASSERT_EQ(f.size(), 2u);
        EXPECT_EQ(f[0].function, "divide");
        EXPECT_EQ(f[0].line, line_of(kFaulty, "return a / b;"));
        EXPECT_EQ(f[1].line, line_of(kFaulty, "return divide(7, z);"));
        EXPECT_EQ(s.eval("b").value, "0");
        s.engine.resume(Resume::go);
        e = s.engine.wait();
        EXPECT_EQ(e.kind, EngineEvent::exited);
        EXPECT_EQ(e.exit_code, 70);
        EXPECT_NE(s.console_text().find("division by zero"), std::string::npos);
    }
    Session s(program);  // without the error stop: the run ends as q9run's does
    s.engine.start();
    EngineEvent e = s.engine.wait();
    EXPECT_EQ(e.kind, EngineEvent::exited);
    EXPECT_EQ(e.exit_code, 70);
    EXPECT_NE(s.console_text().find("q9run: "), std::string::npos) << s.console_text();
}

// Endless loops, with line markers (a while loop) and without any (a for
// without parts, a goto): pause stops each, terminate ends it.
TEST(EngineErrors, PauseStopsEndlessLoops)
{
    const char* loops[] = {"    while (1) n = n + 1;\n", "    for (;;) ;\n", "again:\n    goto again;\n"};
    for (const char* loop : loops) {
        fs::path dir = scratch("pause");
        const std::string src = std::string("#line 1 \"loop.c\"\nint n;\nint main()\n{\n") + loop + "    return 0;\n}\n";
        const std::string program = compile_to(dir, "loop", src);
        LaunchOptions o;
        o.step_limit = 4'000'000'000ULL;  // a failing pause ends in seconds
        Session s(program, o);
        s.engine.start();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(s.engine.ended()) << loop;
        s.engine.pause();
        EngineEvent e = s.engine.wait();
        ASSERT_EQ(e.kind, EngineEvent::stopped) << loop;
        EXPECT_EQ(e.reason, StopReason::pause);
        EXPECT_EQ(s.where().first, "main");
        // a breakpoint set while it runs takes effect too
        if (std::string(loop).find("while") != std::string::npos) {
            s.engine.resume(Resume::go);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            s.engine.set_breakpoints("loop.c", {{4, "n > 1000", "", ""}});
            e = s.engine.wait();
            ASSERT_EQ(e.kind, EngineEvent::stopped);
            EXPECT_EQ(e.reason, StopReason::breakpoint);
        }
        s.engine.terminate();
        EXPECT_TRUE(s.engine.ended());
    }
}

// Stepping into every line from start to end stops at the same lines, in
// the same order, on the fused machine and on the step-by-step one, and the
// run prints what it prints without the debugger.
std::vector<std::string> step_everywhere(const std::string& program, bool step_by_step, const std::string& answers,
                                         std::string& out)
{
    LaunchOptions o;
    o.stop_on_entry = true;
    o.step_by_step = step_by_step;
    o.answers = answers;
    Session s(program, o);
    s.engine.start();
    std::vector<std::string> stops;
    for (EngineEvent e = s.engine.wait(); e.kind == EngineEvent::stopped && stops.size() < 100000; e = s.engine.wait()) {
        auto [fn, line] = s.where();
        stops.push_back(fn + ":" + std::to_string(line) + ":" + std::to_string(s.engine.stack_trace().size()));
        s.engine.resume(Resume::step_in);
    }
    out = s.output();
    return stops;
}

TEST(EngineModes, SteppingAgreesFusedAndStepByStep)
{
    fs::path dir = scratch("modes");
    std::vector<std::pair<std::string, std::string>> programs = {{compile_to(dir, "fix", kFixture), ""}};
    // the kit's examples, through q9cpp and q9cc -g as q9dev builds them
    for (const char* name : {"hello", "sort", "shapes", "bolts", "draw", "dialog"}) {
        const std::string src = std::string(Q9_KIT_SOURCES) + "src/" + name + ".c";
        const std::string cmd = "cd '" + dir.string() + "' && cp '" + src + "' . && '" + Q9_KIT_DIR + "q9cpp' -I'" +
                                Q9_KIT_SOURCES + "include' -o" + name + ".i\\$ " + name + ".c && '" + Q9_KIT_DIR +
                                "q9cc' -g -o" + name + ".o\\$ " + name + ".i\\$ > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        const std::string answers = std::string(Q9_KIT_SOURCES) + "src/" + name + ".answers";
        programs.push_back({(dir / (std::string(name) + ".o$")).string(), fs::exists(answers) ? answers : ""});
    }
    for (const auto& [program, answers] : programs) {
        std::string fused_out, stepped_out;
        const std::vector<std::string> fused = step_everywhere(program, false, answers, fused_out);
        const std::vector<std::string> stepped = step_everywhere(program, true, answers, stepped_out);
        EXPECT_GT(fused.size(), 1u) << program;
        EXPECT_EQ(fused, stepped) << program;
        EXPECT_EQ(fused_out, stepped_out) << program;
        // and the same output as without stops
        Session plain(program, [&] {
            LaunchOptions o;
            o.answers = answers;
            return o;
        }());
        plain.engine.start();
        EXPECT_EQ(plain.engine.wait().kind, EngineEvent::exited);
        EXPECT_EQ(plain.output(), fused_out) << program;
    }
}

// The machine itself with every code record armed and a hook that never
// stops: the run prints, returns, fails and counts its steps as it does
// without a hook, fused and step by step alike, and both meet the same line
// markers in the same order.
struct CountingHook : q9host::DebugHook {
    const q9host::Image& image;
    std::vector<int32_t> lines;  // the line markers met, in order
    int32_t last = -1;
    bool arriving = false;       // a jump was checked: its target is met
    explicit CountingHook(const q9host::Image& i) : image(i) { marks.assign(static_cast<size_t>(i.code_end()) + 1, 1); }
    const q9host::RawInstr& raw(int32_t a) const { return image.code[static_cast<size_t>(a - 256)]; }
    // The line marker a passage at pc meets: the first line of its run of
    // markers; for a jump (which may run its target's compare in place of
    // going there), its target's.
    int32_t line_at(int32_t pc) const
    {
        int32_t a = raw(pc).op == q9host::OpJmp ? raw(pc).operand : pc;
        while (a < image.code_end() && raw(a).op == q9host::OpNop) ++a;
        return a < image.code_end() && raw(a).op == q9host::OpLine ? a : -1;
    }
    void check(q9host::Machine&, int32_t pc) override
    {
        const bool jump = raw(pc).op == q9host::OpJmp;
        const int32_t a = line_at(pc);
        const bool again = !jump && !lines.empty() && a == lines.back() && (arriving || (last >= 0 && last < pc));
        if (a >= 0 && !again) lines.push_back(a);
        arriving = jump && a >= 0;
        last = pc;
    }
    void fault(q9host::Machine&, const q9host::RunError&) override {}
};

struct HookedRun {
    std::string out, error;
    int32_t status = 0;
    uint64_t steps = 0;
    std::vector<int32_t> lines;
};

HookedRun run_hooked(const std::string& program, bool stepped, bool hooked)
{
    std::vector<uint8_t> bytes;
    std::string error;
    q9host::Image image;
    EXPECT_TRUE(q9host::read_whole_file(program, bytes, error) && q9host::load_image(bytes.data(), bytes.size(), image, error));
    FILE* out = std::tmpfile();
    FILE* sink = std::fopen("/dev/null", "w");
    q9host::RunOptions opt;
    opt.out = out;
    opt.service_log = sink;
    opt.trace_out = sink;
    opt.trace = stepped;
    opt.frozen_clock = true;
    CountingHook hook(image);
    HookedRun r;
    {
        q9host::Machine m(image, opt);
        if (hooked) {
            m.set_debug_hook(&hook);
            for (int32_t a = 256; a < image.code_end(); ++a) m.arm(a, true);
        }
        q9host::RunResult rr = m.run();
        r.status = rr.status;
        r.error = rr.message;
        r.steps = rr.steps;
    }
    std::rewind(out);
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) r.out.append(buf, n);
    std::fclose(out);
    std::fclose(sink);
    r.lines = hook.lines;
    return r;
}

TEST(EngineModes, ArmedMachineAgreesWithThePlainOne)
{
    fs::path dir = scratch("armed");
    for (const std::string& program : {compile_to(dir, "fix", kFixture), compile_to(dir, "bad", kFaulty)}) {
        const HookedRun plain = run_hooked(program, false, false);
        const HookedRun fused = run_hooked(program, false, true);
        const HookedRun stepped = run_hooked(program, true, true);
        for (const HookedRun* r : {&fused, &stepped}) {
            EXPECT_EQ(r->out, plain.out) << program;
            EXPECT_EQ(r->status, plain.status) << program;
            EXPECT_EQ(r->error, plain.error) << program;
            EXPECT_EQ(r->steps, plain.steps) << program;
        }
        EXPECT_FALSE(fused.lines.empty());
        EXPECT_EQ(fused.lines, stepped.lines) << program;
    }
}

}  // namespace
