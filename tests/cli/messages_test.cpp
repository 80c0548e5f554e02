// Each tool's message bytes on pipes and files under the settings a Linux
// user has: a UTF-8 locale, the C locale, a Shift_JIS one (Q9_CHARSET=cp932),
// English (Q9_LANG=en) and the GNU line format. What the tools write for the
// next step (the preprocessed source, the object file, the package) and send
// to q9dev stays the same bytes under all of them.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "iconv_cp932.h"
#include "pipeline.h"
#include "toolmsg.h"

namespace {

using q9e2e::kit;
using q9e2e::Scratch;
using q9test::cp932;

// Environment changes for the child: a null value unsets the variable.
using Env = std::vector<std::pair<std::string, const char*>>;

// Every variable the tools read for their messages, unset, so that the
// test's own environment decides nothing.
Env clean_env()
{
    return {{"LC_ALL", nullptr}, {"LC_CTYPE", nullptr}, {"LANG", nullptr}, {"Q9_CHARSET", nullptr},
            {"Q9_LANG", nullptr}, {"Q9_DIAGNOSTICS", nullptr}, {"XDG_RUNTIME_DIR", nullptr}};
}

struct Ran {
    int status = -1;
    std::string out, err;
};

std::string read_fd(int fd)
{
    std::string text;
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    return text;
}

// Runs a kit program in dir with standard output and error on two pipes, or
// on two files.
Ran run(bool files, const std::vector<std::string>& argv, const Env& env, const std::string& dir)
{
    Ran r;
    int out[2] = {-1, -1}, err[2] = {-1, -1};
    const std::string out_path = dir + ".out", err_path = dir + ".err";
    if (files) {
        out[1] = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        err[1] = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    } else if (pipe(out) != 0 || pipe(err) != 0) {
        return r;
    }
    pid_t pid = fork();
    if (pid == 0) {
        for (const auto& [name, value] : env) value ? setenv(name.c_str(), value, 1) : unsetenv(name.c_str());
        dup2(out[1], 1);
        dup2(err[1], 2);
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        if (chdir(dir.c_str()) != 0) _exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    if (!files) {
        // Standard error first is safe: no tool here fills a pipe's buffer.
        std::thread t([&] { r.err = read_fd(err[0]); });
        r.out = read_fd(out[0]);
        t.join();
        close(out[0]);
        close(err[0]);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    if (files) {
        r.out = q9e2e::read_text(out_path);
        r.err = q9e2e::read_text(err_path);
    }
    return r;
}

// A scratch folder with the sources and files the cases use.
struct Fixture {
    Scratch s;
    Fixture()
    {
        q9e2e::write_text(s.dir + "bad.i$", "#line 1 \"x.c\"\nint main() { x = 1; return 0; }\n");
        q9e2e::write_text(s.dir + "w.c", "#define A 1\n#define A 2\n#endif\n");
        q9e2e::write_text(s.dir + "say.c", "#include <q9macro.h>\nint main() { printf(\"" + cp932("表示") +
                                                "\\n\"); return 0; }\n");
        q9e2e::write_text(s.dir + "div.c", "int main() { int a; a = 0; return 5 / a; }\n");
        for (const char* base : {"say", "div"}) {
            const std::string b = base;
            EXPECT_EQ(run(true, {kit("q9cpp"), "-B", "-I" + kit("include"), "-o" + b + ".i$", b + ".c"}, clean_env(),
                          s.dir).status, 0) << b;
            EXPECT_EQ(run(true, {kit("q9cc"), "-o" + b + ".o$", b + ".i$"}, clean_env(), s.dir).status, 0) << b;
            EXPECT_EQ(run(true, {kit("q9bind"), "none.bmp", b + ".o$", b + ".q9p"}, clean_env(), s.dir).status, 0);
        }
    }
};

struct Setting {
    const char* name;
    Env env;
    bool utf8;     // the messages come as UTF-8
    bool english;  // Q9_LANG=en
};

std::vector<Setting> settings()
{
    return {
        {"LANG=C.UTF-8", {{"LANG", "C.UTF-8"}}, true, false},
        {"LC_ALL=C over LANG=C.UTF-8", {{"LANG", "C.UTF-8"}, {"LC_ALL", "C"}}, false, false},
        {"LANG=C", {{"LANG", "C"}}, false, false},
        {"no locale at all", {}, false, false},
        {"LANG=ja_JP.SJIS, as Q9_CHARSET=cp932", {{"LANG", "C.UTF-8"}, {"Q9_CHARSET", "cp932"}}, false, false},
        {"LANG=ja_JP.SJIS, not installed", {{"LANG", "ja_JP.SJIS"}}, false, false},
        {"LANG=C, Q9_CHARSET=utf-8", {{"LANG", "C"}, {"Q9_CHARSET", "utf-8"}}, true, false},
        {"Q9_LANG=en, LANG=C.UTF-8", {{"LANG", "C.UTF-8"}, {"Q9_LANG", "en"}}, true, true},
        {"Q9_LANG=en, LANG=C", {{"LANG", "C"}, {"Q9_LANG", "en"}}, false, true},
    };
}

struct ToolCase {
    std::vector<std::string> args;  // args[0] names the kit program
    bool on_stderr;                 // where the messages go
    std::string japanese, english;  // the whole stream, UTF-8; english empty: the same as japanese
    bool prefix_only = false;       // the stream only starts with the text
};

std::vector<ToolCase> tool_cases()
{
    return {
        {{"q9cc", "missing.i$"}, false, " 0: S2001: 入力ファイルのオープンでエラーが発生しました。'missing.i$'\n",
         " 0: S2001: cannot open the input file 'missing.i$'\n"},
        {{"q9cc", "bad.i$"}, false, "x.c 1: F6006 変数または関数'x'は定義されていません。\n",
         "x.c 1: F6006 variable or function 'x' is not defined\n"},
        // q9cpp speaks English unless -j says Japanese; Q9_LANG=en changes
        // nothing of an explicit -j.
        {{"q9cpp", "w.c"}, true, "w.c 2: Warning: macro 'A' redefined\nw.c 3: missing #if\n", ""},
        {{"q9cpp", "-j", "w.c"}, true,
         "w.c 2: 警告: マクロ A は２つの異なる定義をもっています\nw.c 3: #if がありません\n", ""},
        {{"q9bind", "none.bmp", "none.o$", "out.q9p"}, false,
         "none.bmp ファイルが見つかりません。\ndefault.bmpでバインドします。\nnone.o$ "
         "ファイルのオープンでエラーが発生しました。\n",
         "none.bmp file not found.\nbinding with default.bmp.\nnone.o$ error opening the file.\n"},
        {{"q9run", "-q", "-j", "div.q9p"}, true, "q9run: 実行時エラー ", "", true},
        {{"q9run", "-q", "div.q9p"}, true, "q9run: run-time error at ", "", true},
        {{"q9dis", "-j", "none.q9p"}, true, "q9dis: none.q9p: ファイルを開けません。\n", ""},
        // The macro's own text follows the messages.
        {{"q9run", "-q", "say.q9p"}, false, "表示\n", ""},
    };
}

TEST(MessageBytes, FollowTheLocaleOnPipesAndFiles)
{
    Fixture f;
    for (const Setting& set : settings()) {
        Env env = clean_env();
        env.insert(env.end(), set.env.begin(), set.env.end());
        for (const ToolCase& t : tool_cases()) {
            std::vector<std::string> argv = t.args;
            argv[0] = kit(argv[0]);
            const std::string text = set.english && !t.english.empty() ? t.english : t.japanese;
            const std::string want = set.utf8 ? text : cp932(text);
            for (bool files : {false, true}) {
                const Ran r = run(files, argv, env, f.s.dir);
                const std::string& got = t.on_stderr ? r.err : r.out;
                const std::string where = std::string(set.name) + (files ? ", files: " : ", pipes: ") + t.args[0] +
                                          " " + t.args.back();
                if (t.prefix_only)
                    EXPECT_EQ(got.substr(0, want.size()), want) << where << "\n" << got;
                else
                    EXPECT_EQ(got, want) << where;
            }
        }
    }
}

// What a step writes for the next one is the same bytes in every setting:
// the preprocessed source of a CP932 source (to a file and to a pipe), the
// object file and the package.
TEST(MessageBytes, TheBuildsFilesNeverChange)
{
    Fixture f;
    const std::string d = f.s.dir;
    std::string first_i, first_pipe, first_o, first_p;
    bool first = true;
    for (const Setting& set : settings()) {
        Env env = clean_env();
        env.insert(env.end(), set.env.begin(), set.env.end());
        env.push_back({"Q9_DIAGNOSTICS", "gnu"});
        ASSERT_EQ(run(true, {kit("q9cpp"), "-B", "-I" + kit("include"), "-ot.i$", "say.c"}, env, d).status, 0);
        const Ran piped = run(false, {kit("q9cpp"), "-B", "-I" + kit("include"), "say.c"}, env, d);
        ASSERT_EQ(run(true, {kit("q9cc"), "-ot.o$", "t.i$"}, env, d).status, 0);
        ASSERT_EQ(run(true, {kit("q9bind"), "none.bmp", "t.o$", "t.q9p"}, env, d).status, 0);
        const std::string i = q9e2e::read_text(d + "t.i$"), o = q9e2e::read_text(d + "t.o$"),
                          p = q9e2e::read_text(d + "t.q9p");
        EXPECT_NE(i.find(cp932("表示")), std::string::npos) << set.name;
        EXPECT_EQ(piped.out, i) << set.name;
        if (first) {
            first_i = i, first_o = o, first_p = p;
            first = false;
            continue;
        }
        EXPECT_EQ(i, first_i) << set.name;
        EXPECT_EQ(o, first_o) << set.name;
        EXPECT_EQ(p, first_p) << set.name;
    }
}

TEST(MessageBytes, GnuLines)
{
    Fixture f;
    struct Case {
        std::vector<std::string> args;
        bool on_stderr;
        std::string want;
        bool prefix_only = false;
    } cases[] = {
        {{"q9cc", "bad.i$"}, false, "x.c:1: error: F6006 variable or function 'x' is not defined\n"},
        {{"q9cc", "missing.i$"}, false, "q9cc: error: S2001: cannot open the input file 'missing.i$'\n"},
        {{"q9cpp", "w.c"}, true, "w.c:2: warning: macro 'A' redefined\nw.c:3: error: missing #if\n"},
        {{"q9cpp", "missing.c"}, true, "q9cpp: error: can't open: 'missing.c'\n"},
        {{"q9bind", "none.bmp", "none.o$", "out.q9p"}, false,
         "none.bmp: warning: file not found.\nnone.bmp: note: binding with default.bmp.\n"
         "none.o$: error: error opening the file.\n"},
        {{"q9run", "-q", "div.q9p"}, true, "div.q9p:1: run-time error: division by zero\n"},
    };
    for (bool env_var : {true, false}) {
        Env env = clean_env();
        env.push_back({"LANG", "C.UTF-8"});
        env.push_back({"Q9_LANG", "en"});
        if (env_var) env.push_back({"Q9_DIAGNOSTICS", "gnu"});
        for (const Case& c : cases) {
            std::vector<std::string> argv = c.args;
            argv[0] = kit(argv[0]);
            if (!env_var) argv.insert(argv.begin() + 1, "--diagnostics-format=gnu");
            const Ran r = run(false, argv, env, f.s.dir);
            EXPECT_EQ(c.on_stderr ? r.err : r.out, c.want) << c.args[0] << (env_var ? " (Q9_DIAGNOSTICS)" : "");
        }
    }
    // With the debug file of q9cc -g beside the package, the run-time error
    // names the source file; one that describes another program is not used.
    {
        ASSERT_EQ(run(true, {kit("q9cc"), "-g", "-odivg.o$", "div.i$"}, clean_env(), f.s.dir).status, 0);
        ASSERT_EQ(run(true, {kit("q9bind"), "none.bmp", "divg.o$", "divg.q9p"}, clean_env(), f.s.dir).status, 0);
        Env env = clean_env();
        env.push_back({"Q9_LANG", "en"});
        env.push_back({"Q9_DIAGNOSTICS", "gnu"});
        EXPECT_EQ(run(false, {kit("q9run"), "-q", "divg.q9p"}, env, f.s.dir).err,
                  "div.c:1: run-time error: division by zero\n");
        ASSERT_EQ(run(true, {kit("q9cc"), "-g", "-odivg.o$", "say.i$"}, clean_env(), f.s.dir).status, 0);
        EXPECT_EQ(run(false, {kit("q9run"), "-q", "divg.q9p"}, env, f.s.dir).err,
                  "divg.q9p:1: run-time error: division by zero\n");
    }
    // The Japanese texts in the GNU form, without q9cpp's own warning word.
    Env env = clean_env();
    env.push_back({"LANG", "C.UTF-8"});
    const Ran r = run(false, {kit("q9cpp"), "--diagnostics-format", "gnu", "-j", "w.c"}, env, f.s.dir);
    EXPECT_EQ(r.err, "w.c:2: warning: マクロ A は２つの異なる定義をもっています\nw.c:3: error: #if がありません\n");
}

// --lang on the command line beats -j and Q9_LANG; -j beats Q9_LANG.
TEST(MessageBytes, LanguageOptions)
{
    Fixture f;
    struct Case {
        std::vector<std::string> args;
        const char* q9_lang;
        bool english;
    } cases[] = {
        {{"q9cc", "--lang=en", "missing.i$"}, nullptr, true},
        {{"q9cc", "--lang", "ja", "missing.i$"}, "en", false},
        {{"q9cc", "missing.i$"}, "ja", false},
        {{"q9cpp", "-j", "--lang=en", "w.c"}, nullptr, true},
        {{"q9cpp", "w.c"}, "ja", false},
        {{"q9cpp", "-j0", "w.c"}, "ja", true},
        {{"q9run", "-q", "--lang=en", "-j", "div.q9p"}, nullptr, true},
        {{"q9run", "-q", "div.q9p"}, "ja", false},
        {{"q9bind", "--lang=en", "none.bmp", "none.o$", "out.q9p"}, nullptr, true},
        {{"q9dis", "--lang=en", "-j", "none.q9p"}, nullptr, true},
    };
    for (const Case& c : cases) {
        Env env = clean_env();
        env.push_back({"LANG", "C"});
        env.push_back({"Q9_LANG", c.q9_lang});
        std::vector<std::string> argv = c.args;
        argv[0] = kit(argv[0]);
        const Ran r = run(false, argv, env, f.s.dir);
        const std::string all = r.out + r.err;
        bool ascii = !all.empty();
        for (unsigned char ch : all) ascii = ascii && ch < 0x80;
        EXPECT_EQ(ascii, c.english) << c.args[0] << " " << c.args[1] << "\n" << all;
    }
}

// --lang among q9cpp's options whose value is the next argument (-MF, -MT,
// -MQ): the value stays with its option, and --lang is still taken.
TEST(MessageBytes, LanguageOptionBesideOptionsWithValues)
{
    Fixture f;
    const std::vector<std::vector<std::string>> cases = {
        {"-MD", "-MF", "m.d", "--lang=en", "-o", "m.i", "div.c"},
        {"--lang=en", "-MF", "m.d", "-MD", "-o", "m.i", "div.c"},
        {"--lang", "ja", "-MT", "m.i", "-MD", "-MF", "m.d", "-o", "m.i", "div.c"},
        {"-MQ", "m.i", "-MF", "m.d", "--lang=en", "-MD", "-o", "m.i", "div.c"},
    };
    for (const std::vector<std::string>& args : cases) {
        std::remove((f.s.dir + "m.d").c_str());
        std::vector<std::string> argv = {kit("q9cpp")};
        argv.insert(argv.end(), args.begin(), args.end());
        const Ran r = run(false, argv, clean_env(), f.s.dir);
        EXPECT_EQ(r.status, 0) << args[0] << " " << args[1] << "\n" << r.out << r.err;
        EXPECT_EQ(r.err, "") << args[0] << " " << args[1];
        EXPECT_EQ(q9e2e::read_text(f.s.dir + "m.d"), "m.i: div.c\n") << args[0] << " " << args[1];
    }
}

// A command line with a bad value for either option fails as the tool's own
// command-line error does, and says what it did not take.
TEST(MessageBytes, BadValuesAreCommandLineErrors)
{
    Fixture f;
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* named;
    } cases[] = {
        {{"q9cc", "--lang=fr", "bad.i$"}, 1, "unknown language 'fr'"},
        {{"q9cpp", "--diagnostics-format=json", "w.c"}, 1, "q9cpp: unrecognized option '--diagnostics-format=json'"},
        {{"q9bind", "--lang", "none.bmp", "none.o$", "out.q9p"}, 255, "unknown language 'none.bmp'"},
        {{"q9run", "--diagnostics-format"}, 64, "option '--diagnostics-format' needs a value"},
        {{"q9dis", "--lang=xx", "none.q9p"}, 64, "unknown language 'xx'"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = c.args;
        argv[0] = kit(argv[0]);
        Env env = clean_env();
        const Ran r = run(false, argv, env, f.s.dir);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        EXPECT_NE((r.out + r.err).find(c.named), std::string::npos) << c.args[0] << "\n" << r.out << r.err;
    }
}

// q9cpp names what it rejects before its banner, and still exits with 1.
TEST(MessageBytes, PreprocessorNamesTheOptionItRejects)
{
    Fixture f;
    struct Case {
        std::vector<std::string> args;
        const char* first_line;
    } cases[] = {
        {{"-z", "w.c"}, "q9cpp: unrecognized option '-z'\n"},
        {{"-y3", "w.c"}, "q9cpp: unrecognized option '-y3'\n"},
        {{"-B", "-o"}, "q9cpp: option '-o' needs a path\n"},
        {{"--lang"}, "q9cpp: unrecognized option '--lang'\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {kit("q9cpp")};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const Ran r = run(false, argv, clean_env(), f.s.dir);
        EXPECT_EQ(r.status, 1) << c.first_line;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.first_line);
        EXPECT_NE(r.err.find("Q9 Macro Preprocessor Ver 1.02\n"), std::string::npos) << c.first_line;
        EXPECT_TRUE(r.out.empty()) << c.first_line;
    }
}

// q9dev gets the tools' own lines in CP932 whatever the locale and the line
// format; each tool gets a runtime folder of its own.
TEST(MessageBytes, TheChannelKeepsTheOwnFormInCp932)
{
    Fixture f;
    const std::string runtime = f.s.dir + "rt";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    std::mutex mu;
    std::string got;
    q9::ToolMsgReceiver rx([&](char type, std::string_view text) {
        std::lock_guard<std::mutex> lock(mu);
        if (type == 'M') got += text;
    });
    ASSERT_EQ(rx.start(runtime + "/q9dev/q9dev.sock"), q9::ToolMsgReceiver::Start::listening);
    std::atomic<bool> quit{false};
    std::thread serve([&] {
        while (!quit) rx.poll(20);
    });
    Env env = clean_env();
    env.push_back({"LANG", "C.UTF-8"});
    env.push_back({"Q9_DIAGNOSTICS", "gnu"});
    env.push_back({"XDG_RUNTIME_DIR", runtime.c_str()});
    run(false, {kit("q9cc"), "bad.i$"}, env, f.s.dir);
    run(false, {kit("q9cpp"), "-j", "w.c"}, env, f.s.dir);
    run(false, {kit("q9bind"), "none.bmp", "none.o$", "out.q9p"}, env, f.s.dir);
    quit = true;
    serve.join();
    std::lock_guard<std::mutex> lock(mu);
    EXPECT_EQ(got, cp932("x.c 1: F6006 変数または関数'x'は定義されていません。\n"
                         "w.c 2: 警告: マクロ A は２つの異なる定義をもっています\nw.c 3: #if がありません\n"
                         "none.bmp ファイルが見つかりません。\ndefault.bmpでバインドします。\n"
                         "none.o$ ファイルのオープンでエラーが発生しました。\n"));
}

}  // namespace
