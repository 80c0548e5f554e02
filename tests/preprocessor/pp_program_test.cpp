// q9cpp as a program and its messages over the tool message channel: each
// message line reaches the receiver in up to three pieces, in order.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <sys/wait.h>
#include <thread>

#include "pp_helpers.h"
#include "toolmsg.h"

namespace {

using pptest::cp932;
using pptest::read_file;
using pptest::write_file;

struct Received {
    std::mutex mu;
    std::vector<std::string> pieces;
    std::vector<std::string> take()
    {
        std::lock_guard<std::mutex> lock(mu);
        return pieces;
    }
};

// A receiver serving on its own thread until the test ends.
class Receiver {
public:
    explicit Receiver(const std::string& path)
        : rx_([this](char type, std::string_view text) {
              std::lock_guard<std::mutex> lock(got_.mu);
              if (type == 'M') got_.pieces.emplace_back(text);
          })
    {
        ok_ = rx_.start(path) == q9::ToolMsgReceiver::Start::listening;
        if (ok_) thread_ = std::thread([this] {
            while (!quit_) rx_.poll(20);
        });
    }
    ~Receiver()
    {
        quit_ = true;
        if (thread_.joinable()) thread_.join();
    }
    bool ok() const { return ok_; }
    std::vector<std::string> pieces() { return got_.take(); }

private:
    Received got_;
    q9::ToolMsgReceiver rx_;
    std::atomic<bool> quit_{false};
    std::thread thread_;
    bool ok_ = false;
};

TEST(PreprocessorChannel, MessagesGoOutInThreePieces)
{
    std::string path = q9test::scratch_folder() + "/q9dev/q9dev.sock";
    Receiver rx(path);
    ASSERT_TRUE(rx.ok());
    q9::ToolMsgSender sender(path);
    ASSERT_TRUE(sender.connected());
    std::tm t = pptest::fixed_time();
    // Sent as the program sends them: each piece of each diagnostic, as it comes.
    auto send = [&sender](const q9pp::Diagnostic& d) {
        for (const std::string& piece : q9pp::message_pieces(d)) sender.send(piece);
    };
    q9pp::RunResult r = q9pp::preprocess({"-j", "-xd"}, "#endif\n#define A 1\n", &t, {}, send);
    const std::vector<std::string> expected = {" 1: ", cp932("#if がありません"), "\n", "[debug] A(-1) = {1}\n"};
    EXPECT_EQ(rx.pieces(), expected);
    EXPECT_EQ(r.messages(), " 1: " + cp932("#if がありません") + "\n[debug] A(-1) = {1}\n");
}

struct ProgramRun {
    int status;
    std::string out, err;
};

// Runs the kit's q9cpp on `input` as standard input. Unless `own_runtime` is
// false, the program gets a runtime folder of its own, so that it never
// reaches the receiver of a test running beside it.
ProgramRun run_program(const std::string& args, const std::string& input, bool own_runtime = true)
{
    pptest::InFolder f;
    write_file("in.txt", input);
    std::string env = own_runtime ? "XDG_RUNTIME_DIR=" + f.dir() + " " : "";
    std::string cmd = env + std::string(Q9_KIT_DIR) + "q9cpp " + args + " < in.txt > out.txt 2> err.txt";
    int rc = std::system(cmd.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, read_file("out.txt"), read_file("err.txt")};
}

TEST(PreprocessorProgram, FiltersStandardInputWithExitStatus)
{
    ProgramRun r = run_program("", "#define X 1\nX\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "#line 1 \"\"\n\n1\n");
    EXPECT_EQ(r.err, "");
    r = run_program("", "#define X 1\n#define X 2\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, " 2: Warning: macro 'X' redefined\n");
    r = run_program("-w", "#define X 1\n#define X 2\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    r = run_program("", "#error x\n#define X 1\n#define X 2\n");
    EXPECT_EQ(r.status, 1);
    r = run_program("-o", "x\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("q9cpp: option '-o' needs a path\nQ9 Macro Preprocessor Ver 1.02\n", 0), 0u);
}

// The program finds a running receiver by itself and sends it every piece.
TEST(PreprocessorProgram, SendsToARunningReceiver)
{
    Receiver rx(q9::toolmsg_socket_path());
    ASSERT_TRUE(rx.ok());
    ProgramRun r = run_program("", "#endif\n", false);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(rx.pieces(), (std::vector<std::string>{" 1: ", "missing #if", "\n"}));
}

}  // namespace
