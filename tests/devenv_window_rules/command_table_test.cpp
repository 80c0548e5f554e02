// The command table: menu order, texts, keys and dispatch.
#include "command_table.h"

#include <gtest/gtest.h>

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
        40049, 40101, 40102, 40103, 40104, 40031, 40032, 40033, 40039, 40034, 40035, 40040,
        40048, 40010, 1901, 1902,
        1903, 1004};
    EXPECT_EQ(ids, expected);
    std::vector<Popup> popups;
    for (const PopupTitle& p : popup_titles()) popups.push_back(p.popup);
    EXPECT_EQ(popups, (std::vector<Popup>{Popup::file, Popup::edit, Popup::build, Popup::window, Popup::help}));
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
        {40101, "実行(&R)", "F5", "F5"},
        {40102, "停止(&S)", "Esc", "Esc"},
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
    // Rules go above Find and Font in the edit popup, above Run and the
    // message steps in the build popup.
    std::vector<int> ruled;
    for (const Command& c : command_table())
        if (c.separator_before) ruled.push_back(c.id);
    EXPECT_EQ(ruled, (std::vector<int>{40036, 40029, 40101, 40103}));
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

}  // namespace
