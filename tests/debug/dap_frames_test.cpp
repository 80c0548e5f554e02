// q9run --dap's server on messages of the wrong shape: a field of the wrong
// type is never a crash; the server answers what it can and reads on.
#include <gtest/gtest.h>

#include <cstdio>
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
