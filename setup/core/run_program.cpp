// posix_spawn with an optional working folder.
#include "run_program.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// Starts programs from an argument list and either waits for their end or leaves them running.
// Both entry points go through spawn, which gives a pid or -1; run_and_wait then polls with a
// non-blocking waitpid and calls idle between polls. The child gets this process's environment
// through environ.
extern char** environ;

namespace q9setup {

namespace {

pid_t spawn(const std::vector<std::string>& argv, const std::string& cwd)
{
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // posix_spawn finds the end of the arguments by this null; the other pointers borrow from
    // argv, which must outlive the call.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes the folder in the child only.
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = -1;
    int r = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return r == 0 ? pid : -1;
}

}  // namespace

int run_and_wait(const std::vector<std::string>& argv, const std::string& cwd,
                 const std::function<void()>& idle)
{
    pid_t pid = spawn(argv, cwd);
    if (pid < 0) return -1;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            // glibc's posix_spawn reports a failed exec as exit status 127.
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            // A program killed by signal 9 gives 137, the shell's convention.
            return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        }
        if (r < 0 && errno != EINTR) return -1;
        if (idle) idle();
        struct timespec pause = {0, 20 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

bool start_detached(const std::vector<std::string>& argv, const std::string& cwd)
{
    pid_t pid = spawn(argv, cwd);
    return pid >= 0;
}

}  // namespace q9setup
