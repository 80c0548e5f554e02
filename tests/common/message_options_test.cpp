// The language and line-format options of the console tools: what is taken
// from the command line, what the environment fills in, and the GNU line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "message_options.h"

namespace {

using q9::DiagnosticsFormat;
using q9::Language;

// Sets or unsets the two variables for one test and puts them back after.
class MessageEnv {
public:
    // A null argument unsets the variable. A test builds this before it calls
    // take_message_options, so that values from the surrounding shell can't change its outcome.
    MessageEnv(const char* lang, const char* diagnostics)
    {
        save("Q9_LANG", lang);
        save("Q9_DIAGNOSTICS", diagnostics);
    }
    // Being a destructor, this also runs when a failed ASSERT leaves the test early, so the next
    // test finds the environment as it was.
    ~MessageEnv()
    {
        for (auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    void save(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        // The old value is copied before the variable is changed, because setenv and unsetenv may
        // invalidate the pointer getenv returned.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // nullopt records a variable that was not set, which is different from one set to an empty
    // string; the destructor unsets it again.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Names the options whose next argument is their value. take_message_options has to step over that
// value instead of reading it as an option or as the input file.
bool q9cc_takes_next(std::string_view a) { return a == "-o" || a == "-do"; }

TEST(MessageOptions, ParsesLanguagesAndFormats)
{
    // Case is ignored, and a locale name counts by the language before its underscore. It is no
    // prefix test, though: "eng" and "english" are refused below.
    EXPECT_EQ(q9::parse_language("en"), Language::english);
    EXPECT_EQ(q9::parse_language("EN"), Language::english);
    EXPECT_EQ(q9::parse_language("en_US.UTF-8"), Language::english);
    EXPECT_EQ(q9::parse_language("ja"), Language::japanese);
    EXPECT_EQ(q9::parse_language("ja_JP.SJIS"), Language::japanese);
    for (const char* no : {"", "english", "fr", "e", "C", "eng"}) EXPECT_FALSE(q9::parse_language(no)) << no;
    EXPECT_EQ(q9::parse_diagnostics_format("gnu"), DiagnosticsFormat::gnu);
    EXPECT_EQ(q9::parse_diagnostics_format("GNU"), DiagnosticsFormat::gnu);
    EXPECT_EQ(q9::parse_diagnostics_format("q9"), DiagnosticsFormat::q9);
    for (const char* no : {"", "gcc", "json", "gnu2"}) EXPECT_FALSE(q9::parse_diagnostics_format(no)) << no;
}

TEST(MessageOptions, TakesOnlyTheLeadingOptions)
{
    // With both variables unset, the results in the table come from the arguments or the defaults
    // alone.
    MessageEnv env(nullptr, nullptr);
    // rest is what must remain of in afterwards. Options that were understood disappear together
    // with their values, while one with an unknown or missing value stays and sets an error. In
    // the -do row the first --lang=en is the value of -do and stays; the second is taken.
    struct Case {
        const char* name;
        std::vector<std::string> in, rest;
        std::optional<Language> language;
        DiagnosticsFormat format;
        bool error;
    } cases[] = {
        {"none", {"-d", "x.i$"}, {"-d", "x.i$"}, std::nullopt, DiagnosticsFormat::q9, false},
        {"both with =", {"--lang=en", "--diagnostics-format=gnu", "x.i$"}, {"x.i$"}, Language::english,
         DiagnosticsFormat::gnu, false},
        {"values as next arguments", {"-d", "--lang", "ja", "--diagnostics-format", "gnu", "x"}, {"-d", "x"},
         Language::japanese, DiagnosticsFormat::gnu, false},
        {"after the input file it is a file name", {"x.i$", "--lang=en"}, {"x.i$", "--lang=en"}, std::nullopt,
         DiagnosticsFormat::q9, false},
        {"after -- it is a file name", {"--", "--lang=en"}, {"--", "--lang=en"}, std::nullopt,
         DiagnosticsFormat::q9, false},
        {"-o's value is no option", {"-o", "--lang=en", "x"}, {"-o", "--lang=en", "x"}, std::nullopt,
         DiagnosticsFormat::q9, false},
        {"-do's value too", {"-do", "--lang=en", "--lang=en"}, {"-do", "--lang=en"}, Language::english,
         DiagnosticsFormat::q9, false},
        {"the last one wins", {"--lang=ja", "--lang=en"}, {}, Language::english, DiagnosticsFormat::q9, false},
        {"an unknown value stays", {"--lang=fr", "x"}, {"--lang=fr", "x"}, std::nullopt, DiagnosticsFormat::q9,
         true},
        {"a missing value", {"--diagnostics-format"}, {"--diagnostics-format"}, std::nullopt,
         DiagnosticsFormat::q9, true},
        {"a longer name is another option", {"--language=en", "x"}, {"--language=en", "x"}, std::nullopt,
         DiagnosticsFormat::q9, false},
    };
    for (const Case& c : cases) {
        // A copy, because the call removes what it takes from the vector it is given.
        std::vector<std::string> args = c.in;
        const q9::MessageSettings s = q9::take_message_options(args, q9cc_takes_next);
        EXPECT_EQ(args, c.rest) << c.name;
        EXPECT_EQ(s.language, c.language) << c.name;
        EXPECT_EQ(s.format, c.format) << c.name;
        // Checks whether there is an error, not how it is worded.
        EXPECT_EQ(!s.error.empty(), c.error) << c.name << ": " << s.error;
    }
}

TEST(MessageOptions, TheCommandLineWinsOverTheEnvironment)
{
    MessageEnv env("en", "gnu");
    std::vector<std::string> none;
    q9::MessageSettings s = q9::take_message_options(none);
    EXPECT_EQ(s.language, Language::english);
    // The language came from the environment, and this flag is what tells a caller so.
    EXPECT_FALSE(s.language_on_command_line);
    EXPECT_EQ(s.format, DiagnosticsFormat::gnu);

    std::vector<std::string> args = {"--lang=ja", "--diagnostics-format=q9"};
    // Both variables are still set to en and gnu here, so the arguments have to override them.
    s = q9::take_message_options(args);
    EXPECT_EQ(s.language, Language::japanese);
    EXPECT_TRUE(s.language_on_command_line);
    EXPECT_EQ(s.format, DiagnosticsFormat::q9);
}

TEST(MessageOptions, AnEnvironmentValueNotUnderstoodIsUnset)
{
    // Unlike an unknown value on the command line, which is an error, a bad value here falls back
    // to the default without a message.
    MessageEnv env("klingon", "xml");
    std::vector<std::string> none;
    const q9::MessageSettings s = q9::take_message_options(none);
    EXPECT_FALSE(s.language);
    EXPECT_EQ(s.format, DiagnosticsFormat::q9);
    EXPECT_TRUE(s.error.empty());
}

TEST(MessageOptions, ShortensArgvInPlace)
{
    MessageEnv env(nullptr, nullptr);
    // argv will point into these strings, so they have to outlive it and stay unmodified.
    std::string words[] = {"q9bind", "--lang", "en", "a.bmp", "a.o$", "a.q9p"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    // The closing null pointer is not counted in argc, as in a real main.
    argv.push_back(nullptr);
    int argc = 6;
    const q9::MessageSettings s = q9::take_message_options(argc, argv.data());
    EXPECT_EQ(s.language, Language::english);
    // Six words less "--lang" and its value leave four. An ASSERT, since the indexes below depend
    // on it.
    ASSERT_EQ(argc, 4);
    EXPECT_STREQ(argv[0], "q9bind");
    EXPECT_STREQ(argv[1], "a.bmp");
    EXPECT_STREQ(argv[3], "a.q9p");
    // The null pointer moves down with the words, so argv[argc] is still null.
    EXPECT_EQ(argv[4], nullptr);
}

TEST(GnuMessageLine, NamesFileLineAndKind)
{
    struct Case {
        const char* file;
        int line;
        const char* kind;
        const char* program;
        const char* want;
    } cases[] = {
        {"x.c", 6, "error", "q9cc", "x.c:6: error: text\n"},
        {"x.c", 0, "warning", "q9bind", "x.c: warning: text\n"},
        {"", 3, "error", "q9cc", "<stdin>:3: error: text\n"},
        {"", 0, "error", "q9cc", "q9cc: error: text\n"},
        {"r.q9p", 9, "run-time error", "", "r.q9p:9: run-time error: text\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(q9::gnu_message_line(c.file, c.line, c.kind, "text", c.program), c.want) << c.want;
    // A text that brings its own line end keeps one.
    EXPECT_EQ(q9::gnu_message_line("a", 1, "note", "t\n"), "a:1: note: t\n");
}

}  // namespace
