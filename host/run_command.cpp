// q9run's command line and run as one entry (see run_command.h).
#include "run_command.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "atomic_output.h"
#include "cli.h"
#include "dap.h"
#include "error_line.h"
#include "descriptors.h"
#include "display.h"
#include "drawing_file.h"
#include "file_places.h"
#include "image.h"
#include "machine.h"
#include "message_options.h"
#include "messages.h"
#include "services.h"

namespace q9host {

namespace {

// What the command line asks for, once its options are read.
struct Command {
    RunOptions opt;
    std::string path, answers_file, log_file, svg_file, png_file;
    uint32_t png_width = 0;  // 0: the painter's default
    bool quiet = false;
    bool window = false;
    std::string steps;      // -s as given to the window, in decimal; empty when not given
    std::string refused;    // the first option given that the window does not take
};

// Options the window takes along: -s (passed on), the message options (they
// word q9run's own messages) and --window itself.
bool window_takes(std::string_view option) { return option == "-s" || option == "-j" || option == "--window"; }

void note_option(Command& c, std::string_view option)
{
    if (c.refused.empty() && !window_takes(option)) c.refused = option;
}

bool parse_number(const char* opt, const char* text, uint64_t max, uint64_t& out)
{
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(text, &end, 0);
    if (!*text || *end || errno || v > max || text[0] == '-') {
        std::fprintf(stderr, "q9run: %s\n", format(Q9MSG(bad_number), opt, text).c_str());
        return false;
    }
    out = v;
    return true;
}

// On a pipe (q9dev's Run, a pager) the macro's output shows line by line
// as it is printed, also from a macro that then runs on for a long time; a
// file or /dev/null keeps the full buffer, which costs nothing per line.
void line_buffer_pipe_output()
{
    struct stat st;
    if (fstat(1, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)))
        std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}

int usage()
{
    std::fputs(Q9MSG(usage_run), stderr);
    return kExitUsage;
}

// The options that take a value: the short ones as "-sN" or "-s N", the
// long ones as "--svg=F" or "--svg F". One list for the reader below and
// for the search for --lang and --diagnostics-format, which passes over a
// value given as the next argument.
constexpr std::string_view kShortWithValue = "sSHal";
constexpr std::string_view kLongWithValue[] = {"--svg", "--png", "--png-width"};

bool takes_next(std::string_view arg)
{
    for (std::string_view name : kLongWithValue)
        if (arg == name) return true;
    return arg.size() == 2 && arg[0] == '-' && kShortWithValue.find(arg[1]) != std::string_view::npos;
}

// The value of a long option: "--name=value" or "--name value" (the next
// argument, taken). Null when it is missing or empty.
const char* long_value(int argc, char** argv, int& i, size_t name_length)
{
    const char* a = argv[i];
    const char* value = a[name_length] ? a + name_length + 1 : (i + 1 < argc ? argv[++i] : nullptr);
    return value && *value ? value : nullptr;
}

bool is_long_option(const char* a, const char* name)
{
    const size_t n = std::strlen(name);
    return std::strncmp(a, name, n) == 0 && (a[n] == '\0' || a[n] == '=');
}

// Reads the options after the message options have been taken out. Returns
// -1 when the run is to go on, else the exit status (the message printed).
int parse_options(int argc, char** argv, Command& c)
{
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1]; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--no-files") == 0) {
            c.opt.allow_files = false;
            note_option(c, "--no-files");
            continue;
        }
        if (std::strcmp(a, "--window") == 0) {
            c.window = true;
            continue;
        }
        if (is_long_option(a, "--svg")) {
            const char* value = long_value(argc, argv, i, 5);
            if (!value) return usage();
            c.svg_file = value;
            note_option(c, "--svg");
            continue;
        }
        if (is_long_option(a, "--png")) {
            const char* value = long_value(argc, argv, i, 5);
            if (!value) return usage();
            c.png_file = value;
            note_option(c, "--png");
            continue;
        }
        if (is_long_option(a, "--png-width")) {
            const char* value = long_value(argc, argv, i, 11);
            if (!value) return usage();
            uint64_t n = 0;
            if (!parse_number("--png-width", value, kMaxPngWidth, n)) return kExitUsage;
            if (n < kMinPngWidth) {
                std::fprintf(stderr, "q9run: %s\n",
                             format(Q9MSG(png_width_range), int(kMinPngWidth), int(kMaxPngWidth), value).c_str());
                return kExitUsage;
            }
            c.png_width = static_cast<uint32_t>(n);
            note_option(c, "--png-width");
            continue;
        }
        char o = a[1];
        if (o == 't' || o == 'q' || o == 'j') {
            if (a[2]) {
                std::fprintf(stderr, "q9run: %s\n", format(Q9MSG(bad_option), a).c_str());
                return usage();
            }
            if (o == 't') c.opt.trace = true;
            if (o == 'q') c.quiet = true;
            note_option(c, std::string("-") + o);
            continue;
        }
        if (kShortWithValue.find(o) == std::string_view::npos) {
            std::fprintf(stderr, "q9run: %s\n", format(Q9MSG(bad_option), a).c_str());
            return usage();
        }
        const char* value = a[2] ? a + 2 : (i + 1 < argc ? argv[++i] : nullptr);
        if (!value) return usage();
        uint64_t n = 0;
        std::string name = std::string("-") + o;
        note_option(c, name);
        switch (o) {
        case 's':
            if (!parse_number(name.c_str(), value, UINT64_MAX / 2, n)) return kExitUsage;
            c.opt.step_limit = n;
            c.steps = std::to_string(n);
            break;
        case 'S':
            if (!parse_number(name.c_str(), value, 1u << 30, n)) return kExitUsage;
            if (n < 64) {
                std::fprintf(stderr, "q9run: %s\n", format(Q9MSG(stack_too_small), value).c_str());
                return kExitUsage;
            }
            c.opt.stack_size = static_cast<uint32_t>(n);
            break;
        case 'H':
            if (!parse_number(name.c_str(), value, 1u << 30, n)) return kExitUsage;
            c.opt.heap_size = static_cast<uint32_t>(n);
            break;
        case 'a': c.answers_file = value; break;
        case 'l': c.log_file = value; break;
        }
    }
    if (i + 1 != argc) return usage();
    c.path = argv[i];
    return -1;
}

// The path of `program` in the folder of the running executable: the kit
// installs its programs side by side. Empty when that folder is unknown.
std::string beside_this_program(const char* program)
{
    const std::string folder = q9::program_folder();
    return folder.empty() ? std::string() : folder + program;
}

// Becomes q9host beside this program with `args` after its name (no shell
// between). Returns only when that fails, with the message printed.
int hand_over(const char* option, const std::vector<std::string>& args)
{
    std::string program = beside_this_program(kWindowProgram);
    if (!program.empty()) {
        std::vector<char*> argv{program.data()};
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::fflush(stdout);
        std::fflush(stderr);
        execv(program.c_str(), argv.data());
    }
    const int err = program.empty() ? ENOENT : errno;
    const std::string shown = q9::message_file_name(program.empty() ? kWindowProgram : program);
    if (err == ENOENT)
        std::fprintf(stderr, "q9run: %s\n", format(Q9MSG(window_program_missing), option, shown.c_str()).c_str());
    else
        std::fprintf(stderr, "q9run: %s\n", format(Q9MSG(cannot_start), shown.c_str(), std::strerror(err)).c_str());
    return kExitUnavailable;
}

// --window: the package in q9host's window, with the step limit when one
// was given. Options the window has no place for are refused, so that a
// run never goes without what was asked (--no-files above all).
int open_window(const Command& c)
{
    if (!c.refused.empty()) {
        std::fprintf(stderr, "q9run: %s\n", format(Q9MSG(not_with_window), c.refused.c_str()).c_str());
        return kExitUsage;
    }
    std::vector<std::string> args;
    if (!c.steps.empty()) args.insert(args.end(), {"-s", c.steps});
    args.push_back(c.path);
    return hand_over("--window", args);
}

// The pictures of the drawing of a run that went through, also when main
// gave a status other than 0; never over the package, the answers or the
// trace (nor the PNG over the SVG). Returns the status the run ends with.
int write_pictures(const Command& c, const q9model::Drawing& drawing, const RunHooks& hooks, int status)
{
    std::vector<std::string> inputs{c.path};
    if (!c.answers_file.empty()) inputs.push_back(c.answers_file);
    if (!c.log_file.empty()) inputs.push_back(c.log_file);
    const q9::PenPalette palette = host_pen_palette();
    if (!c.svg_file.empty()) {
        if (!write_drawing_svg(drawing, palette, c.svg_file, inputs).ok()) {
            std::fprintf(stderr, "q9run: %s\n",
                         format(Q9MSG(cannot_write), q9::message_file_name(c.svg_file).c_str()).c_str());
            status = kExitCantWrite;
        }
        inputs.push_back(c.svg_file);
    }
    if (!c.png_file.empty() && hooks.write_png) {
        if (!hooks.write_png(PictureRequest{drawing, palette, c.png_file, inputs, c.png_width})) {
            std::fprintf(stderr, "q9run: %s\n",
                         format(Q9MSG(cannot_write), q9::message_file_name(c.png_file).c_str()).c_str());
            status = kExitCantWrite;
        }
    }
    return status;
}

// Loads the package, runs it and writes what it made. The options are read.
int run_package(Command& c, const q9::MessageSettings& ms, const RunHooks& hooks)
{
    RunOptions& opt = c.opt;
    const std::string& path = c.path;
    opt.program_path = path;
    // The file names as messages show them (UTF-8 written in CP932).
    const std::string shown_path = q9::message_file_name(path);
    const std::string shown_answers = q9::message_file_name(c.answers_file);
    const std::string shown_log = q9::message_file_name(c.log_file);

    std::vector<uint8_t> bytes;
    std::string error;
    Image image;
    if (!read_whole_file(path, bytes, error) || !load_image(bytes.data(), bytes.size(), image, error)) {
        std::fprintf(stderr, "q9run: %s: %s\n", shown_path.c_str(), error.c_str());
        return kExitBadFile;
    }
    if (!c.answers_file.empty()) {
        std::vector<uint8_t> text;
        if (!read_whole_file(c.answers_file, text, error)) {
            std::fprintf(stderr, "q9run: %s: %s\n", shown_answers.c_str(), error.c_str());
            return kExitBadFile;
        }
        opt.answers.assign(text.begin(), text.end());
        opt.answers_name = shown_answers;
    }
    // The trace file is put in place when the run ends; it never replaces
    // the package or the answers it is made from.
    FILE* log = nullptr;
    q9::AtomicOutput log_out;
    if (c.quiet) {
        opt.service_log = nullptr;
    } else if (!c.log_file.empty()) {
        std::vector<std::string> inputs{path};
        if (!c.answers_file.empty()) inputs.push_back(c.answers_file);
        int log_fd = log_out.open(c.log_file, inputs) ? dup(log_out.fd()) : -1;
        log = log_fd >= 0 ? fdopen(log_fd, "w") : nullptr;
        if (!log) {
            if (log_fd >= 0) close(log_fd);
            std::fprintf(stderr, "q9run: %s\n", format(Q9MSG(cannot_write), shown_log.c_str()).c_str());
            return kExitCantWrite;
        }
        opt.service_log = log;
    }

    int status;
    {
        Machine machine(image, opt);
        const RunResult run = machine.run();
        status = run_exit_status(run);
        switch (run.end) {
        case RunEnd::setup_failed:
            // An answers-script message names the script and its line itself.
            if (!c.answers_file.empty() && run.message.rfind(shown_answers + " ", 0) == 0)
                std::fprintf(stderr, "q9run: %s\n", run.message.c_str());
            else
                std::fprintf(stderr, "q9run: %s: %s\n", shown_path.c_str(), run.message.c_str());
            if (log) std::fclose(log);
            return status;
        case RunEnd::runtime_error:
            std::fflush(stdout);
            std::fputs(q9debug::runtime_error_line("q9run", run, path, shown_path, image,
                                                   ms.format == q9::DiagnosticsFormat::gnu)
                           .c_str(),
                       stderr);
            break;
        case RunEnd::unused_answers:
            // Each line names the script and its line.
            std::fputs(tool_lines("q9run", run.message).c_str(), stderr);
            break;
        case RunEnd::finished: break;
        }
        if (run.end == RunEnd::finished) status = write_pictures(c, machine.services().drawing(), hooks, status);
    }
    // Output that did not reach its file is a failure, whatever main returned.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "q9run: %s\n", format(Q9MSG(cannot_write), "-").c_str());
        status = kExitCantWrite;
    }
    // The trace on standard error counts as output too; with standard error
    // gone there is nobody to tell, but the status says so.
    if (!c.quiet && c.log_file.empty() && (std::fflush(stderr) != 0 || std::ferror(stderr))) status = kExitCantWrite;
    if (log) {
        bool log_ok = std::fflush(log) == 0 && !std::ferror(log);
        log_ok = std::fclose(log) == 0 && log_ok;
        if (!log_ok) log_out.discard();
        if (!log_ok || !log_out.commit()) {
            std::fprintf(stderr, "q9run: %s\n", format(Q9MSG(cannot_write), shown_log.c_str()).c_str());
            status = kExitCantWrite;
        }
    }
    return status;
}

}  // namespace

int run_command(int argc, char** argv, const RunHooks& hooks)
{
    // Before anything opens a file that could take a closed stream's number.
    q9::reserve_standard_descriptors();
    // Before the options: their defaults name the standard streams.
    line_buffer_pipe_output();
    if (int s = q9::answer_help_or_version(q9::Tool::q9run, argc, argv); s >= 0) return s;
    // --dap: a debug session over standard input and output (host/debug).
    // Its messages are JSON in UTF-8 already: the display's conversion of
    // the standard streams is not put in their way.
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], "--dap") == 0) {
            for (int j = 1; j < argc; ++j)
                if (std::strcmp(argv[j], "-j") == 0) set_japanese(true);
            return q9debug::serve_dap(stdin, stdout);
        }
    // The arguments as given, for q9host when the command is handed over.
    const std::vector<std::string> given(argv + 1, argv + argc);
    q9::show_standard_streams_for_display();
    const q9::MessageSettings ms = q9::take_message_options(argc, argv, takes_next);
    if (ms.language) set_japanese(*ms.language == q9::Language::japanese);
    // -j gives Japanese unless --lang said otherwise.
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], "-j") == 0 && !ms.language_on_command_line) set_japanese(true);
    if (!ms.error.empty()) {
        std::fprintf(stderr, "q9run: %s\n", ms.error.c_str());
        return usage();
    }
    Command c;
    if (int s = parse_options(argc, argv, c); s >= 0) return s;
    if (c.window) return open_window(c);
    if (!c.png_file.empty() && !hooks.write_png) {
        // The painter is q9host's: it runs the same command as q9run does.
        std::vector<std::string> args{kAsQ9runFlag};
        args.insert(args.end(), given.begin(), given.end());
        return hand_over("--png", args);
    }
    return run_package(c, ms, hooks);
}

}  // namespace q9host
