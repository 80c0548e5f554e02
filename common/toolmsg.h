// The tool message channel: console tools hand each message line to a running
// q9dev over a Unix-domain stream socket; q9dev shows it in its output pane.
//
// Frame: one type byte ('M' tool message, 'A' activation request), a 16-bit
// little-endian length, then the bytes. The receiver answers every frame with
// one byte, so a send is synchronous. Lines over 255 bytes are never sent.
//
// The socket lives in a folder of mode 0700 owned by the user; a folder or
// socket owned by anyone else, or a folder others can enter, is never used.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace q9 {

// Where q9dev listens: $XDG_RUNTIME_DIR/q9dev/q9dev.sock, or
// /tmp/q9dev-<uid>/q9dev.sock without XDG_RUNTIME_DIR.
std::string toolmsg_socket_path();

// The longest text one frame may carry from a tool (what a global atom held).
inline constexpr std::size_t kToolMsgMaxText = 255;

// How long a tool waits for a frame to be taken and acknowledged. A receiver
// that accepts but never answers would otherwise hang every tool on its first
// message; past this wait the tool stops sending and only prints.
inline constexpr int kToolMsgAckTimeoutMs = 3000;

// The sending side. Connects once when constructed (the "window lookup");
// without a receiver every send is a no-op and the tool only prints.
class ToolMsgSender {
public:
    ToolMsgSender();
    explicit ToolMsgSender(const std::string& socket_path, int ack_timeout_ms = kToolMsgAckTimeoutMs);
    ~ToolMsgSender();
    ToolMsgSender(const ToolMsgSender&) = delete;
    ToolMsgSender& operator=(const ToolMsgSender&) = delete;

    bool connected() const { return fd_ >= 0; }

    // Sends one message line (normally including its final newline) and waits
    // for the acknowledgement. Lines over 255 bytes are dropped silently; a
    // broken connection, or no acknowledgement within the wait, makes this and
    // every later send a no-op.
    void send(std::string_view line);

private:
    int fd_ = -1;
};

// The receiving side, owned by q9dev. It listens on the socket, accepts any
// number of tools, reads their frames without ever blocking on one of them,
// hands each frame to the handler and then acknowledges it with a 0 byte.
class ToolMsgReceiver {
public:
    // type is 'M' (text = one message line) or 'A' (a second q9dev asks the
    // running one to raise its window; text is the file it was given to open,
    // or empty).
    using Handler = std::function<void(char type, std::string_view text)>;

    enum class Start { listening, other_instance, failed };

    explicit ToolMsgReceiver(Handler handler);
    ~ToolMsgReceiver();
    ToolMsgReceiver(const ToolMsgReceiver&) = delete;
    ToolMsgReceiver& operator=(const ToolMsgReceiver&) = delete;

    // Creates the folder (0700) and listens. A live socket of another q9dev
    // gives other_instance; a stale one is replaced.
    Start start();
    Start start(const std::string& socket_path);

    // Every descriptor that can make poll() do work (the listening socket and
    // the connected tools); it changes after each poll().
    std::vector<int> watched_fds() const;

    // Accepts and reads whatever is ready, waiting at most timeout_ms
    // (0: only what is ready now, -1: until something arrives). Returns the
    // number of frames handed to the handler.
    int poll(int timeout_ms);

    // Closes every connection and removes the socket file.
    void stop();

private:
    struct Peer {
        int fd;
        std::vector<unsigned char> buf;
    };
    bool accept_peer();
    // Returns false when the peer has to be dropped.
    bool read_peer(Peer& peer, int& frames);

    Handler handler_;
    int listen_fd_ = -1;
    std::string path_;
    unsigned long long dev_ = 0, ino_ = 0;  // our socket file, to remove only it
    std::vector<Peer> peers_;
};

// Single instance: asks a running q9dev to raise its window and, when
// open_path is not empty, to open that file. True when one received the
// request (the caller then exits with 0). A path too long for one frame is
// left out: the window is still raised.
bool toolmsg_request_activation(std::string_view open_path = {});
bool toolmsg_request_activation(const std::string& socket_path, std::string_view open_path = {});

}  // namespace q9
