// The unattended run in English (--lang=en, Q9_LANG=en): the real program's
// console lines, the texts built from pieces, and the table's English twins.
#include <gtest/gtest.h>

#include <regex>
#include <sys/wait.h>

#include "fixture.h"

namespace {

using namespace setuptest;

constexpr const char* kScript =
    "[Install]\nTitle=Kit\nFolder=Kit\n1=prog\n2=doc\\readme.txt\n[Reg]\n1=HKEY_CURRENT_USER\\Software\\Q9\\Kit\n";

bool ascii(const std::string& text)
{
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

class SetupLanguage : public World {
protected:
    void SetUp() override
    {
        World::SetUp();
        script(kScript);
        kit_file("prog", "#!/bin/sh\nexit 0\n", 0755);
        kit_file("doc/readme.txt", "read me");
        folder_ = opt("Kit");
    }
    // The real program with env (NAME=value words for env(1)) before it;
    // standard output and error together in *out.
    int run_program(const std::string& env, const std::string& program, const std::string& args, std::string* out)
    {
        std::string line = "env " + env + " '" + program + "' " + args + " >'" + root_ + "/out.txt' 2>&1";
        int status = std::system(line.c_str());
        *out = read_file(root_ + "/out.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string folder_;
};

// Both ways of asking for English give the same English lines, also from
// the uninstall run the temporary copy does (which gets --lang passed on).
// Q9_LANG=ja beside --lang=en shows the command line wins, in the copy too.
TEST_F(SetupLanguage, TheRealProgramSpeaksEnglishWhenAsked)
{
    const struct {
        const char* name;
        std::string env, lang;
    } cases[] = {
        {"environment", "Q9_LANG=en", ""},
        {"locale-like environment", "Q9_LANG=en_US.UTF-8", ""},
        {"command line", "-u Q9_LANG", "--lang=en "},
        {"command line, two words, over the environment", "Q9_LANG=ja", "--lang en "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        ASSERT_EQ(run_program(c.env, kit_ + "setup", c.lang + "--yes", &out), 0) << out;
        EXPECT_EQ(out, "The installation has finished.\n"
                       "To remove the program, run 'Add or Remove Programs' in the Control Panel.\n");
        EXPECT_TRUE(exists(folder_ + "doc/readme.txt"));
        ASSERT_EQ(run_program(c.env, folder_ + "setup", c.lang + "r --yes", &out), 0) << out;
        EXPECT_EQ(out, "Kit and all of its components will be removed. Go on?\nKit has been uninstalled.\n");
        EXPECT_TRUE(ascii(out)) << out;
        EXPECT_FALSE(exists(folder_));
    }
}

// Japanese stays the default, and Q9_LANG=ja or --lang=ja asks for it.
TEST_F(SetupLanguage, JapaneseUnlessEnglishIsAsked)
{
    const std::string installed = "ｲﾝｽﾄｰﾙは正常に終了しました。\n"
                                  "ﾌﾟﾛｸﾞﾗﾑの削除はｺﾝﾄﾛｰﾙﾊﾟﾈﾙの 'ｱﾌﾟﾘｹｰｼｮﾝの追加と削除' を実行してください。\n";
    const struct {
        std::string env, lang;
    } cases[] = {{"-u Q9_LANG", ""}, {"Q9_LANG=ja", ""}, {"Q9_LANG=fr", ""}, {"Q9_LANG=en", "--lang=ja "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env + " " + c.lang);
        std::string out;
        ASSERT_EQ(run_program(c.env, kit_ + "setup", c.lang + "--yes", &out), 0) << out;
        EXPECT_EQ(out, installed);
    }
}

// A --lang without a value or with one no tool knows stops the run before
// anything is read or installed, with a line that names the option.
TEST_F(SetupLanguage, AnUnknownLanguageStopsTheRun)
{
    for (const char* args : {"--lang=xx --yes", "--lang=", "--yes --lang"}) {
        SCOPED_TRACE(args);
        std::string out;
        EXPECT_EQ(run_program("-u Q9_LANG", kit_ + "setup", args, &out), 1);
        EXPECT_EQ(out.rfind("setup: ", 0), 0u) << out;
        EXPECT_NE(out.find("--lang"), std::string::npos) << out;
        EXPECT_TRUE(ascii(out)) << out;
        EXPECT_FALSE(exists(folder_));
    }
}

// The texts put together from a name and pieces read in English, each
// piece in its place.
TEST_F(SetupLanguage, TextsBuiltFromPiecesReadInEnglish)
{
    q9setup::Options o;
    o.yes = true;
    o.english = true;
    std::ostringstream printed;

    // A script without its Folder is damaged.
    script("[Install]\nTitle=Kit\n");
    EXPECT_EQ(q9setup::run_unattended(o, places_, kit_ + "setup", printed).outcome, q9setup::Outcome::damaged);
    EXPECT_EQ(printed.str(), "The setup file is damaged or missing.\n");

    // A file in the way of the install folder.
    script(kScript);
    write_file(home_ + "/.local/opt/Kit", "a file");
    printed.str("");
    EXPECT_EQ(q9setup::run_unattended(o, places_, kit_ + "setup", printed).exit_status(), 1);
    EXPECT_EQ(printed.str().rfind(home_ + "/.local/opt/Kit", 0), 0u) << printed.str();
    EXPECT_NE(printed.str().find(" - a file of the same name exists, so the folder cannot be made.\n"),
              std::string::npos)
        << printed.str();
    EXPECT_TRUE(ascii(printed.str())) << printed.str();
}

// Every text of the table has its English twin, which is ASCII and keeps
// the same placeholders in the same order, so format1 fills it alike.
TEST(SetupMessages, EveryTextHasAnEnglishTwin)
{
    std::istringstream table(read_file(std::string(Q9_SOURCE_DIR) + "setup/setup.msg"));
    const std::regex entry(R"re(^(\w+)\s*=\s*"(.*)"\s*$)re");
    const std::regex placeholder("%[su]");
    std::map<std::string, std::string> texts;
    std::string line;
    while (std::getline(table, line)) {
        std::smatch m;
        if (std::regex_match(line, m, entry)) texts[m[1]] = m[2];
    }
    ASSERT_FALSE(texts.empty());
    auto placeholders = [&](const std::string& text) {
        std::string all;
        for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) all += it->str();
        return all;
    };
    for (const auto& [name, text] : texts) {
        if (name.size() > 3 && name.compare(name.size() - 3, 3, "_en") == 0) {
            EXPECT_TRUE(texts.count(name.substr(0, name.size() - 3))) << name << " has no Japanese text";
            EXPECT_TRUE(ascii(text)) << name;
            continue;
        }
        auto twin = texts.find(name + "_en");
        ASSERT_NE(twin, texts.end()) << name << " has no English text";
        EXPECT_EQ(placeholders(twin->second), placeholders(text)) << name;
    }
}

}  // namespace
