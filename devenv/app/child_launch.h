// Starting one child process from bytes: the program, its arguments and its
// folder as the file system's bytes (QProcess would pass names as UTF-8) and
// the children's environment (child_environment: CP932 messages in the
// tools' own form). The build steps, the runs and the debug adapter all
// start this way.
#pragma once
#include <QProcess>
#include <string>
#include <vector>

#include "build_plan.h"

namespace q9dev {

class ChildLaunch {
public:
    // Starts step's program on process in folder ("" = here). A program
    // that cannot start is reported by process as FailedToStart.
    void start(QProcess* process, const BuildStep& step, const std::string& folder);

private:
    // Made before the fork: the child only reads them.
    std::vector<std::string> args_, env_;
    std::vector<char*> argv_, envp_;
    std::string folder_;
};

}  // namespace q9dev
