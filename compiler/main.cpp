// q9cc: compiles one preprocessed macro source into a macro object file.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "cli.h"
#include "compilation.h"
#include "display.h"
#include "descriptors.h"
#include "front_msg.h"
#include "message_options.h"
#include "toolmsg.h"

namespace {

void usage()
{
    std::printf("Q9 Macro Compiler Ver 3.29\n");
    std::printf("Copyright (C) the Q9 macro kit developers %s\n", &__DATE__[7]);
    std::printf("usage: -d -o objfilename\n");
    std::printf("       -d: dump debug list\n");
}

void unknown_option(const char* program, unsigned char c)
{
    std::fprintf(stderr, "%s: unrecognized option '-", program);
    if (c >= 0x20 && c <= 0x7F)
        std::fprintf(stderr, "%c'\n", c);
    else
        std::fprintf(stderr, "\\0x%2x'\n", c);
}

// Prints a diagnostic's line on standard output as it is reported, and hands
// it to q9dev in the own form, which q9dev's output pane reads.
void print_diagnostic(const q9cc::Diagnostic& d, q9::ToolMsgSender& sender, q9::DiagnosticsFormat format)
{
    const std::string line = q9cc::format_diagnostic(d, format);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    sender.send(format == q9::DiagnosticsFormat::q9 ? line : q9cc::format_diagnostic(d));
}

// An input that cannot be compiled at all: its one S diagnostic.
int input_error(const char* name, q9::ToolMsgSender& sender, const q9cc::CompileOptions& opts,
                bool too_large = false)
{
    print_diagnostic(q9cc::input_error(name, too_large, opts.english), sender, opts.format);
    return -1;
}

// Passed over while --lang and --diagnostics-format are looked for: the
// next argument is -o's object file name when -o ends its bundle of letters.
bool takes_next(std::string_view arg)
{
    return arg.size() >= 2 && arg.back() == 'o' && arg.find_first_not_of("dyg", 1) == arg.size() - 1;
}

enum class ReadResult { ok, error, too_large };

ReadResult read_all(std::FILE* f, std::string& out)
{
    // A file's size is known before it is read: room for all of it at once
    // spares the string's doublings, each a copy of everything read so far
    // into fresh pages. A file that grows meanwhile still reads to its end.
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        static_cast<uint64_t>(st.st_size) <= q9cc::kMaxSourceSize)
        out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        if (out.size() + n > q9cc::kMaxSourceSize) return ReadResult::too_large;
        out.append(buf, n);
    }
    return std::ferror(f) ? ReadResult::error : ReadResult::ok;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before anything opens a file that could take a closed stream's number.
    q9::reserve_standard_descriptors();
    // The IDE is looked up before anything else.
    q9::ToolMsgSender sender;
    q9::show_standard_streams_for_display();
    if (int s = q9::answer_help_or_version(q9::Tool::q9cc, argc, argv); s >= 0) return s;

    q9cc::CompileOptions opts;
    const q9::MessageSettings ms = q9::take_message_options(argc, argv, takes_next);
    opts.english = ms.language == q9::Language::english;
    opts.format = ms.format;
    if (!ms.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", argc > 0 ? argv[0] : "q9cc", ms.error.c_str());
        usage();
        return 1;
    }
    // The listing and the diagnostics' lines go to standard output as they
    // are written, so a stopped run still shows every line before the stop.
    opts.write_output = [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); };
    opts.on_diagnostic = [&sender](const q9cc::Diagnostic& d) {
        std::fflush(stdout);
        sender.send(q9cc::format_diagnostic(d));
    };
    const char* program = argc > 0 ? argv[0] : "q9cc";
    const char* input = nullptr;

    int i = 1;
    for (; i < argc; ++i) {
        const char* a = argv[i];
        if (a[0] != '-') break;
        if (a[1] == '\0') break;
        if (std::strcmp(a, "--") == 0) {
            ++i;
            break;
        }
        for (const char* p = a + 1; *p; ++p) {
            if (*p == 'd') {
                opts.listing = true;
            } else if (*p == 'y') {
            } else if (*p == 'g') {
                opts.debug_info = true;  // the debug file beside the object file
            } else if (*p == 'o') {
                const char* name = p[1] ? p + 1 : (i + 1 < argc ? argv[++i] : nullptr);
                if (!name)
                    std::fprintf(stderr, "%s: no argument for '-%c' option\n", program, 'o');
                else
                    opts.object_name = name;  // a name too long is refused when it is created
                break;
            } else {
                // Nothing is compiled: a status of 0 would pass the build on
                // to a step that finds no object file.
                unknown_option(program, static_cast<unsigned char>(*p));
                usage();
                return 1;
            }
        }
    }
    if (i < argc) input = argv[i];
    if (input) opts.source_path = input;

    std::string source;
    try {
        // "-" ends the options and is an input name like any other.
        if (input) {
            std::FILE* f = std::fopen(input, "rb");
            if (!f) return input_error(input, sender, opts);
            ReadResult r = read_all(f, source);
            std::fclose(f);
            if (r != ReadResult::ok)
                return input_error(r == ReadResult::too_large ? input : nullptr, sender, opts,
                                   r == ReadResult::too_large);
        } else if (ReadResult r = read_all(stdin, source); r != ReadResult::ok) {
            return input_error(nullptr, sender, opts, r == ReadResult::too_large);
        }
    } catch (const std::bad_alloc&) {
        return 2;
    }

    const q9cc::CompileResult& res = q9cc::compile_then_exit(source, opts);
    // Diagnostics or a listing that did not reach standard output make the
    // run a failure; the message goes where it can still be read.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, opts.english ? q9msg::fr_S2006_en : q9msg::fr_S2006, "stdout");
        std::fputc('\n', stderr);
        std::_Exit(255);
    }
    // The object file is closed and every message sent; what is left is the
    // compiler's tables, which the system takes back faster than their
    // destructors would.
    std::_Exit(res.status);
}
