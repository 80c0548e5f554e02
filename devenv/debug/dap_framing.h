// The Debug Adapter Protocol's framing: each message a JSON body behind a
// "Content-Length: N" header and a blank line, read by the kit's one
// Content-Length reader with the adapter's limits. A header block without a
// length is passed over; a faulty length or a header past the limit ends the
// stream: after it no byte can be trusted to begin a message.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "content_length.h"

namespace q9dev {

// Limits of what the adapter may send.
inline constexpr std::size_t kMaxDapBody = 64u << 20;   // bytes of one body
inline constexpr std::size_t kMaxDapHeaderLine = 4096;  // bytes of the header lines of one message

// The header and body of one message.
inline std::string frame_dap_message(std::string_view body) { return q9::frame_body(body); }

class DapReader {
public:
    // Appends bytes read from the stream.
    void feed(std::string_view bytes);
    // The next whole body; none while it is incomplete or after the framing broke.
    std::optional<std::string> next();
    // A header was malformed or too long: the stream can no longer be read.
    bool broken() const { return broken_; }

private:
    q9::FrameReader reader_{{kMaxDapHeaderLine, kMaxDapBody}};
    bool broken_ = false;
};

}  // namespace q9dev
