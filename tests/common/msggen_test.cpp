// The build-time message generator: Japanese texts become CP932 bytes, and a
// trail byte 0x5C never turns into a backslash escape of the C++ string.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "bitmap_fixture.h"
#include "scratch.h"

namespace {

std::string generate(const std::string& table)
{
    std::string dir = q9test::scratch_folder();
    q9test::write_file(dir + "/t.msg", std::vector<unsigned char>(table.begin(), table.end()));
    std::string cmd = std::string(Q9_MSGGEN) + " " + dir + "/t.msg " + dir + "/t_msg.h";
    if (std::system(cmd.c_str()) != 0) return "<failed>";
    auto h = q9test::read_file(dir + "/t_msg.h");
    return std::string(h.begin(), h.end());
}

TEST(MsgGen, TextsBecomeOctalCp932Bytes)
{
    // "ソ表" is 83 5C 95 5C in CP932; "×" is 81 7E.
    std::string h = generate("# comment\n\nsample = \"%s \xE3\x82\xBD\xE8\xA1\xA8(64\xC3\x97" "64)\\n\"\r\n");
    EXPECT_NE(h.find("inline constexpr char sample[] = \"%s \\203\\134\\225\\134(64\\201\\17664)\\n\";"),
              std::string::npos) << h;
}

TEST(MsgGen, MalformedLineOrTextWithoutCp932FormFails)
{
    EXPECT_EQ(generate("no equals sign\n"), "<failed>");
    EXPECT_EQ(generate("x = \"\xF0\x9F\x98\x80\"\n"), "<failed>");  // an emoji has no CP932 form
}

}  // namespace
