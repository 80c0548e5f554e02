// The state of q9dev's one document (its path, the source's time stamp and
// the modified flag), the window title, and the decisions of Save, the save
// prompt and the checks for changes made by other programs, as pure logic.
// Paths are the file system's bytes (UTF-8 in practice).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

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
std::string window_title_utf8(const DocumentState& d);
std::string window_title_cp932(const DocumentState& d);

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

// The message texts (UTF-8), filled with the path where they name it.
std::string save_question_utf8(std::string_view path);
std::string save_caption_utf8(SavePrompt p);
std::string reload_question_utf8(std::string_view path);
std::string reload_caption_utf8();
std::string source_reloaded_utf8();
std::string bitmap_reloaded_utf8();

}  // namespace q9dev
