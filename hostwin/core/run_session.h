// One run of a macro package for the host window: the machine runs main and
// then each event of the user on a worker thread; what the macro asks of the
// person (message boxes, picks, the status line, beeps) and what it prints
// go to the window through UiPort, the worker waiting for each answer; Stop
// ends the run wherever it is (the machine looks at the flag where it checks
// its step budget). After main and after each event the worker hands the
// window a snapshot of the drawing and the bar, so the window never reads the
// model while the machine changes it; a snapshot shares with the ones before
// it the parts of the sheet that did not change, and nobody changes them. The session also records every answer
// and event as an answers script. A debugger may run the same body on its
// own machine and thread instead of the worker (drive).
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "answers.h"
#include "dialog_bar.h"
#include "machine.h"
#include "record.h"
#include "scene.h"

namespace q9hostwin {

// What the window sees of the run between two steps of the machine.
struct Snapshot {
    Scene scene;
    std::vector<q9model::Item> items;
    double scale = 1;        // the current layer's: drawing units per mm of paper
    bool listening = false;  // the macro takes events now
};

enum class SessionPhase { running, asking, listening, ended };

struct SessionEnd {
    q9host::RunResult result;
    bool stopped = false;  // by Stop (result then holds the message)
    std::string svg;       // the drawing as q9run --svg writes it, when asked for (end_svg)
};

// The window's side. Every call comes from the worker thread and must not
// block; a question is answered later through RunSession::answer_*.
class UiPort {
public:
    virtual ~UiPort() = default;
    virtual void ask_message(const std::string& text, const std::string& caption, int32_t type) = 0;
    virtual void ask_point(const std::string& prompt) = 0;
    virtual void status_text(const std::string& text) = 0;
    virtual void beep(int32_t type) = 0;
    virtual void output(const std::string& text) = 0;  // the macro's standard output
    virtual void trace(const std::string& text) = 0;   // the host-service trace
    virtual void snapshot(std::shared_ptr<const Snapshot> s) = 0;
    virtual void phase(SessionPhase p) = 0;
    virtual void ended(const SessionEnd& end) = 0;
};

struct SessionOptions {
    std::string package;  // the .q9p (or .o$) file
    uint64_t step_limit = q9host::RunOptions{}.step_limit;
    bool frozen_clock = false;
    q9::PenPalette palette{};
    // The drawing's SVG in SessionEnd, to set beside q9run's; made only when
    // asked for, as the window shows no SVG (a large drawing's is megabytes).
    bool end_svg = false;
};

enum class LoadError { none, unreadable, bad_package };

struct LoadResult {
    LoadError error = LoadError::none;
    std::string message;  // the file reader's or loader's text
    bool ok() const { return error == LoadError::none; }
};

class RunSession {
public:
    RunSession(UiPort& port, SessionOptions options);
    ~RunSession();  // stops the run and waits for the worker
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    LoadResult load();
    void start();  // after a load that went through
    // The run's body on a machine made elsewhere, on the caller's thread
    // (a debugger's, in place of load and start): main, then the user's
    // events while the macro listens, then the end for the window. The
    // machine needs machine_options; waiting (if given) is told when the
    // body begins (true) and ends (false) a wait for the user's event.
    q9host::RunResult drive(q9host::Machine& m, std::function<void(bool)> waiting = {});
    void machine_options(q9host::RunOptions& opt);
    // From the window: a user's event, taken in order while the macro
    // listens (dropped once the run has ended).
    void post_event(q9model::Event e);
    void answer_message(int32_t button);
    void answer_point(q9model::Pick pick);
    void stop();
    void join();  // waits for the worker, or for a drive under way

    SessionPhase phase() const { return phase_.load(); }
    const q9host::Image& image() const { return image_; }  // the loaded package
    // The answers script of everything the user gave so far.
    std::string record_text() const;

private:
    class Bridge;
    void work();
    // main and the events; the result keeps main's status.
    q9host::RunResult body(q9host::Machine& m);
    // The body and what its end tells the window, from the worker or a drive.
    SessionEnd run_body(q9host::Machine& m);
    void finish(SessionEnd& end);
    void publish(q9host::Machine& m);
    void set_phase(SessionPhase p);
    // Waits for an answer or Stop; false on Stop.
    template <class T>
    bool wait_answer(std::optional<T>& slot, T& out);
    std::optional<q9model::Event> wait_event();

    UiPort& port_;
    SessionOptions options_;
    q9host::Image image_;
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::atomic<SessionPhase> phase_{SessionPhase::running};
    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::deque<q9model::Event> events_;
    bool driving_ = false;  // a drive is under way
    std::function<void(bool)> waiting_;
    std::optional<int32_t> box_answer_;
    std::optional<q9model::Pick> pick_answer_;
    SessionRecord record_;
    SceneCache scenes_;  // the body's thread's alone
};

}  // namespace q9hostwin
