// The window's run without the window: main and then each event on the
// worker, the questions handed to the port and answered, Stop wherever the
// macro is, and the session's answers script replayed by q9run to the same
// trace and drawing.
#include <gtest/gtest.h>

#include <thread>

#include "messages.h"
#include "session_support.h"

namespace {

using namespace q9hostwin;
using q9hwtest::Asked;
using q9hwtest::TestPort;

// The common base for the sessions here; a test that needs another step limit or the final SVG
// changes its own copy before making the session.
SessionOptions options_for(const std::string& package)
{
    SessionOptions o;
    o.package = package;
    o.palette = q9::kDefaultPenPalette;
    o.frozen_clock = true;
    return o;
}

TEST(RunSession, AMissingPackageIsReportedBeforeAnyRun)
{
    // The port is declared before the session, here and in the other tests, so it is destroyed
    // after the session that reports to it.
    TestPort port;
    RunSession s(port, options_for("/nonexistent/x.q9p"));
    EXPECT_EQ(s.load().error, LoadError::unreadable);
}

TEST(RunSession, StopEndsAnEndlessLoopAndThePhaseSaysSo)
{
    q9e2e::Scratch dir;
    const q9e2e::Build b = q9e2e::build_macro(dir.dir, "spin", "int main()\n{\n    int n;\n    n = 0;\n    while (1)\n        n = n + 1;\n    return n;\n}\n");
    ASSERT_TRUE(b.ok) << b.messages;
    TestPort port;
    SessionOptions o = options_for(b.package);
    // Zero means no step limit, which leaves stop() as the only thing that can end this loop.
    o.step_limit = 0;
    RunSession s(port, o);
    ASSERT_TRUE(s.load().ok());
    s.start();
    // Gives the worker time to get into the loop, so that the stop meets a running macro and not
    // one about to start.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(s.phase(), SessionPhase::running);
    s.stop();
    ASSERT_TRUE(port.wait_end());
    // A stop ends the run as a runtime error, just as the step limit does; the stopped flag is
    // what tells the two apart. Reading end_ without the lock relies on wait_end() having returned
    // first.
    EXPECT_TRUE(port.end_.stopped);
    EXPECT_EQ(port.end_.result.end, q9host::RunEnd::runtime_error);
    EXPECT_NE(port.end_.result.message.find(Q9MSG(rt_stopped)), std::string::npos) << port.end_.result.message;
    // Where the loop was: its condition or its body.
    const std::string& m = port.end_.result.message;
    EXPECT_TRUE(m.find("(line 5)") != std::string::npos || m.find("(line 6)") != std::string::npos) << m;
}

// The drawing's SVG (megabytes for a large drawing) is made at the end only
// for a session that asks for it.
TEST(RunSession, TheDrawingsSvgIsMadeOnlyWhenAskedFor)
{
    q9e2e::Scratch dir;
    const q9e2e::Build b = q9e2e::build_macro(dir.dir, "empty", "int main()\n{\n    return 0;\n}\n");
    ASSERT_TRUE(b.ok) << b.messages;
    for (bool asked : {false, true}) {
        // Each pass needs a new port, because has_end_ stays set once a run has ended and
        // wait_end() would return at once.
        TestPort port;
        SessionOptions o = options_for(b.package);
        o.end_svg = asked;
        RunSession s(port, o);
        ASSERT_TRUE(s.load().ok());
        s.start();
        ASSERT_TRUE(port.wait_end());
        ASSERT_TRUE(port.end_.result.ok()) << port.end_.result.message;
        // Comparing with asked checks both directions: no SVG when it was not asked for, and one
        // when it was.
        EXPECT_EQ(port.end_.svg.find("<svg") != std::string::npos, asked) << asked;
    }
}

TEST(RunSession, TheStepLimitStillEndsARunaway)
{
    q9e2e::Scratch dir;
    const q9e2e::Build b = q9e2e::build_macro(dir.dir, "spin", "int main()\n{\n    while (1)\n        ;\n    return 0;\n}\n");
    ASSERT_TRUE(b.ok) << b.messages;
    TestPort port;
    SessionOptions o = options_for(b.package);
    o.step_limit = 3'000'000;
    RunSession s(port, o);
    ASSERT_TRUE(s.load().ok());
    s.start();
    ASSERT_TRUE(port.wait_end());
    EXPECT_FALSE(port.end_.stopped);
    EXPECT_EQ(port.end_.result.end, q9host::RunEnd::runtime_error);
    // The count must equal the limit exactly, not merely reach it, and stopped must be false since
    // nobody called stop().
    EXPECT_EQ(port.end_.result.steps, 3'000'000u);
}

TEST(RunSession, StopWhileThePickWaitsEndsTheRun)
{
    q9e2e::Scratch dir;
    const q9e2e::Build b = q9hwtest::build_example(dir, "draw");
    ASSERT_TRUE(b.ok) << b.messages;
    TestPort port;
    RunSession s(port, options_for(b.package));
    ASSERT_TRUE(s.load().ok());
    s.start();
    Asked q;
    // Returns once the macro has asked for its point, so the worker is in the middle of the pick
    // when stop() comes.
    ASSERT_TRUE(port.next_question(q));
    EXPECT_EQ(q.kind, Asked::point);
    EXPECT_EQ(q.text, "Next point (right-click ends)");
    // No answer is ever given, so the stop itself has to wake the waiting pick; otherwise
    // wait_end() would run into its 20 seconds.
    s.stop();
    ASSERT_TRUE(port.wait_end());
    EXPECT_TRUE(port.end_.stopped);
    EXPECT_EQ(port.end_.result.end, q9host::RunEnd::runtime_error);
}

// Plays bolts.answers at the port: the same questions come in the same order,
// the record is that script's events and picks, and q9run replaying the
// record gives the window's trace and drawing.
// A run that listened ends with main's result, as q9run's exit status
// gives it, whether the worker runs it or a caller's thread drives it on a
// machine of its own (as the debugger does).
TEST(RunSession, ARunThatListenedEndsWithMainsResult)
{
    q9e2e::Scratch dir;
    const q9e2e::Build b = q9e2e::build_macro(dir.dir, "seven",
                                              "#include <q9macro.h>\n"
                                              "int on_command(HWND hwnd, int id, int code)\n{\n    return q9DispatchProc(hwnd, id, code);\n}\n"
                                              "int main()\n{\n    q9SetProc(0, on_command);\n    return 7;\n}\n");
    ASSERT_TRUE(b.ok) << b.messages;
    q9e2e::write_text(dir.dir + "close.answers", "@close\n");
    // The reference result: q9run plays a script that only closes the bar, and main's 7 becomes
    // its exit status.
    const q9e2e::Ran ran = q9e2e::run_program({q9e2e::kit("q9run"), "-q", "-a", "close.answers", "seven.q9p"}, dir.dir);
    ASSERT_EQ(ran.status, 7) << ran.err;
    for (bool driven : {false, true}) {
        SCOPED_TRACE(driven ? "driven" : "worker");
        TestPort port;
        RunSession s(port, options_for(b.package));
        ASSERT_TRUE(s.load().ok());
        std::thread caller;
        std::unique_ptr<q9host::Machine> m;
        q9host::RunResult driven_result;
        if (driven) {
            q9host::RunOptions opt;
            s.machine_options(opt);
            // Set after machine_options(), so that the session's filling in of the options cannot
            // replace it.
            opt.service_log = nullptr;
            m = std::make_unique<q9host::Machine>(s.image(), opt);
            // drive() runs the macro to its end on the calling thread, so it gets a thread of its
            // own; this one must stay free to post the close that ends the listening.
            caller = std::thread([&] { driven_result = s.drive(*m); });
        } else {
            s.start();
        }
        // Main has to have registered its handler and returned before the close is posted; the run
        // then listens, and its result 7 is kept until the end.
        ASSERT_TRUE(port.wait_listening());
        s.post_event(q9model::Event{q9model::EventKind::close, 0, {}, 0});
        ASSERT_TRUE(port.wait_end());
        // Only the driven pass has a thread to join. The join must come before driven_result is
        // read, because that thread writes it.
        if (caller.joinable()) caller.join();
        s.join();
        EXPECT_TRUE(port.end_.result.ok()) << port.end_.result.message;
        EXPECT_EQ(port.end_.result.status, 7);
        if (driven) {
            EXPECT_EQ(driven_result.status, 7);
        }
        EXPECT_FALSE(port.end_.stopped);
    }
}

TEST(RunSession, BoltsPlayedAtThePortReplaysToTheSameTraceAndDrawing)
{
    q9e2e::Scratch dir;
    const q9e2e::Build b = q9hwtest::build_example(dir, "bolts");
    ASSERT_TRUE(b.ok) << b.messages;
    TestPort port;
    SessionOptions o = options_for(b.package);
    o.end_svg = true;
    RunSession s(port, o);
    ASSERT_TRUE(s.load().ok());
    s.start();
    using q9model::Event;
    using q9model::EventKind;
    // The three events are posted without waiting between them. They are handled in order, so both
    // edits are in place when the click's handler reads them.
    ASSERT_TRUE(port.wait_listening());
    s.post_event(Event{EventKind::edit, 1001, "8", 0});
    s.post_event(Event{EventKind::edit, 1002, "60", 0});
    s.post_event(Event{EventKind::click, 5001, {}, 0});
    Asked q;
    ASSERT_TRUE(port.next_question(q));
    ASSERT_EQ(q.kind, Asked::point);
    // Answers the question the click has raised. The events posted next wait their turn until the
    // handler has finished with this point.
    s.answer_point(q9model::Pick{true, {130.25, 150}, 0});
    s.post_event(Event{EventKind::edit, 1001, "0", 0});
    s.post_event(Event{EventKind::click, 5001, {}, 0});
    ASSERT_TRUE(port.next_question(q));
    ASSERT_EQ(q.kind, Asked::message);
    EXPECT_EQ(q.text, "Enter 1 to 64 bolts and a radius above 0.");
    // The 1 is the OK button's answer, and it is what the record holds as "q9MessageBox 1".
    s.answer_message(1);
    s.post_event(Event{EventKind::close, 0, {}, 0});
    ASSERT_TRUE(port.wait_end());
    ASSERT_TRUE(port.end_.result.ok()) << port.end_.result.message;
    // Each answer stands after the click whose handler asked for it, whatever the moment the test
    // posted the later events. The pick is written in drawing coordinates, 130.25 and 150.
    EXPECT_EQ(s.record_text(),
              "@edit 1001 \"8\"\n@edit 1002 \"60\"\n@click 5001\n@pick 130.25 150\n@edit 1001 \"0\"\n@click 5001\n"
              "q9MessageBox 1\n@close\n");
    EXPECT_NE(port.trace_.find("host: on_command(1, 5001, 0) = 1"), std::string::npos);
    EXPECT_EQ(port.out_, "8 bolts on radius 60 at (130.25, 150)\n");
    EXPECT_EQ(port.status_, "8 bolts on radius 60 at (130.25, 150)");

    q9e2e::write_text(dir.dir + "bolts.rec", s.record_text());
    const q9e2e::Ran replay = q9e2e::run_program(
        {q9e2e::kit("q9run"), "-a", "bolts.rec", "--svg", "replay.svg", "bolts.q9p"}, dir.dir);
    EXPECT_EQ(replay.status, 0) << replay.err;
    // q9run writes the trace to its error stream and the macro's own output to standard output, so
    // each is compared with its counterpart at the port.
    EXPECT_EQ(replay.err, port.trace_);
    EXPECT_EQ(replay.out, port.out_);
    // The drawings are compared as whole SVG texts, so a difference in order or number formatting
    // would fail as well as a different shape.
    EXPECT_EQ(q9e2e::read_text(dir.dir + "replay.svg"), port.end_.svg);
    ASSERT_TRUE(port.snap_);
    // Three objects for each of the 8 bolts plus the one pitch circle make 25. The second round,
    // with 0 bolts, ended in the message box and added nothing.
    EXPECT_EQ(port.snap_->scene.objects, 8u * 3 + 1);
    EXPECT_FALSE(port.snap_->listening);
}

}  // namespace
