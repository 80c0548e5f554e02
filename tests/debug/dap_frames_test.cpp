// q9run --dap's server on messages of the wrong shape: a field of the wrong
// type is never a crash; the server answers what it can and reads on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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
