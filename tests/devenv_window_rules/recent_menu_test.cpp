// Recent-file menu texts.
#include "recent_menu.h"

#include <gtest/gtest.h>

namespace {

using namespace q9dev;

// From four slashes in the folder on, the text up to the second slash and the last folder are
// kept, with "..." between them. Only '/' divides: the trail byte 0x5C is a backslash by value but
// belongs to its character, and a CP932 trail byte is never 0x2F.
TEST(RecentMenu, LongFoldersAreShortenedToTheirEnds)
{
    struct Case {
        const char* path;
        const char* shown;
    } cases[] = {
        {"/work/macro/src/sample/a.c", "/work/.../sample/a.c"},
        {"/work/macro/src/a.c", "/work/.../src/a.c"},       // four '/' in the folder
        {"/work/macro/a.c", "/work/macro/a.c"},             // three: whole
        {"a.c", "a.c"},
        {"w/x/y/z/a.c", "w/x/.../z/a.c"},                   // relative
        {"/\xe3\x81\x82/\xe3\x81\x84/b/c/d.c", "/\xe3\x81\x82/.../c/d.c"},  // UTF-8 names
        {"/\x83\x5c/\x95\x5c/x/y/z.c", "/\x83\x5c/.../y/z.c"},  // CP932 names with 0x5C trail bytes
        {"/a/b/c/d/", "/a/.../d/"},
    };
    for (const Case& c : cases) EXPECT_EQ(shortened_path(c.path), c.shown) << c.path;
}

// Paths are added from 10 down to 1 because each new one goes to the front; /m/1.c ends up first.
TEST(RecentMenu, ItemsAreNumberedOneToNineThenZero)
{
    RecentList l;
    for (int i = 10; i >= 1; --i) l.add("/m/" + std::to_string(i) + ".c");
    auto items = recent_menu_items(l);
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[0].id, 40050);
    EXPECT_EQ(items[0].text, "&1 /m/1.c");
    EXPECT_EQ(items[9].id, 40059);
    EXPECT_EQ(items[9].text, "&0 /m/10.c");
    EXPECT_TRUE(items[9].enabled);
    // The index counts from 0, so 2 shows as 3. An ampersand in the path is doubled, since a
    // single one would mark the next letter as the access key.
    EXPECT_EQ(recent_item_text(2, "/R&D/a.c"), "&3 /R&&D/a.c");
}

// The placeholder takes the id of the first recent file. It is disabled, and dispatch_command also
// gives no action for 40050 when the list is empty.
TEST(RecentMenu, AnEmptyListShowsOneDisabledItem)
{
    auto items = recent_menu_items(RecentList{});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].id, 40050);
    EXPECT_EQ(items[0].text, "最近使ったﾌｧｲﾙ");
    EXPECT_FALSE(items[0].enabled);
}

}  // namespace
