// Reading and writing Content-Length frames.
#include "framing.h"

#include <algorithm>

#include "ascii_case.h"

namespace q9ls {

namespace {

// Cuts an incoming byte stream into messages by their Content-Length headers, and puts the same
// header on outgoing ones. Bytes enter through feed, which appends them to buf_; next then reads
// from pos_ and gives one frame or one fault per call, or nothing until more bytes come, so a
// caller repeats it after each feed. What lies before pos_ is consumed and is erased later by
// compact. skip_ counts the bytes of an oversized body still to come, which feed drops before they
// are stored.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The Content-Length of a header block; -1 when there is none, -2 when it is
// no number (or one past size_t).
long long content_length(std::string_view headers)
{
    long long length = -1;
    while (!headers.empty()) {
        size_t eol = headers.find('\n');
        std::string_view line = headers.substr(0, eol);
        headers = eol == std::string_view::npos ? std::string_view() : headers.substr(eol + 1);
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        if (!q9::equals_ignoring_case(trim(line.substr(0, colon)), "Content-Length")) continue;
        std::string_view v = trim(line.substr(colon + 1));
        // Eighteen digits fit in a long long, so the sum below cannot overflow; longer values are
        // refused even when they are only padded with zeros.
        if (v.empty() || v.size() > 18) return -2;
        long long n = 0;
        for (char c : v) {
            if (c < '0' || c > '9') return -2;
            n = n * 10 + (c - '0');
        }
        length = n;
    }
    return length;
}

}  // namespace

void FrameReader::feed(std::string_view bytes)
{
    if (skip_ > 0) {
        size_t n = std::min(skip_, bytes.size());
        skip_ -= n;
        bytes.remove_prefix(n);
    }
    buf_.append(bytes);
}

void FrameReader::compact()
{
    // Erasing moves the remaining bytes to the front, so it waits until the consumed part is half
    // the buffer or past 65536 bytes.
    if (pos_ > 0 && (pos_ >= buf_.size() / 2 || pos_ > 65536)) {
        buf_.erase(0, pos_);
        pos_ = 0;
    }
}

std::optional<Frame> FrameReader::next()
{
    if (skip_ > 0) return std::nullopt;
    std::string_view rest = std::string_view(buf_).substr(pos_);
    // Blank lines between frames are tolerated.
    size_t lead = 0;
    while (lead < rest.size() && (rest[lead] == '\r' || rest[lead] == '\n')) ++lead;
    size_t end = rest.find("\r\n\r\n", lead);
    size_t sep = 4;
    if (end == std::string_view::npos) {
        end = rest.find("\n\n", lead);
        sep = 2;
    }
    if (end == std::string_view::npos) {
        if (rest.size() - lead > kMaxHeaderBytes) {
            buf_.clear();
            pos_ = 0;
            return Frame{FrameFault::header_too_long, {}};
        }
        return std::nullopt;
    }
    if (end - lead > kMaxHeaderBytes) {
        pos_ += end + sep;
        compact();
        return Frame{FrameFault::header_too_long, {}};
    }
    long long n = content_length(rest.substr(lead, end - lead));
    size_t body_at = end + sep;
    if (n < 0) {
        pos_ += body_at;
        compact();
        return Frame{n == -1 ? FrameFault::no_length : FrameFault::bad_length, {}};
    }
    size_t len = static_cast<size_t>(n);
    if (len > kMaxMessageBytes) {
        size_t have = rest.size() - body_at;
        // With a length of 200 MiB and 1 MiB of it buffered, that 1 MiB is consumed here and skip_
        // becomes 199 MiB.
        skip_ = len - std::min(len, have);
        pos_ += body_at + std::min(len, have);
        compact();
        return Frame{FrameFault::too_long, {}};
    }
    if (rest.size() - body_at < len) return std::nullopt;
    // The body is copied before compact runs, because rest points into buf_.
    Frame f{FrameFault::none, std::string(rest.substr(body_at, len))};
    pos_ += body_at + len;
    compact();
    return f;
}

std::string frame(std::string_view body)
{
    std::string out = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    out.append(body);
    return out;
}

}  // namespace q9ls
