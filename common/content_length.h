// Content-Length framing, as the language server and the debug adapters speak
// it: each message a body behind "Content-Length: N" header lines and a blank
// line. The reader takes a stream's bytes in pieces of any size and hands out
// whole bodies, or the fault of a frame; the writer frames one body.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace q9 {

// What one side accepts: a header block (its lines up to the blank line,
// blank lines before it not counted) and a body no longer than these.
struct FrameLimits {
    std::size_t max_header = 0;
    std::size_t max_body = 0;
};

enum class FrameFault {
    none,
    no_length,        // a header block without a Content-Length
    bad_length,       // a Content-Length that is no number
    too_long,         // a body past the limit (skipped as it comes)
    header_too_long,  // a header block past the limit (dropped)
};

struct Frame {
    FrameFault fault = FrameFault::none;
    std::string body;  // empty with a fault
};

// After a fault the reader goes on with the next frame: a side that cannot
// trust the rest of the stream stops at the first fault itself.
class FrameReader {
public:
    explicit FrameReader(FrameLimits limits) : limits_(limits) {}

    // Appends bytes read from the stream.
    void feed(std::string_view bytes);
    // The next whole frame, or none until more bytes come.
    std::optional<Frame> next();
    // Bytes held that make no whole frame yet.
    std::size_t pending() const { return buf_.size() - pos_; }
    // The fewest bytes that could complete the next frame: what its body
    // still lacks once the header is read, else 1. A reader of a blocking
    // stream reads this many without waiting for more than the peer sent.
    std::size_t wanted() const;

private:
    std::optional<Frame> drop_until(std::size_t at, FrameFault fault);
    void compact();

    FrameLimits limits_;
    std::string buf_;
    std::size_t pos_ = 0;         // the first unread byte of buf_
    std::size_t scanned_ = 0;     // where the search for the header's end goes on
    std::size_t body_at_ = 0;     // with body_len_: a header read, its body not yet whole
    std::size_t body_len_ = 0;
    bool have_header_ = false;
    std::size_t skip_ = 0;        // body bytes of a too-long frame still to drop
};

// One body framed for writing.
std::string frame_body(std::string_view body);

// The text without the spaces and tabs around it and a CR at its end (a
// header field's name or value, a cell of a line read from a file).
std::string_view trim_blanks(std::string_view s);

}  // namespace q9
