// One run of q9cpp: start-up, the file loop over each top-level file, and the
// end of the run with its exit status.
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <new>
#include <unistd.h>

#include "directives.h"
#include "file_places.h"
#include "make_deps.h"
#include "macros.h"
#include "messages.h"
#include "options.h"
#include "output.h"
#include "q9cpp.h"
#include "reader.h"
#include "source.h"
#include "atomic_output.h"
#include "message_text.h"

namespace q9pp {

namespace {

bool is_white(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Bytes that the token reader returns as a token of their own and the file
// loop writes as they are: no name or number, literal, comment, directive,
// line end, zero byte, CR or end-of-expansion marker. 2 marks a blank.
constexpr std::array<uint8_t, 256> make_plain_table()
{
    std::array<uint8_t, 256> t{};
    for (int c = ' ' + 1; c < 256; ++c)
        t[c] = !kIdentChar[c] && c != '/' && c != '"' && c != '\'' && c != '#' && c != kMarker;
    t[' '] = t['\t'] = 2;
    return t;
}
constexpr std::array<uint8_t, 256> kPlain = make_plain_table();

// Most text between names is punctuation and blanks. A run of such bytes,
// straight from the pushed-back text or the source, goes to the output in
// one piece, leaving the reader as reading each as a token would have: the
// last one is the current token. Limits are checked where the token loop
// would check them; anything the run cannot be sure of is left to it.
bool plain_run(State& st, bool& at_line_start)
{
    if (st.sync_pending || st.out.size() >= kOutFlushAt) return false;
    const unsigned char* p;
    const unsigned char* end;
    bool pushed = st.pb < kWorkSize;
    if (pushed) {
        if (st.ts >= st.pb) return false;  // the token text would reach the pushed-back text
        p = reinterpret_cast<const unsigned char*>(st.work) + st.pb;
        end = reinterpret_cast<const unsigned char*>(st.work) + kWorkSize;
    } else {
        if (st.ts + 1 >= kWorkSize) return false;
        p = st.in_p;
        end = st.in_end;
    }
    size_t room = kOutFlushAt - st.out.size();
    if (static_cast<size_t>(end - p) > room) end = p + room;
    const unsigned char* q = p;
    uint8_t kinds = 0;
    while (q < end && kPlain[*q]) kinds |= kPlain[*q++];
    if (q == p) return false;
    st.out.append(reinterpret_cast<const char*>(p), static_cast<size_t>(q - p));
    if (pushed) st.pb += static_cast<int>(q - p);
    else st.in_p = q;
    int last = q[-1];
    st.work[st.ts] = static_cast<char>(last);
    st.work[st.ts + 1] = 0;
    st.te = st.ts + 1;
    st.last_kind = last;
    if (kinds & 1) at_line_start = false;
    flush_point(st);
    return true;
}

// Processes one top-level file and everything it includes.
void file_loop(State& st)
{
    bool at_line_start = true;
    for (;;) {
        if (plain_run(st, at_line_start)) continue;
        int k = xtoken(st);
        if (k == kEnd) break;
        if (k == '#' && at_line_start) {
            st.directive_mode = true;
            dispatch_directive(st, token_nb(st));
            st.directive_mode = false;
            line_sync(st);
            continue;
        }
        const char* text = tok_text(st);
        if (k == kIdent || k == kNumber) {
            put_plain(st, text, tok_len(st));
            at_line_start = false;
            continue;
        }
        put_string(st, text);
        if (k == '\n') {
            line_sync(st);
            at_line_start = true;
        } else if (!is_white(text[0])) {
            at_line_start = false;
        }
    }
    report_open_level(st);
}

// Standard input as a file is read: a read that fails (a folder, a closed
// descriptor, an I/O error) keeps what was read and sets read_error, which
// ends the run with "can't write" when the source is closed, and leaves the
// old -o file as it was.
std::string read_stdin(State& st, bool& read_error)
{
    std::string data;
    char buf[65536];
    read_error = false;
    for (;;) {
        ssize_t n = ::read(0, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) read_error = true;
        if (n <= 0) break;
        if (data.size() + static_cast<size_t>(n) > kMaxInputSize) {
            st.input_failed = true;
            report_fatal(st, Msg::InputTooLarge, "-");
        }
        data.append(buf, static_cast<size_t>(n));
    }
    return data;
}

// The input is only a view: the caller's text must outlive the run. It is used only when no files
// are named.
struct Mode {
    bool in_memory;
    std::string_view input;
};

void run_steps(State& st, const std::vector<std::string>& args, const Mode& mode, q9::AtomicOutput& out_file)
{
    register_builtins(st);
    CommandLine cl = parse_command_line(st, args);
    // The kit's include folder lies beside the program, as the kit is laid
    // out both in the build and where it is installed.
    if (!st.no_kit_include) {
        const std::string folder = q9::program_folder();
        if (!folder.empty()) st.kit_include = folder + "include";
    }
    if (cl.has_out) {
        // An output that is one of the inputs (also through a hard link, or
        // standard input) is refused before anything is read or written.
        // A refused output is dropped when out_file goes out of scope. The
        // output is the build's intermediate file, made again whenever it is
        // missing, so it goes unsynced (a sync costs more than the run).
        st.out_file_name = cl.out_path;
        bool opened = out_file.open(cl.out_path, cl.files, q9::FileMode::keep_existing(),
                                    q9::Durability::rebuildable);
        if (opened && cl.files.empty() && !mode.in_memory && out_file.replaces(q9::file_identity(0)))
            opened = false;
        if (!opened) report_fatal(st, Msg::CantOpen, q9::message_file_name(cl.out_path).c_str());
        st.out_file = &out_file;
        st.out_fd = out_file.fd();
    } else if (!mode.in_memory) {
        st.out_fd = 1;
    }
    if (cl.files.empty()) {
        bool read_error = false;
        std::string data = mode.in_memory ? std::string(mode.input) : read_stdin(st, read_error);
        open_stdin_source(st, std::move(data), read_error);
        file_loop(st);
    } else {
        for (const std::string& f : cl.files) {
            open_top_source(st, f);
            file_loop(st);
        }
    }
    close_output(st);
    write_dependencies(st, cl.out_path, cl.has_out, cl.files);
}

struct Ended {
    RunOutcome outcome;
    int status;
};

// What a run stopped early produced is still put in place (or, after a
// failed input, the old output kept); a failure in doing so changes nothing.
void finish_stopped_run(State& st) noexcept
{
    try {
        flush_output(st);
        finish_output_file(st);
    } catch (...) {
    }
}

// Reports a failure that ended the run, as far as it can still be reported.
void report_ending(State& st, Msg m) noexcept
{
    try {
        report_error(st, m);
    } catch (...) {
    }
}

// An exception nobody expected: reported as the internal error it is, and
// the old output kept.
Ended internal_end(State& st, const char* what) noexcept
{
    try {
        internal_error(st, what);
    } catch (...) {
    }
    st.input_failed = true;
    finish_stopped_run(st);
    return {RunOutcome::internal_error, 1};
}

// Stop is the preprocessor's non-local exit from a fatal message deep in a
// directive or an expansion to here; it and every other exception end at
// this frame.
Ended run_state(State& st, const std::vector<std::string>& args, const Mode& mode,
                q9::AtomicOutput& out_file) noexcept
{
    try {
        run_steps(st, args, mode, out_file);
        const RunOutcome outcome = st.status == 0   ? RunOutcome::ok
                                   : st.status == 2 ? RunOutcome::warnings
                                                    : RunOutcome::errors;
        return {outcome, st.status};
    } catch (const Stop& stop) {
        finish_stopped_run(st);
        return {RunOutcome::stopped, stop.status};
    } catch (const std::bad_alloc&) {
        report_ending(st, Msg::NoMemory);
        st.input_failed = true;
        finish_stopped_run(st);
        return {RunOutcome::no_memory, 1};
    } catch (const std::exception& e) {
        return internal_end(st, e.what());
    } catch (...) {
        return internal_end(st, "exception");
    }
}

Ended run_core(const std::vector<std::string>& args, const Mode& mode, const std::tm* start_time,
               const RunLimits& limits, DiagnosticSink sink, std::string* output) noexcept
{
    std::unique_ptr<State> state;
    try {
        state = std::make_unique<State>();
    } catch (...) {
        return {RunOutcome::no_memory, 1};
    }
    State& st = *state;
    q9::AtomicOutput out_file;
    st.limits = limits;
    st.sink = std::move(sink);
    if (start_time) {
        st.start_time = *start_time;
    } else {
        std::time_t now = std::time(nullptr);
        localtime_r(&now, &st.start_time);
    }
    const Ended ended = run_state(st, args, mode, out_file);
    if (output) *output = std::move(st.out);
    return ended;
}

}  // namespace

RunResult preprocess(const std::vector<std::string>& args, std::string_view input, const std::tm* start_time,
                     const RunLimits& limits, const DiagnosticSink& on_diagnostic) noexcept
{
    RunResult r;
    auto collect = [&r, &on_diagnostic](const Diagnostic& d) {
        r.diagnostics.push_back(d);
        if (on_diagnostic) on_diagnostic(d);
    };
    const Ended ended = run_core(args, Mode{true, input}, start_time, limits, collect, &r.output);
    r.outcome = ended.outcome;
    r.status = ended.status;
    return r;
}

int run_program(const std::vector<std::string>& args, const DiagnosticSink& sink) noexcept
{
    return run_core(args, Mode{false, {}}, nullptr, RunLimits{}, sink, nullptr).status;
}

}  // namespace q9pp
