// The framing of DAP messages, stopped at the first faulty length or header.
#include "dap_framing.h"

namespace q9dev {

void DapReader::feed(std::string_view bytes)
{
    if (!broken_) reader_.feed(bytes);
}

std::optional<std::string> DapReader::next()
{
    if (broken_) return std::nullopt;
    std::optional<q9::Frame> f = reader_.next();
    // Header lines without a length are passed over, as blank lines are.
    while (f && f->fault == q9::FrameFault::no_length) f = reader_.next();
    if (!f) return std::nullopt;
    if (f->fault != q9::FrameFault::none) {
        broken_ = true;
        return std::nullopt;
    }
    return std::move(f->body);
}

}  // namespace q9dev
