// q9run --dap's server on messages of the wrong shape: a field of the wrong
// type is never a crash; the server answers what it can and reads on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "dap.h"

namespace {

std::string frame(const std::string& body)
{
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Runs the server over `input` and returns what it wrote.
std::string serve(const std::string& input)
{
    std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
    char* out_buf = nullptr;
    size_t out_size = 0;
    std::FILE* out = open_memstream(&out_buf, &out_size);
    q9debug::serve_dap(in, out);
    std::fclose(in);
    std::fclose(out);
    std::string out_text(out_buf, out_size);
    std::free(out_buf);
    return out_text;
}

TEST(DapFrames, FieldsOfTheWrongTypeAreNoCrash)
{
    struct Case {
        const char* body;
        const char* answer;  // a piece of the answer, "" for none
    } cases[] = {
        {R"({"seq": 1, "type": 5})", ""},                                   // found by the fuzzer
        {R"({"seq": 1, "type": ["request"], "command": "initialize"})", ""},
        {R"({"seq": "one", "type": "request", "command": "initialize"})", R"("request_seq":0)"},
        {R"({"seq": 2.5, "type": "request", "command": "initialize"})", R"("request_seq":0)"},
        {R"({"seq": 3, "type": "request", "command": 7})", R"("success":false)"},
        {R"({"seq": 4, "type": "request", "command": "initialize", "arguments": 3})", R"("request_seq":4)"},
    };
    for (const Case& c : cases) {
        std::string out;
        ASSERT_NO_THROW(out = serve(frame(c.body))) << c.body;
        if (*c.answer) EXPECT_NE(out.find(c.answer), std::string::npos) << c.body << "\n" << out;
        else EXPECT_EQ(out, "") << c.body;
    }
    // Reading goes on after a message it passes over.
    std::string out = serve(frame(R"({"type": 5})") + frame(R"({"seq": 9, "type": "request", "command": "initialize"})"));
    EXPECT_NE(out.find(R"("request_seq":9)"), std::string::npos) << out;
}

// The header lines before a body: a faulty length ends the reading, lines
// without a length are passed over.
TEST(DapFrames, HeadersAreReadAsTheClientsSendThem)
{
    const std::string init = R"({"seq": 1, "type": "request", "command": "initialize"})";
    const std::string n = std::to_string(init.size());
    struct Case {
        std::string input;
        bool answered;
    } cases[] = {
        {"\r\n" + frame(init), true},
        {"Content-Type: x\r\n\r\n" + frame(init), true},
        {"content-length: " + n + "\n\n" + init, true},
        {"Content-Length: " + n + "x\r\n\r\n" + init, false},
        {"Content-Length: " + std::to_string(q9debug::kMaxDapMessage + 1) + "\r\n\r\n" + init, false},
        {"X: " + std::string(q9debug::kMaxDapHeader, 'x') + "\r\n\r\n" + frame(init), false},
        {frame(init).substr(0, 30), false},  // the input ends inside the body
    };
    for (const Case& c : cases)
        EXPECT_EQ(serve(c.input).find(R"("request_seq":1)") != std::string::npos, c.answered) << c.input.substr(0, 60);
}

// Over a pipe the server answers a request before the input ends: it never
// waits for bytes past the message it reads.
TEST(DapFrames, ARequestIsAnsweredWhileTheInputStaysOpen)
{
    int to_server[2], from_server[2];
    ASSERT_EQ(pipe(to_server), 0);
    ASSERT_EQ(pipe(from_server), 0);
    std::FILE* in = fdopen(to_server[0], "r");
    std::FILE* out = fdopen(from_server[1], "w");
    std::thread server([&] { q9debug::serve_dap(in, out); });
    const std::string request = frame(R"({"seq": 1, "type": "request", "command": "initialize"})");
    ASSERT_EQ(write(to_server[1], request.data(), request.size()), static_cast<ssize_t>(request.size()));
    std::string answer;
    pollfd p{from_server[0], POLLIN, 0};
    while (answer.find(R"("request_seq":1)") == std::string::npos && poll(&p, 1, 10000) == 1) {
        char buf[4096];
        const ssize_t k = read(from_server[0], buf, sizeof buf);
        if (k <= 0) break;
        answer.append(buf, static_cast<size_t>(k));
    }
    EXPECT_NE(answer.find(R"("request_seq":1)"), std::string::npos) << answer;
    close(to_server[1]);
    server.join();
    std::fclose(in);
    std::fclose(out);
    close(from_server[0]);
}

}  // namespace

namespace {

bool valid_utf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

}  // namespace

// The real q9run --dap -j in a UTF-8 locale: its Japanese answers are UTF-8
// JSON once, not converted a second time on their way out.
TEST(DapFrames, JapaneseAnswersAreUtf8Once)
{
    const std::string dir = ::testing::TempDir();
    const std::string in = dir + "dap_in.txt", out = dir + "dap_out.txt";
    {
        std::FILE* f = std::fopen(in.c_str(), "wb");
        ASSERT_TRUE(f);
        const std::string frames =
            frame(R"({"seq": 1, "type": "request", "command": "initialize", "arguments": {"adapterID": "q9"}})") +
            frame(R"({"seq": 2, "type": "request", "command": "threads"})") +
            frame(R"({"seq": 3, "type": "request", "command": "disconnect"})");
        std::fwrite(frames.data(), 1, frames.size(), f);
        std::fclose(f);
    }
    const std::string cmd = "env LANG=C.UTF-8 LC_ALL=C.UTF-8 '" + std::string(Q9_KIT_DIR) + "q9run' --dap -j < '" + in +
                            "' > '" + out + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::FILE* f = std::fopen(out.c_str(), "rb");
    ASSERT_TRUE(f);
    std::string text;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    EXPECT_TRUE(valid_utf8(text)) << text;
    // The runtime-error filter's label is one of the Japanese texts; and each
    // frame's length is that of its body as written.
    EXPECT_NE(text.find("\"label\":\"実行時エラー\""), std::string::npos) << text;
    const size_t body = text.find("\r\n\r\n") + 4;
    const size_t next = text.find("Content-Length: ", body);
    EXPECT_EQ(text.substr(0, body), "Content-Length: " + std::to_string(next - body) + "\r\n\r\n");
    EXPECT_EQ(text.find("\xef\xbf\xbd"), std::string::npos) << "no replacement characters: " << text;
}
