// The tool message channel: console tools hand each message line to a running
// q9dev over a Unix-domain stream socket; q9dev shows it in its output pane.
//
// Frame: one type byte ('M' tool message, 'A' activation request), a 16-bit
// little-endian length, then the bytes. The receiver answers every frame with
// one byte, so a send is synchronous. Lines over 255 bytes are never sent.
#pragma once
#include <string>
#include <string_view>

namespace q9 {

// Where q9dev listens: $XDG_RUNTIME_DIR/q9dev/q9dev.sock, or
// /tmp/q9dev-<uid>/q9dev.sock without XDG_RUNTIME_DIR.
std::string toolmsg_socket_path();

// The sending side. Connects once when constructed (the "window lookup");
// without a receiver every send is a no-op and the tool only prints.
class ToolMsgSender {
public:
    ToolMsgSender();
    ~ToolMsgSender();
    ToolMsgSender(const ToolMsgSender&) = delete;
    ToolMsgSender& operator=(const ToolMsgSender&) = delete;

    bool connected() const { return fd_ >= 0; }

    // Sends one message line (normally including its final newline) and waits
    // for the acknowledgement. Lines over 255 bytes are dropped silently; a
    // broken connection makes this and every later send a no-op.
    void send(std::string_view line);

private:
    int fd_ = -1;
};

}  // namespace q9
