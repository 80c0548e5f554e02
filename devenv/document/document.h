// The state of q9dev's one document (its path, the source's time stamp and
// the modified flag), the window title, and the decisions of Save, the save
// prompt and the checks for changes made by other programs, as pure logic.
// Paths are the file system's bytes (UTF-8 in practice).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "file_io.h"
#include "text_file.h"

namespace q9dev {

// The name of an untitled document, "無題.c" (UTF-8).
std::string untitled_name();

struct DocumentState {
    std::string path = untitled_name();
    int64_t source_stamp = 0;  // last-write time (ns) at the last load / save; 0: none
    bool modified = false;

    // A new, empty or template document: untitled, no stamp, unmodified.
    void reset_untitled();
    // After a load or save with make-current.
    void make_current(std::string_view new_path, int64_t stamp);
};

// "%s%s - Q9dev": the path's file name (no folder), then "*" when modified.
// The window gives the path as it shows it (display names are UTF-8).
std::string window_title_utf8(std::string_view shown_path, bool modified);
inline std::string window_title_utf8(const DocumentState& d) { return window_title_utf8(d.path, d.modified); }

// Save (command 40003).
enum class SaveStep { nothing, save_as, save_to_current };
SaveStep save_step(const DocumentState& d);

// The question before unsaved changes are dropped.
enum class SavePrompt {
    nothing,    // not modified
    overwrite,  // caption "上書保存"; Yes saves to the current path
    new_save,   // caption "新規保存"; Yes runs Save As
};
SavePrompt save_prompt(const DocumentState& d, int64_t thumbnail_stamp);

// What to do when the main window becomes active and a file may have been
// changed by another program.
enum class ChangeAction { nothing, reload, ask_then_reload };

// Source check: now_stamp is the file's last-write time now (0: missing).
// Asking records the new stamp first, so one outside change asks once.
ChangeAction source_change_check(DocumentState& d, int64_t now_stamp);

// Thumbnail check: reloads without asking unless the thumbnail has unsaved
// drawing (thumbnail_modified), when it asks like the source check.
ChangeAction thumbnail_change_check(int64_t& thumbnail_stamp, int64_t now_stamp, bool thumbnail_modified);

// What the document's commands need from the window: a question and the
// two ways of saving. The window implements it with its dialogs; the rules
// below decide when each is called and with which texts (UTF-8).
class DocumentUi {
public:
    virtual ~DocumentUi() = default;
    // A Yes/No question with the warning icon; true for Yes.
    virtual bool ask(const std::string& caption, const std::string& text) = 0;
    // Saves to the document's path (with the thumbnail also when the text
    // fails, for the Save command); false when the text was not saved.
    virtual bool save_to_current(bool thumbnail_despite_text) = 0;
    // Asks for a name and saves there; false when cancelled or failed.
    virtual bool save_as() = 0;
};

// Save (command 40003): true when there was nothing to save or it was saved.
bool save_document(const DocumentState& d, DocumentUi& ui);
// The question before unsaved changes are dropped (New, Open, a hand-over,
// the close), and Yes's save. shown_path is the path as the window shows it.
void offer_to_save(const DocumentState& d, int64_t thumbnail_stamp, std::string_view shown_path, DocumentUi& ui);
// Whether to reload after a change check: at once, after Yes to the reload
// question naming shown_path, or not.
bool confirm_reload(ChangeAction action, std::string_view shown_path, DocumentUi& ui);

// Why a save of the document failed, if it did: the text's write, or the
// thumbnail's after the text was written.
enum class SaveFailure { none, text, thumbnail };
struct DocumentSaveResult {
    SaveFailure failure = SaveFailure::none;
    FileResult text;             // the text's write when it failed
    std::string thumbnail_path;  // the bitmap not written (file-system bytes)
    bool ok() const { return failure == SaveFailure::none; }
};

// The failed save's message "ﾌｧｲﾙ '%s' を保存できませんでした。\n%s": the
// path shown, then what failed (the step and the system's reason, or the
// thumbnail's path as shown); its caption.
std::string save_failed_utf8(const DocumentSaveResult& r, std::string_view shown_path,
                             std::string_view shown_thumbnail_path);
std::string save_failed_caption_utf8();
// "ﾌｧｲﾙ '%s' を開けません。" for a source that could not be read.
std::string cannot_open_utf8(std::string_view shown_path);
// The refusal of a source past a limit, naming the path and the limit's
// number; shown captioned with the program's name.
std::string source_too_large_utf8(SourceLimit limit, std::string_view shown_path);
// The refusal of a source read as UTF-8 whose line is not UTF-8 or holds a
// character CP932 cannot write, naming the path and the line.
std::string source_not_utf8_utf8(std::string_view shown_path, int line);
std::string app_caption_utf8();

// The message texts (UTF-8), filled with the path where they name it.
std::string save_question_utf8(std::string_view path);
std::string save_caption_utf8(SavePrompt p);
std::string reload_question_utf8(std::string_view path);
std::string reload_caption_utf8();
std::string source_reloaded_utf8();
std::string bitmap_reloaded_utf8();

}  // namespace q9dev
