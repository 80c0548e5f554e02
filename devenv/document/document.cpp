// Document state, title and the decisions of the document commands.
#include "document.h"

#include "cp932_text.h"
#include "devenv_text_msg.h"
#include "thumbnail.h"

namespace q9dev {

namespace {

std::string file_name(std::string_view path)
{
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string filled(const char* cp932_format, std::string_view path_utf8)
{
    return q9::format_message(cp932_to_utf8(cp932_format), path_utf8);
}

}  // namespace

std::string untitled_name()
{
    return cp932_to_utf8(q9msg::untitled_name);
}

void DocumentState::reset_untitled()
{
    path = untitled_name();
    source_stamp = 0;
    modified = false;
}

void DocumentState::make_current(std::string_view new_path, int64_t stamp)
{
    path = std::string(new_path);
    source_stamp = stamp;
    modified = false;
}

std::string window_title_utf8(const DocumentState& d)
{
    return file_name(d.path) + (d.modified ? "*" : "") + " - Q9dev";
}

std::string window_title_cp932(const DocumentState& d)
{
    return utf8_to_cp932(window_title_utf8(d)).bytes;
}

SaveStep save_step(const DocumentState& d)
{
    if (!d.modified) return SaveStep::nothing;
    return d.source_stamp == 0 ? SaveStep::save_as : SaveStep::save_to_current;
}

SavePrompt save_prompt(const DocumentState& d, int64_t thumbnail_stamp)
{
    if (!d.modified) return SavePrompt::nothing;
    return d.source_stamp != 0 && thumbnail_stamp != 0 ? SavePrompt::overwrite : SavePrompt::new_save;
}

ChangeAction source_change_check(DocumentState& d, int64_t now_stamp)
{
    if (now_stamp == 0 || d.source_stamp == 0 || now_stamp == d.source_stamp) return ChangeAction::nothing;
    if (!d.modified) return ChangeAction::reload;
    d.source_stamp = now_stamp;
    return ChangeAction::ask_then_reload;
}

ChangeAction thumbnail_change_check(int64_t& thumbnail_stamp, int64_t now_stamp, bool thumbnail_modified)
{
    if (now_stamp == 0 || thumbnail_stamp == 0 || now_stamp == thumbnail_stamp) return ChangeAction::nothing;
    if (!thumbnail_modified) return ChangeAction::reload;
    thumbnail_stamp = now_stamp;
    return ChangeAction::ask_then_reload;
}

std::string save_question_utf8(std::string_view path)
{
    return filled(q9msg::ask_save, path);
}

std::string save_caption_utf8(SavePrompt p)
{
    return cp932_to_utf8(p == SavePrompt::overwrite ? q9msg::caption_overwrite : q9msg::caption_new_save);
}

std::string reload_question_utf8(std::string_view path)
{
    return filled(q9msg::ask_reload, path);
}

std::string reload_caption_utf8()
{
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
