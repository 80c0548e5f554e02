// The Linux mapping of the setup: command line, folders, destination checks,
// Reg entries, path containment and desktop entries.
#include <gtest/gtest.h>

#include "core/entries.h"
#include "core/install.h"
#include "core/places.h"
#include "core/safepath.h"
#include "core/shortcuts.h"
#include "fixture.h"
#include "registry.h"

namespace {

using namespace setuptest;
using q9setup::Command;

// Each row gives the words and all that parsing must yield. Options are taken out first, so in
// "--yes remove" the command is decided by the r of "remove". Either case of the letter will do,
// and x asks for a run only when a path comes with it: "X" alone is an install.
TEST(SetupCommandLine, FirstCharacterDecidesAndOptionsStandAnywhere)
{
    struct Case {
        std::vector<std::string> words;
        Command command;
        std::string run_path;
        bool yes, desktop;
        // nullopt means that no --folder was given, which is different from an empty folder.
        std::optional<std::string> folder;
    } cases[] = {
        {{}, Command::install, "", false, false, std::nullopt},
        {{"/r"}, Command::request, "", false, false, std::nullopt},
        {{"R", "--yes"}, Command::request, "", true, false, std::nullopt},
        {{"--yes", "remove"}, Command::request, "", true, false, std::nullopt},
        {{"//r"}, Command::install, "", false, false, std::nullopt},  // only one '/' is passed over
        {{"x", "/opt/Kit/setup"}, Command::run, "/opt/Kit/setup", false, false, std::nullopt},
        {{"x /opt/My Kit/setup"}, Command::run, "/opt/My Kit/setup", false, false, std::nullopt},
        {{"X"}, Command::install, "", false, false, std::nullopt},
        {{"--folder=/srv/k", "--desktop", "--yes"}, Command::install, "", true, true, "/srv/k"},
        {{"anything"}, Command::install, "", false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        auto o = q9setup::parse_command_line(c.words);
        // The row without words needs its own label, as words[0] would read past the end of an
        // empty vector.
        std::string what = c.words.empty() ? "<none>" : c.words[0];
        EXPECT_EQ(o.command, c.command) << what;
        EXPECT_EQ(o.run_path, c.run_path) << what;
        EXPECT_EQ(o.yes, c.yes) << what;
        EXPECT_EQ(o.desktop, c.desktop) << what;
        EXPECT_EQ(o.folder, c.folder) << what;
    }
}

// Only a dot inside the last path part starts an extension, and not when it is that part's first
// character: SETUP.EXE loses its ending, while k.d and .setup stay whole.
TEST(SetupPaths, ScriptNameAndUninstallStringFolder)
{
    EXPECT_EQ(q9setup::script_path_for("/k/setup"), "/k/setup.INF");
    EXPECT_EQ(q9setup::script_path_for("/k/SETUP.EXE"), "/k/SETUP.INF");
    EXPECT_EQ(q9setup::script_path_for("/k.d/setup"), "/k.d/setup.INF");
    EXPECT_EQ(q9setup::script_path_for("/k/.setup"), "/k/.setup.INF");

    // A quoted program ends at its closing quote, so blanks in the folder survive; an unquoted one
    // ends at the first blank. A program without a folder gives an empty result.
    struct Case {
        const char* value;
        const char* folder;
    } cases[] = {
        {"\"/home/u/Tools/Kit/setup\" /r", "/home/u/Tools/Kit/"},
        {"\"/home/u/My Tools/Kit/setup\" /r", "/home/u/My Tools/Kit/"},
        {"/opt/Kit/setup /r", "/opt/Kit/"},
        {"setup /r", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(q9setup::folder_of_uninstall_string(c.value), c.folder) << c.value;
}

// The function gets the file's text and the home folder as arguments, so no file is needed. $HOME
// is replaced by that home and the result ends in a slash. An empty result means there is no
// usable entry.
TEST(SetupPaths, DesktopFolderFromUserDirs)
{
    struct Case {
        const char* what;
        std::string text;
        const char* desktop;
    } cases[] = {
        {"localised name under the home", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/\xe3\x83\x87\xe3\x82\xb9\xe3\x82\xaf\xe3\x83\x88\xe3\x83\x83\xe3\x83\x97\"\n",
         "/home/u/\xe3\x83\x87\xe3\x82\xb9\xe3\x82\xaf\xe3\x83\x88\xe3\x83\x83\xe3\x83\x97/"},
        {"absolute folder", "XDG_DOWNLOAD_DIR=\"$HOME/dl\"\nXDG_DESKTOP_DIR=\"/data/desk\"\n", "/data/desk/"},
        {"the home itself is no desktop", "XDG_DESKTOP_DIR=\"$HOME/\"\n", ""},
        {"relative folder ignored", "XDG_DESKTOP_DIR=\"desk\"\n", ""},
        {"unclosed value ignored", "XDG_DESKTOP_DIR=\"$HOME/desk\n", ""},
        {"no entry", "XDG_MUSIC_DIR=\"$HOME/m\"\n", ""},
        {"empty text", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(q9setup::desktop_from_user_dirs(c.text, "/home/u"), c.desktop) << c.what;
}

// Gives these tests a suite name of their own; each one runs in a newly set up World.
class SetupFolders : public World {};

// places_ was detected in SetUp() after the environment was pointed at the scratch home. Each
// folder ends in a slash, so a name can be appended directly.
TEST_F(SetupFolders, UserAndMachinePlaces)
{
    EXPECT_FALSE(places_.machine);
    EXPECT_EQ(places_.base, home_ + "/.local/opt/");
    EXPECT_EQ(places_.system_dir, home_ + "/.local/lib/");
    EXPECT_EQ(places_.windows_dir, home_ + "/.local/share/");
    EXPECT_EQ(places_.programs, home_ + "/.local/share/applications/");
    EXPECT_EQ(places_.desktop, home_ + "/Desktop/");
    EXPECT_EQ(places_.startup, home_ + "/.config/autostart/");
    EXPECT_EQ(places_.temp, home_ + "/tmp/");
}

TEST_F(SetupFolders, DefaultFolderAndAPreviousInstallation)
{
    q9setup::Script s;
    s.title = "Kit";
    s.folder = "Kit";
    // A relative Folder goes below the base folder. An absolute one is used as it stands, with
    // backslashes turned round and exactly one slash at the end.
    EXPECT_EQ(q9setup::default_install_folder(s, places_), home_ + "/.local/opt/Kit/");
    s.folder = "\\srv\\Kit";  // a Windows-style absolute folder
    EXPECT_EQ(q9setup::default_install_folder(s, places_), "/srv/Kit/");
    s.folder = "/srv/Kit/";
    EXPECT_EQ(q9setup::default_install_folder(s, places_), "/srv/Kit/");

    // The previous installation is found under SubTitle when there is one.
    s.subtitle = "Old Kit";
    // The write lands in the scratch registry, since World moved the configuration folder. The
    // folder found through this entry goes before the script's Folder, so /data/Tools/Kit/
    // replaces /srv/Kit/.
    ASSERT_TRUE(q9::reg_write(q9::RegRoot::local_machine, q9setup::uninstall_key("Old Kit"), "UninstallString",
                              "\"/data/Tools/Kit/setup\" /r"));
    EXPECT_EQ(q9setup::default_install_folder(s, places_), "/data/Tools/Kit/");
    // Without a subtitle the entry of "Old Kit" is no longer looked up, and the script's own
    // Folder counts again.
    s.subtitle.clear();
    EXPECT_EQ(q9setup::default_install_folder(s, places_), "/srv/Kit/");
}

TEST_F(SetupFolders, DestinationChecks)
{
    q9setup::Session s;
    s.places = places_;
    s.script.title = "Kit";
    // A plain file where a folder is needed: the message must name this file, not the Kit folder
    // below it that was asked for.
    write_file(home_ + "/plain", "x");
    struct Case {
        std::string folder;
        bool accepted;
        std::string message;
    } cases[] = {
        {"/", false, "ﾙｰﾄﾃﾞｨﾚｸﾄﾘにはｲﾝｽﾄｰﾙできません。"},
        {"", false, "ﾙｰﾄﾃﾞｨﾚｸﾄﾘにはｲﾝｽﾄｰﾙできません。"},
        {"APP", false, "「C:\\APP」のように、ﾄﾞﾗｲﾌﾞ名も含めた正しいﾊﾟｽ名を指定してください。"},
        {home_ + "/plain/Kit", false, home_ + "/plain - 同じ名前のﾌｧｲﾙが既に存在するのでﾌｫﾙﾀﾞが作成できません。"},
        {home_ + "/a/b/Kit", true, ""},
    };
    // The session is shared by all rows but each has a fresh recorder, so boxes do not add up.
    // Only the last row is accepted, and it is the one that sets the install folder checked after
    // the loop.
    for (const Case& c : cases) {
        RecordingUi ui;
        EXPECT_EQ(q9setup::accept_destination(s, ui, c.folder).ok(), c.accepted) << c.folder;
        std::vector<std::string> want;
        if (!c.message.empty()) want.push_back(c.message);
        // A free-space question may follow on a full disk; only errors count here.
        std::vector<std::string> errors;
        // RecordingUi answers Yes to questions, so a free-space question does not turn an accepted
        // folder into a refused one; it only has to be left out of the comparison.
        for (const auto& shown : ui.shown)
            if (shown.box == q9setup::Box::error) errors.push_back(shown.text);
        EXPECT_EQ(errors, want) << c.folder;
    }
    // The folders along the path stay; the innermost is made by the copy steps.
    EXPECT_TRUE(fs::is_directory(home_ + "/a/b"));
    EXPECT_FALSE(exists(home_ + "/a/b/Kit"));
    EXPECT_EQ(s.install_folder, home_ + "/a/b/Kit/");
}

// An OK removes the innermost folder again when it is empty, also when an
// earlier OK (refused later, by the free-space question) made it: a Cancel
// then leaves no empty install folder behind. A folder that was there before
// the dialog is the user's and stays.
TEST_F(SetupFolders, AnOkLeavesNoEmptyInnermostFolder)
{
    // One session serves all three calls on purpose: it carries the knowledge of which folders an
    // earlier OK made.
    q9setup::Session s;
    s.places = places_;
    s.script.title = "Kit";
    RecordingUi ui;
    ASSERT_TRUE(q9setup::accept_destination(s, ui, home_ + "/w/new/deeper").ok());
    EXPECT_TRUE(fs::is_directory(home_ + "/w/new"));
    EXPECT_FALSE(exists(home_ + "/w/new/deeper"));
    // Had the free-space question been answered No, the user could go back one
    // level, OK again (the folder goes) and cancel.
    ASSERT_TRUE(q9setup::accept_destination(s, ui, home_ + "/w/new").ok());
    // The first call made "new" as a parent of "deeper". Now it is the innermost folder, empty and
    // known to be made by the setup, so it goes, while its parent "w" stays.
    EXPECT_FALSE(exists(home_ + "/w/new"));
    EXPECT_TRUE(fs::is_directory(home_ + "/w"));

    fs::create_directories(home_ + "/mine");
    ASSERT_TRUE(q9setup::accept_destination(s, ui, home_ + "/mine").ok());
    // This folder is just as empty, but it existed before the call and therefore is kept.
    EXPECT_TRUE(fs::is_directory(home_ + "/mine"));
}

TEST(SetupFreeSpace, MeasuredIn64Bits)
{
    // 50 MB free: the question names about 50 megabytes.
    EXPECT_EQ(q9setup::megabytes_of_tenth(50ull * 1024 * 1024 / 10), 50u);
    // A 10 TB disk: the 32-bit product of the original wrapped to a small number.
    std::uint64_t tenth = 10ull * 1024 * 1024 * 1024 * 1024 / 10;
    // A tenth of 10 TB is 1099511627776, which is 2 to the power of 40. Its lower 32 bits are all
    // zero, so a value cut to 32 bits would look like a full disk.
    EXPECT_GE(tenth, q9setup::kLowSpaceTenth);
    EXPECT_GT(q9setup::tenth_of_free_space("/"), 0u);
    // A folder that cannot be measured gives 0 rather than an error, the same value as a disk with
    // nothing free.
    EXPECT_EQ(q9setup::tenth_of_free_space("/nonexistent/folder"), 0u);
}

// The root name must match as a whole, so HKEY_CURRENT_USERS is refused although it begins with a
// known name. Either slash separates the parts. A key that is empty or has "." or ".." parts is
// refused, because keys become paths below the registry folder and could climb out of it.
TEST(SetupPaths, RegEntries)
{
    using q9::RegRoot;
    struct Case {
        const char* entry;
        bool ok;
        RegRoot root;
        const char* key;
    } cases[] = {
        {"HKEY_CURRENT_USER\\Software\\Q9\\Kit", true, RegRoot::current_user, "Software\\Q9\\Kit"},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Q9", true, RegRoot::local_machine, "SOFTWARE\\Q9"},
        {"HKEY_CLASSES_ROOT/.q9p", true, RegRoot::classes_root, ".q9p"},
        {"HKEY_USERS\\S-1-5\\Software", false, RegRoot::current_user, ""},
        {"HKEY_CURRENT_USERS\\Software", false, RegRoot::current_user, ""},
        {"HKEY_CURRENT_USER\\Software\\..\\..\\..", false, RegRoot::current_user, ""},
        {"HKEY_CURRENT_USER\\.", false, RegRoot::current_user, ""},
        {"HKEY_CURRENT_USER\\", false, RegRoot::current_user, ""},
        {"HKEY_CURRENT_USER\\\\", false, RegRoot::current_user, ""},
    };
    for (const Case& c : cases) {
        auto r = q9setup::parse_reg_entry(c.entry);
        ASSERT_EQ(r.has_value(), c.ok) << c.entry;
        // In refused rows the root and key are only fillers and are not compared.
        if (!r) continue;
        EXPECT_EQ(r->root, c.root) << c.entry;
        EXPECT_EQ(r->key, c.key) << c.entry;
    }
}

// An empty result is the refusal. Depth is followed part by part: "a/../../i/x" goes to 1, 0 and
// then -1, and is refused there, although the finished path would lie inside again. A text that
// names the root itself is refused too.
TEST(SetupPaths, ContainmentAndProtectedFolders)
{
    using q9setup::join_inside;
    EXPECT_EQ(join_inside("/i/", "a/b"), "/i/a/b");
    EXPECT_EQ(join_inside("/i/", "/abs/x"), "/i/abs/x");   // an absolute text stays below the root
    EXPECT_EQ(join_inside("/i/", "a/../b"), "/i/b");
    EXPECT_EQ(join_inside("/i/", "../x"), "");
    EXPECT_EQ(join_inside("/i/", "a/../../i/x"), "");       // out and back in is still out
    EXPECT_EQ(join_inside("/i/", "."), "");
    EXPECT_EQ(join_inside("/i/", ""), "");

    q9setup::Places p = q9setup::user_places("/home/u");
    struct Case {
        const char* folder;
        bool kept;
    } cases[] = {
        {"/", true}, {"/home", true}, {"/home/u", true}, {"/home/u/", true}, {"/home/u/.local", true},
        {"/home/u/.local/opt", true}, {"/usr", true}, {"/usr/lib", true}, {"/usr/local/share", true},
        {"/etc/ssh", true}, {"/proc/1/x", true}, {"/tmp", true}, {"relative", true},
        {"/home/u/.local/opt/Kit", false}, {"/home/u/Tools/Kit/", false}, {"/Kit", false}, {"/opt/Kit", false},
    };
    // Protected are the home, the folders leading to the install base and the base itself, but not
    // a program's folder inside it. System trees are covered below their top as well, as
    // /usr/local/share and /etc/ssh show. A closing slash makes no difference, and a relative path
    // counts as protected.
    for (const Case& c : cases) EXPECT_EQ(q9setup::is_protected_folder(c.folder, p), c.kept) << c.folder;
}

TEST(SetupPaths, DesktopEntriesQuoteEveryArgument)
{
    // Exec values are escaped twice, first for the quoted argument and then for the entry file.
    // The single backslash in x\y becomes two and then four; the dollar sign gets one, which
    // becomes two. A percent sign is doubled, since it would start a field code. Path is written
    // without quotes.
    std::string text = q9setup::desktop_entry("Kit 漢字", "/i/My Kit/prog", "-a \"b c\" 50% $HOME x\\y",
                                              "/i/My Kit/");
    EXPECT_EQ(text,
              "[Desktop Entry]\nType=Application\nName=Kit 漢字\nComment=Kit 漢字\n"
              "Exec=\"/i/My Kit/prog\" \"-a\" \"b c\" \"50%%\" \"\\\\$HOME\" \"x\\\\\\\\y\"\n"
              "Path=/i/My Kit/\nTerminal=false\n");
    // A run of blanks separates only once, and quotes merely protect the blanks between them: the
    // d right after the closing quote still belongs to the same word.
    EXPECT_EQ(q9setup::split_command("a  \"b c\"d e"), (std::vector<std::string>{"a", "b cd", "e"}));
}

}  // namespace
