// Reading and writing Content-Length frames.
#include "content_length.h"

#include <algorithm>

#include "ascii_case.h"

namespace q9 {

namespace {

// Splits a byte stream into Content-Length frames and builds such frames. feed() appends to one
// buffer, and next() works through it in two phases: it finds the blank line that ends a header
// and reads the length, then waits until the body is whole, with have_header_ carrying the phase
// from call to call. A body over the limit is dropped, skip_ telling later feeds how much of it is
// still to come. One feed can complete several frames, so next() is to be called until it returns
// nothing.
constexpr std::size_t kMaxLengthDigits = 18;  // any such number fits a long long
// Bytes already read that the buffer keeps before it moves the rest down.
constexpr std::size_t kCompactAfter = 65536;

// Both marks are negative, so next() tells them from a real length, 0 included, by n < 0.
enum : long long { kNoLength = -1, kBadLength = -2 };

// The Content-Length of a header block (the name matched without regard to
// case, the last one counting); kNoLength or kBadLength.
long long content_length(std::string_view headers)
{
    long long length = kNoLength;
    while (!headers.empty()) {
        const std::size_t eol = headers.find('\n');
        const std::string_view line = headers.substr(0, eol);
        headers = eol == std::string_view::npos ? std::string_view() : headers.substr(eol + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        if (!equals_ignoring_case(trim_blanks(line.substr(0, colon)), "Content-Length")) continue;
        const std::string_view v = trim_blanks(line.substr(colon + 1));
        // At most 18 digits keep the sum below 10^18, so it cannot overflow. Leading zeros count
        // as digits too.
        if (v.empty() || v.size() > kMaxLengthDigits) return kBadLength;
        long long n = 0;
        for (char c : v) {
            if (c < '0' || c > '9') return kBadLength;
            n = n * 10 + (c - '0');
        }
        // The scan goes on: a later field replaces this length, and a malformed one later still
        // fails the whole block.
        length = n;
    }
    return length;
}

}  // namespace

std::string_view trim_blanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

void FrameReader::feed(std::string_view bytes)
{
    // The rest of a too-long body comes first in the stream. With skip_ at 10 and 15 bytes fed, 10
    // are dropped and 5 are buffered as the start of what follows.
    if (skip_ > 0) {
        const std::size_t n = std::min(skip_, bytes.size());
        skip_ -= n;
        bytes.remove_prefix(n);
    }
    buf_.append(bytes);
}

std::size_t FrameReader::wanted() const
{
    if (skip_ > 0) return skip_;
    // Meant for use after next() has returned nothing: the buffer then ends before the body does,
    // so the unsigned subtraction cannot wrap.
    if (have_header_) return body_at_ + body_len_ - buf_.size();
    return 1;
}

void FrameReader::compact()
{
    // Erasing copies the unread rest down, so it waits until enough has been read to be worth it.
    // body_at_ is not shifted, so this may run only while have_header_ is false.
    if (pos_ > 0 && (pos_ >= buf_.size() / 2 || pos_ > kCompactAfter)) {
        buf_.erase(0, pos_);
        scanned_ -= pos_;
        pos_ = 0;
    }
}

std::optional<Frame> FrameReader::drop_until(std::size_t at, FrameFault fault)
{
    pos_ = scanned_ = at;
    compact();
    return Frame{fault, {}};
}

std::optional<Frame> FrameReader::next()
{
    if (skip_ > 0) return std::nullopt;
    if (!have_header_) {
        // Blank lines between frames are passed over.
        while (pos_ < buf_.size() && (buf_[pos_] == '\r' || buf_[pos_] == '\n')) ++pos_;
        scanned_ = std::max(scanned_, pos_);
        // The header ends at its first blank line ("\n\n" or "\n\r\n").
        std::size_t end = std::string::npos, body_at = 0;
        for (std::size_t nl; (nl = buf_.find('\n', scanned_)) != std::string::npos; scanned_ = nl + 1) {
            if (nl + 1 < buf_.size() && buf_[nl + 1] == '\n') {
                end = nl, body_at = nl + 2;
                break;
            }
            if (nl + 2 < buf_.size() && buf_[nl + 1] == '\r' && buf_[nl + 2] == '\n') {
                end = nl, body_at = nl + 3;
                break;
            }
            if (nl + 2 >= buf_.size()) {
                // The search resumes at this newline, not after it, so that a "\n" ending one
                // piece and a "\r\n" beginning the next are still seen as the blank line.
                scanned_ = nl;  // the line after it has not come whole
                break;
            }
        }
        if (end == std::string::npos) {
            if (buf_.size() - pos_ <= limits_.max_header) return std::nullopt;
            buf_.clear();
            pos_ = scanned_ = 0;
            return Frame{FrameFault::header_too_long, {}};
        }
        // In "Content-Length: 5\r\n\r\n" the last line's newline is at 18 and the body begins at
        // 21; the CR at 17 is left out, so the header counts 17 bytes against the limit.
        const std::size_t header_end = end > pos_ && buf_[end - 1] == '\r' ? end - 1 : end;
        if (header_end - pos_ > limits_.max_header) return drop_until(body_at, FrameFault::header_too_long);
        const long long n = content_length(std::string_view(buf_).substr(pos_, header_end - pos_));
        if (n < 0) return drop_until(body_at, n == kNoLength ? FrameFault::no_length : FrameFault::bad_length);
        const auto len = static_cast<std::size_t>(n);
        if (len > limits_.max_body) {
            // With a length of 1000 and 300 body bytes held, those 300 are passed over here and
            // skip_ becomes 700.
            const std::size_t have = std::min(len, buf_.size() - body_at);
            skip_ = len - have;
            return drop_until(body_at + have, FrameFault::too_long);
        }
        have_header_ = true;
        body_at_ = body_at;
        body_len_ = len;
    }
    if (buf_.size() - body_at_ < body_len_) return std::nullopt;
    Frame f{FrameFault::none, buf_.substr(body_at_, body_len_)};
    have_header_ = false;
    pos_ = scanned_ = body_at_ + body_len_;
    compact();
    return f;
}

std::string frame_body(std::string_view body)
{
    std::string out = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    out.append(body);
    return out;
}

}  // namespace q9
