// q9run's library entry: run in this process it gives what the program
// gives (status, output, trace, files); --png and --window become q9host
// beside q9run with the arguments it is meant to get, or say that q9host is
// not there with status 69; --window refuses what the window cannot do.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "mini_asm.h"
#include "pipeline.h"
#include "run_command.h"

namespace {

namespace fs = std::filesystem;

using q9e2e::Ran;
using q9e2e::read_text;
using q9e2e::write_text;

int exit_status(int st) { return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st); }

class Q9runCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("q9run-command-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        // Prints "7", draws a line from (10, 20) to (110, 20), returns 3.
        const std::vector<uint8_t> obj = q9test::assemble(
            "str d \"%d\\n\"\nvar l 32\nfunc main\n"
            "load int cx 7\npush int cx\nload str bx $d\npush int bx\ncall ex ax printf\nsub sp 8\n"
            "load gl cx @l\nload dbl dx 10\nmov dbl cx dx\nload gl cx @l+8\nload dbl dx 20\nmov dbl cx dx\n"
            "load gl cx @l+16\nload dbl dx 110\nmov dbl cx dx\nload gl cx @l+24\nload dbl dx 20\nmov dbl cx dx\n"
            "load int bx 0\npush int bx\nload gl bx @l\npush int bx\ncall ex ax q9MakeLineObject\nsub sp 8\n"
            "load int ax 3\nret\n");
        write_text(dir_ / "line.o$", std::string(obj.begin(), obj.end()));
        const std::vector<uint8_t> bad = q9test::assemble("func main\nline 7\nload int ax 1\nload int bx 0\ndiv int ax bx\nret\n");
        write_text(dir_ / "div.o$", std::string(bad.begin(), bad.end()));
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The program `exe` run in the scratch folder.
    Ran spawn(const std::string& exe, std::vector<std::string> args)
    {
        args.insert(args.begin(), exe);
        return q9e2e::run_program(args, dir_.string() + "/");
    }

    // The library entry in a child of this process (its language and
    // streams are the child's), with the standard streams in files.
    Ran entry(std::vector<std::string> args)
    {
        args.insert(args.begin(), "q9run");
        const std::string out = (dir_ / "stdout").string(), err = (dir_ / "stderr").string();
        std::fflush(stdout);
        std::fflush(stderr);
        Ran r;
        const pid_t pid = fork();
        if (pid == 0) {
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 || chdir(dir_.c_str()) != 0) _exit(125);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            const int status = q9host::run_command(int(args.size()), argv.data());
            std::fflush(stdout);
            std::fflush(stderr);
            _exit(status);
        }
        int st = 0;
        waitpid(pid, &st, 0);
        r.status = exit_status(st);
        r.out = read_text(out);
        r.err = read_text(err);
        return r;
    }

    // q9run copied into its own folder, with `q9host` beside it when given:
    // a script that writes the arguments it got, one a line, to args.txt.
    std::string lone_q9run(bool with_q9host)
    {
        const fs::path bin = dir_ / "bin";
        fs::create_directories(bin);
        fs::copy_file(Q9_KIT_DIR "q9run", bin / "q9run", fs::copy_options::overwrite_existing);
        fs::remove(bin / "q9host");
        if (with_q9host) {
            write_text(bin / "q9host", "#!/bin/sh\nprintf '%s\\n' \"$@\" > args.txt\nexit 5\n");
            fs::permissions(bin / "q9host", fs::perms::owner_all);
        }
        return (bin / "q9run").string();
    }

    fs::path dir_;
};

TEST_F(Q9runCommand, EntryDoesWhatTheProgramDoes)
{
    const std::vector<std::vector<std::string>> cases = {
        {"line.o$"},                                  // output, trace, main's status
        {"-q", "line.o$"},
        {"-j", "-q", "-s", "3", "line.o$"},           // the step limit, in Japanese
        {"--diagnostics-format=gnu", "-q", "div.o$"}, // a run-time error
        {"-q", "missing.o$"},
        {"-x", "line.o$"},
        {"-s", "many", "line.o$"},
        {"--png-width", "10", "line.o$"},
        {"--png-width=9000", "line.o$"},
        {"--png"},
        {},
        {"--help"},
        {"--lang=ja", "-q", "-l", "trace.txt", "line.o$"},
        {"-q", "--svg", "out.svg", "line.o$"},
    };
    for (const std::vector<std::string>& args : cases) {
        std::string shown;
        for (const std::string& a : args) shown += a + ' ';
        fs::remove(dir_ / "out.svg");
        fs::remove(dir_ / "trace.txt");
        const Ran p = spawn(Q9_KIT_DIR "q9run", args);
        const std::string svg = read_text(dir_ / "out.svg"), trace = read_text(dir_ / "trace.txt");
        fs::remove(dir_ / "out.svg");
        fs::remove(dir_ / "trace.txt");
        const Ran e = entry(args);
        EXPECT_EQ(e.status, p.status) << shown;
        EXPECT_EQ(e.out, p.out) << shown;
        EXPECT_EQ(e.err, p.err) << shown;
        EXPECT_EQ(read_text(dir_ / "out.svg"), svg) << shown;
        EXPECT_EQ(read_text(dir_ / "trace.txt"), trace) << shown;
    }
    // The cases above reach the parts they name.
    Ran r = entry({"-q", "line.o$"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "7\n");
    r = entry({"--png-width", "10", "line.o$"});
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(r.err, "q9run: option --png-width needs a number from 64 to 8192, not '10'\n");
    EXPECT_EQ(entry({"-q", "--svg", "out.svg", "line.o$"}).status, 3);
    EXPECT_NE(read_text(dir_ / "out.svg").find("<path d=\"M 10 277 L 110 277\""), std::string::npos);
}

TEST_F(Q9runCommand, PngAndWindowBecomeQ9hostBesideQ9run)
{
    const std::string q9run = lone_q9run(true);
    struct Case {
        std::vector<std::string> args;
        const char* got;  // what q9host was given, one argument a line
    };
    const Case cases[] = {
        // --png: q9run's own arguments, unchanged, after the batch flag.
        {{"-a", "a.txt", "--png", "out.png", "x.q9p"}, "--as-q9run\n-a\na.txt\n--png\nout.png\nx.q9p\n"},
        {{"--lang=ja", "-q", "--png=o.png", "--png-width", "800", "x.q9p"},
         "--as-q9run\n--lang=ja\n-q\n--png=o.png\n--png-width\n800\nx.q9p\n"},
        // --window: the package, with the step limit in decimal.
        {{"--window", "x.q9p"}, "x.q9p\n"},
        {{"-s", "0x10", "--window", "-j", "--lang", "en", "x.q9p"}, "-s\n16\nx.q9p\n"},
    };
    for (const Case& c : cases) {
        fs::remove(dir_ / "args.txt");
        const Ran r = spawn(q9run, c.args);
        EXPECT_EQ(r.status, 5) << c.got << r.err;  // q9host's own status
        EXPECT_EQ(r.err, "") << c.got;
        EXPECT_EQ(read_text(dir_ / "args.txt"), c.got);
    }
    // -a --png: "--png" is the answers file's name, and the run is q9run's.
    fs::remove(dir_ / "args.txt");
    EXPECT_EQ(spawn(q9run, {"-q", "-a", "--png", "line.o$"}).status, 65);
    EXPECT_FALSE(fs::exists(dir_ / "args.txt"));
}

TEST_F(Q9runCommand, WindowRefusesWhatTheWindowCannotDo)
{
    const std::string q9run = lone_q9run(true);
    const char* refused[][2] = {
        {"-t", "-t"}, {"-q", "-q"}, {"--no-files", "--no-files"}, {"-S", "128"}, {"-H", "4096"},
        {"-a", "a.txt"}, {"-l", "t.txt"}, {"--svg", "o.svg"}, {"--png", "o.png"}, {"--png-width", "100"},
    };
    for (const auto& o : refused) {
        std::vector<std::string> args{"--window", o[0]};
        if (std::string(o[0]) != o[1]) args.push_back(o[1]);
        args.push_back("x.q9p");
        const Ran r = spawn(q9run, args);
        EXPECT_EQ(r.status, 64) << o[0];
        EXPECT_EQ(r.err, std::string("q9run: option '") + o[0] +
                             "' cannot be used with --window (the window takes only -s and the message options)\n");
        EXPECT_FALSE(fs::exists(dir_ / "args.txt")) << o[0];
    }
    // A bad command line is q9run's usage, before anything is handed over.
    const Ran r = spawn(q9run, {"--window", "-x", "x.q9p"});
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(r.err.rfind("q9run: bad option '-x'\nusage: q9run", 0), 0u) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "args.txt"));
}

TEST_F(Q9runCommand, WithoutQ9hostBesideItPngAndWindowAre69)
{
    const std::string q9run = lone_q9run(false);
    const std::string q9host = (dir_ / "bin" / "q9host").string();
    Ran r = spawn(q9run, {"-q", "--png", "out.png", "line.o$"});
    EXPECT_EQ(r.status, 69);
    EXPECT_EQ(r.err, "q9run: --png needs q9host, which is not installed beside q9run ('" + q9host + "')\n");
    EXPECT_FALSE(fs::exists(dir_ / "out.png"));
    r = spawn(q9run, {"--window", "line.o$"});
    EXPECT_EQ(r.status, 69);
    EXPECT_EQ(r.err, "q9run: --window needs q9host, which is not installed beside q9run ('" + q9host + "')\n");
    r = spawn(q9run, {"-j", "--window", "line.o$"});
    EXPECT_EQ(r.status, 69);
    EXPECT_NE(r.err.find("q9host"), std::string::npos);
    EXPECT_NE(r.err, "q9run: --window needs q9host, which is not installed beside q9run ('" + q9host + "')\n");
    // A q9host that cannot be started says why.
    write_text(dir_ / "bin" / "q9host", "not a program\n");
    fs::permissions(dir_ / "bin" / "q9host", fs::perms::owner_read | fs::perms::owner_write);
    r = spawn(q9run, {"--window", "line.o$"});
    EXPECT_EQ(r.status, 69);
    EXPECT_EQ(r.err, "q9run: cannot start '" + q9host + "': Permission denied\n");
}

}  // namespace
