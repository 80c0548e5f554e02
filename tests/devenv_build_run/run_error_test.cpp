// Which line of a finished run's output is its run-time error, read from
// the real q9run's output: a macro built by the build plan and run by the
// run plan with the children's environment, its standard output and error
// merged as the output pane gets them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "build_plan.h"
#include "output_text.h"
#include "scratch.h"

extern char** environ;

namespace {

using namespace q9dev;
using Lines = std::vector<std::string>;

// Runs the step in the folder with the children's environment; its merged
// output, and its exit status in *status.
std::string run_step(const std::string& folder, const BuildStep& step, int* status = nullptr)
{
    std::vector<std::string> env = child_environment(environ);
    std::vector<char*> envp, argv;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (const std::string& a : step.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addchdir_np(&fa, folder.c_str());
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, out[1], 2);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    pid_t pid;
    int st = -1;
    std::string text;
    const bool started = posix_spawn(&pid, step.program.c_str(), &fa, nullptr, argv.data(), envp.data()) == 0;
    close(out[1]);
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    close(out[0]);
    if (started) waitpid(pid, &st, 0);
    posix_spawn_file_actions_destroy(&fa);
    if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return text;
}

// The source built in a fresh folder, then run on the console: the lines
// of its output.
Lines console_run(const std::string& source, int* status)
{
    const std::string dir = q9test::scratch_folder() + "/";
    std::ofstream(dir + "m.c") << source;
    const BuildPlan build = plan_build(dir + "m.c", Q9_KIT_DIR, false);
    EXPECT_TRUE(run_build(
        build,
        [&](const BuildStep& s) {
            int st = -1;
            run_step(build.folder, s, &st);
            return st;
        },
        [](const std::string& f) { unlink(f.c_str()); }));
    const BuildPlan run = plan_run(dir, Q9_KIT_DIR, "m.q9p", RunIn::console);
    const std::string text = run_step(run.folder, run.steps[0], status);
    Lines lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t lf = text.find('\n', at);
        lines.push_back(text.substr(at, lf == std::string::npos ? std::string::npos : lf - at));
        at = lf == std::string::npos ? text.size() : lf + 1;
    }
    return lines;
}

// A division by zero on line 9, after the macro printed a line that reads
// like a tool's message.
TEST(RunError, TheRunnersErrorLineNamesTheFaultingLine)
{
    int status = 0;
    const Lines out = console_run("#include <q9macro.h>\n"
                                  "int zero;\n"
                                  "int main()\n"
                                  "{\n"
                                  "    int a;\n"
                                  "    printf(\"m.c 3: a look-alike\\n\");\n"
                                  "    a = 4;\n"
                                  "    zero = 0;\n"
                                  "    a = a / zero;\n"
                                  "    return a;\n"
                                  "}\n",
                                  &status);
    EXPECT_NE(status, 0);
    const auto error = run_error_line(out);
    ASSERT_TRUE(error);
    EXPECT_TRUE(out[size_t(*error)].starts_with("q9run: ")) << out[size_t(*error)];
    EXPECT_EQ(jump_target(out[size_t(*error)], 11), 8);  // 0-based: line 9
    // The look-alike is a message line to F8, but not the run's error.
    EXPECT_EQ(next_message_line(out, -1, true), 0);
}

TEST(RunError, ARunWithoutAnErrorHasNone)
{
    int status = -1;
    const Lines out = console_run("#include <q9macro.h>\nint main()\n{\n    printf(\"m.c 3: fine\\n\");\n"
                                  "    return 0;\n}\n",
                                  &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(run_error_line(out), std::nullopt);
}

TEST(RunError, TheLastLineOfARunnerNamingASourceLineCounts)
{
    struct Case {
        const char* name;
        Lines lines;
        std::optional<int> error;
    } cases[] = {
        {"empty", {}, std::nullopt},
        {"host window", {"x", "q9host: \x8E\xC0\x8D\x73\x8E\x9E\x83\x47\x83\x89\x81\x5B 0000002C (9\x8D\x73): x"}, 1},
        {"english", {"q9run: run-time error at 0000002C (line 7): division by zero", "late output"}, 0},
        {"runner line without a source line", {"q9run: cannot open 'm.q9p'"}, std::nullopt},
        {"macro output only", {"m.c 3: x", "q9run_x 4: y", " q9run: 5: z"}, std::nullopt},
        {"the last of two", {"q9run: a (line 2): x", "q9host: b (line 5): y", "end"}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(run_error_line(c.lines), c.error) << c.name;
}

}  // namespace

// The window asks run_error_line once a piece of output names a runner; the
// piece may hold the name anywhere, and a name without its colon and blank
// is the macro's own text.
TEST(RunError, APieceOfOutputHoldsARunnersName)
{
    const std::pair<std::string_view, bool> cases[] = {
        {"", false},
        {"q9run: run-time error", true},
        {"out\nq9host: x (9\x8D\x73): y", true},
        {"late output\nq9run: ", true},
        {"q9run:x", false},
        {"q9runner: x", false},
        {"m.c 3: x\n", false},
    };
    for (const auto& [piece, holds] : cases) EXPECT_EQ(holds_runner_name(piece), holds) << piece;
}
