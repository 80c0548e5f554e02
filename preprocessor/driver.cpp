// One run of q9cpp: start-up, the file loop over each top-level file, and the
// end of the run with its exit status.
#include <fcntl.h>
#include <memory>
#include <new>
#include <unistd.h>

#include "cli.h"
#include "directives.h"
#include "display.h"
#include "macros.h"
#include "messages.h"
#include "options.h"
#include "output.h"
#include "q9cpp.h"
#include "reader.h"
#include "source.h"
#include "atomic_output.h"
#include "toolmsg.h"

namespace q9pp {

State* g = nullptr;

namespace {

bool is_white(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Processes one top-level file and everything it includes.
void file_loop()
{
    bool at_line_start = true;
    for (;;) {
        int k = xtoken();
        if (k == kEnd) break;
        if (k == '#' && at_line_start) {
            g->directive_mode = true;
            dispatch_directive(token_nb());
            g->directive_mode = false;
            line_sync();
            continue;
        }
        const char* text = tok_text();
        if (k == kIdent || k == kNumber) {
            put_plain(text, tok_len());
            at_line_start = false;
            continue;
        }
        put_string(text);
        if (k == '\n') {
            line_sync();
            at_line_start = true;
        } else if (!is_white(text[0])) {
            at_line_start = false;
        }
    }
    report_open_level();
}

std::string read_stdin()
{
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(0, buf, sizeof buf);
        if (n <= 0) break;
        if (data.size() + static_cast<size_t>(n) > kMaxInputSize) {
            g->input_failed = true;
            report_fatal(Msg::InputTooLarge, "-");
        }
        data.append(buf, static_cast<size_t>(n));
    }
    return data;
}

struct Mode {
    bool in_memory;
    std::string_view input;
};

void run_steps(const std::vector<std::string>& args, const Mode& mode, q9::AtomicOutput& out_file)
{
    format_banner();
    register_builtins();
    CommandLine cl = parse_command_line(args);
    if (cl.has_out) {
        // An output that is one of the inputs (also through a hard link, or
        // standard input) is refused before anything is read or written.
        // A refused output is dropped when out_file goes out of scope.
        g->out_file_name = cl.out_path;
        bool opened = out_file.open(cl.out_path, cl.files);
        if (opened && cl.files.empty() && !mode.in_memory && out_file.replaces(q9::file_identity(0)))
            opened = false;
        if (!opened) report_fatal(Msg::CantOpen, cl.out_path.c_str());
        g->out_file = &out_file;
        g->out_fd = out_file.fd();
    } else if (!mode.in_memory) {
        g->out_fd = 1;
    }
    if (cl.files.empty()) {
        open_stdin_source(mode.in_memory ? std::string(mode.input) : read_stdin());
        file_loop();
    } else {
        for (const std::string& f : cl.files) {
            open_top_source(f);
            file_loop();
        }
    }
    close_output();
}

int run_core(const std::vector<std::string>& args, const Mode& mode, const std::tm* start_time,
             q9::ToolMsgSender* channel, RunResult* result, const RunLimits& limits = {})
{
    auto state = std::make_unique<State>();
    q9::AtomicOutput out_file;
    g = state.get();
    g->limits = limits;
    if (result) g->err_capture = &result->messages;
    g->channel = channel;
    if (start_time) {
        g->start_time = *start_time;
    } else {
        std::time_t now = std::time(nullptr);
        localtime_r(&now, &g->start_time);
    }
    set_lead_bytes('0');
    int status;
    try {
        run_steps(args, mode, out_file);
        status = g->status;
    } catch (const Stop& stop) {
        status = stop.status;
        // What a run stopped by its source produced is still put in place.
        flush_output();
        finish_output_file();
    } catch (const std::bad_alloc&) {
        status = 1;
        try {
            report_error(Msg::NoMemory);
        } catch (...) {
        }
        g->input_failed = true;
        flush_output();
        finish_output_file();
    }
    if (result) {
        result->output = std::move(g->out);
        result->status = status;
    }
    g = nullptr;
    return status;
}

}  // namespace

RunResult preprocess(const std::vector<std::string>& args, std::string_view input, const std::tm* start_time,
                     q9::ToolMsgSender* channel, const RunLimits& limits)
{
    RunResult r;
    run_core(args, Mode{true, input}, start_time, channel, &r, limits);
    return r;
}

int run_program(int argc, char** argv)
{
    q9::ToolMsgSender channel;
    q9::show_standard_streams_for_display();
    if (int s = q9::answer_help_or_version(q9::Tool::q9cpp, argc, argv); s >= 0) return s;
    std::vector<std::string> args(argv + 1, argv + argc);
    return run_core(args, Mode{false, {}}, nullptr, &channel, nullptr);
}

}  // namespace q9pp
