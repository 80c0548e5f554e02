// q9cpp: the preprocessor of the Q9 macro kit. The library runs it; the
// program writes each diagnostic, piece by piece, to the tool message channel
// and to standard error as the run reports it.
#include <cstdio>

#include "cli.h"
#include "display.h"
#include "descriptors.h"
#include "q9cpp.h"
#include "toolmsg.h"

int main(int argc, char** argv)
{
    // Before anything opens a file that could take a closed stream's number.
    q9::reserve_standard_descriptors();
    q9::ToolMsgSender channel;
    q9::show_standard_streams_for_display();
    if (int s = q9::answer_help_or_version(q9::Tool::q9cpp, argc, argv); s >= 0) return s;
    std::vector<std::string> args(argv + 1, argv + argc);
    return q9pp::run_program(args, [&channel](const q9pp::Diagnostic& d) {
        for (const std::string& piece : q9pp::message_pieces(d)) {
            channel.send(piece);
            // Through stdio (unbuffered for stderr), which shows the text as
            // UTF-8 on a UTF-8 terminal.
            std::fwrite(piece.data(), 1, piece.size(), stderr);
        }
    });
}
