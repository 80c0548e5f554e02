// Document state: title, Save and the save prompt, the change checks.
#include "document.h"

#include <gtest/gtest.h>

namespace {

using namespace q9dev;

TEST(Document, TitleShowsTheFileNameAndTheModifiedMark)
{
    DocumentState d;
    EXPECT_EQ(d.path, "無題.c");
    EXPECT_EQ(window_title_utf8(d), "無題.c - Q9dev");
    d.modified = true;
    EXPECT_EQ(window_title_utf8(d), "無題.c* - Q9dev");
    EXPECT_EQ(window_title_cp932(d), "\x96\xb3\x91\xe8.c* - Q9dev");
    d.make_current("/home/u/src/sample.c", 42);
    EXPECT_FALSE(d.modified);
    EXPECT_EQ(window_title_utf8(d), "sample.c - Q9dev");
    d.reset_untitled();
    EXPECT_EQ(d.path, "無題.c");
    EXPECT_EQ(d.source_stamp, 0);
}

TEST(Document, SaveAndTheSavePromptDependOnFlagAndStamps)
{
    struct Case {
        bool modified;
        int64_t source, thumb;
        SaveStep save;
        SavePrompt prompt;
    } cases[] = {
        {false, 5, 7, SaveStep::nothing, SavePrompt::nothing},
        {false, 0, 0, SaveStep::nothing, SavePrompt::nothing},
        {true, 5, 7, SaveStep::save_to_current, SavePrompt::overwrite},
        {true, 5, 0, SaveStep::save_to_current, SavePrompt::new_save},  // source there, thumbnail not
        {true, 0, 7, SaveStep::save_as, SavePrompt::new_save},
        {true, 0, 0, SaveStep::save_as, SavePrompt::new_save},
    };
    for (const Case& c : cases) {
        DocumentState d;
        d.modified = c.modified;
        d.source_stamp = c.source;
        EXPECT_EQ(save_step(d), c.save);
        EXPECT_EQ(save_prompt(d, c.thumb), c.prompt);
    }
    EXPECT_EQ(save_caption_utf8(SavePrompt::overwrite), "上書保存");
    EXPECT_EQ(save_caption_utf8(SavePrompt::new_save), "新規保存");
    EXPECT_EQ(save_question_utf8("/a/b.c"), "ﾌｧｲﾙ '/a/b.c'は変更されています。保存しますか？");
}

TEST(Document, SourceChangeAsksOnceForEachOutsideChange)
{
    struct Case {
        bool modified;
        int64_t stamp, now;
        ChangeAction action;
        int64_t stamp_after;
    } cases[] = {
        {false, 10, 10, ChangeAction::nothing, 10},
        {false, 10, 0, ChangeAction::nothing, 10},   // the file went away
        {false, 0, 10, ChangeAction::nothing, 0},    // never saved
        {false, 10, 11, ChangeAction::reload, 10},   // the reload records the stamp
        {true, 10, 11, ChangeAction::ask_then_reload, 11},
    };
    for (const Case& c : cases) {
        DocumentState d;
        d.modified = c.modified;
        d.source_stamp = c.stamp;
        EXPECT_EQ(source_change_check(d, c.now), c.action);
        EXPECT_EQ(d.source_stamp, c.stamp_after);
    }
    // After No the next activation asks nothing until the file changes again.
    DocumentState d;
    d.modified = true;
    d.source_stamp = 10;
    EXPECT_EQ(source_change_check(d, 11), ChangeAction::ask_then_reload);
    EXPECT_EQ(source_change_check(d, 11), ChangeAction::nothing);
    EXPECT_EQ(source_change_check(d, 12), ChangeAction::ask_then_reload);
    EXPECT_EQ(reload_caption_utf8(), "更新");
    EXPECT_EQ(reload_question_utf8("x.c"), "ﾌｧｲﾙ 'x.c'は他のｱﾌﾟﾘｹｰｼｮﾝで変更されています。再読み込みしますか？");
}

TEST(Document, ThumbnailChangeReloadsUnlessDrawingIsUnsaved)
{
    int64_t stamp = 10;
    EXPECT_EQ(thumbnail_change_check(stamp, 10, false), ChangeAction::nothing);
    EXPECT_EQ(thumbnail_change_check(stamp, 0, false), ChangeAction::nothing);
    EXPECT_EQ(thumbnail_change_check(stamp, 12, false), ChangeAction::reload);
    EXPECT_EQ(thumbnail_change_check(stamp, 12, true), ChangeAction::ask_then_reload);
    EXPECT_EQ(stamp, 12);
    EXPECT_EQ(thumbnail_change_check(stamp, 12, true), ChangeAction::nothing);
    int64_t none = 0;
    EXPECT_EQ(thumbnail_change_check(none, 12, false), ChangeAction::nothing);
    EXPECT_EQ(bitmap_reloaded_utf8(), "ﾋﾞｯﾄﾏｯﾌﾟを再読み込みしました。");
    EXPECT_EQ(source_reloaded_utf8(), "ｿｰｽﾌｧｲﾙを再読み込みしました。");
}

}  // namespace
