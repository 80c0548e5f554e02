// The virtual machine that runs a loaded macro: one checked byte array for
// data, globals, stack and heap, 52 tagged registers, and the system
// functions behind `call ex`.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "dialog_bar.h"
#include "heap.h"
#include "image.h"
#include "isa.h"

namespace q9host {

// A register: the kind it holds (KindChr, KindInt or KindDbl) and the value; chr
// and int values live in i, doubles in d.
struct Value {
    int32_t i = 0;
    uint8_t tag = KindInt;
    double d = 0;

    static Value integer(int32_t v) { return {v, KindInt, 0}; }
    static Value dbl(double v) { return {0, KindDbl, v}; }
};

// How a run ended, as the library gives it to its callers.
enum class RunEnd {
    finished,       // main returned
    setup_failed,   // the memory layout did not fit, or the answers script was refused
    runtime_error,  // a run-time error (the step limit included) stopped it
    unused_answers, // main and the events ran, but the answers script holds
                    // lines the run never took (one message per line)
};

struct RunResult {
    RunEnd end = RunEnd::finished;
    int32_t status = 0;   // main's result, when finished
    std::string message;  // why it did not finish: the line q9run prints after
                          // "q9run: " (a setup message without the file's name;
                          // unused answers: one line each)
    int32_t error_pc = -1;  // the failing instruction of a run-time error, -1 when none
    uint64_t steps = 0;   // instructions run, `nop` and `line` markers included, the
                          // same with fused handlers as step by step; a run stopped
                          // by the step limit has run exactly the limit
    bool ok() const { return end == RunEnd::finished; }
};

// A run-time error inside the library: one line of text; the machine adds
// where it happened. It is thrown from wherever the error is found (the
// interpreter, a system function, memory access, a callback from qsort) up
// to Machine::run, which turns it into a RunResult; it never leaves the
// library.
struct RunError {
    std::string text;
    int32_t pc = -1;  // address of the failing instruction, once known
    int sub = -1;     // which instruction of a fused handler failed, when not its usual one
                      // (counted from the handler's own first instruction)
};

struct RunOptions {
    uint64_t step_limit = 10'000'000'000ULL;  // 0 = no limit
    uint32_t stack_size = 1u << 20;
    uint32_t heap_size = 16u << 20;
    bool trace = false;                 // every instruction on trace_out
    FILE* trace_out = stderr;
    FILE* service_log = stderr;         // host-service trace; nullptr = none
    FILE* out = stdout;                 // the macro's standard output
    FILE* in = stdin;
    std::string answers;                // text of the answers script
    std::string answers_name;           // its file name, for messages
    std::string program_path;           // the package or object file run
    // Set by another thread (the host window's Stop): the run ends with a
    // run-time error where the step budget is checked. With it the budget
    // is paid in slices of kStopSlice steps, each end looking at the flag.
    const std::atomic<bool>* stop = nullptr;
    bool allow_files = true;            // fopen may open files (off when fuzzing)
    bool frozen_clock = false;          // time, clock and tickcount read fixed values,
                                        // so that two runs of one program can be compared
    int max_field = 1 << 20;            // widest printf field or precision
    LoadLimits limits;
};

class HostServices;
struct SysTarget;
class Machine;

// A debugger's hold on a run (host/debug). The code records armed with
// Machine::arm() call back before they run: check() when a stop is asked for
// at that address (marks) or anywhere (interrupt, which another thread may
// set); fault() once a run-time error is known, before the run ends with it.
// Without a hook the interpreter runs as it always does.
class DebugHook {
public:
    std::atomic<bool> interrupt{false};
    std::vector<uint8_t> marks;  // by code address: check there
    virtual void check(Machine& m, int32_t pc) = 0;
    virtual void fault(Machine& m, const RunError& e) = 0;

protected:
    ~DebugHook() = default;
};

// A host loop that calls one macro function with two arguments again and
// again (the comparisons of qsort): the interpreter asks it for the next
// call when a call returns, so that it does not leave and re-enter the
// machine between calls.
class CallbackLoop {
public:
    virtual ~CallbackLoop() = default;
    // Given the result of the call that returned, the arguments of the next
    // call (first, second), or false when the loop is done.
    virtual bool next(const Value& result, int32_t& first, int32_t& second) = 0;
};
class FileTable;

// State the C-library functions keep between calls.
struct LibState {
    uint32_t strtok_next = 0;
    uint32_t rand_seed = 1;
    uint64_t start_ms = 0;  // tickcount and clock count from here
};

// Execution form of an instruction: opcode and kind fused into one handler,
// sometimes together with the instructions that follow it. The interpreter
// follows next_x and to, pointers into the translated code, so that it keeps
// no address of its own; one record fills a cache line.
//
// Steps are paid per straight path, not per handler: a jump, call or return
// pays, from the step budget, the cost of the path of code it enters, as far
// as the next jump, call or return; a branch inside the path that is taken
// gets back what the rest of the path would have cost (charge nets the two).
struct ExecInstr {
    const void* handler = nullptr;     // the interpreter's code for xop
    const ExecInstr* next_x = nullptr; // the instruction run after this one
    union {
        const ExecInstr* to = nullptr; // where a branch, jump or call goes
        const void* sys;               // the system function of a `call ex`
    };
    int32_t a = 0;      // operand (constant, offset, address, size, step)
    int32_t b = 0;      // jump target of a fused compare-and-branch
    int32_t c = 0;      // a second constant; the return address of a call
                        // (b and c hold the bits of a double constant)
    int32_t cost = 1;   // steps of the path from here to its end
    int32_t charge = 0; // steps paid on taking the branch, jump or call
    uint16_t o1 = 0, o2 = 0;  // byte offsets of registers r1 and r2 in the file
    uint16_t xop = 0;
    uint8_t r1 = 0, r2 = 0, r3 = 0, r4 = 0;
    uint8_t steps = 1;  // instructions it stands for
    uint8_t fault = 0;  // which of them a run-time error belongs to
    bool entry_ok = true;  // a return or computed call may enter here
    // Register writes of the handler that nothing can read (bits 1: r1,
    // 2: r2, 4: r3): the path after it writes those registers again before
    // it reads them or leaves the path.
    uint8_t dead = 0;
    // Markers (and elided address loads) this copy of a handler stands in
    // front of: a fault an instruction of the handler names for itself
    // (RunError::sub) lies that many addresses further on.
    uint8_t lead = 0;
    int32_t d = 0;      // an operand of the second half of a paired handler;
                        // what a threaded jump pays before its compare
};
static_assert(sizeof(ExecInstr) == 64);

inline void set_dbl(ExecInstr& x, double v) { std::memcpy(&x.b, &v, 8); }
inline double get_dbl(const ExecInstr& x)
{
    double v;
    std::memcpy(&v, &x.b, 8);
    return v;
}

class Machine {
public:
    Machine(const Image& image, const RunOptions& options);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Sets up memory, loads the answers script, calls main and then the
    // dialog bar's handler for each event of the script. Once per machine.
    RunResult run();
    // The host window's run, in parts: start() sets up memory and calls
    // main; then deliver() hands the dialog bar one event of the user at a
    // time, the machine living on between them. Each part ends as run()
    // ends (setup_failed, runtime_error or finished; answers the run never
    // took are the caller's to ask about). deliver sets `more` to whether
    // the macro still takes events.
    RunResult start();
    RunResult deliver(const q9model::Event& e, bool& more);

    // Calls the macro function at code address `target` with int arguments
    // (first argument first) and returns register 0. Used by qsort/bsearch.
    Value call_macro(int32_t target, std::initializer_list<int32_t> args);
    // Calls the macro function at `target` with (first, second), then again
    // with the arguments `loop` gives for each result, as one call_macro
    // after another would, until the loop is done.
    void call_macro_loop(int32_t target, int32_t first, int32_t second, CallbackLoop& loop);

    // Checked memory access: throws RunError for any byte outside the map.
    uint8_t* ptr(uint32_t addr, uint64_t n)
    {
        if (addr < kFirstAddress || uint64_t(addr) + n > mem_size_) [[unlikely]]
            bad_address(addr, n);
        return mem_.get() + addr;
    }
    int32_t load_i32(uint32_t addr)
    {
        int32_t v;
        std::memcpy(&v, ptr(addr, 4), 4);
        return v;
    }
    double load_f64(uint32_t addr);
    void store_i32(uint32_t addr, int32_t v);
    void store_f64(uint32_t addr, double v);
    // A zero-terminated string in VM memory (without the zero).
    std::string load_string(uint32_t addr);
    // Length of the string at addr; checks that it is terminated.
    uint32_t string_length(uint32_t addr);
    // Copies bytes into VM memory, checked.
    void store_bytes(uint32_t addr, const void* src, size_t n);

    [[noreturn]] void fail(std::string text) const;

    // Debugging: the hook, set before run(); which code records call it
    // (any time the machine is not running, also from the hook itself); and
    // where the machine stands while the hook runs.
    void set_debug_hook(DebugHook* hook);
    void arm(int32_t pc, bool on);
    uint32_t frame_base() const { return fb_; }
    uint32_t stack_pointer() const { return sp_; }
    uint32_t stack_start() const { return stack_base_; }
    uint64_t memory_size() const { return mem_size_; }

    const Image& image() const { return image_; }
    const RunOptions& options() const { return opt_; }
    Heap& heap() { return heap_; }
    FileTable& files() { return *files_; }
    HostServices& services() { return *services_; }
    Value& reg(int i) { return regs_[i]; }
    uint32_t host_area() const { return host_area_; }
    LibState& lib() { return lib_; }

private:
    // Sets up memory; false with a message when the layout does not fit.
    bool prepare(std::string& error);
    // Calls main and returns its result; throws RunError.
    int32_t run_main();
    template <class Part>
    void guarded(RunResult& r, Part&& part);
    // Formats a RunError as the one-line message q9run prints.
    std::string describe(const RunError& e) const;
    // Instructions run so far.
    uint64_t steps() const
    {
        return slice_base_ + (static_cast<uint64_t>(budget_start_) - static_cast<uint64_t>(steps_left_));
    }
    void translate(std::vector<ExecInstr>& out, bool fuse) const;
    template <bool Stepped>
    void execute(int32_t pc);
    void run_code(int32_t pc);
    void trace_instr(int32_t pc) const;
    void call_system(int32_t number, const SysTarget* target);
    [[noreturn]] void bad_address(uint32_t addr, uint64_t n) const;
    [[noreturn]] void step_limit_reached() const;
    // With a stop flag: the next slice of the step budget, false when the
    // limit leaves no more than is left now; a run-time error once the flag
    // is set.
    bool next_slice();

    const Image& image_;
    RunOptions opt_;
    // The translated code, indexed by address ([code_end] is a sentinel):
    // with fused handlers, and step by step (for the trace, and for the
    // last steps before the step limit, made when first needed).
    std::vector<ExecInstr> xfast_, xstep_;
    bool fast_handlers_set_ = false, step_handlers_set_ = false;
    DebugHook* debug_ = nullptr;
    std::vector<uint8_t> armed_;  // by code address, with a hook
    // Of each translation (0 fused, 1 step by step), once its handlers are
    // set: the interpreter's handler table and its debug check.
    const void* const* xlabels_[2] = {};
    const void* check_label_[2] = {};
    void apply_arming(std::vector<ExecInstr>& xcode, int which);
    // calloc'd: the system hands out zeroed pages as they are first touched,
    // so a large heap costs nothing until the macro uses it.
    struct FreeMem {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t[], FreeMem> mem_;
    uint64_t mem_size_ = 0;
    uint32_t host_area_ = 0, stack_base_ = 0, stack_end_ = 0;
    int32_t code_end_ = kFirstAddress;
    uint32_t sp_ = 0, fb_ = 0;
    Value regs_[kRegisterCount];
    // Counts down from INT64_MIN + limit: the run reaches its limit exactly
    // when paying for a path (or, step by step, for an instruction) would go
    // below INT64_MIN, so the check is the overflow flag of the one subtraction.
    int64_t steps_left_ = 0;
    // What steps_left_ was set to at the start of the budget (of its
    // current slice, with a stop flag), and the steps run before that slice.
    int64_t budget_start_ = 0;
    uint64_t slice_base_ = 0;
    int64_t step_budget_start() const
    {
        if (!opt_.step_limit) return INT64_MAX;
        return INT64_MIN + static_cast<int64_t>(opt_.step_limit > uint64_t(INT64_MAX) ? uint64_t(INT64_MAX) : opt_.step_limit);
    }
    int depth_ = 0;             // nested calls from system functions
    // The loop of the innermost call from the host, if it is one: its target
    // and the stack pointer and frame base each of its calls starts from.
    struct ActiveLoop {
        CallbackLoop* loop = nullptr;
        int32_t target = 0;
        uint32_t sp = 0, fb = 0;
    } loop_;
    // Writes the arguments and the linkage of a call from the host at sp,
    // whose room the caller has checked: the n arguments last first, then
    // return address 0 (back to the host), frame base and stack pointer.
    // Returns the callee's frame base. Inline: the interpreter makes each
    // call of a loop through it.
    uint32_t write_host_linkage(uint32_t sp, uint32_t fb, const int32_t* args, uint32_t n)
    {
        uint8_t* const top = mem_.get() + sp;
        for (uint32_t i = 0; i < n; ++i) std::memcpy(top + 4 * i, &args[n - 1 - i], 4);
        const int32_t link[3] = {0, static_cast<int32_t>(fb), static_cast<int32_t>(sp + n * 4)};
        std::memcpy(top + 4 * n, link, 12);
        return sp + n * 4 + 12;
    }
    Value enter_from_host(int32_t target, std::initializer_list<int32_t> args, CallbackLoop* loop);
    Heap heap_;
    LibState lib_;
    std::unique_ptr<FileTable> files_;
    std::unique_ptr<HostServices> services_;
    friend class SysCall;
};

// Steps between two looks at the stop flag: about a millisecond of a loop.
inline constexpr uint64_t kStopSlice = 1u << 20;

// Size of the host's own static buffers (asctime, localtime, ...).
inline constexpr uint32_t kHostAreaSize = 512;

}  // namespace q9host
