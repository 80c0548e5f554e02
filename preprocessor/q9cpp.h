// q9cpp as a library: one call preprocesses like one run of the program.
#pragma once
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace q9 {
class ToolMsgSender;
}

namespace q9pp {

struct RunResult {
    std::string output;    // the preprocessed source, unless -o named a file
    std::string messages;  // what the program writes to standard error
    int status = 0;        // the exit status: 0, 1 (errors) or 2 (warnings only)
};

// Runs the preprocessor in memory. `args` are the arguments after the program
// name; `input` stands for standard input when no file name is given.
// `start_time` fixes __DATE__ and __TIME__ (default: now); `channel`, when
// given, receives every message piece.
RunResult preprocess(const std::vector<std::string>& args, std::string_view input = {},
                     const std::tm* start_time = nullptr, q9::ToolMsgSender* channel = nullptr);

// The program itself, on the real standard streams; returns the exit status.
int run_program(int argc, char** argv);

}  // namespace q9pp
