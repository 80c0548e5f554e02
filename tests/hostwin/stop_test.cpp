// The machine's stop flag: with it the step budget is paid in slices, and a
// run counts exactly the steps it counts without one; the step limit stops
// it at the same instruction; setting the flag from another thread ends an
// endless loop with the stop message.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "image.h"
#include "machine.h"
#include "messages.h"
#include "mini_asm.h"

namespace {

// Counts to n in a loop of several instructions, prints nothing, returns n % 256.
std::string counting_loop(int n)
{
    return "func main\nline 2\nload int cx 0\nloop:\nline 3\nload int dx 1\nadd int cx dx\nmov reg ex cx\n"
           "load int dx " + std::to_string(n) + "\nclt int ex dx\njnz int ex &loop\nline 4\nload int dx 255\n"
           "mov reg ax cx\nand int ax dx\nret\n";
}

struct Ran {
    q9host::RunResult r;
};

q9host::RunResult run(const std::string& src, q9host::RunOptions opt)
{
    const std::vector<uint8_t> bytes = q9test::assemble(src);
    q9host::Image image;
    std::string error;
    EXPECT_TRUE(q9host::load_image(bytes.data(), bytes.size(), image, error)) << error;
    opt.service_log = nullptr;
    q9host::Machine m(image, opt);
    return m.run();
}

TEST(StopFlag, CountsTheSameStepsAcrossSlices)
{
    // Several slices long, and one ending exactly on a slice's end.
    for (int n : {10, 700'000, 1'500'000}) {
        std::atomic<bool> stop{false};
        q9host::RunOptions plain, sliced;
        sliced.stop = &stop;
        const q9host::RunResult a = run(counting_loop(n), plain), b = run(counting_loop(n), sliced);
        ASSERT_TRUE(a.ok()) << a.message;
        ASSERT_TRUE(b.ok()) << b.message;
        EXPECT_EQ(a.status, n % 256);
        EXPECT_EQ(b.status, a.status);
        EXPECT_EQ(b.steps, a.steps) << n;
        EXPECT_GT(a.steps, uint64_t(n));
    }
}

TEST(StopFlag, StepLimitStillStopsAtTheSameInstruction)
{
    // Limits below, on and above a slice, and several slices on.
    for (uint64_t limit : {uint64_t(1000), q9host::kStopSlice, q9host::kStopSlice + 7, 3 * q9host::kStopSlice + 12345}) {
        std::atomic<bool> stop{false};
        q9host::RunOptions plain, sliced;
        plain.step_limit = sliced.step_limit = limit;
        sliced.stop = &stop;
        const q9host::RunResult a = run(counting_loop(100'000'000), plain);
        const q9host::RunResult b = run(counting_loop(100'000'000), sliced);
        ASSERT_EQ(a.end, q9host::RunEnd::runtime_error);
        ASSERT_EQ(b.end, q9host::RunEnd::runtime_error);
        EXPECT_EQ(a.steps, limit);
        EXPECT_EQ(b.steps, limit);
        EXPECT_EQ(b.message, a.message);
    }
}

TEST(StopFlag, EndsAnEndlessLoopFromAnotherThread)
{
    std::atomic<bool> stop{false};
    q9host::RunOptions opt;
    opt.step_limit = 0;  // no limit: only the flag ends it
    opt.stop = &stop;
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stop = true;
    });
    const auto t0 = std::chrono::steady_clock::now();
    const q9host::RunResult r = run("func main\nline 9\nloop:\nnop\njmp &loop\n", opt);
    setter.join();
    EXPECT_EQ(r.end, q9host::RunEnd::runtime_error);
    EXPECT_NE(r.message.find(Q9MSG(rt_stopped)), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("line 9"), std::string::npos) << r.message;
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
}

TEST(StopFlag, AFlagNeverSetChangesNothingOfAnEndlessLoopsLimit)
{
    std::atomic<bool> stop{false};
    q9host::RunOptions opt;
    opt.step_limit = 5'000'000;
    opt.stop = &stop;
    const q9host::RunResult r = run("func main\nline 9\nloop:\njmp &loop\n", opt);
    EXPECT_EQ(r.end, q9host::RunEnd::runtime_error);
    EXPECT_EQ(r.steps, 5'000'000u);
}

}  // namespace
