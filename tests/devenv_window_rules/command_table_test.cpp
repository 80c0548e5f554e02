// The command table: menu order, texts, keys and dispatch.
#include "command_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace q9dev;

TEST(CommandTable, MenuItemsComeInMenuOrder)
{
    std::vector<int> ids;
    for (const Command& c : command_table()) ids.push_back(c.id);
    const std::vector<int> expected = {
        40001, 40002, 40003, 40004, 40050, 40051, 40052, 40053, 40054, 40055, 40056, 40057,
        40058, 40059, 40005, 40006, 40007, 40008, 40009, 40036, 40037, 40038, 40029, 40030,
        40049, 40102, 40103, 40104, 40110, 40101, 40112, 40113, 40114, 40115, 40116, 40117,
        40031, 40032, 40033, 40039, 40034, 40035, 40040,
        40048, 40010, 1901, 1902,
        1903, 1004};
    EXPECT_EQ(ids, expected);
    std::vector<Popup> popups;
    for (const PopupTitle& p : popup_titles()) popups.push_back(p.popup);
    EXPECT_EQ(popups, (std::vector<Popup>{Popup::file, Popup::edit, Popup::build, Popup::debug, Popup::window,
                                          Popup::help}));
    EXPECT_EQ(label_utf8({0, Popup::debug, popup_titles()[3].title, nullptr, nullptr, Action::none}),
              "デバッグ(&D)");
}

TEST(CommandTable, LabelsAndKeysAreTheMenuTexts)
{
    struct Case {
        int id;
        const char* label;
        const char* key;
        const char* shortcut;
    } cases[] = {
        {40001, "新規作成(&N)", "Ctrl+N", "Ctrl+N"},
        {40002, "開く(&O)...", "Ctrl+O", "Ctrl+O"},
        {40004, "名前を付けて保存(&A)", nullptr, nullptr},
        {40005, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", nullptr, nullptr},
        {40007, "切り取り(&T)", "Ctrl+X", nullptr},  // key text only: the edit control handles it
        {40038, "前を検索(&P)", "Shift+F3", "Shift+F3"},
        {40030, "ビルドﾞ(&B)", "F7", "F7"},
        {40039, "アウトプットを空にする(&C)", "Shift+Esc", "Shift+Esc"},
        {40035, "バージョン情報(&A)...", nullptr, nullptr},
        {40040, "", nullptr, "Shift+F7"},
        {40048, "", nullptr, "Del"},
        {1902, "ダイアログバー", nullptr, nullptr},
        {40102, "停止(&S)", "Esc", "Esc"},
        {40110, "デバッグの開始(&S)", "F5", "F5"},
        {40101, "デバッグなしで実行(&R)", "Ctrl+F5", "Ctrl+F5"},
        {40112, "続行(&C)", "F5", "F5"},
        {40113, "ステップオーバー(&O)", "F10", "F10"},
        {40114, "ステップイン(&I)", "F11", "F11"},
        {40115, "ステップアウト(&T)", "Shift+F11", "Shift+F11"},
        {40116, "デバッグの停止(&E)", "Shift+F5", "Shift+F5"},
        {40117, "ブレークポイントの設定/解除(&B)", "F9", "F9"},
        {40103, "次のメッセージ(&N)", "F8", "F8"},
        {40104, "前のメッセージ(&P)", "Shift+F8", "Shift+F8"},
    };
    for (const Case& c : cases) {
        const Command* cmd = find_command(c.id);
        ASSERT_NE(cmd, nullptr) << c.id;
        EXPECT_EQ(label_utf8(*cmd), c.label) << c.id;
        EXPECT_STREQ(cmd->key_text ? cmd->key_text : "", c.key ? c.key : "") << c.id;
        EXPECT_STREQ(cmd->shortcut ? cmd->shortcut : "", c.shortcut ? c.shortcut : "") << c.id;
    }
    // The labels are CP932 bytes; the build label ends in a half-width voiced mark.
    EXPECT_EQ(std::string(find_command(40030)->label), "\x83\x72\x83\x8b\x83\x68\xde(&B)");
    EXPECT_EQ(std::string(popup_titles()[0].title), "\x83t\x83@\x83" "C\x83\x8b(&F)");
    // Rules go above Find and Font in the edit popup, above Stop and the
    // message steps in the build popup, above Continue and the breakpoint
    // in the debug popup.
    std::vector<int> ruled;
    for (const Command& c : command_table())
        if (c.separator_before) ruled.push_back(c.id);
    EXPECT_EQ(ruled, (std::vector<int>{40036, 40029, 40102, 40103, 40112, 40117}));
}

TEST(CommandTable, DispatchFindsTheActionAndRefusesWhatIsNotThere)
{
    struct Case {
        int id;
        int recent_count;
        Action action;
        int index;
    } cases[] = {
        {40001, 0, Action::new_document, -1},
        {40005, 0, Action::exit, -1},
        {40006, 0, Action::undo, -1},
        {40033, 0, Action::output, -1},
        {40040, 0, Action::build_with_listing, -1},
        {40048, 0, Action::delete_key, -1},
        {40010, 0, Action::open_dropped, -1},
        {1903, 0, Action::pane_bitmap, -1},
        {1004, 0, Action::editor_changed, -1},
        {40101, 0, Action::run, -1},
        {40110, 0, Action::start_debugging, -1},
        {40112, 0, Action::continue_debugging, -1},
        {40116, 0, Action::stop_debugging, -1},
        {40117, 0, Action::toggle_breakpoint, -1},
        {40111, 0, Action::none, -1},  // the run without debugging is Run (40101)
        {40102, 0, Action::stop, -1},
        {40103, 0, Action::next_message, -1},
        {40104, 0, Action::previous_message, -1},
        {40050, 1, Action::open_recent, 0},
        {40059, 10, Action::open_recent, 9},
        {40052, 2, Action::none, -1},   // beyond the list
        {40050, 0, Action::none, -1},
        {40060, 10, Action::none, -1},  // past the ten entries
        {40011, 10, Action::none, -1},
        {0, 10, Action::none, -1},
        {-40050, 10, Action::none, -1},
    };
    for (const Case& c : cases) {
        Dispatch d = dispatch_command(c.id, c.recent_count);
        EXPECT_EQ(d.action, c.action) << c.id;
        EXPECT_EQ(d.recent_index, c.index) << c.id;
    }
}

// One item per command: no label is given to two commands, and no key is
// live on two at once, stopped or not; F5 goes from Start debugging to
// Continue while a debug run is stopped.
TEST(CommandTable, NoKeyIsLiveOnTwoCommands)
{
    for (bool stopped : {false, true}) {
        std::vector<std::string> keys;
        for (const Command& c : command_table())
            if (holds_shortcut(c, stopped)) keys.push_back(c.shortcut);
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << stopped;
        EXPECT_EQ(std::count(keys.begin(), keys.end(), "F5"), 1) << stopped;
    }
    EXPECT_TRUE(holds_shortcut(*find_command(kCmdStartDebugging), false));
    EXPECT_FALSE(holds_shortcut(*find_command(kCmdStartDebugging), true));
    EXPECT_TRUE(holds_shortcut(*find_command(kCmdContinue), true));
    EXPECT_FALSE(holds_shortcut(*find_command(kCmdContinue), false));
    EXPECT_FALSE(holds_shortcut(*find_command(kCmdCut), false));  // the edit control's own key
    std::vector<std::string> labels;
    for (const Command& c : command_table())
        if (c.label) labels.push_back(label_utf8(c));
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(std::adjacent_find(labels.begin(), labels.end()), labels.end());
}

// While a debug run goes on, the builds, the runs and opening another
// document wait; the debugger's commands and the view's are taken.
TEST(CommandTable, WhatIsTakenWhileDebugging)
{
    for (Action a : {Action::build, Action::batch_build, Action::build_with_listing, Action::run,
                     Action::start_debugging, Action::stop, Action::open, Action::new_document})
        EXPECT_FALSE(taken_while_debugging(a)) << int(a);
    for (Action a : {Action::continue_debugging, Action::step_over, Action::step_into, Action::step_out,
                     Action::stop_debugging, Action::toggle_breakpoint, Action::save, Action::find,
                     Action::next_message, Action::tile})
        EXPECT_TRUE(taken_while_debugging(a)) << int(a);
}

}  // namespace
