// The debug engine. The machine runs in a thread of its own with a hook
// (host/machine.h) that armed code records call: the entries of functions
// and the heads of loops always (so that a pause or a new breakpoint takes
// effect soon), the line markers of breakpoints, and every line marker while
// a step is under way. At a stop the machine's thread waits in the hook;
// the driver's thread then reads the machine, which stands still.
#include "engine.h"

#include <algorithm>
#include <charconv>

#include "debug_msg.h"
#include "messages.h"
#include "run_command.h"

namespace q9debug {

using q9host::format;
using q9host::kFirstAddress;

// Loads a program with its debug file, decides at hook calls whether to stop, and serves the stack
// and variables of the stopped machine. load builds tables indexed by code address and start
// launches the thread; from then on check and fault run on the machine's thread, requests on the
// driver's. mu_ guards the state they share, and cv_ works both ways: stop_here waits for resume
// or end_run, wait and on_machine wait for the machine. Breakpoint changes pass through on_machine
// because rearm must find the machine standing still. Frames and variable references last from a
// stop until the next resume.
#define DMSG(name) (::q9host::pick(::q9msg::name##_en, ::q9msg::name##_ja))

namespace {

// Bounds the walk in compute_frames, so that a very deep recursion still gives a list of limited
// length.
constexpr size_t kMaxFrames = 10000;

// Made on the heap by event_stream and owned by the stream from then on; sink_close frees it when
// the stream is closed.
struct Sink {
    std::function<void(std::string)> write;
};

ssize_t sink_write(void* cookie, const char* buf, size_t n)
{
    static_cast<Sink*>(cookie)->write(std::string(buf, n));
    // Reports the whole buffer as taken, since stdio treats a smaller count as a write error.
    return static_cast<ssize_t>(n);
}

int sink_close(void* cookie)
{
    delete static_cast<Sink*>(cookie);
    return 0;
}

// A stream whose writes become output events, line by line.
FILE* event_stream(std::function<void(std::string)> write)
{
    cookie_io_functions_t io{};
    io.write = sink_write;
    io.close = sink_close;
    FILE* f = fopencookie(new Sink{std::move(write)}, "w", io);
    // With line buffering, text without a line end stays in the stream until someone flushes it.
    // That is why the engine flushes before stops, before log messages and at the end of the run.
    if (f) std::setvbuf(f, nullptr, _IOLBF, BUFSIZ);
    return f;
}

bool is_marker_op(const q9host::RawInstr& in) { return in.op == q9host::OpNop || in.op == q9host::OpLine; }

std::string base_name(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// A hit condition: "n" or "== n" (that hit), ">= n", "> n", "< n", "<= n",
// "% n" (every n-th), blanks around the parts. One reader for the check when
// the breakpoint is set and the test at each hit, so that a condition is
// counted the way it was accepted.
std::optional<Engine::HitCondition> Engine::read_hit_condition(std::string_view text)
{
    auto blanks = [&] {
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    };
    blanks();
    // Takes the whole run of operator characters, so that "=>" is read as one unknown operator and
    // refused below. For a plain "3" the operator is empty, which the table maps to equal.
    const std::string_view op = text.substr(0, std::min(text.find_first_not_of("=<>%"), text.size()));
    text.remove_prefix(op.size());
    blanks();
    HitCondition h;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), h.n);
    if (ec != std::errc() || end == text.data()) return std::nullopt;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    blanks();
    // Anything left after the number makes the condition invalid: "3x" is refused rather than read
    // as 3.
    if (!text.empty()) return std::nullopt;
    static constexpr std::pair<std::string_view, HitCondition::Op> kOps[] = {
        {"", HitCondition::Op::equal},       {"==", HitCondition::Op::equal}, {">=", HitCondition::Op::at_least},
        {">", HitCondition::Op::more},       {"<", HitCondition::Op::less},   {"<=", HitCondition::Op::at_most},
        {"%", HitCondition::Op::every},
    };
    for (const auto& [name, o] : kOps)
        if (op == name) {
            h.op = o;
            return h;
        }
    return std::nullopt;
}

// hits counts the current passage too, so "% 3" stops at hits 3, 6, 9 and "< 3" at hits 1 and 2.
// The test for zero keeps "% 0" from dividing by zero; it is not met at any hit.
bool Engine::HitCondition::met(uint64_t hits) const
{
    switch (op) {
    case Op::equal: return hits == n;
    case Op::at_least: return hits >= n;
    case Op::more: return hits > n;
    case Op::less: return hits < n;
    case Op::at_most: return hits <= n;
    case Op::every: return n != 0 && hits % n == 0;
    }
    return true;
}

Engine::Engine(Listener listener) : listener_(std::move(listener)) {}

Engine::~Engine()
{
    // The order matters: the thread must be joined before the machine it runs goes away, and the
    // machine holds the streams that are closed after it.
    terminate();
    machine_.reset();
    // The trace first: its stream flushes the output's (below).
    for (FILE* f : {trace_, out_, in_, null_trace_})
        if (f) std::fclose(f);
}

// To be called before start, as it creates the machine and the tables that the hook reads. A
// program or answers file that cannot be read makes it fail; trouble with the debug file only
// leaves a warning, and the program then runs without source lines or names.
bool Engine::load(const LaunchOptions& options, std::string& error)
{
    options_ = options;
    if (!q9host::read_whole_file(options.program, file_bytes_, error) ||
        !q9host::load_image(file_bytes_.data(), file_bytes_.size(), image_, error)) {
        error = options.program + ": " + error;
        return false;
    }
    const std::string debug_path = options.debug_file.empty() ? debug_file_for(options.program) : options.debug_file;
    std::vector<uint8_t> text;
    std::string ignored;
    if (!q9host::read_whole_file(debug_path, text, ignored)) {
        warnings_.push_back(format(DMSG(dbg_no_debug_file), options.program.c_str(), debug_path.c_str()));
    } else if (DebugLoadResult r = parse_debug_info(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), info_);
               !r.ok()) {
        warnings_.push_back(format(DMSG(dbg_bad_debug_file), debug_path.c_str(), r.line));
        // Parsing fills info_ as it goes, so a refused file leaves records behind. They are
        // dropped, or breakpoints could be set from half a file.
        info_ = DebugInfo{};
    } else if (!matches(info_, image_)) {
        warnings_.push_back(format(DMSG(dbg_stale_debug_file), debug_path.c_str()));
        // A file for another build parses well, but its addresses would point at the wrong code.
        info_ = DebugInfo{};
    } else {
        have_info_ = true;
    }
    if (!options.answers.empty()) {
        std::vector<uint8_t> a;
        if (!q9host::read_whole_file(options.answers, a, ignored)) {
            error = format(DMSG(dbg_answers), options.answers.c_str());
            return false;
        }
        answers_text_.assign(a.begin(), a.end());
    }

    // Where each stop belongs: a marker stands for the first line marker at
    // or after it in its run of markers (the record at a run's start runs
    // the whole run).
    const int32_t end = image_.code_end();
    auto raw = [&](int32_t a) -> const q9host::RawInstr& { return image_.code[static_cast<size_t>(a - kFirstAddress)]; };
    // The tables are indexed by the code address itself, not by the position in image_.code, hence
    // end + 1 entries.
    key_.assign(static_cast<size_t>(end) + 1, 0);
    int32_t next_line = -1;
    // Going backward lets a marker see the line marker after it. With a line marker at 10, a nop
    // at 11, a line marker at 12 and an ordinary record at 13, the keys are 10, 12, 12 and 13. A
    // nop with no line marker behind it in its run is its own key, and so is an ordinary record.
    for (int32_t a = end - 1; a >= kFirstAddress; --a) {
        if (!is_marker_op(raw(a))) {
            next_line = -1;
            key_[static_cast<size_t>(a)] = a;
            continue;
        }
        if (raw(a).op == q9host::OpLine) next_line = a;
        key_[static_cast<size_t>(a)] = next_line >= 0 ? next_line : a;
    }
    // These records call the hook for the whole session, whatever breakpoints exist. They give
    // check the chance to carry out requests and pauses, but do not by themselves cause a
    // breakpoint test; marks decides that.
    base_armed_.assign(static_cast<size_t>(end) + 1, 0);
    auto arm_base = [&](int32_t a) {
        if (a >= kFirstAddress && a < end) base_armed_[static_cast<size_t>(a)] = 1;
    };
    arm_base(image_.main_address);
    for (const q9host::Symbol& f : image_.funcs) arm_base(f.address);
    for (const DFunc& f : info_.funcs) arm_base(f.start);
    // A loop's head is checked where its backward branch lands, and at its
    // backward jump itself, which may run the compare at the head in place.
    for (int32_t a = kFirstAddress; a < end; ++a) {
        const q9host::RawInstr& in = raw(a);
        const bool branch = in.op == q9host::OpJmp || in.op == q9host::OpJz || in.op == q9host::OpJnz;
        if (!branch || in.operand < kFirstAddress || in.operand >= end) continue;
        // A target at or before the branch means a loop. Without a hook on it, a loop with no
        // calls and no breakpoints could run on without noticing a pause.
        if (in.operand <= a) {
            arm_base(in.operand);
            if (in.op == q9host::OpJmp) arm_base(a);
        }
        // Remembers by key which jumps lead to a marker, forward ones included, so that arm_key
        // can arm the jump along with the marker.
        if (in.op == q9host::OpJmp) jumps_into_[key_[static_cast<size_t>(in.operand)]].push_back(a);
    }
    // armed_ mirrors what the machine has been told, and starts at zero because a new machine has
    // no armed records; rearm then sends the differences.
    armed_.assign(static_cast<size_t>(end) + 1, 0);
    marks.assign(static_cast<size_t>(end) + 1, 0);

    out_ = event_stream([this](std::string s) { emit({EngineEvent::output, StopReason::step, {}, std::move(s), "stdout", 0}); });
    // A trace line comes after what the macro wrote before the call, the
    // part of a line its stream still holds too.
    trace_ = event_stream([this](std::string s) {
        if (out_) std::fflush(out_);
        emit({EngineEvent::output, StopReason::step, {}, std::move(s), "stderr", 0});
    });
    // The macro finds the end of its input at once. With q9run --dap, standard input carries the
    // protocol, and a macro reading from it would swallow requests.
    in_ = std::fopen("/dev/null", "r");
    q9host::RunOptions opt;
    opt.step_limit = options.step_limit;
    opt.stack_size = options.stack_size;
    opt.heap_size = options.heap_size;
    opt.out = out_;
    opt.service_log = options.trace ? trace_ : nullptr;
    opt.in = in_;
    opt.answers = answers_text_;
    opt.answers_name = options.answers;
    opt.program_path = options.program;
    opt.allow_files = options.allow_files;
    opt.frozen_clock = options.frozen_clock;
    if (options.step_by_step) {
        opt.trace = true;
        null_trace_ = std::fopen("/dev/null", "w");
        opt.trace_out = null_trace_;
    }
    // Comes last, so that the driver can override the options set above, but before the machine is
    // built from them.
    if (options.driver.machine_options) options.driver.machine_options(opt);
    machine_ = std::make_unique<q9host::Machine>(image_, opt);
    machine_->set_debug_hook(this);
    // Set before rearm, which arms the line markers for the stop on entry because of it.
    entry_wanted_ = options.stop_on_entry;
    rearm();
    return true;
}

// An address outside the table is its own key, so callers need not check the range first.
int32_t Engine::key_of(int32_t pc) const
{
    return pc >= kFirstAddress && static_cast<size_t>(pc) < key_.size() ? key_[static_cast<size_t>(pc)] : pc;
}

bool Engine::is_jump(int32_t pc) const
{
    return pc >= kFirstAddress && pc < image_.code_end() && image_.code[static_cast<size_t>(pc - kFirstAddress)].op == q9host::OpJmp;
}

void Engine::arm_key(std::vector<uint8_t>& want, int32_t k)
{
    // Walks back over the markers that stand for k, because the machine may enter the run at an
    // earlier one. With the keys 10, 12, 12 for the addresses 10 to 12, k = 12 arms 12 and 11 and
    // ends at 10.
    for (int32_t p = k; p >= kFirstAddress && key_of(p) == k; --p) {
        want[static_cast<size_t>(p)] = 1;
        marks[static_cast<size_t>(p)] = 1;
    }
    // A jump may carry out its target in place, without a hook call there, so the jumps leading to
    // k are armed and marked as well.
    if (auto it = jumps_into_.find(k); it != jumps_into_.end())
        for (int32_t j : it->second) {
            want[static_cast<size_t>(j)] = 1;
            marks[static_cast<size_t>(j)] = 1;
        }
}

bool Engine::is_line_marker(int32_t pc) const
{
    return pc >= kFirstAddress && pc < image_.code_end() && image_.code[static_cast<size_t>(pc - kFirstAddress)].op == q9host::OpLine;
}

// Which records call the hook, and where it looks closer (marks): the
// always-armed ones, the runs of the breakpoints' markers, and every marker
// while a step goes on. Called only while the machine does not run.
void Engine::rearm()
{
    if (!machine_) return;
    const size_t n = armed_.size();
    std::vector<uint8_t> want = base_armed_;
    std::fill(marks.begin(), marks.end(), 0);
    for (const Bp& bp : bps_)
        for (int32_t k : bp.keys) arm_key(want, k);
    // Until the entry stop or while a step goes on, the next stop can be at any line, so the line
    // markers are armed throughout the code. stop_here ends both conditions, and the rearm in
    // resume takes the extra hooks away again.
    if (resume_ != Resume::go || entry_wanted_)
        for (int32_t p = kFirstAddress; p < image_.code_end(); ++p)
            if (is_line_marker(p)) arm_key(want, p);
    // Tells the machine about changes only; a breakpoint edit usually touches few records.
    for (size_t p = 0; p < n; ++p)
        if (want[p] != armed_[p]) machine_->arm(static_cast<int32_t>(p), want[p]);
    armed_ = std::move(want);
}

void Engine::emit(const EngineEvent& e)
{
    // Output and continued events go to the listener alone. Output may come from a stream write
    // made while mu_ is not held, so it must not touch queue_; what wait hands out are stops and
    // the exit.
    if (e.kind != EngineEvent::output && e.kind != EngineEvent::continued) {
        queue_.push_back(e);  // (the caller holds the lock)
        cv_.notify_all();
    }
    if (listener_) listener_(e);
}

// Carries out f where the machine is known to stand still. f runs with mu_ held, on either thread,
// so it must not lock it again. The call returns once f has run or the run has ended, which is why
// callers may capture their locals by reference.
void Engine::on_machine(std::function<void()> f)
{
    std::unique_lock lock(mu_);
    if (state_ != State::running || waiting_) {
        f();
        return;
    }
    pending_.push_back(std::move(f));
    interrupt.store(true);
    // check empties pending_ after running the requests. If the program ends first, run_thread
    // drops them and the state releases this wait.
    cv_.wait(lock, [&] { return pending_.empty() || state_ == State::ended; });
}

std::vector<BreakpointResult> Engine::set_breakpoints(const std::string& source, const std::vector<LineBreakpoint>& lines)
{
    std::vector<BreakpointResult> results;
    // The files of the debug file this source is: the same name, the same
    // path once made absolute, or else the same base name.
    std::vector<int> files;
    // The second pass, by base name, is made only if the first found nothing, so a file with the
    // exact path is not mixed with namesakes in other directories.
    for (int pass = 0; pass < 2 && files.empty(); ++pass)
        for (size_t i = 0; i < info_.files.size(); ++i) {
            const std::string& f = info_.files[i];
            if (pass == 0 ? (f == source || source_path(f) == source) : base_name(f) == base_name(source))
                files.push_back(static_cast<int>(i));
        }
    std::vector<Bp> made;
    for (const LineBreakpoint& asked : lines) {
        Bp bp;
        bp.asked = asked;
        bp.id = next_bp_id_++;
        BreakpointResult r{bp.id, false, asked.line, {}};
        int best = 0;
        for (const DLine& l : info_.lines)
            if (std::find(files.begin(), files.end(), l.file) != files.end() && l.line >= asked.line && (!best || l.line < best))
                best = l.line;
        if (best) {
            // One source line may have several markers, for instance when its code lies in
            // separate pieces, and the breakpoint takes them all.
            for (const DLine& l : info_.lines)
                if (std::find(files.begin(), files.end(), l.file) != files.end() && l.line == best) bp.keys.push_back(l.address);
            r.verified = true;
            r.line = best;
        } else {
            r.message = DMSG(dbg_no_line);
        }
        if (!asked.hit_condition.empty()) bp.hit = read_hit_condition(asked.hit_condition);
        if (!asked.hit_condition.empty() && !bp.hit) {
            r.verified = false;
            r.message = DMSG(dbg_bad_hit_count);
            // Without keys the breakpoint cannot be hit, but it keeps its id and its place in the
            // results.
            bp.keys.clear();
        }
        results.push_back(r);
        made.push_back(std::move(bp));
    }
    // The new list replaces the earlier one for the same source text; breakpoints of other files
    // and on functions stay. Hit counts begin again, since the entries are made afresh.
    on_machine([&] {
        std::vector<int>& ids = file_bps_[source];
        bps_.erase(std::remove_if(bps_.begin(), bps_.end(),
                                  [&](const Bp& b) { return std::find(ids.begin(), ids.end(), b.id) != ids.end(); }),
                   bps_.end());
        ids.clear();
        for (Bp& b : made) {
            ids.push_back(b.id);
            bps_.push_back(std::move(b));
        }
        rearm();
    });
    return results;
}

std::vector<BreakpointResult> Engine::set_function_breakpoints(const std::vector<std::string>& names)
{
    std::vector<BreakpointResult> results;
    std::vector<Bp> made;
    for (const std::string& name : names) {
        Bp bp;
        bp.id = next_bp_id_++;
        bp.function = true;
        BreakpointResult r{bp.id, false, 0, {}};
        // The search needs the debug file; without it info_ has no functions and the names are
        // reported as unknown.
        if (const DFunc* f = info_.function_named(name)) {
            // its first line marker, or its first instruction
            int32_t at = f->start;
            for (const DLine& l : info_.lines)
                if (l.address >= f->start && l.address < f->end) {
                    at = l.address;
                    r.line = l.line;
                    break;
                }
            bp.keys.push_back(at);
            r.verified = true;
        } else {
            r.message = format(DMSG(dbg_no_function), name.c_str());
        }
        results.push_back(r);
        made.push_back(std::move(bp));
    }
    // The names given are the complete set: function breakpoints from earlier calls go, those on
    // lines remain.
    on_machine([&] {
        bps_.erase(std::remove_if(bps_.begin(), bps_.end(), [](const Bp& b) { return b.function; }), bps_.end());
        for (Bp& b : made) bps_.push_back(std::move(b));
        rearm();
    });
    return results;
}

void Engine::set_stop_on_error(bool on)
{
    std::lock_guard lock(mu_);
    stop_on_error_ = on;
}

void Engine::start()
{
    std::lock_guard lock(mu_);
    // A second call, or one after a failed load that made no machine, does nothing.
    if (!machine_ || state_ != State::idle) return;
    state_ = State::running;
    thread_ = std::thread([this] { run_thread(); });
}

// The body of the machine's thread. When the driver supplies its own way of running the machine,
// that is used in place of run, and its result is treated alike.
void Engine::run_thread()
{
    q9host::RunResult r = options_.driver.body ? options_.driver.body(*machine_) : machine_->run();
    // Done before taking the lock, and before the exit event, so that a last line without a line
    // end still reaches the client in time.
    for (FILE* f : {out_, trace_})
        if (f) std::fflush(f);
    std::unique_lock lock(mu_);
    EngineEvent e;
    e.kind = EngineEvent::exited;
    e.exit_code = q9host::run_exit_status(r);
    // A run ended on request finishes with an error as well, because of the RunError thrown to end
    // it; that message is not shown.
    if (!r.ok() && !terminate_wanted_) e.text = r.message;
    state_ = State::ended;
    // Nobody will run these requests now. Their callers are woken by the notification in emit for
    // the exit event.
    pending_.clear();
    if (!e.text.empty()) emit({EngineEvent::output, StopReason::step, {}, q9host::tool_lines("q9run", e.text), "stderr", 0});
    emit(e);
}

// Blocks until a stop or the exit is queued and takes the oldest one, so a stop that came before
// the call is not lost.
EngineEvent Engine::wait()
{
    std::unique_lock lock(mu_);
    cv_.wait(lock, [&] { return !queue_.empty(); });
    EngineEvent e = queue_.front();
    queue_.erase(queue_.begin());
    return e;
}

bool Engine::stopped() const
{
    std::lock_guard lock(mu_);
    return state_ == State::stopped;
}

bool Engine::ended() const
{
    std::lock_guard lock(mu_);
    return state_ == State::ended;
}

// Runs on the machine's thread and keeps it there until resume or end_run changes the state. The
// caller passes its lock because the wait has to release mu_; otherwise no request could get in.
void Engine::stop_here(std::unique_lock<std::mutex>& lock, StopReason reason, int32_t pc, std::vector<int> ids, std::string text)
{
    for (FILE* f : {out_, trace_})
        if (f) std::fflush(f);
    state_ = State::stopped;
    stop_pc_ = pc;
    // check has set stop_key_ for the stops it makes. A fault can happen between hook calls, so
    // the key left from the last one would name an older place.
    if (reason == StopReason::exception) stop_key_ = pc;
    // A stop of whatever reason ends the step under way: a breakpoint inside a stepped-over call
    // does not leave the step pending.
    resume_ = Resume::go;
    entry_wanted_ = false;
    frames_.clear();
    refs_.clear();
    emit({EngineEvent::stopped, reason, std::move(ids), std::move(text), {}, 0});
    // The state is tested rather than the wake-up itself, as cv_ is also notified for events and
    // requests.
    cv_.wait(lock, [&] { return state_ != State::stopped; });
    refs_.clear();
    frames_.clear();
    // The exception unwinds the machine from inside the hook, which is how a stopped run is
    // brought to its end.
    if (terminate_wanted_) throw q9host::RunError{DMSG(dbg_terminated), -1};
}

// Called at line markers while a step is under way. Frames of called functions lie at higher
// addresses, so a frame base below step_fb_ means the function has returned, which ends a step
// over as well as a step out.
bool Engine::step_done(int32_t pc)
{
    (void)pc;
    if (resume_ == Resume::step_in) return true;
    const uint32_t fb = machine_->frame_base();
    if (fb < step_fb_) return true;
    // A higher frame base means a call made from the stepped line, which stepping over has to
    // pass.
    if (resume_ == Resume::step_out || fb != step_fb_) return false;
    int32_t link[2] = {};
    read_memory(*machine_, fb - 12, link, 8);
    // The same frame base is not proof of the same call: after a return, the caller may call
    // another function whose frame lands at the same place. The return address and the caller's
    // frame base, saved when the step began, tell them apart.
    return link[0] == step_link_[0] && link[1] == step_link_[1];
}

// The order is condition, hit count, log message. A passage whose condition is false does not
// count as a hit, so "% 2" with a condition means every second time it holds.
bool Engine::breakpoint_stops(Bp& bp, const EvalContext& cx, std::vector<std::string>& logs)
{
    if (!bp.asked.condition.empty()) {
        DValue v;
        std::string error;
        // The qualified name is needed: inside the class, evaluate alone would find the member,
        // which takes mu_.
        if (q9debug::evaluate(cx, bp.asked.condition, v, error)) {
            if (!truth(cx, v)) return false;
        } else {
            logs.push_back(error + "\n");  // a condition that cannot be worked out stops
        }
    }
    ++bp.hits;
    if (bp.hit && !bp.hit->met(bp.hits)) return false;
    if (!bp.asked.log_message.empty()) {
        // {expression} parts are replaced by their values
        std::string text;
        const std::string& m = bp.asked.log_message;
        for (size_t i = 0; i < m.size(); ++i) {
            // For "i={i}" the brace is at 2 and its partner at 4, so substr(3, 1) gives the
            // expression "i" and the scan goes on after 4. A brace without a partner is copied as
            // text.
            size_t close = m[i] == '{' ? m.find('}', i) : std::string::npos;
            if (close == std::string::npos) {
                text += m[i];
                continue;
            }
            DValue v;
            std::string error;
            text += q9debug::evaluate(cx, m.substr(i + 1, close - i - 1), v, error) ? value_text(cx, v) : error;
            i = close;
        }
        logs.push_back(text + "\n");
        // A breakpoint with a log message reports and lets the program run on.
        return false;
    }
    return true;
}

// The hook: called on the machine's thread before an armed record, or because interrupt was set.
// Requests come first, then ending, then pause; only after these is the place itself looked at. It
// returns to let the machine go on and throws to end the run.
void Engine::check(q9host::Machine& m, int32_t pc)
{
    std::unique_lock lock(mu_);
    // Run before anything else, so that a breakpoint set or removed by a request already counts at
    // this very record.
    for (auto& f : pending_) f();
    pending_.clear();
    interrupt.store(false);
    cv_.notify_all();
    if (terminate_wanted_) throw q9host::RunError{DMSG(dbg_terminated), -1};
    // A run of markers checked one by one (step by step) is one passage, and
    // so is a jump checked before the target's record it then goes to.
    const bool jump = is_jump(pc);
    // A jump takes the key of its target. If a jump at 40 goes to 11, whose key is 12, the
    // breakpoint at 12 is tested at the jump, and arriving_ keeps the following check of 11 or 12
    // from counting a second hit.
    const int32_t key = jump ? key_of(image_.code[static_cast<size_t>(pc - kFirstAddress)].operand) : key_of(pc);
    // last_pc_ must be smaller than pc: moving from 11 to 12 with the same key is one passage, but
    // coming back to the same record or an earlier one is a new turn of a loop and counts again.
    const bool same_passage =
        !jump && ((arriving_ >= 0 && key == arriving_) || (last_pc_ >= 0 && last_pc_ < pc && key_of(last_pc_) == key));
    last_pc_ = pc;
    arriving_ = jump ? key : -1;
    stop_key_ = key;
    // Stands before the tests on marks and passages, as a pause may stop at records that carry no
    // line.
    if (pause_wanted_) {
        pause_wanted_ = false;
        stop_here(lock, StopReason::pause, pc, {}, {});
        return;
    }
    // The hook calls that merely watch for requests and pauses end here. marks also separates the
    // records that matter now from those armed for the whole session.
    if (same_passage || !marks[static_cast<size_t>(pc)]) return;
    if (entry_wanted_ && is_line_marker(key)) {
        stop_here(lock, StopReason::entry, pc, {}, {});
        return;
    }
    std::vector<int> hit;
    bool function_hit = false;
    std::vector<std::string> logs;
    const DFunc* fn = info_.function_at(pc);
    const EvalContext cx{info_, m, fn, m.frame_base()};
    // The search goes on after the first hit, so that breakpoints sharing a place each count the
    // passage and the stop reports the ids of those that were met.
    for (Bp& bp : bps_)
        if (std::find(bp.keys.begin(), bp.keys.end(), key) != bp.keys.end() && breakpoint_stops(bp, cx, logs)) {
            hit.push_back(bp.id);
            function_hit = function_hit || bp.function;
        }
    if (!logs.empty() && out_) std::fflush(out_);  // what the macro wrote comes first
    for (const std::string& l : logs) emit({EngineEvent::output, StopReason::step, {}, l, "console", 0});
    if (!hit.empty()) {
        stop_here(lock, function_hit ? StopReason::function_breakpoint : StopReason::breakpoint, pc, std::move(hit), {});
        return;
    }
    // Comes after the breakpoints, so a step that ends on one is reported as a breakpoint with its
    // ids.
    if (resume_ != Resume::go && is_line_marker(key) && step_done(pc)) stop_here(lock, StopReason::step, pc, {}, {});
}

// Called by the machine when the program fails. Returning lets the error take its course; a stop
// here keeps the failed state open to inspection first.
void Engine::fault(q9host::Machine&, const q9host::RunError& e)
{
    std::unique_lock lock(mu_);
    if (terminate_wanted_ || fault_seen_) return;
    // Set even when stopping on errors is off, so that the first error is the one that counts and
    // a later report of it does not stop again.
    fault_seen_ = true;
    if (!stop_on_error_) return;
    stop_here(lock, StopReason::exception, e.pc, {}, format(DMSG(dbg_exception), e.text.c_str()));
}

void Engine::resume(Resume how)
{
    std::lock_guard lock(mu_);
    if (state_ != State::stopped) return;
    resume_ = how;
    if (how != Resume::go) {
        // Remembers the frame the step starts from, while the machine stands still; step_done
        // compares later frames with it.
        step_fb_ = machine_->frame_base();
        read_memory(*machine_, step_fb_ - 12, step_link_, 8);
    }
    last_pc_ = stop_pc_;
    // Must come after resume_ is set, which decides whether line markers are armed, and before the
    // state changes and lets the machine go.
    rearm();
    state_ = State::running;
    cv_.notify_all();
    // Sent with the lock still held. The machine's thread needs it to leave its wait, so the
    // client hears of the continuation before the events that follow from it.
    emit({EngineEvent::continued, StopReason::step, {}, {}, {}, 0});
}

void Engine::pause()
{
    std::lock_guard lock(mu_);
    if (state_ != State::running) return;
    // Only a request: the stop follows at the next hook call, and the caller learns of it through
    // the event.
    pause_wanted_ = true;
    interrupt.store(true);
}

// May be called more than once, and without a started thread: end_run does nothing when the run is
// idle or over, and a joined thread is no longer joinable. It must not be called on the machine's
// own thread, which cannot join itself.
void Engine::terminate()
{
    end_run();
    if (thread_.joinable()) thread_.join();
}

// For a driver body that waits for something instead of running records. While waiting_ is set,
// on_machine carries requests out on the caller's thread, since no hook call would come to do it.
// Whoever sets it must clear it before the machine runs again.
void Engine::set_waiting(bool waiting)
{
    std::lock_guard lock(mu_);
    waiting_ = waiting;
    if (!waiting) return;
    // What was asked just before the wait began.
    for (auto& f : pending_) f();
    pending_.clear();
    cv_.notify_all();
}

void Engine::end_run()
{
    bool wake = false;
    {
        std::lock_guard lock(mu_);
        if (state_ == State::running || state_ == State::stopped) {
            terminate_wanted_ = true;
            interrupt.store(true);
            // Releases stop_here from its wait; it then finds terminate_wanted_ and throws. A
            // running machine does the same at its next hook call, brought about by interrupt.
            if (state_ == State::stopped) state_ = State::running;
            cv_.notify_all();
            wake = true;
        }
    }
    // Outside the lock: the driver's wake takes its own.
    if (wake && options_.driver.wake) options_.driver.wake();
}

// Relative names are taken from the program's directory: "src/a.c" for the program "out/m" gives
// "out/src/a.c". A program path without a slash leaves the name unchanged.
std::string Engine::source_path(const std::string& file) const
{
    if (file.empty() || file[0] == '/') return file;
    const size_t slash = options_.program.find_last_of('/');
    return slash == std::string::npos ? file : options_.program.substr(0, slash + 1) + file;
}

std::vector<StackFrame> Engine::stack_trace()
{
    std::lock_guard lock(mu_);
    if (state_ != State::stopped) return {};
    compute_frames();
    return frames_;
}

// The frames from the stop upward, following each frame's linkage to its
// caller, up to the call from the host.
void Engine::compute_frames()
{
    // The list is made once per stop and kept; stop_here empties it, so an empty list means it is
    // still to be made.
    if (!frames_.empty()) return;
    q9host::Machine& m = *machine_;
    int32_t pc = stop_pc_;
    uint32_t fb = m.frame_base();
    for (size_t depth = 0; depth < kMaxFrames; ++depth) {
        StackFrame f;
        f.id = static_cast<int>(depth);
        f.pc = pc;
        f.fb = fb;
        // The innermost frame goes by the key, so that a stop on a jump or on a nop before a
        // marker shows the line about to be run. Outer frames have the address of their call.
        const int32_t at = depth == 0 ? stop_key_ : pc;
        const DLine* l = depth == 0 && is_line_marker(at) ? info_.marker_at(at) : info_.line_at(at);
        if (const DFunc* fn = info_.function_at(pc)) {
            f.function = fn->name;
        } else {
            // Without debug information the name comes from the image's symbols: the last one
            // listed that begins at or before pc.
            for (const q9host::Symbol& s : image_.funcs)
                if (s.address <= pc) f.function = s.name;
        }
        if (l) {
            f.file = info_.files[static_cast<size_t>(l->file)];
            f.line = l->line;
        } else {
            f.line = image_.line_before(pc);
        }
        frames_.push_back(f);
        // the caller: the linkage below the frame base
        int32_t link[2];
        // The twelve bytes below the frame base must lie within the stack before they are read.
        if (fb < m.stack_start() + 12 || !read_memory(m, fb - 12, link, 8)) break;
        const uint32_t caller_fb = static_cast<uint32_t>(link[1]);
        // A return address of 0 marks the call from the host. The caller's frame must lie strictly
        // lower, so a damaged linkage cannot lead the walk round in a circle.
        if (link[0] == 0 || caller_fb >= fb || caller_fb < m.stack_start()) break;
        // The saved address is the record after the call. One less lies within the calling
        // statement; the record itself may already belong to the next line.
        pc = link[0] - 1;  // the call
        fb = caller_fb;
    }
}

// Expects mu_ held and the machine stopped, as it may walk the stack.
EvalContext Engine::context(int frame)
{
    compute_frames();
    // A frame that does not exist gives a context without a function, in which globals can still
    // be looked up.
    if (frame < 0 || static_cast<size_t>(frame) >= frames_.size()) return EvalContext{info_, *machine_, nullptr, 0};
    const StackFrame& f = frames_[static_cast<size_t>(frame)];
    return EvalContext{info_, *machine_, info_.function_at(f.pc), f.fb};
}

int Engine::make_ref(const DValue& v, int frame, int scope)
{
    refs_.push_back({v, frame, scope});
    // The number is the position plus one, which leaves 0 free to mean that a variable has nothing
    // to open.
    return static_cast<int>(refs_.size());
}

Variable Engine::variable_of(const std::string& name, const DValue& v, int frame)
{
    const EvalContext cx = context(frame);
    Variable out;
    out.name = name;
    out.value = value_text(cx, v);
    out.type = info_.type_name(v.type);
    // Children are not read now. The reference keeps the value and its frame, and variables
    // expands it when the client asks, so a linked list pointing back to itself does no harm.
    if (has_children(cx, v)) out.reference = make_ref(v, frame, 0);
    return out;
}

std::vector<Scope> Engine::scopes(int frame)
{
    std::unique_lock lock(mu_);
    if (state_ != State::stopped) return {};
    std::vector<Scope> out;
    const EvalContext cx = context(frame);
    // Without a known function there are no locals or parameters to list, and globals alone are
    // offered. The scope numbers are 1 for locals, 2 for parameters and 3 for globals; 0 in a Ref
    // means the children of a value.
    if (cx.fn) {
        out.push_back({DMSG(dbg_scope_locals), make_ref({}, frame, 1)});
        out.push_back({DMSG(dbg_scope_params), make_ref({}, frame, 2)});
    }
    out.push_back({DMSG(dbg_scope_globals), make_ref({}, frame, 3)});
    return out;
}

std::vector<Variable> Engine::variables(int reference)
{
    std::unique_lock lock(mu_);
    std::vector<Variable> out;
    if (state_ != State::stopped || reference <= 0 || static_cast<size_t>(reference) > refs_.size()) return out;
    // A copy, not a reference: variable_of may add to refs_ below, and the growing vector could
    // move its elements.
    const Ref ref = refs_[static_cast<size_t>(reference - 1)];
    const EvalContext cx = context(ref.frame);
    if (ref.scope) {
        const std::vector<DVar>* list = ref.scope == 1 && cx.fn ? &cx.fn->locals
                                        : ref.scope == 2 && cx.fn ? &cx.fn->params
                                                                  : &info_.globals;
        for (const DVar& v : *list) out.push_back(variable_of(v.name, variable_value(cx, v, ref.scope == 3), ref.frame));
        return out;
    }
    for (const Child& c : children(cx, ref.value)) out.push_back(variable_of(c.name, c.value, ref.frame));
    return out;
}

// The result can itself be opened like a variable, through the reference made for it, until the
// program is resumed.
bool Engine::evaluate(const std::string& expression, int frame, Variable& out, std::string& error)
{
    std::unique_lock lock(mu_);
    if (state_ != State::stopped) {
        error = DMSG(ev_not_stopped);
        return false;
    }
    const EvalContext cx = context(frame);
    DValue v;
    if (!q9debug::evaluate(cx, expression, v, error)) return false;
    out = variable_of(expression, v, frame);
    return true;
}

bool Engine::set_variable(int reference, const std::string& name, const std::string& value, Variable& out,
                          std::string& error)
{
    std::unique_lock lock(mu_);
    if (state_ != State::stopped || reference <= 0 || static_cast<size_t>(reference) > refs_.size()) {
        error = DMSG(ev_not_stopped);
        return false;
    }
    // The client names a variable by its container and its name, so the container is searched
    // again here for the value to assign to.
    const Ref ref = refs_[static_cast<size_t>(reference - 1)];
    const EvalContext cx = context(ref.frame);
    std::optional<DValue> target;
    if (ref.scope) {
        const std::vector<DVar>* list = ref.scope == 1 && cx.fn ? &cx.fn->locals
                                        : ref.scope == 2 && cx.fn ? &cx.fn->params
                                                                  : &info_.globals;
        for (const DVar& v : *list)
            if (v.name == name) target = variable_value(cx, v, ref.scope == 3);
    } else {
        for (const Child& c : children(cx, ref.value))
            if (c.name == name) target = c.value;
    }
    if (!target) {
        error = format(DMSG(ev_unknown_name), name.c_str());
        return false;
    }
    if (!assign(cx, *target, value, error)) return false;
    // Built after the assignment, so that the answer describes the variable as it then stands, not
    // the text the client typed.
    out = variable_of(name, *target, ref.frame);
    return true;
}

}  // namespace q9debug
