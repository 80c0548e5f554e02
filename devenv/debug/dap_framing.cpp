// The framing of DAP messages.
#include "dap_framing.h"

#include <cstdlib>

namespace q9dev {

std::string frame_dap_message(std::string_view body)
{
    std::string out = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    out.append(body);
    return out;
}

void DapReader::feed(std::string_view bytes)
{
    if (broken_) return;
    // Drop what was read before, so the buffer holds one message at most plus the rest.
    if (at_ > 0 && at_ * 2 >= buffer_.size()) {
        buffer_.erase(0, at_);
        at_ = 0;
    }
    buffer_.append(bytes);
}

std::optional<std::string> DapReader::next()
{
    if (broken_) return std::nullopt;
    std::size_t pos = at_;
    std::optional<std::size_t> length;
    static constexpr std::string_view kLength = "Content-Length:";
    // Header lines up to the blank line that ends them; blank lines before a header are skipped.
    while (true) {
        const std::size_t nl = buffer_.find('\n', pos);
        if (nl == std::string::npos) {
            if (buffer_.size() - pos > kMaxDapHeaderLine) broken_ = true;
            return std::nullopt;
        }
        std::string_view line(buffer_.data() + pos, nl - pos);
        if (line.size() > kMaxDapHeaderLine) {
            broken_ = true;
            return std::nullopt;
        }
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = nl + 1;
        if (line.empty()) {
            if (length) break;
            continue;
        }
        if (line.substr(0, kLength.size()) == kLength) {
            const std::string digits(line.substr(kLength.size()));
            char* end = nullptr;
            const unsigned long long n = std::strtoull(digits.c_str(), &end, 10);
            if (end == digits.c_str() || n > kMaxDapBody) {
                broken_ = true;
                return std::nullopt;
            }
            length = static_cast<std::size_t>(n);
        }
    }
    if (buffer_.size() - pos < *length) return std::nullopt;
    std::string body = buffer_.substr(pos, *length);
    at_ = pos + *length;
    return body;
}

}  // namespace q9dev
