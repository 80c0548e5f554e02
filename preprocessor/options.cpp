/*
 * Turns the argument list into settings in State and a CommandLine. Leading arguments that start
 * with '-' are taken from left to right, first by parse_extra_option and then by their second
 * letter; what follows them is a file name. A setting holds from the moment it is read, so
 * messages about later arguments already use it. A rejected argument ends the run by throwing
 * Stop, and no CommandLine comes back.
 */
#include "options.h"

#include <cstdio>

#include "macros.h"
#include "messages.h"
#include "reader.h"
#include "state.h"

namespace q9pp {

namespace {

// The usage banner names the year q9cpp was built.
int build_year()
{
    char month[8] = {};
    int day = 0, year = 0;
    std::sscanf(__DATE__, "%3s %d %d", month, &day, &year);
    return year;
}

[[noreturn]] void usage(State& st)
{
    report(st, Msg::Usage, nullptr, 0, build_year());
    throw Stop{1};
}

// A command line q9cpp rejects names the argument, then shows the banner.
[[noreturn]] void rejected(State& st, Msg m, const std::string& arg)
{
    report(st, m, nullptr, 0, arg.c_str());
    usage(st);
}

void add_include_dir(State& st, const std::string& dir)
{
    if (static_cast<int>(st.include_dirs.size()) == kMaxIncludeDirs) {
        report(st, Msg::TooManyIncludeDirs, nullptr, 0);
        throw Stop{1};
    }
    st.include_dirs.push_back(dir);
}

void set_trace(State& st, const std::string& letters)
{
    for (char c : letters) {
        if (c == '#' || c == 'd' || c == 'D') st.trace_define = true;
    }
}

}  // namespace

bool option_takes_next(std::string_view arg)
{
    // Whole spellings only: -o takes the next argument, while -oout.c carries its value itself.
    return arg == "-o" || arg == "-MF" || arg == "-MT" || arg == "-MQ";
}

CommandLine parse_command_line(State& st, const std::vector<std::string>& args)
{
    CommandLine cl;
    size_t i = 0;
    for (; i < args.size() && !args[i].empty() && args[i][0] == '-'; ++i) {
        // The reference stays on the option when i moves on to its value, so a message names the
        // option.
        const std::string& a = args[i];
        // The options in the spelling of C compilers first; the letters decide the rest.
        switch (parse_extra_option(st, args, i)) {
        // Goes on with the for loop, whose ++i steps past the option or the value it took.
        case ExtraOption::taken: continue;
        case ExtraOption::bad: rejected(st, Msg::BadOption, a);
        case ExtraOption::missing_value: rejected(st, Msg::MissingOptionValue, a);
        case ExtraOption::other: break;
        }
        char opt = a.size() > 1 ? a[1] : '\0';
        std::string rest = a.size() > 2 ? a.substr(2) : std::string();
        switch (opt) {
        case 'B': st.line_comments = true; break;
        case 'c': st.nested_comments = true; break;
        case 'd':
            report(st, Msg::ObsoleteD, nullptr, 0);
            [[fallthrough]];
        case 'D': define_option(st, rest); break;
        case 'i':
            report(st, Msg::ObsoleteI, nullptr, 0);
            [[fallthrough]];
        case 'I': add_include_dir(st, rest); break;
        // Zero selects the English text in msg_text, any other value the Japanese: -j0 gives 48 -
        // 48 = 0, a bare -j gives 0 - 48 = -48.
        case 'j': st.language = static_cast<char>(static_cast<unsigned char>(rest.empty() ? 0 : rest[0]) - '0'); break;
        case 'o':
            if (option_takes_next(a)) {
                if (i + 1 >= args.size()) rejected(st, Msg::MissingOptionValue, a);
                rest = args[++i];
            }
            cl.out_path = rest;
            cl.has_out = true;
            break;
        case 's': st.no_line_lines = true; break;
        case 'w': st.no_warnings = true; break;
        case 'x': set_trace(st, rest); break;
        case 'y': {
            // One letter counts: -y1z acts as -y1, -y3 is rejected and a bare -y selects
            // kLeadNone.
            char c = rest.empty() ? '\0' : rest[0];
            if (c != '\0' && c != '0' && c != '1' && c != '2') rejected(st, Msg::BadOption, a);
            namespace cp = q9::cp932;
            st.lead = c == '0'   ? &cp::kLeadCp932
                      : c == '1' ? &cp::kLeadWide
                      : c == '2' ? &cp::kLeadWider
                                 : &cp::kLeadNone;
            break;
        }
        default: rejected(st, Msg::BadOption, a);
        }
    }
    // The first argument that is no option ends them, so in "a.c -w" the -w is a file name too.
    for (; i < args.size(); ++i) cl.files.push_back(args[i]);
    return cl;
}

}  // namespace q9pp
