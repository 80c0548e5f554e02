// A child process started from bytes with the children's environment.
#include "child_launch.h"

#include <unistd.h>

#include "file_names.h"

namespace q9dev {

void ChildLaunch::start(QProcess* process, const BuildStep& step, const std::string& folder)
{
    env_ = child_environment(environ);
    envp_.clear();
    for (std::string& e : env_) envp_.push_back(e.data());
    envp_.push_back(nullptr);
    folder_ = folder.empty() ? "." : folder;
    args_.assign({step.program});
    if (!step.argv.empty()) args_.insert(args_.end(), step.argv.begin() + 1, step.argv.end());
    argv_.clear();
    for (std::string& a : args_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    process->setChildProcessModifier([this] {
        // Between fork and exec: async-signal-safe calls only.
        if (::chdir(folder_.c_str()) != 0) ::_exit(127);
        ::execve(argv_[0], argv_.data(), envp_.data());
        // Not startable: QProcess's own exec of the program fails as well,
        // and reports it as a program that could not be started.
    });
    // What QProcess would start is never run: the modifier above execs the
    // bytes. Its names only tell a program that cannot start.
    QStringList arguments;
    for (size_t i = 1; i < step.argv.size(); ++i) arguments << decode_file_name(step.argv[i]);
    process->start(decode_file_name(step.program), arguments);
}

}  // namespace q9dev
