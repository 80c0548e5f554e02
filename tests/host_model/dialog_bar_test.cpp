// The dialog bar: items as q9CreateItem makes them, their values, and the
// event queue that names the handler calls.
#include <gtest/gtest.h>

#include "dialog_bar.h"

namespace {

using namespace q9model;

constexpr int32_t kEdit1 = 1001, kEdit2 = 1002, kCheck1 = 3001, kList1 = 4001, kButton1 = 5001;
constexpr int32_t kRadio1 = 2001, kRadio2 = 2002, kRadio3 = 2003, kRadio4 = 2004;
// Just a value to recognise: the bar hands the handler's address back in a Delivery and does not
// call it.
constexpr uint32_t kProc = 0x1234;

// The bar of the kit's dialog.c sample, with a list added.
DialogBar sample()
{
    // create() takes the window, the kind number, the id, the position, the text and a parameter
    // whose meaning depends on the kind: the length of an edit, button or list, but the first
    // state of a check box or radio button. It returns 1 when the item was made.
    DialogBar bar;
    EXPECT_EQ(bar.create(kBarWindow, 1, 0, 16, "Count", 0), 1);
    EXPECT_EQ(bar.create(kBarWindow, 2, kEdit1, 44, "1", 30), 1);
    EXPECT_EQ(bar.create(kBarWindow, 1, 0, 80, "Name", 0), 1);  // a second id 0 is fine
    EXPECT_EQ(bar.create(kBarWindow, 2, kEdit2, 104, "part", 60), 1);
    EXPECT_EQ(bar.create(kBarWindow, 4, kCheck1, 170, "Mirror", 0), 1);
    EXPECT_EQ(bar.create(kBarWindow, 6, 0, 214, "", 0), 1);
    EXPECT_EQ(bar.create(kBarWindow, 7, kButton1, 222, "OK", 40), 1);
    EXPECT_EQ(bar.create(kBarWindow, 5, kList1, 270, "mm\ncm\nm", 30), 1);
    return bar;
}

TEST(DialogBar, CreateAsTheSampleDoes)
{
    DialogBar bar = sample();
    ASSERT_EQ(bar.items().size(), 8u);
    struct Case {
        int32_t id;
        ItemKind kind;
        int32_t length;
        int32_t value;
        const char* text;
    };
    // The check box gets its length from its text, 6 letters at 4 plus 10 = 34, because its
    // parameter 0 is a state. The list shows its first entry, as its value 0 is the chosen index.
    // The edit's value stays 0; its content is the text.
    const Case cases[] = {
        {kEdit1, ItemKind::edit, 30, 0, "1"},          {kCheck1, ItemKind::check, 6 * 4 + 10, 0, "Mirror"},
        {kButton1, ItemKind::button, 40, 0, "OK"},     {kList1, ItemKind::list, 30, 0, "mm"},
    };
    for (const Case& c : cases) {
        const Item* it = bar.find(c.id);
        ASSERT_NE(it, nullptr) << c.id;
        EXPECT_EQ(it->kind, c.kind);
        EXPECT_EQ(it->length, c.length);
        EXPECT_EQ(it->value, c.value);
        std::string text;
        ASSERT_TRUE(bar.get_text(kBarWindow, c.id, text));
        EXPECT_EQ(text, c.text);
    }
    EXPECT_EQ(bar.items()[0].length, 5 * 4);  // a static text: its text's width
    EXPECT_EQ(bar.find(kList1)->entries, (std::vector<std::string>{"mm", "cm", "m"}));
    EXPECT_EQ(bar.find(0), nullptr);  // id 0 items cannot be addressed

    // Refusals: another window, an unknown kind, a taken id, a full bar.
    EXPECT_EQ(bar.create(2, 2, 1009, 0, "", 10), 0);
    // Kinds run from 1 to 7, so both neighbours are tried.
    EXPECT_EQ(bar.create(kBarWindow, 8, 1009, 0, "", 10), 0);
    EXPECT_EQ(bar.create(kBarWindow, 0, 1009, 0, "", 10), 0);
    EXPECT_EQ(bar.create(kBarWindow, 2, kEdit1, 0, "", 10), 0);
    DialogBar full;
    // Id 0 may repeat, so nothing but the number of items can refuse the one after the loop.
    for (int i = 0; i < kMaxItems; ++i) ASSERT_EQ(full.create(kBarWindow, 1, 0, i, "x", 0), 1);
    EXPECT_EQ(full.create(kBarWindow, 1, 0, 0, "x", 0), 0);
    // A check box's parameter is its first state; a list without entries chose none.
    DialogBar more;
    // A state is kept as 0 or 1, so the 7 reads back as 1.
    more.create(kBarWindow, 4, kCheck1, 0, "On", 7);
    more.create(kBarWindow, 5, kList1, 0, "", 30);
    EXPECT_EQ(more.get_int(kBarWindow, kCheck1), 1);
    EXPECT_EQ(more.get_int(kBarWindow, kList1), -1);
}

TEST(DialogBar, GetAndSetValues)
{
    DialogBar bar = sample();
    ASSERT_TRUE(bar.set_text(kBarWindow, kEdit1, "12.7 mm"));
    // The number is read from the front of the text and stops at the point: nothing is rounded,
    // and 12.7 gives 12.
    EXPECT_EQ(bar.get_int(kBarWindow, kEdit1), 12);
    ASSERT_TRUE(bar.set_text(kBarWindow, kEdit1, "10, 20.5 30,x 40"));
    std::vector<double> v;
    // The last argument limits how many values are taken. Blanks and commas both separate, so with
    // room for 10 the same text gives 10, 20.5 and 30.
    EXPECT_EQ(bar.get_values(kBarWindow, kEdit1, v, 2), 2);
    EXPECT_EQ(v, (std::vector<double>{10, 20.5}));
    EXPECT_EQ(bar.get_values(kBarWindow, kEdit1, v, 10), 3);  // stops at the x
    EXPECT_EQ(bar.get_angles(kBarWindow, kEdit1, v, 1), 1);
    EXPECT_EQ(bar.get_values(kBarWindow, kButton1, v, 3), 0);
    const double set[] = {1.5, -2, 0.1};
    ASSERT_TRUE(bar.set_values(kBarWindow, kEdit2, set));
    std::string text;
    bar.get_text(kBarWindow, kEdit2, text);
    EXPECT_EQ(text, "1.5, -2, 0.1");
    // The number of an edit lives in its text: set_int() writes "-42" over the three values.
    ASSERT_TRUE(bar.set_int(kBarWindow, kEdit2, -42));
    bar.get_text(kBarWindow, kEdit2, text);
    EXPECT_EQ(text, "-42");

    // The choice is an index from 0, so with three entries 2 is the last and 3 is refused.
    ASSERT_TRUE(bar.set_int(kBarWindow, kList1, 2));
    bar.get_text(kBarWindow, kList1, text);
    EXPECT_EQ(text, "m");
    EXPECT_FALSE(bar.set_int(kBarWindow, kList1, 3));
    ASSERT_TRUE(bar.set_text(kBarWindow, kList1, "a\nb"));  // new entries; choice 2 is gone
    EXPECT_EQ(bar.get_int(kBarWindow, kList1), 0);
    ASSERT_TRUE(bar.set_int(kBarWindow, kCheck1, 5));
    EXPECT_EQ(bar.get_int(kBarWindow, kCheck1), 1);
    EXPECT_FALSE(bar.set_int(kBarWindow, kButton1, 1));
    EXPECT_FALSE(bar.set_text(kBarWindow, 9999, "x"));
    EXPECT_FALSE(bar.set_text(2, kEdit1, "x"));
    // An unknown id reads as 0, the same as an item whose value is 0, so get_int() cannot tell
    // whether an item exists; find() can.
    EXPECT_EQ(bar.get_int(kBarWindow, 9999), 0);

    EXPECT_EQ(text_int("99999999999"), INT32_MAX);
    EXPECT_EQ(text_int("  -7x"), -7);
    EXPECT_EQ(cut_text("ab\x82\xa0", 3), "ab");  // a two-byte character is not split
}

TEST(DialogBar, FocusAndEnable)
{
    DialogBar bar = sample();
    // 0 means that no item has the focus. It cannot be mistaken for an item, as id 0 cannot be
    // addressed.
    EXPECT_EQ(bar.focus(kBarWindow), 0);
    ASSERT_TRUE(bar.set_focus(kBarWindow, kEdit2));
    EXPECT_EQ(bar.focus(kBarWindow), kEdit2);
    EXPECT_FALSE(bar.set_focus(kBarWindow, 9999));
    ASSERT_TRUE(bar.enable(kBarWindow, kEdit2, false));
    EXPECT_EQ(bar.focus(kBarWindow), 0);  // a disabled item loses the focus
    EXPECT_FALSE(bar.set_focus(kBarWindow, kEdit2));
}

TEST(DialogBar, RadioGroupsAreRunsOfRadioButtons)
{
    DialogBar bar;
    bar.create(kBarWindow, 3, kRadio1, 0, "A", 1);
    bar.create(kBarWindow, 3, kRadio2, 20, "B", 0);
    bar.create(kBarWindow, 3, kRadio3, 40, "C", 0);
    // The check box ends the first run, which is what puts kRadio4 in a group of its own though it
    // is of the same kind.
    bar.create(kBarWindow, 4, kCheck1, 60, "D", 0);
    bar.create(kBarWindow, 3, kRadio4, 80, "E", 1);
    bar.post({EventKind::click, kRadio2, "", 0});
    // The click waits in the queue until next() takes it, so next() is called although its result
    // is not needed.
    bar.next();
    EXPECT_EQ(bar.get_int(kBarWindow, kRadio1), 0);
    EXPECT_EQ(bar.get_int(kBarWindow, kRadio2), 1);
    EXPECT_EQ(bar.get_int(kBarWindow, kRadio3), 0);
    EXPECT_EQ(bar.get_int(kBarWindow, kRadio4), 1);  // another group
}

TEST(DialogBar, EventsBecomeHandlerCalls)
{
    DialogBar bar = sample();
    // The handler is set for step 0, the current step of a new bar. Step numbers stay below
    // kMaxProcSteps.
    ASSERT_TRUE(bar.set_proc(0, kProc));
    EXPECT_FALSE(bar.set_proc(kMaxProcSteps, kProc));
    bar.enable(kBarWindow, kEdit2, false);
    struct Case {
        Event event;
        Delivery::Kind kind;
        int32_t code;
    };
    // The events act on one bar in this order, so the rows depend on each other: the check row
    // sets kCheck1 to 1, and the later click turns it back to 0. A dropped row must leave its item
    // alone: the list keeps choice 1 when 3 is refused.
    const Case cases[] = {
        {{EventKind::click, kButton1, "", 0}, Delivery::Kind::call, kClicked},
        {{EventKind::edit, kEdit1, "25", 0}, Delivery::Kind::call, kChanged},
        {{EventKind::check, kCheck1, "", 1}, Delivery::Kind::call, kClicked},
        {{EventKind::choose, kList1, "", 1}, Delivery::Kind::call, kChanged},
        {{EventKind::choose, kList1, "", 3}, Delivery::Kind::dropped, 0},   // no such entry
        {{EventKind::edit, kEdit2, "x", 0}, Delivery::Kind::dropped, 0},    // disabled
        {{EventKind::click, kEdit1, "", 0}, Delivery::Kind::dropped, 0},    // not clickable
        {{EventKind::edit, kButton1, "x", 0}, Delivery::Kind::dropped, 0},  // not an edit
        {{EventKind::click, 9999, "", 0}, Delivery::Kind::dropped, 0},
        {{EventKind::click, kCheck1, "", 0}, Delivery::Kind::call, kClicked},  // a click toggles
        {{EventKind::close, 0, "", 0}, Delivery::Kind::close, 0},
    };
    for (const Case& c : cases) bar.post(c.event);
    // Dropped events count as well: post() does not sort them out, next() does.
    EXPECT_EQ(bar.pending(), std::size(cases));
    for (const Case& c : cases) {
        Delivery d = bar.next();
        EXPECT_EQ(d.kind, c.kind) << c.event.id;
        if (c.kind != Delivery::Kind::call) continue;
        EXPECT_EQ(d.proc, kProc);
        EXPECT_EQ(d.hwnd, kBarWindow);
        EXPECT_EQ(d.id, c.event.id);
        EXPECT_EQ(d.code, c.code);
    }
    EXPECT_EQ(bar.next().kind, Delivery::Kind::empty);
    std::string text;
    bar.get_text(kBarWindow, kEdit1, text);
    EXPECT_EQ(text, "25");
    EXPECT_EQ(bar.get_int(kBarWindow, kCheck1), 0);  // checked, then toggled off
    EXPECT_EQ(bar.get_int(kBarWindow, kList1), 1);
    EXPECT_EQ(bar.focus(kBarWindow), kCheck1);  // the last item worked with
}

TEST(DialogBar, HandlerOfTheCurrentStep)
{
    DialogBar bar = sample();
    bar.post({EventKind::edit, kEdit1, "7", 0});
    Delivery d = bar.next();
    EXPECT_EQ(d.kind, Delivery::Kind::no_handler);
    EXPECT_EQ(bar.get_int(kBarWindow, kEdit1), 7);  // the item changed all the same
    bar.set_proc(0, kProc);
    // Each step has its own handler. Steps 0 and 2 both have one here, so getting 0x99 shows that
    // the current step is what counts.
    bar.set_proc(2, 0x99);
    bar.set_proc_param(2, 5);
    ASSERT_TRUE(bar.set_current_step(2));
    bar.post({EventKind::click, kButton1, "", 0});
    EXPECT_EQ(bar.next().proc, 0x99u);
    EXPECT_EQ(bar.proc_param(2), 5);
    EXPECT_FALSE(bar.set_current_step(-1));
}

}  // namespace
