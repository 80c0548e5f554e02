// The protocol's framing: "Content-Length: n\r\n" headers, a blank line, then
// n bytes of JSON, read by the kit's one Content-Length reader with the
// server's limits. A faulty frame is dropped and reading goes on.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "content_length.h"

namespace q9ls {

// A header block longer than this is no header: its frame is dropped.
inline constexpr size_t kMaxHeaderBytes = 8192;
// The largest message body read; a longer one is skipped unread, so that a
// wrong length cannot make the server hold the whole input.
inline constexpr size_t kMaxMessageBytes = size_t(128) << 20;

using q9::Frame;
using q9::FrameFault;

class FrameReader : public q9::FrameReader {
public:
    FrameReader() : q9::FrameReader({kMaxHeaderBytes, kMaxMessageBytes}) {}
};

// One message framed for writing.
inline std::string frame(std::string_view body) { return q9::frame_body(body); }

}  // namespace q9ls
