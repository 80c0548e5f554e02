// Document state: title, Save and the save prompt, the change checks.
#include "document.h"

#include "cp932_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

using namespace q9dev;

// A new DocumentState already holds the untitled path with modified false, so the title can be
// checked before anything is set. The title is built from the state alone: last part of the path,
// a star when modified, then " - Q9dev".
TEST(Document, TitleShowsTheFileNameAndTheModifiedMark)
{
    DocumentState d;
    EXPECT_EQ(d.path, "無題.c");
    EXPECT_EQ(window_title_utf8(d), "無題.c - Q9dev");
    d.modified = true;
    EXPECT_EQ(window_title_utf8(d), "無題.c* - Q9dev");
    // The escape \xe8 ends at the dot because a dot is no hex digit. A letter from a to f straight
    // after it would be read as part of the escape.
    EXPECT_EQ(utf8_to_cp932(window_title_utf8(d)).bytes, "\x96\xb3\x91\xe8.c* - Q9dev");
    // make_current must clear the modified flag set above, as well as take over path and stamp.
    // The folder part stays in d.path but not in the title.
    d.make_current("/home/u/src/sample.c", 42);
    EXPECT_FALSE(d.modified);
    EXPECT_EQ(window_title_utf8(d), "sample.c - Q9dev");
    d.reset_untitled();
    EXPECT_EQ(d.path, "無題.c");
    // Stamp 0 marks a document without a file on disk. With a leftover 42, a modified untitled
    // document would be saved to a current file instead of going to save_as.
    EXPECT_EQ(d.source_stamp, 0);
}

// save_step decides from the document alone, while save_prompt also needs the thumbnail's stamp.
// With {true, 5, 0} Save still writes to the current file, but the prompt is new_save, because
// overwrite needs both stamps to be nonzero.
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

// source_change_check both decides and records: it may write the new stamp into the document it is
// given, so the action and the stamp left behind are checked together.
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
        // Only the asking row moves the stamp, from 10 to 11. It is recorded before the answer is
        // known, so a No is not followed by the same question.
        EXPECT_EQ(d.source_stamp, c.stamp_after);
    }
    // After No the next activation asks nothing until the file changes again.
    DocumentState d;
    d.modified = true;
    d.source_stamp = 10;
    // Trace: 11 differs from 10, so it asks and records 11; the second 11 is equal and passes
    // silently; 12 differs from 11 and asks again.
    EXPECT_EQ(source_change_check(d, 11), ChangeAction::ask_then_reload);
    EXPECT_EQ(source_change_check(d, 11), ChangeAction::nothing);
    EXPECT_EQ(source_change_check(d, 12), ChangeAction::ask_then_reload);
    EXPECT_EQ(reload_caption_utf8(), "更新");
    EXPECT_EQ(reload_question_utf8("x.c"), "ﾌｧｲﾙ 'x.c'は他のｱﾌﾟﾘｹｰｼｮﾝで変更されています。再読み込みしますか？");
}

// Here the caller owns the stamp and passes it as a variable, since the check may update it. The
// last argument says whether there is an unsaved drawing.
TEST(Document, ThumbnailChangeReloadsUnlessDrawingIsUnsaved)
{
    int64_t stamp = 10;
    EXPECT_EQ(thumbnail_change_check(stamp, 10, false), ChangeAction::nothing);
    EXPECT_EQ(thumbnail_change_check(stamp, 0, false), ChangeAction::nothing);
    // A plain reload must leave the stamp at 10. If this call recorded 12, the next one would see
    // no difference and return nothing instead of asking.
    EXPECT_EQ(thumbnail_change_check(stamp, 12, false), ChangeAction::reload);
    EXPECT_EQ(thumbnail_change_check(stamp, 12, true), ChangeAction::ask_then_reload);
    EXPECT_EQ(stamp, 12);
    EXPECT_EQ(thumbnail_change_check(stamp, 12, true), ChangeAction::nothing);
    // Stamp 0 means no thumbnail was recorded, so a file that turns up with stamp 12 is not taken
    // for a change.
    int64_t none = 0;
    EXPECT_EQ(thumbnail_change_check(none, 12, false), ChangeAction::nothing);
    EXPECT_EQ(bitmap_reloaded_utf8(), "ﾋﾞｯﾄﾏｯﾌﾟを再読み込みしました。");
    EXPECT_EQ(source_reloaded_utf8(), "ｿｰｽﾌｧｲﾙを再読み込みしました。");
}

// The window's side of the document rules, recording what it was asked.
struct FakeUi : DocumentUi {
    // The reply given to every question; a case sets it to false to play the user's No.
    bool answer = true;
    // Calls are kept as text in the order they came, so one comparison covers which calls were
    // made, their arguments and their order.
    std::vector<std::string> calls;
    bool ask(const std::string& caption, const std::string& text) override
    {
        calls.push_back("ask " + caption + " / " + text);
        return answer;
    }
    bool save_to_current(bool thumbnail_despite_text) override
    {
        // The flag goes into the recorded text because it is what tells the two routes apart: Save
        // passes true, the save prompt passes false.
        calls.push_back(thumbnail_despite_text ? "save current, thumbnail despite text" : "save current");
        return true;
    }
    bool save_as() override
    {
        calls.push_back("save as");
        return true;
    }
};

// Each row runs the prompt and then Save on the same document, but with a FakeUi for each, so the
// two call lists do not mix.
TEST(Document, TheWindowIsAskedAndSavesAsTheRulesSay)
{
    using Calls = std::vector<std::string>;
    const std::string ask_save = "ﾌｧｲﾙ '/a/b.c'は変更されています。保存しますか？";
    struct Case {
        const char* name;
        bool modified;
        int64_t source, thumb;
        bool answer;
        Calls prompt;  // what the save prompt did
        Calls save;    // what Save did
    } cases[] = {
        {"unmodified", false, 5, 7, true, {}, {}},
        {"overwrite, yes", true, 5, 7, true, {"ask 上書保存 / " + ask_save, "save current"},
         {"save current, thumbnail despite text"}},
        {"overwrite, no", true, 5, 7, false, {"ask 上書保存 / " + ask_save}, {"save current, thumbnail despite text"}},
        {"no thumbnail", true, 5, 0, true, {"ask 新規保存 / " + ask_save, "save as"},
         {"save current, thumbnail despite text"}},
        {"untitled", true, 0, 0, true, {"ask 新規保存 / " + ask_save, "save as"}, {"save as"}},
    };
    for (const Case& c : cases) {
        DocumentState d;
        d.modified = c.modified;
        d.source_stamp = c.source;
        FakeUi prompt;
        prompt.answer = c.answer;
        offer_to_save(d, c.thumb, "/a/b.c", prompt);
        EXPECT_EQ(prompt.calls, c.prompt) << c.name;
        FakeUi save;
        // The document has already been through offer_to_save. The "overwrite, yes" row still
        // expects a call here, so the prompt must leave modified set; an unmodified document makes
        // no call, yet Save reports success for it too.
        EXPECT_TRUE(save_document(d, save)) << c.name;
        EXPECT_EQ(save.calls, c.save) << c.name;
    }
    const std::string ask_reload = "ask 更新 / ﾌｧｲﾙ 'x.c'は他のｱﾌﾟﾘｹｰｼｮﾝで変更されています。再読み込みしますか？";
    FakeUi ui;
    // The returned bool means "go ahead and reload". nothing gives false and reload gives true,
    // both without a question, which is why the call list is checked for being empty before the
    // first asking case.
    EXPECT_FALSE(confirm_reload(ChangeAction::nothing, "x.c", ui));
    EXPECT_TRUE(confirm_reload(ChangeAction::reload, "x.c", ui));
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_TRUE(confirm_reload(ChangeAction::ask_then_reload, "x.c", ui));
    ui.answer = false;
    EXPECT_FALSE(confirm_reload(ChangeAction::ask_then_reload, "x.c", ui));
    // One question was recorded for the Yes and one for the No. The parentheses around Calls{...}
    // keep the macro from splitting its argument at the comma.
    EXPECT_EQ(ui.calls, (Calls{ask_reload, ask_reload}));
}

// Paths holding %s must come out unchanged, so a path may be inserted into a message but never
// used as a format string.
TEST(Document, MessagesNameThePathAndWhatFailed)
{
    DocumentSaveResult text{SaveFailure::text, {FileError::create, ENOENT}, {}};
    EXPECT_EQ(save_failed_utf8(text, "/a/%s.c", ""),
              "ﾌｧｲﾙ '/a/%s.c' を保存できませんでした。\ncreate: " + std::string(std::strerror(ENOENT)));
    DocumentSaveResult thumb{SaveFailure::thumbnail, {}, "/a/b.bmp"};
    // The message shows the thumbnail path given as the third argument, not the /a/b.bmp stored in
    // the result.
    EXPECT_EQ(save_failed_utf8(thumb, "/a/b.c", "/a/ソ.bmp"),
              "ﾌｧｲﾙ '/a/b.c' を保存できませんでした。\nthumbnail: /a/ソ.bmp");
    EXPECT_EQ(save_failed_caption_utf8(), "保存");
    EXPECT_EQ(cannot_open_utf8("/a/b.c"), "ﾌｧｲﾙ '/a/b.c' を開けません。");
    // The limit is written out in plain digits: 4194304 is 4 * 1024 * 1024.
    EXPECT_EQ(source_too_large_utf8(SourceLimit::bytes, "/a/%s.c"), "ﾌｧｲﾙ '/a/%s.c'は 4194304 ﾊﾞｲﾄを超えるため開けません。");
    EXPECT_EQ(source_too_large_utf8(SourceLimit::item_lines, "b.c"),
              "ﾌｧｲﾙ 'b.c'は q9CreateItem の行が 4096 行を超えるため開けません。");
    EXPECT_EQ(app_caption_utf8(), "Q9dev");
}

}  // namespace
