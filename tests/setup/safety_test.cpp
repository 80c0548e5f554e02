// Unsafe setup scripts: whatever a script says, an install and the removal
// after it touch nothing outside the install folder, the mapped folders and
// the registry store. A guard folder beside them must stay as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include "core/uninstall.h"
#include "fixture.h"
#include "registry.h"

namespace {

using namespace setuptest;

class SetupSafety : public World {
protected:
    void SetUp() override
    {
        World::SetUp();
        guard_ = home_ + "/guard";
        write_file(guard_ + "/keep.txt", "keep");
        write_file(guard_ + "/sub/deep.gid", "index");
        write_file(guard_ + "/prog", "guard's prog");
        // A registry key beside the store's keys that no entry may reach.
        ASSERT_TRUE(q9::reg_write(q9::RegRoot::current_user, "Software\\Other", "v", "x"));
        kit_file("prog", "prog");
        kit_file("x", "x");
    }
    std::string guard_;
};

struct UnsafeCase {
    const char* what;
    std::string entries;     // [Install] entries after Title and Folder
    std::string extra;       // more sections
    // Placed into the install folder between install and uninstall (a link
    // name relative to it, pointing at the guard), or "".
    const char* link;
    bool install_fails;
};

TEST_F(SetupSafety, NothingOutsideIsTouched)
{
    const UnsafeCase cases[] = {
        {"dest climbing out", "1=prog\n2=x,../../../guard/keep.txt\n", "", "", true},
        {"source climbing out", "1=prog\n2=../home/guard/keep.txt,copied.txt\n", "", "", true},
        {"missing source naming a file outside", "1=prog\n2=nothere,../../../guard/keep.txt\n", "", "", true},
        {"absolute destination stays inside", "1=prog\n2=x," + guard_ + "/keep.txt\n", "", "", false},
        {"system folder climbing out", "1=prog\n2=x,S!../../guard/keep.txt\n", "", "", true},
        {"windows folder climbing out", "1=prog\n2=x,W!../../guard/keep.txt\n", "", "", true},
        {"linked subfolder in the install folder", "1=prog\n2=x,sub/keep.txt\n", "", "sub", false},
        {"linked main program", "1=prog\n", "", "prog", false},
        {"reg entry outside the roots", "1=prog\n", "[Reg]\n1=HKEY_USERS\\Software\\Other\n", "", false},
        {"reg entry with ..", "1=prog\n", "[Reg]\n1=HKEY_CURRENT_USER\\Software\\Q9\\..\\Other\n", "", false},
        {"group folder climbing out", "1=prog\n", "[Group]\nGroupName=../../../guard\n1=keep,prog\n", "", false},
        {"group entry climbing out", "1=prog\n", "[Group]\n1=../../../../guard/keep,prog\n", "", false},
    };
    for (const UnsafeCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string folder = opt("Kit");
        fs::remove_all(folder);
        script("[Install]\nTitle=Kit\nFolder=Kit\n" + c.entries + c.extra);
        auto guard_before = listing(guard_);
        auto store_before = listing(reg("HKEY_CURRENT_USER/Software/Other"));

        std::string out;
        EXPECT_EQ(install({}, &out), c.install_fails ? 1 : 0) << out;
        EXPECT_EQ(listing(guard_), guard_before);
        if (c.link[0]) {
            fs::remove_all(folder + c.link);
            fs::create_directory_symlink(guard_, folder + c.link);
        }
        remove(folder, &out);
        EXPECT_EQ(listing(guard_), guard_before) << out;
        EXPECT_EQ(listing(reg("HKEY_CURRENT_USER/Software/Other")), store_before);
        fs::remove_all(folder);
    }
}

TEST_F(SetupSafety, BadRegEntriesGiveTheRegSectionMessage)
{
    script("[Install]\nTitle=Kit\nFolder=Kit\n1=prog\n"
           "[Reg]\n1=HKEY_USERS\\Software\n2=HKEY_CURRENT_USER\\..\\x\n3=HKEY_CURRENT_USER\\Software\\Gone\n");
    ASSERT_TRUE(q9::reg_write(q9::RegRoot::current_user, "Software\\Gone", "v", "x"));
    ASSERT_EQ(install(), 0);
    std::string out;
    EXPECT_EQ(remove(opt("Kit"), &out), 1);
    EXPECT_EQ(out, "Regセクションがおかしいです。\nRegセクションがおかしいです。\n"
                   "Kitのｱﾝｲﾝｽﾄｰﾙは正常に終了しました。\n");
    EXPECT_FALSE(exists(reg("HKEY_CURRENT_USER/Software/Gone")));
}

TEST_F(SetupSafety, ALinkPlacedAsTheInstallFoldersSubfolderIsNotCleanedThrough)
{
    script("[Install]\nTitle=Kit\nFolder=Kit\n1=prog\n");
    ASSERT_EQ(install(), 0);
    fs::create_directory_symlink(guard_ + "/sub", opt("Kit") + "linked");
    auto before = listing(guard_);
    std::string out;
    EXPECT_EQ(remove(opt("Kit"), &out), 1);  // the link is left, so the folder stays
    EXPECT_EQ(listing(guard_), before);
    EXPECT_TRUE(exists(guard_ + "/sub/deep.gid"));
}

TEST_F(SetupSafety, ProtectedInstallFoldersAreNeverCleanedOut)
{
    // The home folder as install folder: the listed files go, nothing else.
    script("[Install]\nTitle=Kit\nFolder=Kit\n1=prog\n");
    write_file(home_ + "/empty/x.gid", "");
    ASSERT_EQ(install({"--folder=" + home_}), 0);
    EXPECT_TRUE(exists(home_ + "/prog"));
    std::string out;
    EXPECT_EQ(remove(home_ + "/", &out), 1);
    EXPECT_FALSE(exists(home_ + "/prog"));
    EXPECT_TRUE(exists(home_ + "/empty/x.gid"));
    EXPECT_TRUE(exists(guard_ + "/sub/deep.gid"));
}

TEST_F(SetupSafety, TheTemporaryCopyDeletesOnlyItself)
{
    std::string ours = home_ + "/tmp/q9setup-abc123";
    write_file(ours + "/setup", "copy");
    EXPECT_TRUE(q9setup::delete_temporary_copy(ours + "/setup", places_));
    EXPECT_FALSE(exists(ours));
    struct {
        std::string path;
    } kept[] = {{kit_ + "setup"},
                {home_ + "/tmp/other/setup"},
                {home_ + "/tmp/q9setup-x/sub/setup"},
                {home_ + "/tmp/q9setup-shared/setup"}};
    write_file(home_ + "/tmp/q9setup-shared/notes.txt", "someone else's");
    for (const auto& k : kept) {
        write_file(k.path, "keep");
        EXPECT_FALSE(q9setup::delete_temporary_copy(k.path, places_)) << k.path;
        EXPECT_TRUE(exists(k.path)) << k.path;
    }
}

}  // namespace
