// Starting programs without a shell: argv as given, posix_spawn, and a wait
// that keeps calling back so a window stays drawn meanwhile.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace q9setup {

// Starts argv[0] with the arguments in folder cwd (none: the current one)
// and waits, calling idle about every 20 ms. The exit status, or -1 when
// the program could not be started.
int run_and_wait(const std::vector<std::string>& argv, const std::string& cwd,
                 const std::function<void()>& idle);

// Starts argv[0] and returns at once; false when it could not be started.
bool start_detached(const std::vector<std::string>& argv, const std::string& cwd);

}  // namespace q9setup
