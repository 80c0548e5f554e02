// What the tools write about files and through pipes: a UTF-8 file name in a
// message is written in CP932 like the rest of the line, and q9run's output
// on a pipe arrives line by line while the macro runs on.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "iconv_cp932.h"
#include "pipeline.h"

namespace {

using q9e2e::kit;
using q9e2e::Ran;
using q9e2e::run_program;
using q9e2e::Scratch;
using q9e2e::write_text;
using q9test::cp932;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The tools' messages in a Shift_JIS setting, as bytes: in a UTF-8 locale
// they would come as UTF-8, names and all.
class Cp932Messages {
public:
    Cp932Messages()
    {
        const char* v = std::getenv("Q9_CHARSET");
        if (v) old_ = v;
        had_ = v != nullptr;
        setenv("Q9_CHARSET", "cp932", 1);
    }
    ~Cp932Messages() { had_ ? setenv("Q9_CHARSET", old_.c_str(), 1) : unsetenv("Q9_CHARSET"); }

private:
    std::string old_;
    bool had_ = false;
};

TEST(FileNamesInMessages, Utf8NamesAreWrittenInCp932)
{
    Cp932Messages cp932_messages;
    Scratch s;
    write_text(s.dir + "無題.c", "#error stop\nint main() { return 0 }\n");
    write_text(s.dir + "無題2.c", "int main() { return 0 }\n");
    ASSERT_EQ(run_program({kit("q9cpp"), "-o", "無題2.i$", "無題2.c"}, s.dir).status, 0);
    write_text(s.dir + "empty.o$", "");
    struct Row {
        const char* what;
        std::vector<std::string> argv;
        std::string message;  // in the tool's standard output or error, as CP932
    } rows[] = {
        {"preprocessor place", {kit("q9cpp"), "-j", "無題.c"}, cp932("無題.c 1: #error: stop")},
        {"preprocessor missing input", {kit("q9cpp"), "-j", "無い.c"}, cp932("ファイル 無い.c がオープンできません")},
        {"preprocessor English message", {kit("q9cpp"), "無い.c"}, "can't open: '" + cp932("無い.c") + "'"},
        {"compiler place from the #line line", {kit("q9cc"), "無題2.i$"}, cp932("無題2.c 1: F")},
        {"compiler missing input", {kit("q9cc"), "無い.i$"}, cp932("S2001: 入力ファイルのオープンでエラーが発生しました。'無い.i$'")},
        {"binder missing thumbnail", {kit("q9bind"), "無題.bmp", "empty.o$", "x.q9p"},
         cp932("無題.bmp ファイルが見つかりません。\n")},
        {"binder missing object", {kit("q9bind"), kit("default.bmp"), "無い.o$", "x.q9p"},
         cp932("無い.o$ ファイルのオープンでエラーが発生しました。\n")},
    };
    for (const Row& r : rows) {
        Ran ran = run_program(r.argv, s.dir);
        EXPECT_TRUE(contains(ran.out + ran.err, r.message)) << r.what << ": " << ran.out << ran.err;
    }
}

// The macro prints a line, then loops until it is stopped: the line must
// come through the pipe while q9run still runs.
TEST(RunnerOnAPipe, EachLineArrivesWhileTheMacroRunsOn)
{
    Scratch s;
    q9e2e::Build b = q9e2e::build_macro(s.dir, "ticker",
                                        "#include <q9macro.h>\nint main()\n{\n    int i;\n    printf(\"started\\n\");\n"
                                        "    i = 0;\n    while (1) i = i + 1;\n    return 0;\n}\n");
    ASSERT_TRUE(b.ok) << b.messages;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        const std::string run = kit("q9run");
        execl(run.c_str(), run.c_str(), "-s", "0", b.package.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string got;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (got.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char buf[256];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
    }
    // Still running: the line came before the end, not with it.
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0);
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    close(fds[0]);
    EXPECT_EQ(got, "started\n");
}

}  // namespace
