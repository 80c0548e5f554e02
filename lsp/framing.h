// The protocol's framing: "Content-Length: n\r\n" headers, a blank line, then
// n bytes of JSON. The reader takes bytes as they come and hands out whole
// messages, or the fault of a frame it had to drop.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace q9ls {

// A header block longer than this is no header: its frame is dropped.
inline constexpr size_t kMaxHeaderBytes = 8192;
// The largest message body read; a longer one is skipped unread, so that a
// wrong length cannot make the server hold the whole input.
inline constexpr size_t kMaxMessageBytes = size_t(128) << 20;

enum class FrameFault {
    none,
    no_length,       // a header block without a Content-Length
    bad_length,      // a Content-Length that is no number
    too_long,        // a body past kMaxMessageBytes (skipped)
    header_too_long, // a header block past kMaxHeaderBytes (dropped)
};

struct Frame {
    FrameFault fault = FrameFault::none;
    std::string body;  // the JSON text (empty with a fault)
};

class FrameReader {
public:
    void feed(std::string_view bytes);
    // The next whole frame, or nothing until more bytes come.
    std::optional<Frame> next();
    // Bytes held that make no whole frame yet.
    size_t pending() const { return buf_.size() - pos_; }

private:
    void compact();
    std::string buf_;
    size_t pos_ = 0;
    size_t skip_ = 0;  // body bytes of a too-long frame still to drop
};

// One message framed for writing.
std::string frame(std::string_view body);

}  // namespace q9ls
