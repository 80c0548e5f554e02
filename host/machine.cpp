// Memory layout, checked access, calls into macro code and error texts.
#include "machine.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>

#include "files.h"
#include "messages.h"
#include "services.h"
#include "sys_call.h"
#include "xops.h"

// Lays out the VM's single memory block, gives checked access to it and runs macro code from the
// host side. start() prepares memory and calls main; run() adds the scripted events and a look for
// answers nobody took, while deliver() passes in one event at a time. Each part goes through
// guarded(), which turns a thrown RunError into a RunResult. Calls from the host into macro code
// meet in enter_from_host(), which shares the stack pointer, frame base and step budget with the
// interpreter, so prepare() must have succeeded first.
static_assert(std::endian::native == std::endian::little, "VM memory is little-endian");

namespace q9host {

uint64_t clock_start_ms();

namespace {
constexpr int kMaxCallbackDepth = 64;
constexpr uint64_t kMaxMemory = 1ULL << 31;

// Rounds up to a multiple of 16: 17 becomes 32, and 32 stays 32.
uint32_t align16(uint64_t v) { return static_cast<uint32_t>((v + 15) & ~uint64_t(15)); }
}  // namespace

Machine::Machine(const Image& image, const RunOptions& options)
    : image_(image), opt_(options)
{
    files_ = std::make_unique<FileTable>(opt_.in, opt_.out);
    services_ = std::make_unique<HostServices>(*this);
}

Machine::~Machine() = default;

bool Machine::prepare(std::string& error)
{
    // data | globals | host buffers | stack | heap, each zeroed at start.
    uint64_t globals_end = static_cast<uint64_t>(image_.global_end);
    // With global_end 0x1234 and the default sizes, the host buffers start at 0x1240, the stack at
    // 0x1440 and the heap at 0x101440, and memory ends at 0x1101440.
    uint64_t host = align16(globals_end);
    uint64_t stack = align16(host + kHostAreaSize);
    uint64_t heap = align16(stack + opt_.stack_size);
    uint64_t end = heap + opt_.heap_size;
    // Keeping the end within 2^31 means that every address also fits a non-negative int32_t, the
    // type in which linkage words and call targets are held.
    if (end > kMaxMemory) {
        error = format(Q9MSG(memory_limit), static_cast<long long>(end));
        return false;
    }
    mem_.reset(static_cast<uint8_t*>(std::calloc(end, 1)));
    if (!mem_) {
        error = format(Q9MSG(memory_limit), static_cast<long long>(end));
        return false;
    }
    mem_size_ = end;
    // The bytes below kFirstAddress are allocated but stay unused: ptr() refuses them, which is
    // how a null pointer is caught.
    std::copy(image_.data.begin(), image_.data.end(), mem_.get() + kFirstAddress);
    host_area_ = static_cast<uint32_t>(host);
    stack_base_ = static_cast<uint32_t>(stack);
    stack_end_ = static_cast<uint32_t>(stack + opt_.stack_size);
    code_end_ = image_.code_end();
    // The stack grows upwards, so an empty one has both pointers at its base.
    sp_ = fb_ = stack_base_;
    heap_.reset(static_cast<uint32_t>(heap), opt_.heap_size);
    if (opt_.trace)
        translate(xstep_, false);
    else
        translate(xfast_, true);
    if (!services_->load_answers(opt_.answers, opt_.answers_name, error)) return false;
    lib_.start_ms = clock_start_ms();
    // steps() is the distance between these two, so they must start equal for the count to start
    // at 0.
    budget_start_ = steps_left_ = step_budget_start();
    slice_base_ = 0;
    // With a stop flag, a missing limit or one above kStopSlice is paid out in slices, and this is
    // the first. A smaller limit already fits in one slice and stays as set.
    if (opt_.stop && (!opt_.step_limit || opt_.step_limit > kStopSlice))
        budget_start_ = steps_left_ = INT64_MIN + static_cast<int64_t>(kStopSlice);
    return true;
}

// Refills the budget when a path costs more than is left. With a limit of 1,500,000 and 6 steps
// left of the first 1,048,576, run is 1,048,570 and the new grant 451,430; the 6 are not lost,
// since the rest is worked out from the steps really run.
bool Machine::next_slice()
{
    if (!opt_.stop) return false;
    // Relaxed order is enough, as the flag is only a signal and no other data is read on the
    // strength of it.
    if (opt_.stop->load(std::memory_order_relaxed)) fail(Q9MSG(rt_stopped));
    const uint64_t run = steps();
    const uint64_t rest = opt_.step_limit ? opt_.step_limit - run : UINT64_MAX;
    const uint64_t grant = std::min(rest, kStopSlice);
    // A grant no larger than what is left would bring the run no further: the real limit has been
    // reached.
    if (grant <= static_cast<uint64_t>(steps_left_ - INT64_MIN)) return false;
    // The steps so far move into slice_base_ as the budget difference returns to 0, so steps()
    // gives the same number before and after.
    slice_base_ = run;
    budget_start_ = steps_left_ = INT64_MIN + static_cast<int64_t>(grant);
    return true;
}

void Machine::fail(std::string text) const { throw RunError{std::move(text), -1}; }

void Machine::bad_address(uint32_t addr, uint64_t n) const
{
    fail(format(Q9MSG(rt_bad_address), addr, static_cast<unsigned>(n)));
}

void Machine::step_limit_reached() const
{
    fail(format(Q9MSG(rt_step_limit), static_cast<unsigned long long>(opt_.step_limit)));
}

double Machine::load_f64(uint32_t addr)
{
    double v;
    std::memcpy(&v, ptr(addr, 8), 8);
    return v;
}

void Machine::store_i32(uint32_t addr, int32_t v) { std::memcpy(ptr(addr, 4), &v, 4); }
void Machine::store_f64(uint32_t addr, double v) { std::memcpy(ptr(addr, 8), &v, 8); }

void Machine::store_bytes(uint32_t addr, const void* src, size_t n)
{
    // A length of zero skips the address check, so an empty copy is accepted at any address.
    if (n) std::memcpy(ptr(addr, n), src, n);
}

uint32_t Machine::string_length(uint32_t addr)
{
    // ptr() needs a length, which is not known yet, so the start is checked here and memchr is
    // held to the bytes up to the end of memory.
    if (addr < kFirstAddress || addr >= mem_size_) bad_address(addr, 1);
    const uint8_t* start = mem_.get() + addr;
    const void* z = std::memchr(start, 0, mem_size_ - addr);
    if (!z) fail(format(Q9MSG(rt_unterminated), addr));
    return static_cast<uint32_t>(static_cast<const uint8_t*>(z) - start);
}

std::string Machine::load_string(uint32_t addr)
{
    uint32_t n = string_length(addr);
    // string_length() has already checked the whole range, so the bytes are read directly.
    return std::string(reinterpret_cast<const char*>(mem_.get() + addr), n);
}

std::string Machine::describe(const RunError& e) const
{
    int32_t line = e.pc >= 0 ? image_.line_before(e.pc) : 0;
    if (line > 0) return format(Q9MSG(runtime_line), e.pc, line, e.text.c_str());
    return format(Q9MSG(runtime), e.pc < 0 ? 0 : e.pc, e.text.c_str());
}

// Runs part of a run into `r`: a run-time error becomes its end, message
// and failing instruction; the steps are counted either way.
template <class Part>
void Machine::guarded(RunResult& r, Part&& part)
{
    try {
        part();
    } catch (const RunError& e) {
        r.end = RunEnd::runtime_error;
        r.message = describe(e);
        r.error_pc = e.pc;
    }
    // Counted from prepare(), not from the start of this part: after deliver() the result holds
    // the total of the whole run so far.
    r.steps = steps();
}

RunResult Machine::run()
{
    RunResult r = start();
    // After a failure the events are not run, and untaken answers are not reported, as the early
    // end would explain them.
    if (r.end != RunEnd::finished) return r;
    guarded(r, [&] { services_->run_events(); });
    if (r.end == RunEnd::finished) {
        std::vector<std::string> unused = services_->unused_answers();
        if (!unused.empty()) {
            r.end = RunEnd::unused_answers;
            for (const std::string& line : unused) r.message += (r.message.empty() ? "" : "\n") + line;
        }
    }
    return r;
}

RunResult Machine::start()
{
    RunResult r;
    if (!prepare(r.message)) {
        r.end = RunEnd::setup_failed;
        return r;
    }
    guarded(r, [&] { r.status = run_main(); });
    return r;
}

RunResult Machine::deliver(const q9model::Event& e, bool& more)
{
    RunResult r;
    // Cleared first, so that an event which ends in a run-time error leaves it false.
    more = false;
    guarded(r, [&] { more = services_->deliver(e) && services_->listening(); });
    return r;
}

int32_t Machine::run_main()
{
    // A double result converts as the machine's own conversion does: one
    // beyond the int range (or NaN) is INT_MIN, not undefined behaviour.
    return vm::as_int(call_macro(image_.main_address, {}));
}

Value Machine::enter_from_host(int32_t target, std::initializer_list<int32_t> args, CallbackLoop* loop)
{
    if (depth_ >= kMaxCallbackDepth) fail(format(Q9MSG(rt_callback_depth), "qsort/bsearch"));
    // One unsigned comparison tests both ends: a target below kFirstAddress wraps round to a huge
    // number and fails like one at or past code_end_.
    if (uint32_t(target - kFirstAddress) >= uint32_t(code_end_ - kFirstAddress)) {
        if (target == 0) fail(Q9MSG(rt_null_call));
        fail(format(Q9MSG(rt_bad_call), target));
    }
    const uint32_t saved_sp = sp_, saved_fb = fb_;
    // The callee's frame opens behind the arguments and the linkage; every
    // call of a loop starts from the same stack pointer, so one check holds
    // for all of them.
    if (uint64_t(saved_sp) + args.size() * 4 + 12 > stack_end_) fail(Q9MSG(rt_stack_overflow));
    // For two arguments the callee's frame base lies 20 bytes above the saved stack pointer: 8 for
    // the arguments and 12 for the linkage.
    fb_ = sp_ = write_host_linkage(saved_sp, saved_fb, args.begin(), static_cast<uint32_t>(args.size()));
    ++depth_;
    // The loop belongs to this call only: a call from the host made inside
    // it (a callback that calls bsearch) runs with its own.
    struct Restore {
        // A destructor does this because run_code() may throw; the depth and the outer loop must
        // come back then too.
        Machine& m;
        ActiveLoop saved;
        ~Restore()
        {
            --m.depth_;
            m.loop_ = saved;
        }
    } restore{*this, loop_};
    loop_ = ActiveLoop{loop, target, saved_sp, saved_fb};
    run_code(target);
    sp_ = saved_sp;
    fb_ = saved_fb;
    return regs_[0];
}

Value Machine::call_macro(int32_t target, std::initializer_list<int32_t> args)
{
    return enter_from_host(target, args, nullptr);
}

void Machine::call_macro_loop(int32_t target, int32_t first, int32_t second, CallbackLoop& loop)
{
    // The returned value is dropped: the loop has been given each result through next().
    enter_from_host(target, {first, second}, &loop);
}

void Machine::call_system(int32_t number, const SysTarget* target)
{
    if (!target->fn) fail(format(Q9MSG(rt_unknown_sysfunc), number));
    SysCall call(*this, number, target->name);
    target->fn(call);
}

SysCall::SysCall(Machine& machine, int32_t number, const char* name)
    : m(machine), number_(number), name_(name), cursor_(machine.sp_)
{
}

void SysCall::missing_arguments() const { m.fail(format(Q9MSG(rt_args), name_)); }

uint32_t SysCall::struct_return(uint32_t size) { return take(size); }
double SysCall::f64() { return m.load_f64(take(8)); }
uint32_t SysCall::block(uint32_t n) { return take(n); }

// Copied with memcpy because an argument's address need not be aligned for an int64_t.
int64_t SysCall::i64()
{
    uint32_t a = take(8);
    int64_t v;
    std::memcpy(&v, m.ptr(a, 8), 8);
    return v;
}

}  // namespace q9host
