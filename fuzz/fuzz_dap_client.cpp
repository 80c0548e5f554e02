// Drives q9dev's debug session with arbitrary bytes as the adapter's output.
// The bytes are cut into pieces (the first byte of each says how long, and
// which user action comes after it: a step, a frame choice, an expansion, a
// value, a watch, new breakpoints, a stop), so framing across pieces, answers
// to requests never made, events out of order and answers of the wrong shape
// all reach the session. Every request it writes must be a whole frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "debug_session.h"

namespace {

void check_frames(const std::string& bytes)
{
    // A request leaves whole: "Content-Length: N\r\n\r\n" and N bytes.
    const std::string head = "Content-Length: ";
    if (bytes.compare(0, head.size(), head) != 0) std::abort();
    const size_t end = bytes.find("\r\n\r\n");
    if (end == std::string::npos) std::abort();
    if (std::stoul(bytes.substr(head.size(), end - head.size())) != bytes.size() - end - 4) std::abort();
}

void act(q9dev::DebugSession& s, uint8_t what, std::string_view arg)
{
    switch (what % 9) {
    case 0: s.resume(static_cast<q9dev::Step>(what / 9 % 4)); break;
    case 1: s.select_frame(what / 9); break;
    case 2: s.expand({size_t{what / 9u % 3}, size_t{what / 27u % 3}}); break;
    case 3: s.set_value({size_t{what / 9u % 3}}, std::string(arg.substr(0, 8))); break;
    case 4: s.add_watch(std::string(arg.substr(0, 12))); break;
    case 5: s.remove_watch(what / 9); break;
    case 6: s.set_breakpoints({what / 9, 3, 1}); break;
    case 7: s.stop(); break;
    default: break;  // bytes only
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    q9dev::DebugSession session([](const std::string& bytes) { check_frames(bytes); },
                                [](const q9dev::SessionEvent&) {});
    q9dev::DebugLaunch launch;
    launch.program = "/nowhere/m.q9p";
    launch.source = "/nowhere/m.c";
    launch.breakpoints = {2, 5};
    session.start(launch);
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const uint8_t ctl = static_cast<uint8_t>(rest[0]);
        rest.remove_prefix(1);
        const size_t n = std::min<size_t>(rest.size(), 1 + ctl * 4u);
        const std::string_view piece = rest.substr(0, n);
        session.feed(piece);
        act(session, ctl, piece);
        rest.remove_prefix(n);
    }
    session.adapter_ended();
    return 0;
}
