// The Debug Adapter Protocol's framing: each message a JSON body behind a
// "Content-Length: N" header and a blank line. The reader takes the bytes
// of a stream as they come, in pieces of any size, and hands out whole bodies.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace q9dev {

// Limits of what the adapter may send.
inline constexpr std::size_t kMaxDapBody = 64u << 20;   // bytes of one body
inline constexpr std::size_t kMaxDapHeaderLine = 4096;  // bytes of one header line

// The header and body of one message.
std::string frame_dap_message(std::string_view body);

class DapReader {
public:
    // Appends bytes read from the stream.
    void feed(std::string_view bytes);
    // The next whole body; none while it is incomplete or after the framing broke.
    std::optional<std::string> next();
    // A header was malformed or too long: the stream can no longer be read.
    bool broken() const { return broken_; }

private:
    std::string buffer_;
    std::size_t at_ = 0;  // the first unread byte of buffer_
    bool broken_ = false;
};

}  // namespace q9dev
