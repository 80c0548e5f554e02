// A UiPort for the tests: records every call of the worker and lets the test
// wait for one, so that a test plays the user at the window.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "pipeline.h"
#include "run_session.h"

namespace q9hwtest {

struct Asked {
    enum Kind { message, point } kind;
    std::string text;
    int32_t type = 0;
};

class TestPort : public q9hostwin::UiPort {
public:
    void ask_message(const std::string& text, const std::string&, int32_t type) override
    {
        push([&] { asked_.push_back({Asked::message, text, type}); });
    }
    void ask_point(const std::string& prompt) override { push([&] { asked_.push_back({Asked::point, prompt, 0}); }); }
    void status_text(const std::string& t) override { push([&] { status_ = t; }); }
    void beep(int32_t) override { push([&] { ++beeps_; }); }
    void output(const std::string& t) override { push([&] { out_ += t; }); }
    void trace(const std::string& t) override { push([&] { trace_ += t; }); }
    void snapshot(std::shared_ptr<const q9hostwin::Snapshot> s) override { push([&] { snap_ = std::move(s); }); }
    void phase(q9hostwin::SessionPhase p) override { push([&] { phases_.push_back(p); }); }
    void ended(const q9hostwin::SessionEnd& e) override { push([&] { end_ = e, has_end_ = true; }); }

    // Waits (at most 20 s) until pred holds, reading the port under its lock.
    template <class Pred>
    bool wait(Pred pred)
    {
        std::unique_lock lock(mu_);
        return cv_.wait_for(lock, std::chrono::seconds(20), [&] { return pred(*this); });
    }
    // The next question not yet taken.
    bool next_question(Asked& out)
    {
        if (!wait([](TestPort& p) { return p.asked_.size() > p.taken_ || p.has_end_; })) return false;
        std::lock_guard lock(mu_);
        if (asked_.size() <= taken_) return false;
        out = asked_[taken_++];
        return true;
    }
    bool wait_end() { return wait([](TestPort& p) { return p.has_end_; }); }
    bool wait_listening()
    {
        return wait([](TestPort& p) {
            return p.has_end_ || (!p.phases_.empty() && p.phases_.back() == q9hostwin::SessionPhase::listening);
        });
    }

    std::vector<Asked> asked_;
    size_t taken_ = 0;
    std::string status_, out_, trace_;
    int beeps_ = 0;
    std::shared_ptr<const q9hostwin::Snapshot> snap_;
    std::vector<q9hostwin::SessionPhase> phases_;
    q9hostwin::SessionEnd end_;
    bool has_end_ = false;

private:
    template <class F>
    void push(F f)
    {
        {
            std::lock_guard lock(mu_);
            f();
        }
        cv_.notify_all();
    }
    std::mutex mu_;
    std::condition_variable cv_;
};

// Builds a kit example (kit/src/NAME.c) into the scratch folder.
inline q9e2e::Build build_example(const q9e2e::Scratch& s, const std::string& name)
{
    return q9e2e::build_macro(s.dir, name, q9e2e::read_text(std::string(Q9_SOURCE_DIR) + "kit/src/" + name + ".c"));
}

}  // namespace q9hwtest
