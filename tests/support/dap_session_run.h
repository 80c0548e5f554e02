// q9dev's debug session over the real q9run --dap, a child over pipes with
// the bytes carried by hand, and the debug build (q9dev's own plan) that
// makes the macro it runs: shared by the tests of the session and of the
// kit's debugger exercise.
#pragma once
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "build_plan.h"
#include "dap_child.h"
#include "debug_run.h"
#include "debug_session.h"
#include "scratch.h"

extern char** environ;

namespace q9test {

// How long a wait for the adapter may take before the test fails.
constexpr int kDapWaitMs = 20000;

// One step of a build plan run in folder; its exit status (-1: it did not
// start or did not exit).
inline int spawn_in(const std::string& folder, const q9dev::BuildStep& step)
{
    std::vector<char*> argv;
    for (const std::string& a : step.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addchdir_np(&fa, folder.c_str());
    pid_t pid;
    int status = -1;
    if (posix_spawn(&pid, step.program.c_str(), &fa, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&fa);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The source as <a fresh scratch folder>/<name>.c, built as q9dev's F5
// builds it; the package's path.
inline std::string debug_build(const std::string& name, const std::string& source)
{
    const std::string dir = scratch_folder() + "/";
    std::ofstream(dir + name + ".c", std::ios::binary) << source;
    const q9dev::BuildPlan plan = q9dev::plan_build(dir + name + ".c", Q9_KIT_DIR, false, true);
    const bool ok = q9dev::run_build(
        plan, [&](const q9dev::BuildStep& s) { return spawn_in(plan.folder, s); },
        [](const std::string& f) { unlink(f.c_str()); });
    EXPECT_TRUE(ok);
    return dir + name + ".q9p";
}

// A session over q9run --dap started in the package's folder, its events
// gathered; every event is shown when a test fails.
struct DapSessionRun {
    q9dev::DapChild child;
    std::vector<q9dev::SessionEvent> events;
    std::string out, log;  // the macro's output; every event
    q9dev::DebugSession session{[this](const std::string& b) { child.write(b); },
                                [this](const q9dev::SessionEvent& e) {
                                    events.push_back(e);
                                    log += std::to_string(int(e.kind)) + ":" + e.category + ":" + e.text + "\n";
                                    if (e.kind == q9dev::SessionEvent::output && e.category == "stdout") out += e.text;
                                }};

    // The watches are added before the start, so the first stop shows them.
    DapSessionRun(const std::string& package, const std::vector<int>& breakpoints, bool stop_on_error = true,
                  const std::vector<std::string>& watches = {})
    {
        const std::string folder = package.substr(0, package.rfind('/'));
        EXPECT_TRUE(child.start(std::string(Q9_KIT_DIR) + "q9run", q9dev::adapter_argv(), folder));
        for (const std::string& w : watches) session.add_watch(w);
        session.start({package, package.substr(0, package.size() - 4) + ".c", breakpoints, stop_on_error});
    }
    ~DapSessionRun()
    {
        child.finish(5000);
        if (::testing::Test::HasFailure()) std::fprintf(stderr, "events:\n%s", log.c_str());
    }
    DapSessionRun(const DapSessionRun&) = delete;
    DapSessionRun& operator=(const DapSessionRun&) = delete;

    // Carries bytes until done() holds or the time is up.
    bool until(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDapWaitMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            const std::string bytes = child.read(50);
            if (!bytes.empty()) session.feed(bytes);
            else if (child.eof()) session.adapter_ended();
        }
        return true;
    }
    bool seen(q9dev::SessionEvent::Kind k) const
    {
        for (const q9dev::SessionEvent& e : events)
            if (e.kind == k) return true;
        return false;
    }
    // Until what the next stop shows is read whole; its line (0: the run
    // ended instead).
    int stop()
    {
        events.clear();
        EXPECT_TRUE(until([&] {
            return seen(q9dev::SessionEvent::inspected) || session.state() == q9dev::SessionState::ended;
        }));
        return session.stop_line();
    }
};

}  // namespace q9test
