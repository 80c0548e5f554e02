// The language guide's examples, run with the kit's programs exactly as the
// guide shows them: a claim in the guide that the tools do not keep fails here.
//
//   ```c run      a macro that builds cleanly; the next ```output block is
//                 what q9run prints
//   ```c fails    a macro that q9cc rejects; each line of the next
//                 ```diagnostics block appears in its messages
//   ```cpp        q9cpp -s input; the next ```cpp-output block is its output,
//                 a ```cpp-messages block its messages
#include <gtest/gtest.h>

#include <sstream>

#include "pipeline.h"

namespace {

using q9e2e::kit;
using q9e2e::run_program;

struct Block {
    std::string info, text;
    int line;
};

std::vector<Block> fenced_blocks(const std::string& markdown)
{
    std::vector<Block> blocks;
    std::istringstream in(markdown);
    std::string line;
    int n = 0;
    Block* open = nullptr;
    while (std::getline(in, line)) {
        ++n;
        if (line.rfind("```", 0) == 0) {
            if (open) {
                open = nullptr;
            } else {
                blocks.push_back({line.substr(3), "", n});
                open = &blocks.back();
            }
        } else if (open) {
            open->text += line + "\n";
        }
    }
    return blocks;
}

std::vector<Block> guide_blocks()
{
    return fenced_blocks(q9e2e::read_text(std::string(Q9_SOURCE_DIR) + "docs/guide/guide.md"));
}

TEST(GuideExamples, TheGuideHasExamplesOfEveryKind)
{
    int run = 0, fails = 0, cpp = 0;
    for (const Block& b : guide_blocks()) {
        run += b.info == "c run";
        fails += b.info == "c fails";
        cpp += b.info == "cpp";
    }
    EXPECT_GT(run, 0);
    EXPECT_GT(fails, 0);
    EXPECT_GT(cpp, 0);
}

TEST(GuideExamples, DoWhatTheGuideSays)
{
    q9e2e::Scratch s;
    std::vector<Block> blocks = guide_blocks();
    for (size_t i = 0; i < blocks.size(); ++i) {
        const Block& b = blocks[i];
        const Block* next = i + 1 < blocks.size() ? &blocks[i + 1] : nullptr;
        const std::string where = "guide.md line " + std::to_string(b.line);
        if (b.info == "c run" || b.info == "c fails") {
            q9e2e::write_text(s.dir + "x.c", b.text);
            q9e2e::Ran cpp = run_program({kit("q9cpp"), "-B", "-I" + kit("include"), "-o", "x.i$", "x.c"}, s.dir);
            ASSERT_EQ(cpp.status, 0) << where << "\n" << cpp.err;
            q9e2e::Ran cc = run_program({kit("q9cc"), "-o", "x.o$", "x.i$"}, s.dir);
            if (b.info == "c fails") {
                EXPECT_EQ(cc.status, 1) << where;
                ASSERT_TRUE(next && next->info == "diagnostics") << where;
                std::istringstream want(next->text);
                for (std::string code; std::getline(want, code);)
                    EXPECT_NE(cc.out.find(": " + code), std::string::npos) << where << ": " << code << "\n" << cc.out;
                continue;
            }
            ASSERT_EQ(cc.status, 0) << where << "\n" << cc.out;
            EXPECT_EQ(cc.out, "") << where;
            q9e2e::Ran ran = run_program({kit("q9run"), "-q", "x.o$"}, s.dir);
            EXPECT_EQ(ran.status, 0) << where << "\n" << ran.err;
            ASSERT_TRUE(next && next->info == "output") << where;
            EXPECT_EQ(ran.out, next->text) << where;
        } else if (b.info == "cpp") {
            q9e2e::Ran cpp = run_program({kit("q9cpp"), "-s"}, s.dir, b.text);
            ASSERT_TRUE(next && (next->info == "cpp-output" || next->info == "cpp-messages")) << where;
            if (next->info == "cpp-output") {
                EXPECT_EQ(cpp.status, 0) << where << "\n" << cpp.err;
                EXPECT_EQ(cpp.out, next->text) << where;
            } else {
                EXPECT_EQ(cpp.status, 1) << where;
                EXPECT_EQ(cpp.err, next->text) << where;
            }
        }
    }
}

}  // namespace
