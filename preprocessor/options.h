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

// What parse_extra_option made of one argument.
enum class ExtraOption {
    other,          // none of its options: the letter options decide
    taken,          // taken (with its value, when that was the next argument)
    bad,            // one of its spellings with a value it does not take
    missing_value,  // -MF, -MT or -MQ as the last argument
};

// The options in the spelling of C compilers: --input-charset=NAME,
// -nostdinc, -MD, -MF FILE, -MT TARGET, -MQ TARGET, -MP (make_options.cpp).
ExtraOption parse_extra_option(State& st, const std::vector<std::string>& args, size_t& i);

// Parses the options in order, defining -D macros as they come. A
// command-line error prints the banner (or its own text) and stops the run.
CommandLine parse_command_line(State& st, const std::vector<std::string>& args);

}  // namespace q9pp
