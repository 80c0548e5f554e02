// q9bind run as a process: exit status, standard output bytes, package bytes,
// and the lines it hands to a listening receiver.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "bitmap_fixture.h"
#include "scratch.h"
#include "thumbnail.h"
#include "toolmsg.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// The message texts behind the file name, as CP932 bytes.
const std::string kNotFound = " \203t\203@\203C\203\213\202\252\214\251\202\302\202\251\202\350\202\334\202\271\202\361\201B\n";
// Octal escapes end after three digits, so the F behind \220 stays a letter. A hex escape would
// take it in as another digit.
const std::string kColours = " 16\220F\203\202\201[\203h\210\310\212O\202\314\211\346\221\234\203\202\201[\203h\202\315\203T\203|\201[\203g\202\265\202\304\202\242\202\334\202\271\202\361\201B\n";
const std::string kSize = " \211\346\221\234\203T\203C\203Y\202\252(64\201~64)\210\310\212O\202\314\211\346\221\234\202\315\203T\203|\201[\203g\202\265\202\304\202\242\202\334\202\271\202\361\201B\n";
// This line carries its own file name and so has no leading space, unlike the texts that follow a
// path.
const std::string kDefault = "default.bmp\202\305\203o\203C\203\223\203h\202\265\202\334\202\267\201B\n";
const std::string kCreate = " \203t\203@\203C\203\213\202\314\215\354\220\254\202\305\203G\203\211\201[\202\252\224\255\220\266\202\265\202\334\202\265\202\275\201B\n";
// The three write errors tell how far the package got: this one is for the signature, kImageWrite
// for the pixels and kWrite for the object's bytes.
const std::string kHeaderWrite = " \203w\203b\203_\202\314\217\221\202\253\215\236\202\335\202\305\203G\203\211\201[\202\252\224\255\220\266\202\265\202\334\202\265\202\275\201B\n";
const std::string kImageWrite = " \203C\203\201\201[\203W\202\314\217\221\202\253\215\236\202\335\202\305\203G\203\211\201[\202\252\224\255\220\266\202\265\202\334\202\265\202\275\201B\n";
const std::string kOpen = " \203t\203@\203C\203\213\202\314\203I\201[\203v\203\223\202\305\203G\203\211\201[\202\252\224\255\220\266\202\265\202\334\202\265\202\275\201B\n";
const std::string kWrite = " \203t\203@\203C\203\213\202\314\217\221\202\253\215\236\202\335\202\305\203G\203\211\201[\202\252\224\255\220\266\202\265\202\334\202\265\202\275\201B\n";

// A default ToolRun, status -1 with no output, is also what run_q9bind returns when it cannot make
// its pipe.
struct ToolRun {
    int status = -1;  // exit status, or -1 when killed
    std::string out;
};

// Runs a q9bind with the given arguments. The runtime folder is private to
// the call unless given, so parallel tests never meet on a socket. The
// messages on the pipe are asked for in CP932, the bytes the tests name,
// whatever the locale the tests run in. A hang is ended by an alarm and shows
// as status -1.
ToolRun run_q9bind(const std::string& program, const std::vector<std::string>& args,
                   const std::string& runtime_dir = "", rlim_t file_size_limit = RLIM_INFINITY)
{
    std::string run_dir = runtime_dir.empty() ? q9test::scratch_folder() : runtime_dir;
    // Everything the child needs is made before fork: other threads may hold
    // the allocator's lock at that moment.
    std::vector<std::string> env{"XDG_RUNTIME_DIR=" + run_dir, "Q9_CHARSET=cp932"};
    // The caller's own values of the two variables are left out. With a name twice in the
    // environment, it would be open which one the program reads.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0 && std::strncmp(*e, "Q9_CHARSET=", 11) != 0)
            env.emplace_back(*e);
    // envp and argv hold pointers into env, program and args, so none of these strings may change
    // or move before execve. The null at the end of each array is what execve stops at.
    std::vector<char*> envp, argv{const_cast<char*>(program.c_str())};
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        // A pipe, not a file: the file-size limit must hit only the package.
        close(pipe_fds[0]);
        dup2(pipe_fds[1], 1);
        // The limit is set in the child alone, so the test process can still write files of any
        // size. Both the limit and the ignored signal stay in force across execve.
        if (file_size_limit != RLIM_INFINITY) {
            rlimit lim{file_size_limit, file_size_limit};
            setrlimit(RLIMIT_FSIZE, &lim);
            signal(SIGXFSZ, SIG_IGN);  // writes past the limit then fail with EFBIG
        }
        // A pending alarm survives execve. If SIGALRM ends the program after 30 seconds, WIFEXITED
        // is false below and the status stays -1.
        alarm(30);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and does not flush the
        // output buffers that fork copied from the test process.
        _exit(127);
    }
    // The parent must give up its write end, or the read loop would never see the end of the
    // output and would hang after the child is gone.
    close(pipe_fds[1]);
    ToolRun r;
    char buf[4096];
    ssize_t n;
    while ((n = read(pipe_fds[0], buf, sizeof buf)) > 0) r.out.append(buf, size_t(n));
    close(pipe_fds[0]);
    int st = 0;
    // Waiting comes after the pipe is read to its end. The other way round, a child with more
    // output than the pipe holds would block in its write while the parent waits for it.
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

const std::string kKitBind = std::string(Q9_KIT_DIR) + "q9bind";

// The signature field is 32 bytes: 21 of text and 11 zeros behind it.
Bytes signature()
{
    Bytes s(32, 0);
    std::memcpy(s.data(), "q9 macro sumnail 1.00", 21);
    return s;
}

// The expected package: the 32-byte signature, 2048 bytes of pixels, then the object unchanged. An
// object of n bytes therefore gives 2080 + n.
Bytes package_of(const Bytes& pixels, const Bytes& object)
{
    Bytes p = signature();
    p.insert(p.end(), pixels.begin(), pixels.end());
    p.insert(p.end(), object.begin(), object.end());
    return p;
}

// EXPECT rather than ASSERT, since ASSERT can only be used in a function that returns void. A
// thumbnail that does not parse fails the test, yet the comparison still runs.
Bytes pixels_of(const Bytes& bmp)
{
    q9::ThumbnailPixels px{};
    EXPECT_EQ(q9::parse_thumbnail(bmp.data(), bmp.size(), px), q9::ThumbnailError::none);
    return Bytes(px.begin(), px.end());
}

// i * 13 repeats every 256 bytes, which would make all blocks of 4096 alike. Adding i >> 12 shifts
// each block by one: byte 0 is 0 and byte 4096 is 1, so a lost, doubled or swapped block shows.
Bytes object_bytes(size_t n)
{
    Bytes o(n);
    for (size_t i = 0; i < n; ++i) o[i] = static_cast<unsigned char>(i * 13 + (i >> 12));
    return o;
}

// A folder with a valid thumbnail, named a.bmp.
struct Work {
    // dir is declared first because members are initialised in order and the constructor's path()
    // needs it.
    std::string dir = q9test::scratch_folder();
    Bytes bmp = q9test::make_bitmap({});
    std::string path(const char* name) const { return dir + "/" + name; }
    Work() { q9test::write_file(path("a.bmp"), bmp); }
};

TEST(Q9bind, ObjectIsCopiedWholeBehindSignatureAndPixels)
{
    // An empty object, a single byte, the sizes on either side of one 4096-byte block, and several
    // blocks with a rest: 3 * 4096 + 17 is 12305, for a package of 14385 bytes.
    for (size_t n : {size_t(0), size_t(1), size_t(4095), size_t(4096), size_t(4097), size_t(3 * 4096 + 17)}) {
        SCOPED_TRACE(n);
        Work w;
        Bytes object = object_bytes(n);
        ASSERT_TRUE(q9test::write_file(w.path("a.o$"), object));
        ToolRun r = run_q9bind(kKitBind, {w.path("a.bmp"), w.path("a.o$"), w.path("a.q9p")});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        Bytes pkg = q9test::read_file(w.path("a.q9p"));
        EXPECT_EQ(pkg.size(), 2080 + n);
        // Comparing inside EXPECT_TRUE keeps a failure from printing both packages byte by byte;
        // the size check above gives the readable hint.
        EXPECT_TRUE(pkg == package_of(pixels_of(w.bmp), object));
    }
}

TEST(Q9bind, ExistingPackageIsReplaced)
{
    Work w;
    ASSERT_TRUE(q9test::write_file(w.path("a.o$"), object_bytes(10)));
    // The old package is longer than the new one, 9000 bytes against 2080 + 10, so a tail left
    // over from it would show in the size.
    ASSERT_TRUE(q9test::write_file(w.path("a.q9p"), object_bytes(9000)));
    EXPECT_EQ(run_q9bind(kKitBind, {w.path("a.bmp"), w.path("a.o$"), w.path("a.q9p")}).status, 0);
    EXPECT_EQ(q9test::read_file(w.path("a.q9p")).size(), 2090u);
}

// A refused thumbnail: its message, the fallback line, and the default's pixels.
TEST(Q9bind, RefusedThumbnailFallsBackToTheDefault)
{
    // Each case changes one property of the valid bitmap. A height of -64 marks a bitmap stored
    // top-down, and it is refused with the message about size.
    const std::pair<q9test::BitmapSpec, std::string> cases[] = {
        {{.bit_count = 8}, kColours},
        {{.width = 32, .height = 32}, kSize},
        {{.height = -64}, kSize},
    };
    Bytes def = q9test::read_file(std::string(Q9_KIT_DIR) + "default.bmp");
    // 2166 is the size of a 64 by 64 bitmap in 16 colours: headers of 14 and 40 bytes, a 64-byte
    // palette and 2048 bytes of pixels.
    ASSERT_EQ(def.size(), 2166u);
    for (const auto& [shape, message] : cases) {
        Work w;
        // Replaces the valid a.bmp that Work has just written.
        ASSERT_TRUE(q9test::write_file(w.path("a.bmp"), q9test::make_bitmap(shape)));
        Bytes object = object_bytes(100);
        ASSERT_TRUE(q9test::write_file(w.path("a.o$"), object));
        ToolRun r = run_q9bind(kKitBind, {w.path("a.bmp"), w.path("a.o$"), w.path("a.q9p")});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, w.path("a.bmp") + message + kDefault);
        EXPECT_TRUE(q9test::read_file(w.path("a.q9p")) == package_of(pixels_of(def), object));
    }
}

// A q9bind copied into a folder of its own, with or without a default.bmp.
std::string lone_q9bind(const Bytes* default_bmp)
{
    std::string dir = q9test::scratch_folder();
    // copy_file takes the permissions along, so the copy can be executed.
    fs::copy_file(kKitBind, dir + "/q9bind");
    if (default_bmp) q9test::write_file(dir + "/default.bmp", *default_bmp);
    return dir + "/q9bind";
}

TEST(Q9bind, DefaultComesFromTheProgramsOwnFolder)
{
    Work w;
    // This default is built for the test, so the pixels in the package tell whether it was read
    // from the program's folder or the kit's.
    Bytes own_default = q9test::make_bitmap({.seed = 7});
    std::string program = lone_q9bind(&own_default);
    ASSERT_TRUE(q9test::write_file(w.path("a.o$"), {}));
    ToolRun r = run_q9bind(program, {w.path("none.bmp"), w.path("a.o$"), w.path("a.q9p")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, w.path("none.bmp") + kNotFound + kDefault);
    EXPECT_TRUE(q9test::read_file(w.path("a.q9p")) == package_of(pixels_of(own_default), {}));
}

TEST(Q9bind, MissingThumbnailAndMissingDefaultFailWithoutPackage)
{
    Work w;
    std::string program = lone_q9bind(nullptr);
    ASSERT_TRUE(q9test::write_file(w.path("a.o$"), object_bytes(5)));
    ToolRun r = run_q9bind(program, {w.path("none.bmp"), w.path("a.o$"), w.path("a.q9p")});
    EXPECT_EQ(r.status, 255);
    std::string default_path = fs::path(program).parent_path().string() + "/default.bmp";
    // The fallback line is printed before the default is opened, so it appears even though that
    // file is missing too. The last message then names the default by its full path.
    EXPECT_EQ(r.out, w.path("none.bmp") + kNotFound + kDefault + default_path + kNotFound);
    EXPECT_FALSE(fs::exists(w.path("a.q9p")));
}

TEST(Q9bind, WrongArgumentCountPrintsBannerAndUsageOnly)
{
    int year = 0;
    char month[4];
    int day;
    // __DATE__ has the form "Mmm dd yyyy". Only the year is used: the banner's second line must
    // hold 2000 and the year this test was compiled.
    std::sscanf(__DATE__, "%3s %d %d", month, &day, &year);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"a.bmp", "a.o$"}, {"a.bmp", "a.o$", "a.q9p", "extra"}}) {
        SCOPED_TRACE(args.size());
        std::string run_dir = q9test::scratch_folder();
        std::mutex mu;
        std::vector<std::string> sent;
        // The receiver is polled on a thread of its own while this one waits for q9bind, so the
        // lock guards the list the callback fills.
        q9::ToolMsgReceiver rx([&](char, std::string_view s) {
            std::lock_guard<std::mutex> lock(mu);
            sent.emplace_back(s);
        });
        ASSERT_EQ(rx.start(run_dir + "/q9dev/q9dev.sock"), q9::ToolMsgReceiver::Start::listening);
        std::atomic<bool> quit{false};
        std::thread serve([&] {
            while (!quit) rx.poll(20);
        });
        ToolRun r = run_q9bind(kKitBind, args, run_dir);
        quit = true;
        // After the join nothing else touches sent, so it is read below without the lock.
        serve.join();
        EXPECT_EQ(r.status, 255);
        std::string first = "Q9 Macro Sumnail Binder Ver 1.02\n";
        EXPECT_EQ(r.out.substr(0, first.size()), first);
        // Cuts out the second line without its newline. If no newline follows, the count becomes
        // huge and substr takes the rest of the output.
        std::string second = r.out.substr(first.size(), r.out.find('\n', first.size()) - first.size());
        EXPECT_NE(second.find("2000"), std::string::npos) << second;
        EXPECT_NE(second.find(std::to_string(year)), std::string::npos) << second;
        EXPECT_NE(r.out.find("bitmap object package"), std::string::npos);
        // A receiver was listening all the while, so an empty list shows that banner and usage go
        // to standard output alone.
        EXPECT_TRUE(sent.empty());
    }
}

// Failures after the thumbnail: one message each, exit 255, and an old
// package keeps its bytes: nothing partly written is left behind.
TEST(Q9bind, ObjectAndPackageFailures)
{
    Work w;
    ASSERT_EQ(mkfifo(w.path("fifo").c_str(), 0600), 0);
    fs::create_directory(w.path("folder"));
    ASSERT_TRUE(q9test::write_file(w.path("a.o$"), object_bytes(5000)));
    struct Case {
        std::string object, package, expected_out;
        // True writes an old package first and expects its bytes back afterwards.
        bool old_kept;  // false: not created
        rlim_t limit = RLIM_INFINITY;
    };
    // The limits choose the failing step. With 100 bytes the signature fits but the pixels, which
    // end at 2080, do not. With 4000 the pixels fit and the 5000-byte object, ending at 7080, does
    // not. /dev/full refuses the very first write.
    const Case cases[] = {
        {w.path("missing.o$"), w.path("p1.q9p"), w.path("missing.o$") + kOpen, true},
        {w.path("fifo"), w.path("p2.q9p"), w.path("fifo") + kOpen, true},
        {w.path("folder"), w.path("p3.q9p"), w.path("folder") + kOpen, true},
        {w.path("a.o$"), w.path("nofolder/p.q9p"), w.path("nofolder/p.q9p") + kCreate, false},
        {w.path("a.o$"), w.path("folder"), w.path("folder") + kCreate, false},
        {w.path("a.o$"), w.path("fifo"), w.path("fifo") + kCreate, false},  // nobody reads it
        {w.path("a.o$"), "/dev/full", std::string("/dev/full") + kHeaderWrite, false},
        {w.path("a.o$"), w.path("p4.q9p"), w.path("p4.q9p") + kImageWrite, true, 100},
        {w.path("a.o$"), w.path("p5.q9p"), w.path("p5.q9p") + kWrite, true, 4000},
    };
    const std::string old_package = "an old package\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package + " " + c.object);
        if (c.old_kept) {
            ASSERT_TRUE(q9test::write_file(c.package, Bytes(old_package.begin(), old_package.end())));
        }
        // Counted after the old package is written, so any file q9bind leaves behind, such as a
        // temporary one, makes the second count differ.
        size_t files_before = std::distance(fs::directory_iterator(w.dir), fs::directory_iterator());
        ToolRun r = run_q9bind(kKitBind, {w.path("a.bmp"), c.object, c.package}, "", c.limit);
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(r.out, c.expected_out);
        EXPECT_EQ(size_t(std::distance(fs::directory_iterator(w.dir), fs::directory_iterator())), files_before);
        if (c.old_kept) {
            Bytes kept = q9test::read_file(c.package);
            EXPECT_EQ(std::string(kept.begin(), kept.end()), old_package);
        } else if (c.package.rfind(w.dir, 0) == 0 && c.package != w.path("folder") && c.package != w.path("fifo")) {
            // The condition leaves out /dev/full, the folder and the fifo, which exist before the
            // run; what remains is the package in a folder that does not exist.
            EXPECT_FALSE(fs::exists(c.package));
        }
    }
}

// Every message line is printed, then handed whole to a listening q9dev.
TEST(Q9bind, MessagesGoToTheChannelLineByLine)
{
    Work w;
    std::string run_dir = q9test::scratch_folder();
    std::mutex mu;
    std::string sent;
    // The joined text alone would not show where one message ends, so the size of each frame is
    // kept as well.
    std::vector<size_t> frame_sizes;
    q9::ToolMsgReceiver rx([&](char type, std::string_view s) {
        std::lock_guard<std::mutex> lock(mu);
        EXPECT_EQ(type, 'M');
        sent += s;
        frame_sizes.push_back(s.size());
    });
    ASSERT_EQ(rx.start(run_dir + "/q9dev/q9dev.sock"), q9::ToolMsgReceiver::Start::listening);
    std::atomic<bool> quit{false};
    std::thread serve([&] {
        while (!quit) rx.poll(20);
    });
    // The 8-bit thumbnail gives two lines, the refusal and the fallback, and the missing object
    // gives a third, so three frames are expected in that order.
    ASSERT_TRUE(q9test::write_file(w.path("b.bmp"), q9test::make_bitmap({.bit_count = 8})));
    ToolRun r = run_q9bind(kKitBind, {w.path("b.bmp"), w.path("missing.o$"), w.path("a.q9p")}, run_dir);
    quit = true;
    serve.join();
    EXPECT_EQ(r.status, 255);
    std::string expected = w.path("b.bmp") + kColours + kDefault + w.path("missing.o$") + kOpen;
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(frame_sizes, (std::vector<size_t>{w.path("b.bmp").size() + kColours.size(), kDefault.size(),
                                                w.path("missing.o$").size() + kOpen.size()}));
}

}  // namespace
