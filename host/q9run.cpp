// q9run: runs a macro package or object file without the CAD host.
// Exit status: main's result; 64 bad command line, 65 bad file or answers
// (also answers the run never took), 70 run-time error, 73 the output, the
// trace or the drawing cannot be written.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "cli.h"
#include "display.h"
#include "descriptors.h"
#include "atomic_output.h"
#include "dap.h"
#include "debug_info.h"
#include "drawing_file.h"
#include "image.h"
#include "machine.h"
#include "message_options.h"
#include "messages.h"
#include "services.h"

using namespace q9host;

namespace {

constexpr int kExitUsage = 64, kExitBadFile = 65, kExitRuntime = 70, kExitCantWrite = 73;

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

// The options whose value is the next argument, passed over while --lang
// and --diagnostics-format are looked for.
bool takes_next(std::string_view arg)
{
    return arg == "--svg" || (arg.size() == 2 && std::strchr("sSHal", arg[1]));
}

// The file a GNU line of a run-time error names: the source file of the
// failing instruction, from the debug file beside the package (X.q9g, from
// q9cc -g) when one is there and describes this program; else the package
// as given.
std::string gnu_error_file(const std::string& path, const std::string& shown_path, const Image& image, int32_t pc)
{
    std::vector<uint8_t> bytes;
    std::string ignored;
    if (pc < 0 || !read_whole_file(q9debug::debug_file_for(path), bytes, ignored)) return shown_path;
    q9debug::DebugInfo info;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!q9debug::parse_debug_info(text, info).ok() || !q9debug::matches(info, image)) return shown_path;
    const q9debug::DLine* at = info.line_at(pc);
    if (!at || at->file < 0 || static_cast<size_t>(at->file) >= info.files.size()) return shown_path;
    return q9::message_file_name(info.files[static_cast<size_t>(at->file)]);
}

// A run-time error as q9run prints it: "q9run: run-time error at ..." or, in
// the GNU form, "file:line: run-time error: text".
void print_runtime_error(const RunResult& run, const std::string& path, const std::string& shown_path,
                         const Image& image, bool gnu)
{
    const std::string& message = run.message;
    int line = 0;
    std::string_view text;
    if (gnu && read_runtime_message(message, line, text))
        std::fputs(q9::gnu_message_line(gnu_error_file(path, shown_path, image, run.error_pc), line, "run-time error", text)
                       .c_str(),
                   stderr);
    else
        std::fprintf(stderr, "q9run: %s\n", message.c_str());
}

}  // namespace

int main(int argc, char** argv)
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
    q9::show_standard_streams_for_display();
    const q9::MessageSettings ms = q9::take_message_options(argc, argv, takes_next);
    if (ms.language) set_japanese(*ms.language == q9::Language::japanese);
    RunOptions opt;
    std::string answers_file, log_file, svg_file;
    bool quiet = false;
    int i = 1;
    // -j gives Japanese unless --lang said otherwise.
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], "-j") == 0 && !ms.language_on_command_line) set_japanese(true);
    if (!ms.error.empty()) {
        std::fprintf(stderr, "q9run: %s\n", ms.error.c_str());
        return usage();
    }
    for (; i < argc && argv[i][0] == '-' && argv[i][1]; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--no-files") == 0) {
            opt.allow_files = false;
            continue;
        }
        if (std::strcmp(a, "--svg") == 0 || std::strncmp(a, "--svg=", 6) == 0) {
            const char* value = a[5] ? a + 6 : (i + 1 < argc ? argv[++i] : nullptr);
            if (!value || !*value) return usage();
            svg_file = value;
            continue;
        }
        char o = a[1];
        if (o == 't' || o == 'q' || o == 'j') {
            if (a[2]) {
                std::fprintf(stderr, "q9run: %s\n", format(Q9MSG(bad_option), a).c_str());
                return usage();
            }
            if (o == 't') opt.trace = true;
            if (o == 'q') quiet = true;
            continue;
        }
        if (!std::strchr("sSHal", o)) {
            std::fprintf(stderr, "q9run: %s\n", format(Q9MSG(bad_option), a).c_str());
            return usage();
        }
        const char* value = a[2] ? a + 2 : (i + 1 < argc ? argv[++i] : nullptr);
        if (!value) return usage();
        uint64_t n = 0;
        std::string name = std::string("-") + o;
        switch (o) {
        case 's':
            if (!parse_number(name.c_str(), value, UINT64_MAX / 2, n)) return kExitUsage;
            opt.step_limit = n;
            break;
        case 'S':
            if (!parse_number(name.c_str(), value, 1u << 30, n)) return kExitUsage;
            if (n < 64) {
                std::fprintf(stderr, "q9run: %s\n", format(Q9MSG(stack_too_small), value).c_str());
                return kExitUsage;
            }
            opt.stack_size = static_cast<uint32_t>(n);
            break;
        case 'H':
            if (!parse_number(name.c_str(), value, 1u << 30, n)) return kExitUsage;
            opt.heap_size = static_cast<uint32_t>(n);
            break;
        case 'a': answers_file = value; break;
        case 'l': log_file = value; break;
        }
    }
    if (i + 1 != argc) return usage();
    const std::string path = argv[i];
    opt.program_path = path;
    // The file names as messages show them (UTF-8 written in CP932).
    const std::string shown_path = q9::message_file_name(path);
    const std::string shown_answers = q9::message_file_name(answers_file);
    const std::string shown_log = q9::message_file_name(log_file);
    const std::string shown_svg = q9::message_file_name(svg_file);

    std::vector<uint8_t> bytes;
    std::string error;
    Image image;
    if (!read_whole_file(path, bytes, error) || !load_image(bytes.data(), bytes.size(), image, error)) {
        std::fprintf(stderr, "q9run: %s: %s\n", shown_path.c_str(), error.c_str());
        return kExitBadFile;
    }
    if (!answers_file.empty()) {
        std::vector<uint8_t> text;
        if (!read_whole_file(answers_file, text, error)) {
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
    if (quiet) {
        opt.service_log = nullptr;
    } else if (!log_file.empty()) {
        std::vector<std::string> inputs{path};
        if (!answers_file.empty()) inputs.push_back(answers_file);
        int log_fd = log_out.open(log_file, inputs) ? dup(log_out.fd()) : -1;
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
        switch (run.end) {
        case RunEnd::setup_failed:
            // An answers-script message names the script and its line itself.
            if (!answers_file.empty() && run.message.rfind(shown_answers + " ", 0) == 0)
                std::fprintf(stderr, "q9run: %s\n", run.message.c_str());
            else
                std::fprintf(stderr, "q9run: %s: %s\n", shown_path.c_str(), run.message.c_str());
            if (log) std::fclose(log);
            return kExitBadFile;
        case RunEnd::runtime_error:
            std::fflush(stdout);
            print_runtime_error(run, path, shown_path, image, ms.format == q9::DiagnosticsFormat::gnu);
            status = kExitRuntime;
            break;
        case RunEnd::unused_answers: {
            // Each line names the script and its line.
            size_t at = 0;
            while (at <= run.message.size()) {
                size_t end = run.message.find('\n', at);
                if (end == std::string::npos) end = run.message.size();
                std::fprintf(stderr, "q9run: %s\n", run.message.substr(at, end - at).c_str());
                at = end + 1;
            }
            status = kExitBadFile;
            break;
        }
        case RunEnd::finished: status = run.status; break;
        }
        // The drawing of a run that went through, also when main gave a
        // status other than 0; never over the package or the answers.
        if (!svg_file.empty() && run.end == RunEnd::finished) {
            std::vector<std::string> inputs{path};
            if (!answers_file.empty()) inputs.push_back(answers_file);
            if (!log_file.empty()) inputs.push_back(log_file);
            if (!write_drawing_svg(machine.services().drawing(), host_pen_palette(), svg_file, inputs).ok()) {
                std::fprintf(stderr, "q9run: %s\n", format(Q9MSG(cannot_write), shown_svg.c_str()).c_str());
                status = kExitCantWrite;
            }
        }
    }
    // Output that did not reach its file is a failure, whatever main returned.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "q9run: %s\n", format(Q9MSG(cannot_write), "-").c_str());
        status = kExitCantWrite;
    }
    // The trace on standard error counts as output too; with standard error
    // gone there is nobody to tell, but the status says so.
    if (!quiet && log_file.empty() && (std::fflush(stderr) != 0 || std::ferror(stderr))) status = kExitCantWrite;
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
