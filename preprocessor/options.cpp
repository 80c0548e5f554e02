/*
 * Turns the arguments into settings in g and a CommandLine with the input files and the output
 * path. Options take effect as they are read, so their order matters: -w silences redefinition
 * warnings only for the -D options after it. format_banner has to run before parsing, because
 * usage() prints the banner it leaves in g and then stops the run by throwing.
 */
#include "options.h"

#include <cstdio>

#include "macros.h"
#include "messages.h"
#include "reader.h"
#include "state.h"

namespace q9pp {

namespace {

[[noreturn]] void usage()
{
    print_piece("%s", g->banner);
    g->status = 1;
    throw Stop{1};
}

void add_include_dir(const std::string& dir)
{
    if (static_cast<int>(g->include_dirs.size()) == kMaxIncludeDirs) {
        print_piece("too many -i\n");
        g->status = 1;
        throw Stop{1};
    }
    g->include_dirs.push_back(dir);
}

void set_trace(const std::string& letters)
{
    for (char c : letters) {
        if (c == '#' || c == 'd' || c == 'D') g->trace_define = true;
    }
}

}  // namespace

void format_banner()
{
    char month[8] = {};
    int day = 0, year = 0;
    // __DATE__ has the form "Mmm dd yyyy"; month and day are read only to reach the year.
    std::sscanf(__DATE__, "%3s %d %d", month, &day, &year);
    std::snprintf(g->banner, sizeof g->banner,
                  "Q9 Macro Preprocessor Ver 1.02\nCopyright (C) 2000-%d Q9 Project\n", year);
}

CommandLine parse_command_line(const std::vector<std::string>& args)
{
    CommandLine cl;
    size_t i = 0;
    // The first argument that is empty or lacks a dash ends the options; everything from there on
    // is a file name, even with a leading dash.
    for (; i < args.size() && !args[i].empty() && args[i][0] == '-'; ++i) {
        const std::string& a = args[i];
        char opt = a.size() > 1 ? a[1] : '\0';
        std::string rest = a.size() > 2 ? a.substr(2) : std::string();
        switch (opt) {
        case 'B': g->line_comments = true; break;
        case 'c': g->nested_comments = true; break;
        case 'd':
            // Printed directly, so -w does not silence it and the exit status is not changed.
            print_piece("cpp: Warning: -d is obsolete; use -D\n");
            [[fallthrough]];
        case 'D': define_option(rest); break;
        case 'i':
            print_piece("cpp: Warning: -i is obsolete; use -I\n");
            [[fallthrough]];
        case 'I': add_include_dir(rest); break;
        // Only the digit 0 gives zero: a bare -j yields 0 - 48, which is nonzero and selects the
        // ja texts.
        case 'j': g->language = static_cast<char>(static_cast<unsigned char>(rest.empty() ? 0 : rest[0]) - '0'); break;
        case 'o':
            if (rest.empty()) {
                if (i + 1 >= args.size()) usage();
                rest = args[++i];
            }
            cl.out_path = rest;
            cl.has_out = true;
            break;
        case 's': g->no_line_lines = true; break;
        case 'w': g->no_warnings = true; break;
        case 'x': set_trace(rest); break;
        case 'y': {
            char c = rest.empty() ? '\0' : rest[0];
            // A bare -y is accepted and leaves no byte marked as a lead byte.
            if (c != '\0' && c != '0' && c != '1' && c != '2') usage();
            g->lead_set = c;
            set_lead_bytes(c);
            break;
        }
        default: usage();
        }
    }
    for (; i < args.size(); ++i) cl.files.push_back(args[i]);
    return cl;
}

}  // namespace q9pp
