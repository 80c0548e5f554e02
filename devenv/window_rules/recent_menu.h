// The recent-file items of the file menu: each path shortened to its first
// two and last folders, numbered "&1" ... "&9", "&0".
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "settings.h"

namespace q9dev {

// The path whole when its folder part holds fewer than four '/'; otherwise
// the folder up to its second '/', "...", and the folder from its
// next-to-last '/' on, then the file name: /work/macro/src/sample/a.c gives
// /work/.../sample/a.c.
std::string shortened_path(std::string_view path);

// "&%d %s" with (index + 1) mod 10 and the shortened path; an '&' of the
// path is doubled so the menu shows it instead of underlining.
std::string recent_item_text(int index, std::string_view path);

struct RecentMenuItem {
    int id;
    std::string text;  // UTF-8 when the paths are
    bool enabled;
};

// The items between the two separators of the file menu: one per entry, or
// the disabled "最近使ったﾌｧｲﾙ" (id 40050) when the list is empty.
std::vector<RecentMenuItem> recent_menu_items(const RecentList& list);

}  // namespace q9dev
