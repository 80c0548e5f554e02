// Menu texts of the recent-file list.
#include "recent_menu.h"

#include "command_table.h"
#include "cp932_text.h"
#include "devenv_text_msg.h"

namespace q9dev {

std::string shortened_path(std::string_view path)
{
    // A '/' is never the second byte of a CP932 character and never part of
    // a UTF-8 one, so every '/' byte of the folder is a separator.
    size_t folder_end = path.rfind('/');
    if (folder_end == std::string_view::npos) return std::string(path);
    std::vector<size_t> slashes;
    for (size_t i = 0; i <= folder_end; ++i)
        if (path[i] == '/') slashes.push_back(i);
    if (slashes.size() < 4) return std::string(path);
    std::string out(path.substr(0, slashes[1] + 1));
    out += "...";
    out += path.substr(slashes[slashes.size() - 2]);
    return out;
}

std::string recent_item_text(int index, std::string_view path)
{
    std::string text = "&" + std::to_string((index + 1) % 10) + " ";
    for (char c : shortened_path(path)) {
        if (c == '&') text += '&';
        text += c;
    }
    return text;
}

std::vector<RecentMenuItem> recent_menu_items(const RecentList& list)
{
    std::vector<RecentMenuItem> items;
    for (size_t i = 0; i < list.paths.size() && i < static_cast<size_t>(kRecentMax); ++i) {
        int index = static_cast<int>(i);
        items.push_back({kCmdRecentFirst + index, recent_item_text(index, list.paths[i]), true});
    }
    if (items.empty()) items.push_back({kCmdRecentFirst, cp932_to_utf8(q9msg::recent_none), false});
    return items;
}

}  // namespace q9dev
