// Document state, title and the decisions of the document commands.
#include "document.h"

#include <cstring>

#include "cp932_text.h"
#include "devenv_text_msg.h"
#include "text_file.h"
#include "thumbnail.h"

namespace q9dev {

namespace {

// A path without a slash is returned whole.
std::string file_name(std::string_view path)
{
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string filled(const char* cp932_format, std::string_view path_utf8)
{
    return q9::format_message(cp932_to_utf8(cp932_format), path_utf8);
}

// A text with two "%s", both put in at once: the first may itself hold a "%s".
std::string filled_twice(const char* cp932_format, std::string_view first, std::string_view second)
{
    const std::string format = cp932_to_utf8(cp932_format);
    // The format must hold both "%s". In "A %s B %s C" they are found at 2 and 7, and the text
    // between them is the 3 characters from 4, " B ".
    const size_t a = format.find("%s"), b = format.find("%s", a + 2);
    return format.substr(0, a) + std::string(first) + format.substr(a + 2, b - a - 2) + std::string(second) +
           format.substr(b + 2);
}

}  // namespace

std::string untitled_name()
{
    // The message texts are stored in CP932 and converted at each call; what these functions
    // return is UTF-8.
    return cp932_to_utf8(q9msg::untitled_name);
}

void DocumentState::reset_untitled()
{
    path = untitled_name();
    // A stamp of 0 marks a document without a file; save_step() then chooses save_as.
    source_stamp = 0;
    modified = false;
}

void DocumentState::make_current(std::string_view new_path, int64_t stamp)
{
    path = std::string(new_path);
    source_stamp = stamp;
    modified = false;
}

std::string window_title_utf8(std::string_view shown_path, bool modified)
{
    // "/work/a.txt" with unsaved edits gives "a.txt* - Q9dev".
    return file_name(shown_path) + (modified ? "*" : "") + " - Q9dev";
}

SaveStep save_step(const DocumentState& d)
{
    if (!d.modified) return SaveStep::nothing;
    return d.source_stamp == 0 ? SaveStep::save_as : SaveStep::save_to_current;
}

SavePrompt save_prompt(const DocumentState& d, int64_t thumbnail_stamp)
{
    if (!d.modified) return SavePrompt::nothing;
    // Overwriting needs both files to exist; if either stamp is 0, the user is offered a new save.
    return d.source_stamp != 0 && thumbnail_stamp != 0 ? SavePrompt::overwrite : SavePrompt::new_save;
}

ChangeAction thumbnail_change_check(int64_t& thumbnail_stamp, int64_t now_stamp, bool thumbnail_modified)
{
    // A stamp of 0 means a missing file, which is no reason to reload. The test is for a different
    // stamp, not a newer one, so an older file put in place counts as a change too.
    if (now_stamp == 0 || thumbnail_stamp == 0 || now_stamp == thumbnail_stamp) return ChangeAction::nothing;
    if (!thumbnail_modified) return ChangeAction::reload;
    // The new stamp is taken over before the user answers, so a refusal is not followed by the
    // same question. With 100 known and 120 found, the next check at 120 gives nothing. The plain
    // reload above leaves the stamp alone, so reload is answered again until the stamp is updated.
    thumbnail_stamp = now_stamp;
    return ChangeAction::ask_then_reload;
}

// The source's stamp and unsaved edits go through the thumbnail's rule: the
// two files are watched alike.
ChangeAction source_change_check(DocumentState& d, int64_t now_stamp)
{
    // source_stamp goes in by reference, so a question about the source updates the document
    // itself.
    return thumbnail_change_check(d.source_stamp, now_stamp, d.modified);
}

bool save_document(const DocumentState& d, DocumentUi& ui)
{
    switch (save_step(d)) {
    // With nothing to save the call counts as a success, so a caller may go on as after a save.
    case SaveStep::nothing: return true;
    case SaveStep::save_as: return ui.save_as();
    case SaveStep::save_to_current: return ui.save_to_current(true);
    }
    return false;
}

void offer_to_save(const DocumentState& d, int64_t thumbnail_stamp, std::string_view shown_path, DocumentUi& ui)
{
    const SavePrompt p = save_prompt(d, thumbnail_stamp);
    // The user is asked only when there are unsaved edits; a refusal leaves the document as it is.
    if (p == SavePrompt::nothing || !ui.ask(save_caption_utf8(p), save_question_utf8(shown_path))) return;
    if (p == SavePrompt::overwrite) ui.save_to_current(false);
    else ui.save_as();
}

// True means the caller should reload: without a question when there are no unsaved edits, else by
// the user's answer. The reload itself is not done here.
bool confirm_reload(ChangeAction action, std::string_view shown_path, DocumentUi& ui)
{
    switch (action) {
    case ChangeAction::nothing: return false;
    case ChangeAction::reload: return true;
    case ChangeAction::ask_then_reload: return ui.ask(reload_caption_utf8(), reload_question_utf8(shown_path));
    }
    return false;
}

namespace {

// What failed, as the save message names it.
const char* file_error_word(FileError e)
{
    switch (e) {
    case FileError::none: break;
    case FileError::open: return q9msg::file_error_open;
    case FileError::read: return q9msg::file_error_read;
    case FileError::create: return q9msg::file_error_create;
    case FileError::write: return q9msg::file_error_write;
    case FileError::sync: return q9msg::file_error_sync;
    case FileError::rename: return q9msg::file_error_rename;
    case FileError::too_large: return q9msg::file_error_too_large;
    }
    return "";
}

}  // namespace

std::string save_failed_utf8(const DocumentSaveResult& r, std::string_view shown_path,
                             std::string_view shown_thumbnail_path)
{
    std::string detail;
    // A thumbnail failure is told with the thumbnail's path; a text failure with the failed step
    // and the system's reason. The error number comes from the result, since errno may have
    // changed since the save.
    if (r.failure == SaveFailure::thumbnail)
        detail = cp932_to_utf8(q9msg::file_error_thumbnail) + ": " + std::string(shown_thumbnail_path);
    else
        detail = cp932_to_utf8(file_error_word(r.text.error)) + ": " + std::strerror(r.text.sys_errno);
    return filled_twice(q9msg::save_failed, shown_path, detail);
}

std::string cannot_open_utf8(std::string_view shown_path)
{
    return filled(q9msg::cannot_open, shown_path);
}

std::string source_too_large_utf8(SourceLimit limit, std::string_view shown_path)
{
    const char* text = limit == SourceLimit::bytes ? q9msg::source_too_many_bytes
                       : limit == SourceLimit::lines ? q9msg::source_too_many_lines
                                                     : q9msg::source_too_many_items;
    // The number shown is looked up from the same limit that chose the text, so the two belong
    // together.
    return filled_twice(text, shown_path, std::to_string(source_limit_value(limit)));
}

std::string source_not_utf8_utf8(std::string_view shown_path, int line)
{
    return filled_twice(q9msg::source_not_utf8, shown_path, std::to_string(line));
}

std::string app_caption_utf8()
{
    return cp932_to_utf8(q9msg::caption_app);
}

std::string save_failed_caption_utf8()
{
    return cp932_to_utf8(q9msg::caption_save);
}

std::string save_question_utf8(std::string_view path)
{
    return filled(q9msg::ask_save, path);
}

std::string save_caption_utf8(SavePrompt p)
{
    // Any prompt other than overwrite gets the caption of a new save; offer_to_save() returns
    // before asking when there is nothing to save.
    return cp932_to_utf8(p == SavePrompt::overwrite ? q9msg::caption_overwrite : q9msg::caption_new_save);
}

std::string reload_question_utf8(std::string_view path)
{
    return filled(q9msg::ask_reload, path);
}

std::string reload_caption_utf8()
{
    // The caption names neither file, as confirm_reload() takes no word on which one changed; the
    // question carries the path.
    return cp932_to_utf8(q9msg::caption_update);
}

std::string source_reloaded_utf8()
{
    return cp932_to_utf8(q9msg::source_reloaded);
}

std::string bitmap_reloaded_utf8()
{
    return cp932_to_utf8(q9msg::bitmap_reloaded);
}

}  // namespace q9dev
