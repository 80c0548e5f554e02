// Unsafe setup scripts: whatever a script says, an install and the removal
// after it touch nothing outside the install folder, the mapped folders and
// the registry store. A guard folder beside them must stay as it was.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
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

// Folders the shortcuts go to, each replaced by a link to a guard folder that
// holds a file of the shortcut's name: the install writes nothing there and
// the removal deletes nothing there.
TEST_F(SetupSafety, ShortcutsAreNeverWrittenOrDeletedThroughALinkedFolder)
{
    kit_file("prog", "#!/bin/sh\n", 0755);
    const std::string apps = home_ + "/.local/share/applications";
    struct Case {
        const char* what;
        std::string linked;  // the folder made a link to the guard
        std::string flags;   // [Install] lines
        std::string group;   // the [Group] section
        std::vector<std::string> options;
    } cases[] = {
        {"group folder", apps + "/G", "", "[Group]\nGroupName=G\n1=Probe,prog\n", {}},
        {"applications folder", apps, "", "", {}},
        {"applications folder above a group", apps, "", "[Group]\nGroupName=G\n1=Probe,prog\n", {}},
        {"desktop folder", home_ + "/Desktop", "", "", {"--desktop"}},
        {"autostart folder", home_ + "/.config/autostart", "TSR=1\n", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(guard_);
        write_file(guard_ + "/Probe.desktop", "guard's entry");
        write_file(guard_ + "/G/Probe.desktop", "guard's group entry");
        fs::remove_all(apps);
        fs::remove_all(home_ + "/Desktop");
        fs::remove_all(home_ + "/.config/autostart");
        fs::create_directories(fs::path(c.linked).parent_path());
        fs::create_directory_symlink(guard_, c.linked);
        script("[Install]\nTitle=Probe\nFolder=Probe\n" + c.flags + "1=prog\n" + c.group);
        auto before = listing(guard_);
        std::string out;
        EXPECT_EQ(install(c.options, &out), 0) << out;
        EXPECT_EQ(listing(guard_), before);
        EXPECT_EQ(remove(opt("Probe"), &out), 0) << out;
        EXPECT_EQ(listing(guard_), before);
        EXPECT_TRUE(fs::is_symlink(c.linked));
        fs::remove(c.linked);
        fs::remove_all(opt("Probe"));
    }
}

// A Title names the uninstall key; one that would name another product's key,
// the Uninstall key itself or no key at all ends the run with the
// damaged-script message before anything is written.
TEST_F(SetupSafety, ATitleThatIsNotExactlyOneUninstallKeyIsRefused)
{
    const std::string uninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    ASSERT_TRUE(q9::reg_write(q9::RegRoot::local_machine, uninstall + "Victim", "UninstallString",
                              "\"/opt/Victim/setup\" /r"));
    ASSERT_TRUE(q9::reg_write(q9::RegRoot::local_machine, uninstall + "Other", "DisplayName", "Other"));
    const std::string store = reg("HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall");
    using namespace std::string_literals;
    const std::string refused[] = {
        "Victim/", "/Victim", "Victim\\", "/", "\\", "Vic/tim", ".", "..", "Kit\0x"s,
        // Names ending in a two-byte character whose second byte is '\' (ソ,
        // 表), or in half a character: the store would cut them where another
        // product's key ("一覧表計算") begins.
        q9setup::to_cp932("一覧表"), q9setup::to_cp932("ソ"), "Kit\x83",
    };
    for (const std::string& title : refused) {
        SCOPED_TRACE(q9setup::to_utf8(title));
        fs::remove_all(opt("Kit"));
        script("[Install]\nTitle=" + title + "\nFolder=Kit\n1=prog\n");
        auto before = listing(store);
        std::string out;
        EXPECT_EQ(install({"--folder=" + opt("Kit")}, &out), 1);
        EXPECT_EQ(out, "設定ﾌｧｲﾙが壊れているか、または見つかりません。\n");
        EXPECT_FALSE(exists(opt("Kit")));
        EXPECT_EQ(listing(store), before);
        // An installed copy of such a script removes nothing either.
        write_file(opt("Kit") + "setup.INF", "[Install]\nTitle=" + title + "\nFolder=Kit\n1=prog\n");
        write_file(opt("Kit") + "prog", "prog");
        EXPECT_EQ(remove(opt("Kit"), &out), 1);
        EXPECT_EQ(out, "設定ﾌｧｲﾙが壊れているか、または見つかりません。\n");
        EXPECT_TRUE(exists(opt("Kit") + "prog"));
        EXPECT_EQ(listing(store), before);
    }
    // Two-byte characters with a '\' second byte inside a title are fine: the
    // product registers and removes its own key only.
    for (const char* title : {"表計算", "ソフト", "マクロ"}) {
        SCOPED_TRACE(title);
        script("[Install]\nTitle=" + q9setup::to_cp932(title) + "\nFolder=Kit\n1=prog\n");
        auto before = listing(store);
        std::string out;
        ASSERT_EQ(install({"--folder=" + opt("Kit")}, &out), 0) << out;
        EXPECT_TRUE(q9::reg_key_exists(q9::RegRoot::local_machine, uninstall + q9setup::to_cp932(title)));
        EXPECT_EQ(remove(opt("Kit"), &out), 0) << out;
        EXPECT_FALSE(q9::reg_key_exists(q9::RegRoot::local_machine, uninstall + q9setup::to_cp932(title)));
        EXPECT_TRUE(q9::reg_key_exists(q9::RegRoot::local_machine, uninstall + "Victim"));
        EXPECT_TRUE(q9::reg_key_exists(q9::RegRoot::local_machine, uninstall + "Other"));
    }
}

// Sources that are not regular files below the setup's folder: each gives the
// copy-failure message and leaves no destination. The install runs in a child
// with a time and file-size limit, so a source that never ends cannot hang
// the tests or fill the disk.
TEST_F(SetupSafety, OnlyRegularFilesBelowTheSetupFolderAreCopied)
{
    write_file(guard_ + "/secret", "secret", 0600);
    kit_file("inner/real.txt", "real");
    ASSERT_EQ(mkfifo((kit_ + "fifo").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", kit_ + "zero");
    fs::create_symlink("/dev/null", kit_ + "null");
    fs::create_symlink("/proc/self/status", kit_ + "status");
    fs::create_symlink(guard_ + "/secret", kit_ + "secret");
    fs::create_symlink(guard_, kit_ + "outside");
    fs::create_symlink("inner/real.txt", kit_ + "alias");
    fs::create_directories(kit_ + "folder");
    struct Case {
        const char* source;
        bool copied;
    } cases[] = {
        {"fifo", false},   {"zero", false},           {"null", false},  {"status", false},
        {"secret", false}, {"outside/secret", false}, {"folder", false}, {"alias", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        fs::remove_all(opt("Kit"));
        script(std::string("[Install]\nTitle=Kit\nFolder=Kit\nNoUninst=1\n1=prog\n2=") + c.source + ",got\n");
        const std::string printed = root_ + "/child-out.txt";
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(20);
            struct rlimit limit = {1 << 20, 1 << 20};
            setrlimit(RLIMIT_FSIZE, &limit);
            std::string out;
            int status = install({}, &out);
            std::ofstream(printed) << out;
            _exit(status);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
        std::string out = read_file(printed);
        if (c.copied) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << out;
            EXPECT_EQ(read_file(opt("Kit") + "got"), "real");
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 1);
            EXPECT_EQ(out, std::string(c.source) + " のｺﾋﾟｰに失敗しました。\nｲﾝｽﾄｰﾙは正常に終了しました。\n");
            EXPECT_FALSE(exists(opt("Kit") + "got"));
        }
        EXPECT_EQ(read_file(opt("Kit") + "prog"), "prog");
    }
}

}  // namespace
