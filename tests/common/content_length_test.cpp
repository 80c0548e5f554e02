// The one Content-Length reader: headers ended by a blank line of either
// kind, the limits it is given, what it wants from a blocking stream, and
// the blank-trimming of header fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content_length.h"

namespace {

using q9::Frame;
using q9::FrameFault;
using q9::FrameLimits;
using q9::FrameReader;

// Feeds byte streams to a FrameReader and compares the frames or faults that next() hands back,
// then checks frame_body as the writing side and trim_blanks by itself. The readers here share
// these limits, 64 header bytes and 16 body bytes, small enough for a case to sit exactly on a
// limit or one past it. Bytes go in through feed(), and next() is asked afterwards.
constexpr FrameLimits kSmall{64, 16};

// Drains the reader after each piece, since one piece can complete several frames. A faulty frame
// becomes "!", so it can't pass for an empty body. piece must be above 0, or the loop never
// advances.
std::vector<std::string> bodies_of(std::string_view stream, std::size_t piece)
{
    FrameReader r(kSmall);
    std::vector<std::string> out;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        r.feed(stream.substr(at, piece));
        while (auto f = r.next()) out.push_back(f->fault == FrameFault::none ? f->body : "!");
    }
    return out;
}

TEST(ContentLength, HeadersEndAtTheFirstBlankLineOfEitherKind)
{
    // The two line feeds ahead of the second header yield no frame of their own, so four bodies
    // are expected.
    const std::string stream = "Content-Length: 2\r\n\r\n{}"   // CR LF
                               "\n\ncontent-LENGTH:3\n\n[1]"     // bare LF, any case, no blank
                               "Content-Length:\t1 \r\n\n7"     // CR LF then LF
                               "X-A: b\r\nContent-Length: 0\r\n\r\n";
    for (std::size_t piece : {1u, 2u, 3u, 5u, 1000u})
        EXPECT_EQ(bodies_of(stream, piece), (std::vector<std::string>{"{}", "[1]", "7", ""})) << piece;
}

TEST(ContentLength, TheLimitsAreTheOnesGiven)
{
    // "X: " and 61 more bytes make 64, which is within the limit, so the fault is the missing
    // length; 62 more make 65 and are too many.
    struct Case {
        std::string bytes;
        FrameFault fault;
    } cases[] = {
        {"Content-Length: 16\r\n\r\n" + std::string(16, 'b'), FrameFault::none},
        {"Content-Length: 17\r\n\r\n" + std::string(17, 'b'), FrameFault::too_long},
        {"X: " + std::string(64 - 3, 'h') + "\r\n\r\n", FrameFault::no_length},
        {"X: " + std::string(64 - 2, 'h') + "\r\n\r\n", FrameFault::header_too_long},
        {std::string(65, 'h'), FrameFault::header_too_long},  // no end in sight
        {"Content-Length: +5\r\n\r\n", FrameFault::bad_length},
        {"Content-Length: 5 5\r\n\r\n", FrameFault::bad_length},
        {"Content-Length:\r\n\r\n", FrameFault::bad_length},
    };
    for (const Case& c : cases) {
        FrameReader r(kSmall);
        r.feed(c.bytes);
        const std::optional<Frame> f = r.next();
        ASSERT_TRUE(f) << c.bytes;
        EXPECT_EQ(f->fault, c.fault) << c.bytes;
    }
}

TEST(ContentLength, WantsNoMoreThanTheFrameLacks)
{
    FrameReader r(kSmall);
    const std::string stream = "Content-Length: 5\r\n\r\nhello";
    std::size_t at = 0;
    std::optional<Frame> f;
    // wanted() has to be at least 1 while no frame is ready, or this loop would not end.
    while (!(f = r.next())) {
        const std::size_t n = r.wanted();
        ASSERT_LE(at + n, stream.size()) << "wants past the frame at " << at;
        r.feed(std::string_view(stream).substr(at, n));
        at += n;
    }
    EXPECT_EQ(at, stream.size());
    EXPECT_EQ(f->body, "hello");
    EXPECT_EQ(r.wanted(), 1u);
}

TEST(ContentLength, WritesWhatItReads)
{
    // The second body holds a blank line of its own, which must not be taken for a header's end.
    for (std::string body : {std::string(), std::string("{\"a\":\"\r\n\r\n\"}"), std::string(16, '\0')}) {
        FrameReader r(kSmall);
        r.feed(q9::frame_body(body));
        const std::optional<Frame> f = r.next();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->fault, FrameFault::none);
        EXPECT_EQ(f->body, body);
        EXPECT_EQ(r.pending(), 0u);
    }
    EXPECT_EQ(q9::frame_body("{}"), "Content-Length: 2\r\n\r\n{}");
}

TEST(TrimBlanks, DropsSpacesTabsAndALineEndsCr)
{
    // A CR is dropped at the end, even twice, but kept at the front.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {" \t ", ""}, {"\ta b \r", "a b"}, {"x\r\r", "x"}, {"\rx", "\rx"}, {"a\t", "a"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(q9::trim_blanks(in), out) << in;
}

}  // namespace
