// The --help and --version answers every console tool gives.
#include "cli.h"

#include <cstdio>
#include <cstring>

#include "cli_msg.h"

namespace q9 {

namespace {

// Answers --help and --version for the tools from a fixed pair of texts for each: the scan of the
// leading options picks the tool's pair, prints one text to standard output and returns an exit
// status, or -1 when neither option was found.
struct Texts {
    const char* help;
    const char* version;
};

Texts texts_of(Tool tool)
{
    switch (tool) {
    case Tool::q9cpp: return {q9msg::help_q9cpp, q9msg::version_q9cpp};
    case Tool::q9cc: return {q9msg::help_q9cc, q9msg::version_q9cc};
    case Tool::q9bind: return {q9msg::help_q9bind, q9msg::version_q9bind};
    case Tool::q9run: return {q9msg::help_q9run, q9msg::version_q9run};
    case Tool::q9dis: return {q9msg::help_q9dis, q9msg::version_q9dis};
    case Tool::q9dev: return {q9msg::help_q9dev, q9msg::version_q9dev};
    case Tool::setup: return {q9msg::help_setup, q9msg::version_setup};
    case Tool::q9host: return {q9msg::help_q9host, q9msg::version_q9host};
    }
    // Each enumerator has its case above, so only a value cast from outside the enum gets here.
    return {"", ""};
}

}  // namespace

int answer_help_or_version(Tool tool, int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (a[0] != '-' || a[1] == '\0' || std::strcmp(a, "--") == 0) break;
        Texts t = texts_of(tool);
        if (std::strcmp(a, "--help") == 0) {
            std::fputs(t.help, stdout);
        } else if (std::strcmp(a, "--version") == 0) {
            std::fputs(t.version, stdout);
            std::printf("%s\n", q9msg::kit_version);
        } else {
            // Other options are passed over: "-x --help" still answers, while "-o out --help"
            // stops at "out" and returns -1.
            continue;
        }
        // Flushing here turns a failed write, as on a full disk, into status 1.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    return -1;
}

}  // namespace q9
