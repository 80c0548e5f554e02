// The debug engine: runs a macro on the host's machine in a thread of its
// own and stops it at breakpoints (lines with conditions, hit counts and log
// messages; functions), after steps (over, into, out of a line), on a pause
// and at a run-time error, then shows its stack, scopes and variables and
// evaluates and sets values while it is stopped. Plain C++, no protocol: the
// DAP server (dap.h) and the tests drive it alike.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "debug_info.h"
#include "image.h"
#include "inspect.h"
#include "machine.h"

namespace q9debug {

// A driver's part in the run, for a program that runs the macro its own
// way (the host window: main, then the user's events); empty for q9run.
struct RunDriver {
    // The run's body on the engine's thread; empty: Machine::run (main,
    // then the answers script's events).
    std::function<q9host::RunResult(q9host::Machine&)> body;
    // What the driver changes in the machine's options (its Stop flag).
    std::function<void(q9host::RunOptions&)> machine_options;
    // Wakes the body where it waits outside the machine (for the user), so
    // that a run the debugger ends does end.
    std::function<void()> wake;
};

struct LaunchOptions {
    std::string program;        // a .q9p package or .o$ object file
    std::string debug_file;     // empty: the program's name with .q9g
    std::string answers;        // an answers script's file, or empty
    uint32_t stack_size = 1u << 20;
    uint32_t heap_size = 16u << 20;
    uint64_t step_limit = 10'000'000'000ULL;
    bool stop_on_entry = false;
    bool frozen_clock = false;
    bool allow_files = true;
    bool trace = true;          // the host-service trace as output events (off: as q9run -q)
    bool step_by_step = false;  // the machine's step-by-step code (as q9run -t runs), for comparisons
    RunDriver driver;
};

enum class StopReason { entry, breakpoint, function_breakpoint, step, pause, exception };

// What the engine tells its driver, from the machine's thread.
struct EngineEvent {
    // continued: a stop is over (only the listener is told; a driver shows it)
    enum Kind { stopped, output, exited, continued } kind = stopped;
    StopReason reason = StopReason::step;
    std::vector<int> breakpoints;  // ids hit (stopped)
    std::string text;              // the error (exception), or the output
    std::string category;          // output: "stdout" (the macro) or "stderr" (service trace, messages)
    int exit_code = 0;             // exited: main's result, 65 or 70
};

struct LineBreakpoint {
    int line = 0;
    std::string condition, hit_condition, log_message;
};

struct BreakpointResult {
    int id = 0;
    bool verified = false;
    int line = 0;              // where it was placed (the first line with code at or after the asked one)
    std::string message;       // why it is not verified
};

struct StackFrame {
    int id = 0;                // the frame's number from the top, 0 first
    std::string function;
    std::string file;          // as the debug file names it; empty when unknown
    int line = 0;
    int32_t pc = 0;
    uint32_t fb = 0;
};

struct Variable {
    std::string name, value, type;
    int reference = 0;         // >0: has children, ask variables(reference)
};

struct Scope {
    std::string name;
    int reference = 0;
};

enum class Resume { go, next, step_in, step_out };

class Engine final : private q9host::DebugHook {
public:
    using Listener = std::function<void(const EngineEvent&)>;
    explicit Engine(Listener listener = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Loads the program and its debug file; false with the message (the
    // debug file's absence is not an error: warnings() tells of it).
    bool load(const LaunchOptions& options, std::string& error);
    const std::vector<std::string>& warnings() const { return warnings_; }
    const DebugInfo& info() const { return info_; }
    bool has_debug_info() const { return have_info_; }

    // Breakpoints of one source file (replacing that file's), by the file's
    // path or name; functions (replacing all); the run-time error stop.
    std::vector<BreakpointResult> set_breakpoints(const std::string& source, const std::vector<LineBreakpoint>& lines);
    std::vector<BreakpointResult> set_function_breakpoints(const std::vector<std::string>& names);
    void set_stop_on_error(bool on);

    // Starts the run (after load and the breakpoints).
    void start();
    // Waits for the next event that is a stop or the end (tests).
    EngineEvent wait();
    bool stopped() const;
    bool ended() const;
    // While stopped: goes on, or steps.
    void resume(Resume how);
    // While running: stops at the next line, loop head or call.
    void pause();
    // Ends the run (also while it runs) and waits for its thread.
    void terminate();
    // Asks the run to end without waiting: from a thread that must not
    // block (the host window's Stop).
    void end_run();
    // From the driver's body: it waits for the user (true) or goes on
    // (false). While it waits the machine runs no code, so breakpoints set
    // meanwhile take effect at once instead of at the machine's next check.
    void set_waiting(bool waiting);

    // While stopped (empty otherwise).
    std::vector<StackFrame> stack_trace();
    std::vector<Scope> scopes(int frame);
    std::vector<Variable> variables(int reference);
    // A value by expression in a frame's scope; false with the message.
    bool evaluate(const std::string& expression, int frame, Variable& out, std::string& error);
    bool set_variable(int reference, const std::string& name, const std::string& value, Variable& out, std::string& error);

    // The source file name as the stack shows it, made absolute against the
    // program's folder.
    std::string source_path(const std::string& file) const;

private:
    struct HitCondition {
        enum class Op { equal, at_least, more, less, at_most, every } op = Op::equal;
        uint64_t n = 0;
        bool met(uint64_t hits) const;
    };
    static std::optional<HitCondition> read_hit_condition(std::string_view text);
    struct Bp {
        int id = 0;
        std::vector<int32_t> keys;  // the marker addresses it stops at
        LineBreakpoint asked;
        std::optional<HitCondition> hit;  // asked.hit_condition as read
        bool function = false;
        uint64_t hits = 0;
    };
    struct Ref {
        DValue value;
        int frame = 0;
        int scope = 0;        // 1 locals, 2 params, 3 globals; 0 a value's parts
    };

    void check(q9host::Machine& m, int32_t pc) override;
    void fault(q9host::Machine& m, const q9host::RunError& e) override;
    void run_thread();
    // Stops here and waits, on the machine's thread.
    void stop_here(std::unique_lock<std::mutex>& lock, StopReason reason, int32_t pc, std::vector<int> ids, std::string text);
    void emit(const EngineEvent& e);
    // Runs f on the machine's side: at once when it is stopped or not yet
    // running, else at the next check.
    void on_machine(std::function<void()> f);
    void rearm();
    int32_t key_of(int32_t pc) const;
    bool is_jump(int32_t pc) const;
    // Arms the records where the passage to key is checked.
    void arm_key(std::vector<uint8_t>& want, int32_t key);
    bool is_line_marker(int32_t pc) const;
    bool breakpoint_stops(Bp& bp, const EvalContext& cx, std::vector<std::string>& logs);
    bool step_done(int32_t pc);
    EvalContext context(int frame);
    void compute_frames();
    int make_ref(const DValue& v, int frame, int scope);
    Variable variable_of(const std::string& name, const DValue& v, int frame);

    Listener listener_;
    LaunchOptions options_;
    std::vector<uint8_t> file_bytes_;
    q9host::Image image_;
    DebugInfo info_;
    bool have_info_ = false;
    std::vector<std::string> warnings_;
    std::string answers_text_;
    std::unique_ptr<q9host::Machine> machine_;
    FILE* out_ = nullptr;      // the macro's standard output, as output events
    FILE* trace_ = nullptr;    // the host-service trace, likewise
    FILE* in_ = nullptr;       // the macro's standard input: nothing

    // Per code address: the line marker a stop there belongs to (for a
    // jump, the one it goes to: a jump threaded into the compare it goes to
    // runs that compare without passing the target's record).
    std::vector<int32_t> key_;
    std::map<int32_t, std::vector<int32_t>> jumps_into_;  // key -> the jumps going there
    std::vector<uint8_t> base_armed_;  // loop heads and function entries
    std::vector<uint8_t> armed_;

    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::thread thread_;
    enum class State { idle, running, stopped, ended } state_ = State::idle;
    std::vector<std::function<void()>> pending_;
    bool pause_wanted_ = false, terminate_wanted_ = false, stop_on_error_ = false, fault_seen_ = false;
    Resume resume_ = Resume::go;
    bool entry_wanted_ = false;
    bool waiting_ = false;     // the driver's body waits for the user
    // Where a step started: the frame (base, linkage) it was in.
    uint32_t step_fb_ = 0;
    int32_t step_link_[2] = {};
    std::vector<Bp> bps_;
    std::map<std::string, std::vector<int>> file_bps_;  // source -> ids
    std::vector<int> function_bp_ids_;
    int next_bp_id_ = 1;
    std::vector<EngineEvent> queue_;  // stops and the end, for wait()
    int32_t stop_pc_ = 0;
    int32_t last_pc_ = -1;     // the record checked last
    int32_t arriving_ = -1;    // the key a checked jump goes to
    int32_t stop_key_ = 0;     // the key of the stop
    FILE* null_trace_ = nullptr;
    std::vector<StackFrame> frames_;
    std::vector<Ref> refs_;
};

}  // namespace q9debug
