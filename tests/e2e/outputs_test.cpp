// Output files of every tool appear whole or not at all: an output that is an
// input is refused, a missing input or a failed write leaves the old file's
// bytes as they were and no other file behind, and output that cannot reach
// standard output is a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "pipeline.h"

using namespace q9e2e;

namespace {

namespace fs = std::filesystem;

const std::string kOld = "old bytes that must survive\n";

// An object file name one byte longer than a name q9cc creates; the file
// named by its first 255 bytes must stay as it is.
const std::string kName255(255, 'g');

// The fixture: a small macro built through every stage, a large one whose
// outputs run past a small file-size limit, and old output files.
struct Fixture {
    Scratch s;
    std::string big_source;
    Fixture()
    {
        Build small = build_macro(s.dir, "hello", "#include <q9macro.h>\nint main()\n{\n    printf(\"hello\\n\");\n    return 0;\n}\n");
        EXPECT_TRUE(small.ok) << small.messages;
        Build svc = build_macro(s.dir, "svc", "#include <q9macro.h>\nint main()\n{\n    q9GetItemInt(0, 1);\n    return 0;\n}\n");
        EXPECT_TRUE(svc.ok) << svc.messages;
        big_source = "int main()\n{\n    int x;\n    x = 0;\n";
        for (int i = 0; i < 3000; ++i) big_source += "    x = x + " + std::to_string(i) + ";\n";
        big_source += "    return x & 1;\n}\n";
        Build big = build_macro(s.dir, "big", big_source);
        EXPECT_TRUE(big.ok) << big.messages;
        write_text(s.dir + "main.c", "#include \"inc.h\"\nint main() { return 0; }\n");
        write_text(s.dir + "inc.h", kOld);
        for (const char* name : {"good.i$", "good.o$", "good.q9p", "good.asm", "good.log"})
            write_text(s.dir + name, kOld);
        write_text(s.dir + kName255, kOld);
        write_text(s.dir + "new\nline.c", "int main() { return 0; }\n");
        EXPECT_EQ(link((s.dir + "hello.c").c_str(), (s.dir + "hello_link.c").c_str()), 0);
    }
};

std::set<std::string> listing(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    names.erase(".stdin");
    names.erase(".stdout");
    names.erase(".stderr");
    return names;
}

enum class Limit { none, small_file, full_stdout, full_stderr, closed_stdin, closed_stdout, closed_stderr, folder_stdin };

// Runs a kit program through the shell when a limit is wanted: a file-size
// limit stands in for a full disk (writes past it fail with EFBIG), and
// /dev/full for a full standard output.
Ran run_limited(std::vector<std::string> argv, const std::string& dir, Limit limit)
{
    argv[0] = kit(argv[0]);
    if (limit == Limit::none) return run_program(argv, dir);
    std::string script = limit == Limit::small_file      ? "trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\""
                         : limit == Limit::full_stdout   ? "exec \"$0\" \"$@\" >/dev/full"
                         : limit == Limit::full_stderr   ? "exec \"$0\" \"$@\" 2>/dev/full"
                         : limit == Limit::closed_stdin  ? "exec \"$0\" \"$@\" <&-"
                         : limit == Limit::closed_stdout ? "exec \"$0\" \"$@\" >&-"
                         : limit == Limit::closed_stderr ? "exec \"$0\" \"$@\" 2>&-"
                                                         : "exec \"$0\" \"$@\" <.";
    argv.insert(argv.begin(), {"/bin/sh", "-c", script});
    return run_program(argv, dir);
}

struct Hostile {
    const char* what;
    std::vector<std::string> argv;
    Limit limit;
    int status;
    const char* message;  // part of what the tool prints (standard output or error)
    const char* kept;     // a file whose bytes must not change, or nullptr
};

const Hostile kHostile[] = {
    {"preprocessor output is its input", {"q9cpp", "-o", "hello.c", "hello.c"}, Limit::none, 1, "hello.c", "hello.c"},
    {"preprocessor output is a hard link to its input", {"q9cpp", "-o", "hello_link.c", "hello.c"}, Limit::none, 1,
     "hello_link.c", "hello.c"},
    {"preprocessor output is an included file", {"q9cpp", "-o", "inc.h", "main.c"}, Limit::none, 1, "inc.h", "inc.h"},
    {"preprocessor input is missing", {"q9cpp", "-o", "good.i$", "missing.c"}, Limit::none, 1, "missing.c",
     "good.i$"},
    {"preprocessor output hits a full disk", {"q9cpp", "-o", "good.i$", "big.c"}, Limit::small_file, 1, "",
     "good.i$"},
    {"preprocessor standard output is full", {"q9cpp", "big.c"}, Limit::full_stdout, 1, "", nullptr},
    {"preprocessor standard input is a folder", {"q9cpp", "-o", "good.i$"}, Limit::folder_stdin, 1, "can't write",
     "good.i$"},
    {"preprocessor standard input is closed", {"q9cpp", "-o", "good.i$"}, Limit::closed_stdin, 1, "can't write",
     "good.i$"},
    // Its #line lines would break in two.
    {"preprocessor input name holds a newline", {"q9cpp", "-o", "good.i$", "new\nline.c"}, Limit::none, 1,
     "can't open: 'new\nline.c'", "good.i$"},
    {"compiler output is its input", {"q9cc", "-o", "hello.i$", "hello.i$"}, Limit::none, 255, "S2002",
     "hello.i$"},
    {"compiler object name longer than 255 bytes", {"q9cc", "-o", kName255 + "g", "hello.i$"}, Limit::none, 255,
     "S2002", kName255.c_str()},
    {"compiler input is missing", {"q9cc", "-o", "good.o$", "missing.i$"}, Limit::none, 255, "S2001", "good.o$"},
    {"compiler output hits a full disk", {"q9cc", "-o", "good.o$", "big.i$"}, Limit::small_file, 255, "S200",
     "good.o$"},
    {"compiler listing to a full standard output", {"q9cc", "-d", "hello.i$"}, Limit::full_stdout, 255,
     "S2006", nullptr},
    {"binder package is its object", {"q9bind", "hello.bmp", "hello.o$", "hello.o$"}, Limit::none, 255,
     "hello.o$", "hello.o$"},
    {"binder object is missing", {"q9bind", "hello.bmp", "missing.o$", "good.q9p"}, Limit::none, 255,
     "missing.o$", "good.q9p"},
    {"binder package hits a full disk", {"q9bind", "hello.bmp", "big.o$", "good.q9p"}, Limit::small_file, 255,
     "good.q9p", "good.q9p"},
    {"runner trace is its package", {"q9run", "-l", "hello.q9p", "hello.q9p"}, Limit::none, 73, "hello.q9p",
     "hello.q9p"},
    {"runner trace in a missing folder", {"q9run", "-l", "nowhere/t.log", "hello.q9p"}, Limit::none, 73,
     "nowhere/t.log", nullptr},
    {"runner trace of a missing package", {"q9run", "-l", "good.log", "missing.q9p"}, Limit::none, 65,
     "missing.q9p", "good.log"},
    {"runner standard output is full", {"q9run", "hello.q9p"}, Limit::full_stdout, 73, "cannot write", nullptr},
    {"runner trace to a full standard error", {"q9run", "svc.q9p"}, Limit::full_stderr, 73, "", nullptr},
    {"listing is its package", {"q9dis", "hello.q9p", "hello.q9p"}, Limit::none, 73, "hello.q9p", "hello.q9p"},
    {"listing of a missing package", {"q9dis", "missing.q9p", "good.asm"}, Limit::none, 65, "missing.q9p",
     "good.asm"},
    {"listing in a missing folder", {"q9dis", "hello.q9p", "nowhere/t.asm"}, Limit::none, 73, "nowhere/t.asm",
     nullptr},
    {"listing hits a full disk", {"q9dis", "big.q9p", "good.asm"}, Limit::small_file, 73, "good.asm", "good.asm"},
    {"listing to a full standard output", {"q9dis", "hello.q9p"}, Limit::full_stdout, 73, "cannot write", nullptr},
};

TEST(Outputs, HostileRunsKeepOldFilesAndLeaveNothingBehind)
{
    Fixture f;
    for (const Hostile& h : kHostile) {
        SCOPED_TRACE(h.what);
        std::string kept_before = h.kept ? read_text(f.s.dir + h.kept) : "";
        std::set<std::string> before = listing(f.s.dir);
        Ran r = run_limited(h.argv, f.s.dir, h.limit);
        EXPECT_EQ(r.status, h.status) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(h.message), std::string::npos) << r.out << r.err;
        if (h.kept) {
            EXPECT_EQ(read_text(f.s.dir + h.kept), kept_before);
        }
        EXPECT_EQ(listing(f.s.dir), before);
    }
}

// The good runs put their outputs in place, replace old files whole, keep a
// replaced file's permissions and leave no temporary file behind.
TEST(Outputs, GoodRunsReplaceOldFilesWhole)
{
    Fixture f;
    const std::string& d = f.s.dir;
    fs::permissions(d + "good.o$", fs::perms(0640));
    std::set<std::string> before = listing(d);
    EXPECT_EQ(run_limited({"q9cpp", "-I" + kit("include"), "-o", "good.i$", "hello.c"}, d, Limit::none).status, 0);
    EXPECT_TRUE(read_text(d + "good.i$") == read_text(d + "hello.i$"));
    EXPECT_EQ(run_limited({"q9cc", "-o", "good.o$", "good.i$"}, d, Limit::none).status, 0);
    EXPECT_TRUE(read_text(d + "good.o$") == read_text(d + "hello.o$"));
    EXPECT_EQ(fs::status(d + "good.o$").permissions(), fs::perms(0640));
    EXPECT_EQ(run_limited({"q9bind", "hello.bmp", "good.o$", "good.q9p"}, d, Limit::none).status, 0);
    EXPECT_TRUE(read_text(d + "good.q9p") == read_text(d + "hello.q9p"));
    EXPECT_EQ(run_limited({"q9dis", "good.q9p", "good.asm"}, d, Limit::none).status, 0);
    EXPECT_TRUE(read_text(d + "good.asm") == run_limited({"q9dis", "good.q9p"}, d, Limit::none).out);
    EXPECT_EQ(run_limited({"q9run", "-l", "good.log", "good.q9p"}, d, Limit::none).status, 0);
    EXPECT_NE(read_text(d + "good.log"), kOld);
    EXPECT_EQ(listing(d), before);
    // A symbolic link stays a link; the file it leads to gets the output.
    fs::create_symlink("good.asm", d + "link.asm");
    EXPECT_EQ(run_limited({"q9dis", "big.q9p", "link.asm"}, d, Limit::none).status, 0);
    EXPECT_TRUE(fs::is_symlink(d + "link.asm"));
    EXPECT_TRUE(read_text(d + "good.asm") == run_limited({"q9dis", "big.q9p"}, d, Limit::none).out);
    // Devices are written as they are.
    EXPECT_EQ(run_limited({"q9dis", "big.q9p", "/dev/null"}, d, Limit::none).status, 0);
}

// A file opened while standard error or output is closed would take its
// number and get the messages or the macro's output: each tool keeps the
// numbers taken, and a write to the closed stream still fails as before.
TEST(Outputs, ClosedStandardStreamsGetNothingIntoFiles)
{
    Fixture f;
    const std::string& d = f.s.dir;
    write_text(d + "err.c", "#error oops\nint x;\n");
    EXPECT_EQ(run_limited({"q9cpp", "-o", "open.i$", "err.c"}, d, Limit::none).status, 1);
    Ran cpp = run_limited({"q9cpp", "-o", "closed.i$", "err.c"}, d, Limit::closed_stderr);
    EXPECT_EQ(cpp.status, 1);
    EXPECT_EQ(read_text(d + "closed.i$"), read_text(d + "open.i$"));

    Ran run = run_limited({"q9run", "-l", "closed.log", "hello.q9p"}, d, Limit::closed_stdout);
    EXPECT_EQ(run.status, 73) << run.err;  // the macro's output did not reach standard output
    EXPECT_NE(run.err.find("cannot write '-'"), std::string::npos) << run.err;
    EXPECT_EQ(read_text(d + "closed.log"), "");

    // The listing goes to the closed standard output, not into the object.
    Ran cc = run_limited({"q9cc", "-d", "-o", "closed.o$", "hello.i$"}, d, Limit::closed_stdout);
    EXPECT_EQ(cc.status, 255);
    EXPECT_NE(cc.err.find("S2006"), std::string::npos) << cc.err;
    EXPECT_TRUE(read_text(d + "closed.o$") == read_text(d + "hello.o$"));

    Ran dis = run_limited({"q9dis", "hello.q9p"}, d, Limit::closed_stdout);
    EXPECT_EQ(dis.status, 73);

    // A file the macro opens does not become its standard output.
    Build opener = build_macro(d, "opener", "#include <q9macro.h>\nint main()\n{\n    FILE *f;\n"
                                             "    f = fopen(\"made.txt\", \"w\");\n    printf(\"to stdout\\n\");\n    fflush(stdout);\n"
                                             "    fputs(\"in the file\\n\", f);\n    return 0;\n}\n");
    ASSERT_TRUE(opener.ok) << opener.messages;
    Ran made = run_limited({"q9run", "opener.q9p"}, d, Limit::closed_stdout);
    EXPECT_EQ(made.status, 73) << made.err;
    EXPECT_EQ(read_text(d + "made.txt"), "in the file\n");
}

}  // namespace

namespace {

// Inputs that used to hang, fill the memory or end without a word.
TEST(HostileInputs, EndWithAMessage)
{
    Fixture f;
    const std::string& d = f.s.dir;
    ASSERT_EQ(mkfifo((d + "fifo").c_str(), 0600), 0);
    write_text(d + "huge.txt", "");
    fs::resize_file(d + "huge.txt", (std::uintmax_t(64) << 20) + 1);
    write_text(d + "lines.c", "#line 2147483647\nint a;\n\nint b;\n");
    struct Row {
        const char* what;
        std::vector<std::string> argv;
        int status;
        const char* message;
    } rows[] = {
        {"package is a FIFO", {"q9run", "fifo"}, 65, "not a regular file"},
        {"listed file is a FIFO", {"q9dis", "fifo"}, 65, "not a regular file"},
        {"answers are a FIFO", {"q9run", "-a", "fifo", "hello.q9p"}, 65, "not a regular file"},
        {"answers past 64 MiB", {"q9run", "-a", "huge.txt", "hello.q9p"}, 65, "larger than 67108864 bytes"},
        {"stack of 0 bytes", {"q9run", "-S", "0", "hello.q9p"}, 64, "at least 64 bytes, not '0'"},
        {"preprocessor input never ends", {"q9cpp", "/dev/zero"}, 1, "input larger than 64 MiB: '/dev/zero'"},
        {"compiler input never ends", {"q9cc", "/dev/zero"}, 255, "S1005"},
        {"preprocessor lines past the largest int", {"q9cpp", "lines.c"}, 0, "int b;"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Ran ran = run_limited(r.argv, d, Limit::none);
        EXPECT_EQ(ran.status, r.status) << ran.out << ran.err;
        EXPECT_NE((ran.out + ran.err).find(r.message), std::string::npos) << ran.out << ran.err;
    }
    fs::remove(d + "huge.txt");
}

// With --no-files a macro's fopen opens nothing: no file is made or read.
TEST(HostileInputs, NoFilesKeepsTheMacroAwayFromHostFiles)
{
    Scratch s;
    Build b = build_macro(s.dir, "writer",
                          "#include <q9macro.h>\nint main()\n{\n    FILE *f;\n    int opened;\n    opened = 0;\n"
                          "    f = fopen(\"made.txt\", \"w\");\n    if (f) { fputs(\"x\", f); fclose(f); opened = 1; }\n"
                          "    printf(\"%d\\n\", opened);\n    return 0;\n}\n");
    ASSERT_TRUE(b.ok) << b.messages;
    Ran kept = run_program({kit("q9run"), "--no-files", "writer.q9p"}, s.dir);
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.out, "0\n");
    EXPECT_FALSE(fs::exists(s.dir + "made.txt"));
    Ran made = run_program({kit("q9run"), "writer.q9p"}, s.dir);
    EXPECT_EQ(made.out, "1\n");
    EXPECT_TRUE(fs::exists(s.dir + "made.txt"));
}

}  // namespace
