// The messages-and-picks interface: the answers script's implementation and
// the recording double.
#include <gtest/gtest.h>

#include "host_ui.h"

namespace {

using namespace q9model;

// Runs two implementations of HostUi through a reference to the interface and then reads what each
// kept on its own side. Both hand out prepared answers in order, and get_point and get_xpoint draw
// on the same queue of picks. Once the answers run out, a pick comes back as not picked and a
// message box returns 0.
TEST(HostUi, ScriptPicksInOrder)
{
    AnswersLoad load = parse_answers("@pick 1 2 5\n@cancel\n@pick 3 4 6\n");
    ASSERT_TRUE(load.ok());
    ScriptUi ui(load.script);
    HostUi& host = ui;
    Pick p = host.get_point("first");
    EXPECT_TRUE(p.picked);
    EXPECT_EQ(p.p, (Point{1, 2}));
    EXPECT_EQ(p.obj, 0);  // q9GetPoint gives no object
    EXPECT_FALSE(host.get_point("second").picked);
    p = host.get_xpoint("third");
    EXPECT_EQ(p.p, (Point{3, 4}));
    EXPECT_EQ(p.obj, 6);
    EXPECT_FALSE(host.get_xpoint("none left").picked);
    EXPECT_EQ(host.message_box("Sure?", "Q9", 4), 0);
    host.status_text("placed");
    host.beep(0);
    host.beep(1);
    EXPECT_EQ(ui.status(), "placed");
    EXPECT_EQ(ui.beeps(), 2);
    // Asked of the script and not of ui, so picks taken through ui must be marked as used in
    // load.script itself.
    EXPECT_TRUE(load.script.unused().empty());
}

TEST(HostUi, RecordingDouble)
{
    RecordingUi ui;
    ui.box_answers = {6};
    ui.picks = {{true, {5, 6}, 3}};
    HostUi& host = ui;
    EXPECT_EQ(host.message_box("Sure?", "Q9", 4), 6);
    EXPECT_EQ(host.message_box("Again?", "Q9", 4), 0);
    Pick p = host.get_xpoint("where");
    EXPECT_EQ(p.obj, 3);
    EXPECT_FALSE(host.get_point("more").picked);
    host.status_text("done");
    host.beep(2);
    // Calls that found no prepared answer are recorded too, in call order.
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"message_box \"Sure?\" \"Q9\" 4", "message_box \"Again?\" \"Q9\" 4",
                                                  "get_xpoint \"where\"", "get_point \"more\"", "status_text \"done\"",
                                                  "beep 2"}));
}

}  // namespace
