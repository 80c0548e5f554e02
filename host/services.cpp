// The host services: reading a call, answering it from the script, the model
// or as a stand-in, the trace line, and the event loop after main.
#include "services.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "disasm.h"
#include "machine.h"
#include "messages.h"
#include "service_memory.h"
#include "service_table.h"
#include "service_trace.h"
#include "sys_call.h"
#include "sys_tables.h"
#include "sysfunc_table.h"

namespace q9host {

using namespace q9model;

namespace {

// Goes by the tag of the value itself, not by the declared result type, so it also serves the
// results of macro handlers, which have no SysFunc.
std::string result_text(const Value& v) { return v.tag == KindDbl ? format("%g", v.d) : format("%d", v.i); }

// A line of the script answers the call in the host's place: the result,
// then the output arguments in order, as far as the line gives them.
void answer(ServiceCall& k, const Answer& a)
{
    const q9::SysFunc& sig = k.sig;
    // Index of the next script value to use. It moves on even when a value cannot be stored, which
    // keeps later values matched with their own parameters.
    size_t next = 0;
    if (sig.result != 'v') {
        // A service with a result needs at least this one value on its line; only the outputs
        // after it may be left off. For an integer result the fraction is cut, so 2.7 answers as
        // 2.
        double r = a.values[next++].number;
        if (sig.result == 'd')
            k.ret_dbl(r);
        else
            k.ret(static_cast<int32_t>(r));
    }
    // Parameters whose code is not an output are passed over without using up a value.
    for (int i = 0; sig.params[i] && next < a.values.size(); ++i) {
        const uint32_t at = k.p(i);
        const char code = sig.params[i];
        // A point takes two values, x and y, and uses up both even when the macro passed NULL.
        if (code == 'Q') {
            if (at) write_point(k.m, at, {a.values[next].number, a.values[next + 1].number});
            next += 2;
        } else if (code == 'D' || code == 'I') {
            // No more than the count that follows says there is room for.
            size_t room = sig.params[i + 1] == 'i' ? static_cast<size_t>(std::max(k.i(i + 1), 0)) : SIZE_MAX;
            // Runs to the end of the values, so outputs after such an array get none. With room
            // for 2 and 5 values left, two are stored and three are skipped.
            for (size_t n = 0; next < a.values.size(); ++next, ++n) {
                if (!at || n >= room) continue;
                if (code == 'D')
                    k.m.store_f64(at + static_cast<uint32_t>(n) * 8, a.values[next].number);
                else
                    k.m.store_i32(at + static_cast<uint32_t>(n) * 4, static_cast<int32_t>(a.values[next].number));
            }
        } else if (code == 'b') {
            // Written only when a size follows the buffer, as the write must be bounded; the text
            // is used up either way.
            if (at && sig.params[i + 1] == 'i') write_text_buffer(k.m, at, k.i(i + 1), a.values[next].text);
            ++next;
        }
    }
}

// A stand-in's answer: 0 (no object for a service that would make one).
void neutral(ServiceCall& k)
{
    if (k.sig.result == 'd')
        k.ret_dbl(0);
    else if (k.sig.result != 'v')
        k.ret(0);
}

}  // namespace

bool HostServices::load_answers(std::string_view text, const std::string& file_name, std::string& error)
{
    // Kept for the messages of unused_answers() as well. When parsing fails the error is returned
    // and the previous script stays in place.
    answers_name_ = file_name;
    AnswersLoad load = parse_answers(text);
    if (!load.ok()) {
        error = load.message(file_name, japanese());
        return false;
    }
    state_.script = std::move(load.script);
    return true;
}

void HostServices::call(SysCall& c)
{
    // Calls arrive through sys_host_service, which find_system_function installs only for rows of
    // kSysFuncs, so sig is used without a null test. def may be null, and is tested.
    const q9::SysFunc* sig = q9::find_sysfunc(c.number());
    const ServiceDef* def = find_service(c.number());
    ServiceCall k{m_, c, *sig};
    // Arguments must be read in order, as each read takes the next one. Every parameter keeps its
    // own position n, in dv for a double and in iv for the rest; the other array holds 0 there.
    for (int n = 0; sig->params[n] && n < kMaxServiceParams; ++n) {
        if (sig->params[n] == 'd')
            k.dv[n] = c.f64();
        else
            k.iv[n] = c.i32();
    }
    FILE* log = m_.options().service_log;
    std::optional<CallTrace> trace;
    // Must come after the arguments are read and before anything answers, because the constructor
    // captures the inputs as the macro passed them.
    if (log) trace.emplace(m_, def ? def->shape : "", k);
    // The script goes first, so it can override a service the model implements; a service with
    // neither gets the neutral answer.
    if (const Answer* a = state_.script.take(c.number()))
        answer(k, *a);
    else if (def && def->fn)
        def->fn(state_, k);
    else
        neutral(k);
    if (!log) return;
    // The answer was left in register 0. The trace uses the result as an element count or a
    // success flag, both integers, so a double is handed on as 0.
    const Value& r = m_.reg(0);
    std::string args = trace->finish(k, r.tag == KindDbl ? 0 : r.i);
    if (sig->result == 'v')
        std::fprintf(log, "host: %s(%s)\n", sig->name, args.c_str());
    else
        std::fprintf(log, "host: %s(%s) = %s\n", sig->name, args.c_str(), result_text(r).c_str());
}

void HostServices::run_events()
{
    // The macro lives on while its current step has a handler.
    while (listening()) {
        // An event is taken only once a handler is known to exist, so a macro without one leaves
        // its events in the script for unused_answers() to report.
        std::optional<Event> e = state_.script.take_event();
        if (!e || !deliver(*e)) return;
    }
}

bool HostServices::listening() const { return state_.bar.proc(state_.bar.current_step()) != 0; }

bool HostServices::deliver(const Event& e)
{
    DialogBar& bar = state_.bar;
    FILE* log = m_.options().service_log;
    bar.post(e);
    const Delivery d = bar.next();
    // Logged before the handler runs, so that the services the handler calls appear in the trace
    // below the event that caused them.
    if (log) {
        const char* note = d.kind == Delivery::Kind::dropped ? " (dropped)" : "";
        std::fprintf(log, "host: %s%s\n", event_line(e, quote_bytes).c_str(), note);
    }
    if (d.kind == Delivery::Kind::close) return false;
    // An event that reaches no handler, such as a dropped one, does not end the loop.
    if (d.kind != Delivery::Kind::call) return true;
    const int32_t proc = static_cast<int32_t>(d.proc);
    // The handler's result is only traced; it does not decide whether further events are
    // delivered.
    const Value r = m_.call_macro(proc, {d.hwnd, d.id, d.code});
    if (log) {
        const char* fn = m_.image().function_at(proc);
        std::string name = fn ? fn : format("%08X", d.proc);
        std::fprintf(log, "host: %s(%d, %d, %d) = %s\n", name.c_str(), d.hwnd, d.id, d.code,
                     result_text(r).c_str());
    }
    return true;
}

std::vector<std::string> HostServices::unused_answers() const
{
    std::vector<std::string> out;
    for (const UnusedAnswer& u : state_.script.unused()) out.push_back(unused_message(u, answers_name_, japanese()));
    return out;
}

namespace {
void sys_host_service(SysCall& c) { c.m.services().call(c); }
}  // namespace

const SysTarget& find_system_function(int32_t number)
{
    // Built on the first call and constant from then on, so the references handed out stay valid.
    static const std::vector<SysTarget> table = [] {
        // Indexed directly by function number, and the filling below does not check bounds: every
        // number in the lists must be below 6000.
        std::vector<SysTarget> t(6000);
        for (const SysEntry* list : {kStdioFunctions, kStdlibFunctions, kStringFunctions})
            for (const SysEntry* e = list; e->fn; ++e) t[static_cast<size_t>(e->number)].fn = e->fn;
        for (const q9::SysFunc& s : q9::kSysFuncs) {
            SysTarget& entry = t[static_cast<size_t>(s.number)];
            // Numbers from 1000 up go to the host services. Lower ones keep the function the C
            // library lists gave them, which is why those lists are entered first.
            if (s.number >= 1000) entry.fn = sys_host_service;
            entry.name = s.name;
            if (!entry.fn) entry = SysTarget{};  // named but not provided
        }
        return t;
    }();
    static const SysTarget none;
    // A number outside the table gets the same empty target as an unused slot inside it, so
    // callers have one case to test.
    if (number < 0 || static_cast<size_t>(number) >= table.size()) return none;
    return table[static_cast<size_t>(number)];
}

}  // namespace q9host
