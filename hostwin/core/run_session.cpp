// The worker thread, the HostUi bridge to the window, Stop and the events.
#include "run_session.h"

#include <cstdio>
#include <cstring>

#include "drawing.h"
#include "messages.h"
#include "services.h"
#include "svg.h"

namespace q9hostwin {

using namespace q9model;

namespace {

// A stream whose bytes go to a function of the window's (the trace, the
// macro's standard output), line by line.
template <void (UiPort::*Sink)(const std::string&)>
FILE* port_stream(UiPort& port)
{
    // The lambda captures nothing, so it converts to the plain function pointer stdio wants; the
    // sink is therefore a template argument and the port travels as the cookie.
    cookie_io_functions_t io{};
    io.write = [](void* cookie, const char* buf, size_t n) -> ssize_t {
        (static_cast<UiPort*>(cookie)->*Sink)(std::string(buf, n));
        // Reporting all n bytes as taken keeps stdio from seeing a short write as an error.
        return static_cast<ssize_t>(n);
    };
    FILE* f = fopencookie(&port, "w", io);
    // Line buffering hands over text at each newline; a line longer than the buffer arrives in
    // pieces, and an unfinished one waits for a flush.
    if (f) std::setvbuf(f, nullptr, _IOLBF, BUFSIZ);
    return f;
}

struct FileCloser {
    void operator()(FILE* f) const
    {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

}  // namespace

// What the machine asks of the person, on the worker thread: handed to the
// window, then waited for.
class RunSession::Bridge : public HostUi {
public:
    Bridge(RunSession& s, q9host::Machine& m) : s_(s), m_(m) {}

    int32_t message_box(std::string_view text, std::string_view caption, int32_t type) override
    {
        // The snapshot goes out before the question, so the window shows the drawing as the macro
        // has left it while the person decides.
        s_.publish(m_);
        s_.set_phase(SessionPhase::asking);
        s_.port_.ask_message(std::string(text), std::string(caption), type);
        int32_t button = 0;
        if (!s_.wait_answer(s_.box_answer_, button)) m_.fail(Q9MSG(rt_stopped));
        s_.set_phase(SessionPhase::running);
        // The worker is the one writer of the record, but record_text may read it from another
        // thread, hence the lock.
        std::lock_guard lock(s_.mu_);
        s_.record_.message_box(button);
        return button;
    }
    void status_text(std::string_view text) override { s_.port_.status_text(std::string(text)); }
    void beep(int32_t type) override { s_.port_.beep(type); }
    Pick get_point(std::string_view prompt) override { return ask_point(prompt, false); }
    Pick get_xpoint(std::string_view prompt) override { return ask_point(prompt, true); }

private:
    // Works as message_box does, with the pick slot in place of the button slot. The object is
    // looked up here, before recording, so the script holds the final pick; a pick with no point
    // gets object 0.
    Pick ask_point(std::string_view prompt, bool with_object)
    {
        s_.publish(m_);
        s_.set_phase(SessionPhase::asking);
        s_.port_.ask_point(std::string(prompt));
        Pick pick;
        if (!s_.wait_answer(s_.pick_answer_, pick)) m_.fail(Q9MSG(rt_stopped));
        s_.set_phase(SessionPhase::running);
        const Drawing& d = m_.services().drawing();
        // q9GetXPoint's object under the point: as q9StepSelectObject finds one.
        if (with_object) pick.obj = pick.picked ? d.pick_at(pick.p, pick_tolerance(d), 0) : 0;
        std::lock_guard lock(s_.mu_);
        s_.record_.pick(pick, with_object);
        return pick;
    }

    RunSession& s_;
    q9host::Machine& m_;
};

RunSession::RunSession(UiPort& port, SessionOptions options)
    : port_(port), options_(std::move(options)), scenes_(options_.palette)
{
}

RunSession::~RunSession()
{
    // Stop must come first: a worker waiting for an answer or an event would otherwise keep join
    // waiting for ever.
    stop();
    join();
}

LoadResult RunSession::load()
{
    std::vector<uint8_t> bytes;
    LoadResult r;
    if (!q9host::read_whole_file(options_.package, bytes, r.message)) {
        r.error = LoadError::unreadable;
        return r;
    }
    if (!q9host::load_image(bytes.data(), bytes.size(), image_, r.message)) r.error = LoadError::bad_package;
    return r;
}

void RunSession::start() { worker_ = std::thread([this] { work(); }); }

void RunSession::join()
{
    // Covers both ways to run: the worker thread if start made one, then the flag that drive holds
    // on its caller's thread.
    if (worker_.joinable()) worker_.join();
    std::unique_lock lock(mu_);
    cv_.wait(lock, [&] { return !driving_; });
}

void RunSession::stop()
{
    {
        // The flag is atomic because the machine reads it without the lock, yet it is set under
        // the lock so that a waiter cannot check it, miss the change and then sleep through the
        // notification.
        std::lock_guard lock(mu_);
        stop_ = true;
    }
    cv_.notify_all();
}

void RunSession::post_event(Event e)
{
    {
        std::lock_guard lock(mu_);
        // Checked under the lock that body takes to set ended, so no event can join the queue
        // after that point.
        if (phase_ == SessionPhase::ended) return;
        events_.push_back(std::move(e));
    }
    cv_.notify_all();
}

void RunSession::answer_message(int32_t button)
{
    {
        std::lock_guard lock(mu_);
        box_answer_ = button;
    }
    cv_.notify_all();
}

void RunSession::answer_point(Pick pick)
{
    {
        std::lock_guard lock(mu_);
        pick_answer_ = pick;
    }
    cv_.notify_all();
}

std::string RunSession::record_text() const
{
    std::lock_guard lock(mu_);
    return record_.text();
}

template <class T>
bool RunSession::wait_answer(std::optional<T>& slot, T& out)
{
    std::unique_lock lock(mu_);
    cv_.wait(lock, [&] { return stop_ || slot.has_value(); });
    // Stop wins even when an answer is already there.
    if (stop_) return false;
    out = *slot;
    // Emptied so that the next question waits for its own answer instead of taking this one again.
    slot.reset();
    return true;
}

std::optional<Event> RunSession::wait_event()
{
    // (waiting_ is set and cleared by this thread only: read without the lock)
    if (waiting_) waiting_(true);
    std::optional<Event> e;
    {
        std::unique_lock lock(mu_);
        cv_.wait(lock, [&] { return stop_ || !events_.empty(); });
        if (!stop_) {
            e = std::move(events_.front());
            events_.pop_front();
            // Recorded when taken, not when posted: events still queued at the end stay out of the
            // script, and an event's line comes before the answers given while it is handled.
            record_.event(*e);
        }
    }
    if (waiting_) waiting_(false);
    return e;
}

void RunSession::set_phase(SessionPhase p)
{
    phase_ = p;
    port_.phase(p);
}

void RunSession::publish(q9host::Machine& m)
{
    auto s = std::make_shared<Snapshot>();
    const q9host::HostState& h = m.services().state();
    // Only what changed since the last snapshot is built again; the rest is
    // shared with the snapshots before, which nobody changes.
    s->scene = scenes_.update(h.drawing);
    s->items = h.bar.items();
    s->scale = h.drawing.current_scale();
    // The phase test matters for the last snapshot, which body publishes after setting ended: it
    // must not show the macro as listening.
    s->listening = m.services().listening() && phase_ != SessionPhase::ended;
    port_.snapshot(std::move(s));
}

void RunSession::machine_options(q9host::RunOptions& opt) { opt.stop = &stop_; }

void RunSession::work()
{
    // The streams are declared outside the machine's block, so they outlive the machine that holds
    // their raw pointers.
    FilePtr trace(port_stream<&UiPort::trace>(port_));
    FilePtr out(port_stream<&UiPort::output>(port_));
    FilePtr in(std::fopen("/dev/null", "r"));
    q9host::RunOptions opt;
    opt.step_limit = options_.step_limit;
    machine_options(opt);
    opt.service_log = trace.get();
    opt.out = out.get() ? out.get() : stdout;
    opt.in = in.get() ? in.get() : stdin;
    opt.program_path = options_.package;
    opt.frozen_clock = options_.frozen_clock;
    SessionEnd end;
    {
        q9host::Machine m(image_, opt);
        end = run_body(m);
    }
    finish(end);
}

q9host::RunResult RunSession::drive(q9host::Machine& m, std::function<void(bool)> waiting)
{
    {
        std::lock_guard lock(mu_);
        driving_ = true;
        waiting_ = std::move(waiting);
    }
    SessionEnd end = run_body(m);
    // The end is reported before driving_ is cleared, so a join in another thread returns only
    // after the window has been told.
    finish(end);
    {
        std::lock_guard lock(mu_);
        driving_ = false;
        waiting_ = nullptr;
    }
    cv_.notify_all();
    return end.result;
}

SessionEnd RunSession::run_body(q9host::Machine& m)
{
    SessionEnd end;
    end.result = body(m);
    if (options_.end_svg) end.svg = write_svg(m.services().drawing(), options_.palette);
    return end;
}

q9host::RunResult RunSession::body(q9host::Machine& m)
{
    Bridge bridge(*this, m);
    m.services().set_ui(&bridge);
    scenes_ = SceneCache(options_.palette);  // this machine's drawing from the start
    set_phase(SessionPhase::running);
    q9host::RunResult result = m.start();
    // Kept because each deliver overwrites result: if main returns 3 and the later events succeed,
    // the run still ends with 3, while a failed event keeps its own result.
    const int32_t status = result.status;
    bool more = result.ok() && m.services().listening();
    while (more) {
        publish(m);
        set_phase(SessionPhase::listening);
        std::optional<Event> e = wait_event();
        // No event means Stop was asked for during the wait.
        if (!e) break;
        set_phase(SessionPhase::running);
        result = m.deliver(*e, more);
        if (!result.ok()) break;
    }
    // A run that went through ends with main's result, as q9run's does.
    if (result.ok()) result.status = status;
    // Pushes out any text without a final newline before the window hears of the end.
    for (FILE* f : {m.options().out, m.options().service_log})
        if (f) std::fflush(f);
    {
        std::lock_guard lock(mu_);
        // Set directly, not through set_phase, so that the last snapshot reaches the window before
        // finish announces the ended phase.
        phase_ = SessionPhase::ended;
    }
    publish(m);
    // The bridge is a local of this function, while the machine lives on in the caller, which may
    // still use it for the SVG.
    m.services().set_ui(nullptr);
    return result;
}

void RunSession::finish(SessionEnd& end)
{
    end.stopped = stop_;
    port_.phase(SessionPhase::ended);
    port_.ended(end);
}

}  // namespace q9hostwin
