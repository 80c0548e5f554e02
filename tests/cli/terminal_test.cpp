// The tools on a terminal and a pipe: in a UTF-8 locale their Japanese
// messages read as UTF-8 on both, and so does the CP932 source text q9cpp
// echoes on a terminal; on a pipe that text, the preprocessed source, and
// the tool message channel keep the CP932 bytes as they are.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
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

struct Shown {
    int status = -1;
    std::string text;  // standard output and standard error together
};

[[noreturn]] void exec_child(const std::vector<std::string>& argv, const Env& env, const std::string& dir)
{
    for (const auto& [name, value] : env) {
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

std::string read_until_end(int fd)
{
    std::string text;
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // a pseudo-terminal ends with EIO once the child is gone
        text.append(buf, static_cast<size_t>(n));
    }
    return text;
}

int wait_status(pid_t pid)
{
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

// Runs the program with standard output and error on a pseudo-terminal (raw,
// so the terminal adds no carriage returns) or on one pipe.
Shown run_shown(bool terminal, const std::vector<std::string>& argv, const Env& env, const std::string& dir)
{
    Shown s;
    int fd = -1;
    pid_t pid;
    if (terminal) {
        termios raw{};
        cfmakeraw(&raw);
        pid = forkpty(&fd, nullptr, &raw, nullptr);
        if (pid == 0) exec_child(argv, env, dir);
    } else {
        int p[2];
        if (pipe(p) != 0) return s;
        pid = fork();
        if (pid == 0) {
            dup2(p[1], 1);
            dup2(p[1], 2);
            close(p[0]);
            close(p[1]);
            exec_child(argv, env, dir);
        }
        close(p[1]);
        fd = p[0];
    }
    if (pid < 0) return s;
    s.text = read_until_end(fd);
    close(fd);
    s.status = wait_status(pid);
    return s;
}

struct ToolCase {
    std::vector<std::string> args;  // args[0] names the kit program
    std::string japanese;           // a text the tool shows, in UTF-8
    bool data = false;              // on standard output for the next step: converted on a terminal only
};

std::vector<ToolCase> tool_cases()
{
    return {
        {{"q9cc", "missing.i$"}, "入力ファイルのオープンでエラーが発生しました"},
        {{"q9cpp", "-j", "x.c"}, "#if がありません"},
        {{"q9cpp", "x.c"}, "\"表示\"", true},  // the source text echoed on standard output
        {{"q9bind", "none.bmp", "none.o$", "out.q9p"}, "default.bmpでバインドします。"},
        {{"q9run", "-j"}, "使い方: q9run"},
        {{"q9dis", "-j"}, "使い方: q9dis"},
    };
}

TEST(Terminal, Utf8WhereTheLocaleOrTheUserAsksForIt)
{
    struct Mode {
        const char* name;
        bool terminal;
        Env env;
        bool utf8;
    } modes[] = {
        {"UTF-8 terminal", true, {{"LANG", "C.UTF-8"}}, true},
        {"LC_CTYPE names UTF-8", true, {{"LANG", "C"}, {"LC_CTYPE", "ja_JP.UTF-8"}}, true},
        {"terminal in the C locale", true, {{"LANG", "C"}}, false},
        {"LC_ALL wins over LANG", true, {{"LANG", "C.UTF-8"}, {"LC_ALL", "C"}}, false},
        {"terminal, Q9_CHARSET=cp932", true, {{"LANG", "C.UTF-8"}, {"Q9_CHARSET", "cp932"}}, false},
        {"pipe in a UTF-8 locale", false, {{"LANG", "C.UTF-8"}}, true},
        {"pipe in the C locale", false, {{"LANG", "C"}}, false},
        {"pipe, Q9_CHARSET=utf-8", false, {{"LANG", "C"}, {"Q9_CHARSET", "utf-8"}}, true},
        {"pipe, Q9_CHARSET=cp932", false, {{"LANG", "C.UTF-8"}, {"Q9_CHARSET", "cp932"}}, false},
    };
    Scratch s;
    q9e2e::write_text(s.dir + "x.c", "#endif\n" + cp932("\"表示\"") + "\n");
    for (const Mode& m : modes) {
        Env env = {{"LC_ALL", nullptr}, {"LC_CTYPE", nullptr}, {"LANG", nullptr}, {"Q9_CHARSET", nullptr},
                   {"Q9_LANG", nullptr}, {"Q9_DIAGNOSTICS", nullptr}};
        env.insert(env.end(), m.env.begin(), m.env.end());
        for (const ToolCase& t : tool_cases()) {
            std::vector<std::string> argv = t.args;
            argv[0] = kit(argv[0]);
            Shown shown = run_shown(m.terminal, argv, env, s.dir);
            const bool utf8 = m.utf8 && (!t.data || m.terminal);
            const std::string want = utf8 ? t.japanese : cp932(t.japanese);
            const std::string other = utf8 ? cp932(t.japanese) : t.japanese;
            EXPECT_NE(shown.text.find(want), std::string::npos) << m.name << ": " << t.args[0] << "\n" << shown.text;
            EXPECT_EQ(shown.text.find(other), std::string::npos) << m.name << ": " << t.args[0];
        }
    }
}

// The exit status does not depend on where the text goes.
TEST(Terminal, StatusIsTheSameOnATerminal)
{
    Scratch s;
    q9e2e::write_text(s.dir + "x.c", "#endif\n");
    Env utf8 = {{"LANG", "C.UTF-8"}, {"Q9_CHARSET", nullptr}, {"LC_ALL", nullptr}};
    for (const ToolCase& t : tool_cases()) {
        std::vector<std::string> argv = t.args;
        argv[0] = kit(argv[0]);
        EXPECT_EQ(run_shown(true, argv, utf8, s.dir).status, run_shown(false, argv, utf8, s.dir).status)
            << t.args[0];
    }
}

// q9dev gets the CP932 line while the terminal shows it as UTF-8. The tool
// gets a runtime folder of its own, so no tool of a test running beside this
// one reaches the receiver.
TEST(Terminal, TheChannelKeepsCp932)
{
    Scratch s;
    const std::string runtime = s.dir.substr(0, s.dir.size() - 1);
    std::mutex mu;
    std::vector<std::string> lines;
    q9::ToolMsgReceiver rx([&](char type, std::string_view text) {
        std::lock_guard<std::mutex> lock(mu);
        if (type == 'M') lines.emplace_back(text);
    });
    ASSERT_EQ(rx.start(runtime + "/q9dev/q9dev.sock"), q9::ToolMsgReceiver::Start::listening);
    std::atomic<bool> quit{false};
    std::thread serve([&] {
        while (!quit) rx.poll(20);
    });
    Shown shown = run_shown(true, {kit("q9cc"), "missing.i$"},
                            {{"LANG", "C.UTF-8"}, {"Q9_CHARSET", nullptr}, {"LC_ALL", nullptr},
                             {"XDG_RUNTIME_DIR", runtime.c_str()}},
                            s.dir);
    quit = true;
    serve.join();
    const std::string text = "S2001: 入力ファイルのオープンでエラーが発生しました。'missing.i$'\n";
    EXPECT_EQ(shown.text, " 0: " + text);
    std::lock_guard<std::mutex> lock(mu);
    EXPECT_EQ(lines, std::vector<std::string>{" 0: " + cp932(text)});
}

}  // namespace
