// The command line of q9cpp.
#pragma once
#include <string>
#include <vector>

#include "state.h"

namespace q9pp {

struct CommandLine {
    std::vector<std::string> files;
    std::string out_path;
    bool has_out = false;
};

// Parses the options in order, defining -D macros as they come. A
// command-line error prints the banner (or its own text) and stops the run.
CommandLine parse_command_line(State& st, const std::vector<std::string>& args);

}  // namespace q9pp
