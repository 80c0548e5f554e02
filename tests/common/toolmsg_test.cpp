// The tool message channel over a real socket, with the receiver on a thread.
#include "toolmsg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/syscall.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "scratch.h"

namespace {

using namespace std::chrono_literals;

// The handler calls add on the receiver's thread while the test body reads frames on its own, so
// frames must only be read with mu held. The text is copied into a string, so a stored frame
// doesn't depend on what the view points to once the handler has returned.
struct Received {
    std::mutex mu;
    std::vector<std::pair<char, std::string>> frames;
    void add(char type, std::string_view text)
    {
        std::lock_guard<std::mutex> lock(mu);
        frames.emplace_back(type, std::string(text));
    }
};

// A receiver serving on its own thread until the test ends.
class ReceiverThread {
public:
    explicit ReceiverThread(q9::ToolMsgReceiver::Handler handler) : rx_(std::move(handler)) {}
    // Starts on the calling thread, so the caller gets the result directly. Polling gets a thread
    // only after listening; with any other result thread_ stays empty and the destructor has
    // nothing to join.
    q9::ToolMsgReceiver::Start start(const std::string& path)
    {
        auto s = rx_.start(path);
        if (s == q9::ToolMsgReceiver::Start::listening)
            thread_ = std::thread([this] {
                while (!quit_) rx_.poll(20);
            });
        return s;
    }
    ~ReceiverThread()
    {
        // The flag must be set before the join, or the polling loop never ends. It is read only
        // between polls, so the join waits for the poll in progress, including a handler that is
        // still running. Joining here, before the members are destroyed, keeps rx_ alive for as
        // long as the thread uses it.
        quit_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    q9::ToolMsgReceiver rx_;
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

// A bare listening socket, for receivers that misbehave on purpose.
int raw_listener(const std::string& path)
{
    // Makes only the last folder of the path; the one above it must exist. The result is ignored
    // because the folder may already be there from an earlier receiver. Mode 0700 matters: a
    // folder open to others is refused by the sender.
    mkdir(path.substr(0, path.rfind('/')).c_str(), 0700);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // addr starts zeroed and at most size - 1 bytes are copied, so the path stays terminated. A
    // longer path would be cut.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    // Once listen has succeeded, a connect completes from the backlog before anyone calls accept.
    // That lets a test create its sender without waiting for the peer thread.
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    // The caller closes the descriptor. Closing it does not remove the socket file.
    return fd;
}

std::string socket_in_scratch()
{
    return q9test::scratch_folder() + "/q9dev/q9dev.sock";
}

// Waits until the thread `tid` (once known) sits in the receive system call;
// false if it never gets there within ten seconds.
bool blocked_in_receive(const std::atomic<pid_t>& tid)
{
    for (int i = 0; i < 10000; ++i) {
        if (tid != 0) {
            std::ifstream in("/proc/self/task/" + std::to_string(tid.load()) + "/syscall");
            long number = -1;
            if (in >> number && number == SYS_recvfrom) return true;
        }
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

TEST(ToolMsg, SocketPathFollowsRuntimeFolder)
{
    // Needs XDG_RUNTIME_DIR to be set to an absolute path, since getenv's result goes straight
    // into a std::string.
    EXPECT_EQ(q9::toolmsg_socket_path(), std::string(std::getenv("XDG_RUNTIME_DIR")) + "/q9dev/q9dev.sock");
    // Copied, because the pointer from getenv need not stay valid after unsetenv.
    std::string saved = std::getenv("XDG_RUNTIME_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(q9::toolmsg_socket_path(), "/tmp/q9dev-" + std::to_string(getuid()) + "/q9dev.sock");
    // A relative folder is treated like an unset one, so the path falls back to /tmp with the user
    // id in its name.
    setenv("XDG_RUNTIME_DIR", "relative/run", 1);
    EXPECT_EQ(q9::toolmsg_socket_path(), "/tmp/q9dev-" + std::to_string(getuid()) + "/q9dev.sock");
    // The environment belongs to the whole process, so later tests need the value back.
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST(ToolMsg, WithoutReceiverTheSenderOnlyPrints)
{
    q9::ToolMsgSender tx(socket_in_scratch());
    EXPECT_FALSE(tx.connected());
    tx.send("x.c 1: F0001: error\n");  // a no-op, not a crash

    // A tool with no q9dev to send to prints each message line, whole and
    // once, and ends as usual.
    const std::string dir = q9test::scratch_folder();
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir + "/bad.i$") << "int main() { x = 1; }\n";
    const std::string cmd = "cd '" + dir + "' && XDG_RUNTIME_DIR='" + dir + "' Q9_CHARSET=cp932 '" +
                            std::string(Q9_KIT_DIR) + "q9cc' bad.i$ > out.txt 2> err.txt";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    std::ifstream in(dir + "/out.txt", std::ios::binary);
    const std::string out((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(out.rfind(" 1: F6006 ", 0), 0u) << out;  // no #line: no file name
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(out.back(), '\n');
}

TEST(ToolMsg, LinesArriveWholeAndInOrderLongOnesAreDropped)
{
    std::string path = socket_in_scratch();
    Received got;
    // got is declared before rx, so it is destroyed after it. The receiver's thread is joined by
    // then and can't add to a dead object.
    ReceiverThread rx([&](char t, std::string_view s) { got.add(t, s); });
    ASSERT_EQ(rx.start(path), q9::ToolMsgReceiver::Start::listening);
    struct stat st;
    ASSERT_EQ(lstat(path.substr(0, path.rfind('/')).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const std::string at_limit(254, 'a');
    const std::string over_limit(256, 'b');
    const std::string sjis = "\x83\x65\x83\x58\x83\x67 \x5c\n";  // a trail byte 0x5C stays
    {
        q9::ToolMsgSender tx(path);
        ASSERT_TRUE(tx.connected());
        tx.send("first\n");
        tx.send(at_limit + "\n");   // 255 bytes: sent
        tx.send(over_limit);        // 256 bytes: dropped silently
        tx.send("");
        tx.send(sjis);
        EXPECT_TRUE(tx.connected());
    }
    // The frames are read right after this call without any wait, so the test counts on it
    // returning only when its own frame has been handled.
    EXPECT_TRUE(q9::toolmsg_request_activation(path));
    std::lock_guard<std::mutex> lock(got.mu);
    // Five sends and one activation make four frames: the 256-byte text and the empty one produce
    // none, and neither ends the connection.
    ASSERT_EQ(got.frames.size(), 4u);
    EXPECT_EQ(got.frames[0], std::make_pair('M', std::string("first\n")));
    EXPECT_EQ(got.frames[1].second, at_limit + "\n");
    EXPECT_EQ(got.frames[2].second, sjis);
    EXPECT_EQ(got.frames[3], std::make_pair('A', std::string()));
}

TEST(ToolMsg, FrameOnTheWireAndAnyAckByte)
{
    std::string path = socket_in_scratch();
    int lfd = raw_listener(path);
    ASSERT_GE(lfd, 0);
    std::vector<unsigned char> wire;
    std::thread peer([&] {
        int c = accept(lfd, nullptr, nullptr);
        unsigned char buf[64];
        size_t have = 0;
        // A frame is 3 header bytes, the type and a 16-bit length with the low byte first, then
        // the text: 3 + 5 for "abcd\n". recv may return less than a whole frame, hence the loop.
        while (have < 3 + 5) {
            ssize_t r = recv(c, buf + have, sizeof buf - have, 0);
            if (r <= 0) break;
            have += static_cast<size_t>(r);
        }
        wire.assign(buf, buf + have);
        unsigned char ack = 'x';
        send(c, &ack, 1, 0);
        close(c);
    });
    q9::ToolMsgSender tx(path);
    ASSERT_TRUE(tx.connected());
    tx.send("abcd\n");
    // wire is filled by the peer thread without a lock, so it may be read only after this join.
    peer.join();
    close(lfd);
    EXPECT_EQ(wire, (std::vector<unsigned char>{'M', 5, 0, 'a', 'b', 'c', 'd', '\n'}));
    // The peer has closed its end by now, but the acknowledgement came first and nothing was sent
    // since, so the sender still counts as connected.
    EXPECT_TRUE(tx.connected());
}

TEST(ToolMsg, SlowReceiverBlocksTheSender)
{
    std::string path = socket_in_scratch();
    std::mutex mu;
    std::condition_variable cv;
    bool release = false;
    ReceiverThread rx([&](char, std::string_view) {
        std::unique_lock<std::mutex> lock(mu);
        cv.wait(lock, [&] { return release; });
    });
    ASSERT_EQ(rx.start(path), q9::ToolMsgReceiver::Start::listening);
    std::atomic<bool> returned{false};
    std::atomic<pid_t> tool_tid{0};
    q9::ToolMsgSender tx(path);
    ASSERT_TRUE(tx.connected());
    std::thread tool([&] {
        tool_tid = gettid();
        tx.send("line\n");
        returned = true;
    });
    // The tool's thread is seen blocked in the receive of the acknowledgement.
    EXPECT_TRUE(blocked_in_receive(tool_tid));
    EXPECT_FALSE(returned);
    {
        std::lock_guard<std::mutex> lock(mu);
        release = true;
    }
    cv.notify_all();
    tool.join();
    EXPECT_TRUE(returned);
    EXPECT_TRUE(tx.connected());
}

// A receiver that takes the frame but never acknowledges it: the send gives
// up after the wait, and the tool goes on without the channel.
TEST(ToolMsg, SilentReceiverEndsTheChannelAfterTheWait)
{
    std::string path = socket_in_scratch();
    int lfd = raw_listener(path);
    ASSERT_GE(lfd, 0);
    q9::ToolMsgSender tx(path, 200);
    ASSERT_TRUE(tx.connected());
    int peer = accept(lfd, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    tx.send("first\n");
    EXPECT_FALSE(tx.connected());
    tx.send("second\n");  // a no-op now
    unsigned char buf[64];
    ssize_t n = recv(peer, buf, sizeof buf, MSG_DONTWAIT);
    EXPECT_EQ(n, 3 + 6);  // the first frame only
    close(peer);
    close(lfd);
}

// The receiver goes away at three moments: before reading, after half a
// frame, and while the tool waits for the acknowledgement. The tool must come
// back (no hang, no SIGPIPE) and stop sending.
TEST(ToolMsg, ReceiverDyingMidLineNeitherHangsNorKillsTheSender)
{
    // For "abcd\n", 2 bytes stop inside the 3-byte header, and 3 + 5 is the whole frame, read but
    // never acknowledged.
    for (size_t read_before_close : {size_t(0), size_t(2), size_t(3 + 5)}) {
        SCOPED_TRACE(read_before_close);
        std::string path = socket_in_scratch();
        int lfd = raw_listener(path);
        ASSERT_GE(lfd, 0);
        std::thread peer([&] {
            int c = accept(lfd, nullptr, nullptr);
            unsigned char buf[16];
            size_t have = 0;
            while (have < read_before_close) {
                ssize_t r = recv(c, buf + have, read_before_close - have, 0);
                if (r <= 0) break;
                have += static_cast<size_t>(r);
            }
            close(c);
        });
        q9::ToolMsgSender tx(path);
        ASSERT_TRUE(tx.connected());
        // Only the 0 case can join here. In the others the peer is waiting for bytes that the send
        // below delivers, so joining first would hang.
        if (read_before_close == 0) peer.join();  // closed before the tool writes
        tx.send("abcd\n");
        if (peer.joinable()) peer.join();
        tx.send(std::string(200, 'z'));  // after the receiver died: a no-op
        EXPECT_FALSE(tx.connected());
        close(lfd);
    }
}

// Frames no tool sends: an unknown type, or a length past the receiver's
// 1024-byte buffer.
TEST(ToolMsg, ReceiverDropsAGarbledPeerAndKeepsServing)
{
    std::string path = socket_in_scratch();
    Received got;
    ReceiverThread rx([&](char t, std::string_view s) { got.add(t, s); });
    ASSERT_EQ(rx.start(path), q9::ToolMsgReceiver::Start::listening);
    // The length is sent low byte first: 0x01 + 0x04 * 256 = 1025, one past the buffer. Only one
    // byte follows, so the frame has to be refused on its announced length.
    const std::vector<unsigned char> garbled[] = {
        {'Z', 1, 0, 'q'},
        {'M', 0x01, 0x04, 'q'},  // 1025 bytes announced
    };
    for (const auto& bad : garbled) {
        int c = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        ASSERT_EQ(connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // would end the test program.
        ASSERT_EQ(send(c, bad.data(), bad.size(), MSG_NOSIGNAL), ssize_t(bad.size()));
        unsigned char ack;
        // Blocks until the receiver drops the connection. An orderly close gives 0 and a reset
        // gives -1; both count.
        EXPECT_LE(recv(c, &ack, 1, 0), 0);  // dropped without an acknowledgement
        close(c);
    }
    q9::ToolMsgSender tx(path);
    // send returns after the acknowledgement, so the handler has already stored the frame when got
    // is checked.
    tx.send("ok\n");
    std::lock_guard<std::mutex> lock(got.mu);
    ASSERT_EQ(got.frames.size(), 1u);
    EXPECT_EQ(got.frames[0].second, "ok\n");
}

TEST(ToolMsg, SecondReceiverSeesTheFirstAndStaleSocketsAreReplaced)
{
    std::string path = socket_in_scratch();
    {
        ReceiverThread first([](char, std::string_view) {});
        ASSERT_EQ(first.start(path), q9::ToolMsgReceiver::Start::listening);
        // This receiver is never polled, so it needs no handler.
        q9::ToolMsgReceiver second(nullptr);
        EXPECT_EQ(second.start(path), q9::ToolMsgReceiver::Start::other_instance);
    }
    struct stat st;
    EXPECT_NE(lstat(path.c_str(), &st), 0);  // removed when the receiver stops
    EXPECT_FALSE(q9::toolmsg_request_activation(path));

    int stale = raw_listener(path);  // a socket file left by a q9dev that crashed
    close(stale);
    ReceiverThread again([](char, std::string_view) {});
    EXPECT_EQ(again.start(path), q9::ToolMsgReceiver::Start::listening);
    q9::ToolMsgSender tx(path);
    EXPECT_TRUE(tx.connected());
}

TEST(ToolMsg, OpenFolderIsNotUsed)
{
    std::string path = socket_in_scratch();
    std::string dir = path.substr(0, path.rfind('/'));
    ReceiverThread rx([](char, std::string_view) {});
    ASSERT_EQ(rx.start(path), q9::ToolMsgReceiver::Start::listening);
    // Opened up only after the receiver is listening, so the sender is refused because of the
    // folder's mode and not for want of a receiver.
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    q9::ToolMsgSender tx(path);
    EXPECT_FALSE(tx.connected());
    q9::ToolMsgReceiver other(nullptr);
    EXPECT_EQ(other.start(path), q9::ToolMsgReceiver::Start::failed);
    chmod(dir.c_str(), 0700);
}

TEST(ToolMsg, FolderOrSocketOfAnotherUserIsNotUsed)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give files away";
    const uid_t stranger = 4242;
    for (bool give_folder : {true, false}) {
        SCOPED_TRACE(give_folder ? "folder" : "socket");
        std::string path = socket_in_scratch();
        std::string dir = path.substr(0, path.rfind('/'));
        int lfd = raw_listener(path);
        ASSERT_GE(lfd, 0);
        // Gives away only one of the two per round, since either one alone must be enough for a
        // refusal. The socket is live, so a missing listener can't be the reason.
        ASSERT_EQ(chown(give_folder ? dir.c_str() : path.c_str(), stranger, stranger), 0);
        q9::ToolMsgSender tx(path);
        EXPECT_FALSE(tx.connected());
        EXPECT_FALSE(q9::toolmsg_request_activation(path));
        q9::ToolMsgReceiver rx(nullptr);
        EXPECT_EQ(rx.start(path), q9::ToolMsgReceiver::Start::failed);
        struct stat st;
        EXPECT_EQ(lstat(path.c_str(), &st), 0);  // the stranger's socket is left alone
        close(lfd);
    }
}

TEST(ToolMsg, SymlinkedFolderIsNotUsed)
{
    std::string real = socket_in_scratch();
    std::string realdir = real.substr(0, real.rfind('/'));
    ReceiverThread rx([](char, std::string_view) {});
    ASSERT_EQ(rx.start(real), q9::ToolMsgReceiver::Start::listening);
    std::string base = q9test::scratch_folder();
    // The link leads to a folder with a live receiver, so only the link can cause the refusal.
    // symlink fails on an existing name, so this relies on scratch_folder giving a different
    // folder at each call.
    ASSERT_EQ(symlink(realdir.c_str(), (base + "/q9dev").c_str()), 0);
    q9::ToolMsgSender tx(base + "/q9dev/q9dev.sock");
    EXPECT_FALSE(tx.connected());
}

TEST(ToolMsg, ActivationCarriesThePathToOpen)
{
    // A second q9dev hands its file to the running one; a path too long for a
    // frame still raises the window, without a path.
    std::string path = socket_in_scratch();
    Received got;
    ReceiverThread rx([&](char t, std::string_view s) { got.add(t, s); });
    ASSERT_EQ(rx.start(path), q9::ToolMsgReceiver::Start::listening);
    const std::string file = "/home/u/\x83\x65\x83\x58\x83\x67/a b.c";
    const std::string long_path = "/" + std::string(1500, 'x') + ".c";
    EXPECT_TRUE(q9::toolmsg_request_activation(path, file));
    EXPECT_TRUE(q9::toolmsg_request_activation(path, long_path));
    std::lock_guard<std::mutex> lock(got.mu);
    ASSERT_EQ(got.frames.size(), 2u);
    EXPECT_EQ(got.frames[0], std::make_pair('A', file));
    EXPECT_EQ(got.frames[1], std::make_pair('A', std::string()));
}

}  // namespace
