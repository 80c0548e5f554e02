// Whole install and uninstall cycles with real scripts in a scratch home.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "core/entries.h"
#include "core/install.h"
#include "core/uninstall.h"
#include "fixture.h"
#include "registry.h"
#include "toolmsg.h"

namespace {

using namespace setuptest;

constexpr const char* kKitScript =
    "[Install]\n"
    "Title=Kit\n"
    "Folder=Kit\n"
    "1=prog\n"
    "2=doc\\readme.txt,docs\\readme.txt\n"
    "3=a.ini/e\n"
    "4=lib.so,S!kitlib.so\n"
    "5=data.dat,W!kit/data.dat\n"
    "6=gone.txt\n"
    "7=tool,X!bin/tool\n"
    "[Group]\n"
    "GroupName=Kit Group\n"
    "1=Kit,prog\n"
    "2=Kit Tool,bin/tool,--fast \"two words\"\n"
    "3=Missing,nothere\n"
    "[Exec]\n"
    "1=bin/tool marker.txt\n"
    "[Reg]\n"
    "1=HKEY_CURRENT_USER\\Software\\Q9\\Kit\n";

// A program that writes a file named by its first argument into its working
// folder (the setup's folder), so an Exec entry can be seen to have run.
constexpr const char* kTool = "#!/bin/sh\necho ran > \"$1\"\n";

class SetupCycle : public World {
protected:
    void SetUp() override
    {
        World::SetUp();
        script(kKitScript);
        kit_file("prog", "#!/bin/sh\nexit 0\n", 0755);
        kit_file("doc/readme.txt", "read me");
        kit_file("a.ini", "new ini");
        kit_file("lib.so", "lib");
        kit_file("data.dat", "data");
        kit_file("tool", kTool, 0555);
        folder_ = opt("Kit");
    }
    std::string folder_;
};

const std::string kInstalled = "ｲﾝｽﾄｰﾙは正常に終了しました。\n"
                               "ﾌﾟﾛｸﾞﾗﾑの削除はｺﾝﾄﾛｰﾙﾊﾟﾈﾙの 'ｱﾌﾟﾘｹｰｼｮﾝの追加と削除' を実行してください。\n";

TEST_F(SetupCycle, InstallCopiesCreatesAndRegisters)
{
    // An earlier version: a.ini the user edited stays (/e), gone.txt whose
    // source is no longer in the kit is deleted.
    write_file(folder_ + "a.ini", "user ini");
    write_file(folder_ + "gone.txt", "old");
    std::string out;
    ASSERT_EQ(install({"--desktop"}, &out), 0) << out;
    EXPECT_EQ(out, kInstalled);

    EXPECT_EQ(read_file(folder_ + "setup"), read_file(kit_ + "setup"));
    EXPECT_EQ(read_file(folder_ + "setup.INF"), kKitScript);
    EXPECT_EQ(read_file(folder_ + "docs/readme.txt"), "read me");
    EXPECT_EQ(read_file(folder_ + "a.ini"), "user ini");
    EXPECT_FALSE(exists(folder_ + "gone.txt"));
    EXPECT_EQ(read_file(home_ + "/.local/lib/kitlib.so"), "lib");
    EXPECT_EQ(read_file(home_ + "/.local/share/kit/data.dat"), "data");
    // Copies are writable by their owner and keep execute bits.
    struct stat st;
    ASSERT_EQ(stat((folder_ + "bin/tool").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_EQ(read_file(kit_ + "marker.txt"), "ran\n");  // the Exec entry ran in the setup's folder

    // Shortcuts: the group folder in the applications folder (Missing has no
    // target, so none), and the desktop shortcut to file entry 1.
    std::string group = home_ + "/.local/share/applications/Kit Group/";
    EXPECT_EQ(read_file(group + "Kit.desktop"),
              "[Desktop Entry]\nType=Application\nName=Kit\nComment=Kit\nExec=\"" + folder_ +
                  "prog\"\nPath=" + folder_ + "\nTerminal=false\n");
    EXPECT_NE(read_file(group + "Kit Tool.desktop").find("bin/tool\" \"--fast\" \"two words\"\n"), std::string::npos);
    EXPECT_FALSE(exists(group + "Missing.desktop"));
    ASSERT_EQ(stat((home_ + "/Desktop/Kit.desktop").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0111, 0111u);
    EXPECT_FALSE(exists(home_ + "/.config/autostart/Kit.desktop"));

    std::string key = reg("HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall/Kit/");
    EXPECT_EQ(read_file(key + "DisplayName"), "Kit");
    EXPECT_EQ(read_file(key + "UninstallString"), "\"" + folder_ + "setup\" /r");
    EXPECT_EQ(read_file(key + "DisplayIcon"), folder_ + "prog,0");
}

TEST_F(SetupCycle, UninstallRemovesWhatWasInstalled)
{
    ASSERT_EQ(install({"--desktop"}), 0);
    ASSERT_TRUE(q9::reg_write(q9::RegRoot::current_user, "Software\\Q9\\Kit\\Deep", "v", "1"));
    write_file(folder_ + "help/KIT.GID", "help index");  // made by a help viewer
    std::string out;
    ASSERT_EQ(remove(folder_, &out), 0) << out;
    EXPECT_EQ(out, "Kitのｱﾝｲﾝｽﾄｰﾙは正常に終了しました。\n");
    EXPECT_FALSE(exists(folder_));
    EXPECT_TRUE(exists(home_ + "/.local/lib/kitlib.so"));  // S! files stay
    EXPECT_FALSE(exists(home_ + "/.local/share/kit/data.dat"));
    EXPECT_FALSE(exists(reg("HKEY_CURRENT_USER/Software/Q9/Kit")));
    EXPECT_TRUE(exists(reg("HKEY_CURRENT_USER/Software/Q9")));
    EXPECT_FALSE(exists(reg("HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall/Kit")));
    EXPECT_FALSE(exists(home_ + "/.local/share/applications/Kit Group"));
    EXPECT_FALSE(exists(home_ + "/Desktop/Kit.desktop"));
}

TEST_F(SetupCycle, UserFilesKeepTheFolderAndTheOutcomeSaysSo)
{
    ASSERT_EQ(install(), 0);
    write_file(folder_ + "mine.txt", "user's own");
    std::string out;
    EXPECT_EQ(remove(folder_, &out), 1);
    EXPECT_EQ(out, folder_ + " ﾌｫﾙﾀﾞに削除できなかったﾌｧｲﾙがあります。不要なﾌｧｲﾙは後で削除してください。\n");
    EXPECT_EQ(listing(folder_), (std::map<std::string, std::string>{{"mine.txt", "file:user's own"}}));
    // The rest of the removal went on.
    EXPECT_FALSE(exists(reg("HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall/Kit")));
}

TEST_F(SetupCycle, AMainProgramThatCannotBeDeletedStopsTheRemoval)
{
    ASSERT_EQ(install(), 0);
    // A folder in the main program's place cannot be unlinked.
    fs::remove(folder_ + "prog");
    fs::create_directories(folder_ + "prog/in");
    RecordingUi ui;
    q9setup::Session s;
    s.places = places_;
    ASSERT_EQ(q9setup::start_session(s, ui, folder_ + "setup").outcome, q9setup::Outcome::ok);
    s.install_folder = s.setup_dir;
    EXPECT_FALSE(q9setup::remove_installation(s, ui).ok());
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{
                              folder_ + "progの削除に失敗しました。このﾌｧｲﾙをｽｷｯﾌﾟして処理を続行します。",
                              folder_ + "prog の削除に失敗しました。Kitを終了して、もう一度ｱﾝｲﾝｽﾄｰﾙをやり直してください。"}));
    // The script and setup (entries 0 and -1) and the uninstall key remain.
    EXPECT_TRUE(exists(folder_ + "setup"));
    EXPECT_TRUE(exists(folder_ + "setup.INF"));
    EXPECT_TRUE(exists(reg("HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall/Kit")));
}

TEST_F(SetupCycle, NoUninstAndTsr)
{
    script("[Install]\nTitle=Kit\nFolder=Kit\nNoUninst=1\nTSR=1\n1=prog\n");
    std::string out;
    ASSERT_EQ(install({"--desktop"}, &out), 0);
    EXPECT_EQ(out, "ｲﾝｽﾄｰﾙは正常に終了しました。\n");
    EXPECT_EQ(listing(folder_), (std::map<std::string, std::string>{{"prog", "file:#!/bin/sh\nexit 0\n"}}));
    EXPECT_FALSE(exists(reg("HKEY_LOCAL_MACHINE")));
    // TSR: one autostart entry named Title, no start menu, no desktop.
    EXPECT_TRUE(exists(home_ + "/.config/autostart/Kit.desktop"));
    EXPECT_FALSE(exists(home_ + "/.local/share/applications"));
    EXPECT_FALSE(exists(home_ + "/Desktop"));
}

TEST_F(SetupCycle, WithoutGroupsOneStartMenuShortcutNamedTitle)
{
    script("[Install]\nTitle=Kit\nFolder=Kit\n1=prog\n");
    ASSERT_EQ(install(), 0);
    EXPECT_TRUE(exists(home_ + "/.local/share/applications/Kit.desktop"));
    EXPECT_FALSE(exists(home_ + "/Desktop/Kit.desktop"));  // not chosen
    ASSERT_EQ(remove(folder_), 0);
    EXPECT_EQ(listing(home_ + "/.local/share/applications"), (std::map<std::string, std::string>{}));
}

// The single shortcuts point at file entry 1 wherever it went.
TEST_F(SetupCycle, SingleShortcutsTargetFileEntryOneInTheMappedFolders)
{
    kit_file("tool.sh", "#!/bin/sh\n", 0755);
    struct Case {
        const char* entry;
        std::string dest;
    } cases[] = {
        {"1=tool.sh,S!tool.sh", home_ + "/.local/lib/tool.sh"},
        {"1=tool.sh,W!kit/tool.sh", home_ + "/.local/share/kit/tool.sh"},
        {"1=tool.sh,X!tool.sh", folder_ + "tool.sh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        script(std::string("[Install]\nTitle=Kit\nFolder=Kit\n") + c.entry + "\n");
        std::string out;
        ASSERT_EQ(install({"--desktop"}, &out), 0) << out;
        const std::string want = "Exec=\"" + c.dest + "\"\n";
        for (const std::string& entry :
             {home_ + "/.local/share/applications/Kit.desktop", home_ + "/Desktop/Kit.desktop"})
            EXPECT_NE(read_file(entry).find(want), std::string::npos) << entry;
        EXPECT_EQ(read_file(reg("HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall/Kit/"
                                "DisplayIcon")),
                  c.dest + ",0");
        ASSERT_EQ(remove(folder_, &out), 0) << out;
        EXPECT_FALSE(exists(home_ + "/.local/share/applications/Kit.desktop"));
        EXPECT_FALSE(exists(home_ + "/Desktop/Kit.desktop"));
    }
    // A TSR program in the system folder starts with the session.
    script("[Install]\nTitle=Kit\nFolder=Kit\nTSR=1\n1=tool.sh,S!tool.sh\n");
    ASSERT_EQ(install(), 0);
    EXPECT_NE(read_file(home_ + "/.config/autostart/Kit.desktop").find(home_ + "/.local/lib/tool.sh"),
              std::string::npos);
}

TEST_F(SetupCycle, APreviousInstallationIsOfferedAgain)
{
    std::string other = home_ + "/Tools/Kit";
    ASSERT_EQ(install({"--folder=" + other}), 0);
    RecordingUi ui;
    q9setup::Session s;
    s.places = places_;
    ASSERT_EQ(q9setup::start_session(s, ui, kit_ + "setup").outcome, q9setup::Outcome::ok);
    EXPECT_EQ(s.install_folder, other + "/");
    // A second install without --folder goes there too.
    ASSERT_EQ(install(), 0);
    EXPECT_FALSE(exists(folder_));
}

TEST_F(SetupCycle, DamagedScriptAndRunningApplicationStopBeforeAnyChange)
{
    script("[Install]\nTitle=Kit\n");
    std::string out;
    EXPECT_EQ(install({}, &out), 1);
    EXPECT_EQ(out, "設定ﾌｧｲﾙが壊れているか、または見つかりません。\n");

    write_file(kit_ + "setup.INF",
               "[Install]\nTitle=Kit\nFolder=Kit\nClassName=Q9dev,Q9 macro kit\n1=prog\n");
    q9::ToolMsgReceiver q9dev([](char, std::string_view) {});
    ASSERT_EQ(q9dev.start(), q9::ToolMsgReceiver::Start::listening);
    auto before = listing(home_);
    EXPECT_EQ(install({}, &out), 1);
    EXPECT_EQ(out, "Kit が起動しています。\n関連するｱﾌﾟﾘｹｰｼｮﾝをすべて終了させてから再度、作業を開始してください。\n");
    EXPECT_EQ(listing(home_), before);
    q9dev.stop();
    EXPECT_EQ(install({}, &out), 0) << out;
    // Other class names never match on Linux.
    EXPECT_FALSE(q9setup::application_running("Notepad"));
}

TEST_F(SetupCycle, TheRealProgramInstallsAndUninstallsThroughItsTemporaryCopy)
{
    auto run_program = [&](const std::string& command) {
        std::string line = command + " > '" + root_ + "/out.txt' 2>&1";
        int status = std::system(line.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(run_program("'" + kit_ + "setup' --yes"), 0) << read_file(root_ + "/out.txt");
    EXPECT_EQ(read_file(root_ + "/out.txt"), kInstalled);
    EXPECT_TRUE(exists(folder_ + "docs/readme.txt"));
    // The uninstall command as registered, answered with --yes.
    ASSERT_EQ(run_program("'" + folder_ + "setup' /r --yes"), 0) << read_file(root_ + "/out.txt");
    EXPECT_EQ(read_file(root_ + "/out.txt"),
              "Kit とそのすべてのｺﾝﾎﾟｰﾈﾝﾄを削除しますか？\nKitのｱﾝｲﾝｽﾄｰﾙは正常に終了しました。\n");
    EXPECT_FALSE(exists(folder_));
    // The temporary copy deleted itself and its folder.
    EXPECT_EQ(listing(home_ + "/tmp"), (std::map<std::string, std::string>{}));
}

// Started with standard input, output and error closed, the program keeps
// their numbers taken, so no file it opens becomes one of them, and the
// programs the Exec entries start get them open too.
TEST_F(SetupCycle, TheRealProgramStartedWithoutStandardStreamsKeepsTheirNumbers)
{
    script("[Install]\nTitle=Kit\nFolder=Kit\n1=prog\n2=probe\n[Exec]\n1=probe fds.txt\n");
    kit_file("probe",
             "#!/bin/sh\nfor n in 0 1 2; do l=\"$l$(readlink /proc/$$/fd/$n || echo closed)\n\"; done\n"
             "printf %s \"$l\" >\"$1\"\n",
             0555);
    std::string line = "'" + kit_ + "setup' --yes 0<&- 1>&- 2>&-";
    int status = std::system(line.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(read_file(kit_ + "fds.txt"), "/dev/null\n/dev/null\n/dev/null\n");
    EXPECT_TRUE(exists(folder_ + "probe"));
}

// --help and --version are answered by the real program with no display at
// all (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset), before the
// script is read: nothing is installed, even with --yes beside them.
TEST_F(SetupCycle, HelpAndVersionAnswerWithoutADisplay)
{
    script(kKitScript);
    kit_file("prog", "program");
    const struct {
        std::string args;
        std::string out;  // the first bytes of standard output
    } cases[] = {
        {"--help", "usage: setup [--yes [--folder=dir] [--desktop]]\n"},
        {"--version", "setup: Q9 Macro Kit Setup Ver 1.0\nQ9 macro kit 1.0\n"},
        {"--yes --help", "usage: setup "},
        {"--desktop --version", "setup: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string line = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + kit_ + "setup' " +
                                 c.args + " >'" + root_ + "/out' 2>'" + root_ + "/err' </dev/null";
        const int status = std::system(line.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string out = read_file(root_ + "/out");
        EXPECT_EQ(out.substr(0, c.out.size()), c.out) << out;
        EXPECT_EQ(read_file(root_ + "/err"), "");
    }
    ASSERT_EQ(std::system(("'" + kit_ + "setup' --help >'" + root_ + "/out'").c_str()), 0);
    const std::string help = read_file(root_ + "/out");
    for (const char* part : {"--folder=dir", "--desktop", "setup r", "--version", "setup(1)"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
    EXPECT_FALSE(exists(opt("Kit")));
    EXPECT_FALSE(exists(home_ + "/.config/q9/registry"));
}

// The unattended run hands back what ended it; the exit status follows.
TEST_F(SetupCycle, TheUnattendedRunSaysWhatEndedIt)
{
    using q9setup::Outcome;
    const struct {
        std::string script;
        std::vector<std::string> words;
        Outcome outcome;
        int status;
    } cases[] = {
        {kKitScript, {}, Outcome::ok, 0},
        {"[Install]\nTitle=Kit\n", {}, Outcome::damaged, 1},
        {kKitScript, {"--folder=relative/folder"}, Outcome::refused, 1},
        {kKitScript, {"x", "relative/setup"}, Outcome::damaged, 1},
        {"[Install]\nTitle=Kit\nFolder=Kit\n1=prog\n[Exec]\n1=no/such/program\n", {}, Outcome::failed, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        script(c.script);
        std::vector<std::string> words = c.words;
        words.push_back("--yes");
        std::ostringstream printed;
        q9setup::Result r =
            q9setup::run_unattended(q9setup::parse_command_line(words), places_, kit_ + "setup", printed);
        EXPECT_EQ(r.outcome, c.outcome) << printed.str();
        EXPECT_EQ(r.exit_status(), c.status);
    }
}

TEST_F(SetupCycle, AnExecEntryThatCannotStartFailsTheUnattendedRun)
{
    script("[Install]\nTitle=Kit\nFolder=Kit\n1=prog\n[Exec]\n1=no/such/program\n");
    std::string out;
    EXPECT_EQ(install({}, &out), 1);
    EXPECT_EQ(out, kInstalled);  // silent, as on Windows; only the status tells
}

}  // namespace

namespace {

using namespace setuptest;

class KitScript : public World {};

// The kit's own script installs the built kit folder and removes it again.
TEST_F(KitScript, TheBuiltKitInstallsAndUninstalls)
{
    auto run_program = [&](const std::string& command) {
        std::string line = command + " > '" + root_ + "/out.txt' 2>&1";
        int status = std::system(line.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string kit = Q9_KIT_DIR;
    ASSERT_EQ(run_program("'" + kit + "setup' --yes"), 0) << read_file(root_ + "/out.txt");
    const std::string folder = opt("q9kit");
    for (const char* f : {"setup", "setup.INF", "q9cpp", "q9cc", "q9bind", "include/q9macro.h", "default.c",
                          "default.bmp", "src/hello.c"})
        EXPECT_EQ(read_file(folder + f), read_file(kit + f)) << f;
    struct stat st;
    ASSERT_EQ(stat((folder + "q9cc").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    if (exists(kit + "q9dev")) {
        EXPECT_TRUE(exists(home_ + "/.local/share/applications/Q9 macro kit/q9dev.desktop"));
    }
    ASSERT_EQ(run_program("'" + folder + "setup' r --yes"), 0) << read_file(root_ + "/out.txt");
    EXPECT_FALSE(exists(folder));
    EXPECT_FALSE(exists(home_ + "/.local/share/applications/Q9 macro kit"));
    EXPECT_FALSE(exists(reg("HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall/Q9 macro kit")));
}

}  // namespace
