// q9cpp: the preprocessor of the Q9 macro kit. The library runs it; the
// program writes each diagnostic, piece by piece, to the tool message channel
// and to standard error as the run reports it.
#include <cstdio>
#include <string_view>

#include "cli.h"
#include "display.h"
#include "descriptors.h"
#include "message_options.h"
#include "q9cpp.h"
#include "toolmsg.h"

namespace {

// --lang is q9cpp's -j option spelled out: --lang=en is -j0, --lang=ja is -j.
// Given on the command line it wins over any -j, so it goes after the last
// option; from Q9_LANG it is only the default, which a -j replaces.
void add_language_option(std::vector<std::string>& args, const q9::MessageSettings& ms)
{
    if (!ms.language) return;
    const std::string j = *ms.language == q9::Language::english ? "-j0" : "-j";
    size_t at = 0;
    if (ms.language_on_command_line)
        while (at < args.size() && !args[at].empty() && args[at][0] == '-') at += q9pp::option_takes_next(args[at]) ? 2 : 1;
    args.insert(args.begin() + static_cast<std::ptrdiff_t>(std::min(at, args.size())), j);
}

}  // namespace

int main(int argc, char** argv)
{
    // Before anything opens a file that could take a closed stream's number.
    q9::reserve_standard_descriptors();
    q9::ToolMsgSender channel;
    // Standard output carries the preprocessed source: its bytes stay as
    // they are on a pipe or a file, whatever the locale.
    q9::show_standard_streams_for_display(q9::StandardOutput::data);
    if (int s = q9::answer_help_or_version(q9::Tool::q9cpp, argc, argv); s >= 0) return s;
    std::vector<std::string> args(argv + 1, argv + argc);
    // A value no tool knows stays on the command line, where q9cpp's own
    // parser names the option it rejects.
    const q9::MessageSettings ms = q9::take_message_options(args, q9pp::option_takes_next);
    add_language_option(args, ms);
    const bool gnu = ms.format == q9::DiagnosticsFormat::gnu;
    return q9pp::run_program(args, [&channel, gnu](const q9pp::Diagnostic& d) {
        // q9dev always gets the own form, which its output pane reads.
        const std::vector<std::string> pieces = q9pp::message_pieces(d);
        for (const std::string& piece : pieces) channel.send(piece);
        // Through stdio (unbuffered for stderr), which shows the text as
        // UTF-8 in a UTF-8 locale.
        if (gnu) {
            const std::string line = q9pp::gnu_message_line(d);
            std::fwrite(line.data(), 1, line.size(), stderr);
        } else {
            for (const std::string& piece : pieces) std::fwrite(piece.data(), 1, piece.size(), stderr);
        }
    });
}
