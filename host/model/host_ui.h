// One interface for what a macro asks of the person at the host: message
// boxes, the status line, beeps and picked points. The answers script, a
// recording test double and (later) the host window each provide it, so the
// services behind q9MessageBox, q9StatusText, q9Beep, q9GetPoint and
// q9GetXPoint have one way to ask.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "answers.h"

namespace q9model {

class HostUi {
public:
    virtual ~HostUi() = default;
    // The button the user pressed; 0 when nobody answers.
    virtual int32_t message_box(std::string_view text, std::string_view caption, int32_t type) = 0;
    virtual void status_text(std::string_view text) = 0;
    virtual void beep(int32_t type) = 0;
    virtual Pick get_point(std::string_view prompt) = 0;
    virtual Pick get_xpoint(std::string_view prompt) = 0;
};

// The answers script's user: picks come from its @pick and @cancel lines in
// order (none left: cancelled); a message box is answered 0 (a script
// answers q9MessageBox by its service line, before the interface is asked).
class ScriptUi : public HostUi {
public:
    explicit ScriptUi(AnswersScript& script) : script_(script) {}
    int32_t message_box(std::string_view text, std::string_view caption, int32_t type) override;
    void status_text(std::string_view text) override { status_ = std::string(text); }
    void beep(int32_t) override { ++beeps_; }
    Pick get_point(std::string_view prompt) override;
    Pick get_xpoint(std::string_view prompt) override;

    const std::string& status() const { return status_; }
    int beeps() const { return beeps_; }

private:
    AnswersScript& script_;
    std::string status_;
    int beeps_ = 0;
};

// A test double: records every call as one line and answers from its queues.
class RecordingUi : public HostUi {
public:
    int32_t message_box(std::string_view text, std::string_view caption, int32_t type) override;
    void status_text(std::string_view text) override;
    void beep(int32_t type) override;
    Pick get_point(std::string_view prompt) override;
    Pick get_xpoint(std::string_view prompt) override;

    std::deque<int32_t> box_answers;  // message_box answers in turn, then 0
    std::deque<Pick> picks;           // get_point and get_xpoint in turn, then cancelled
    std::vector<std::string> calls;   // e.g. `message_box "text" "caption" 4`
};

}  // namespace q9model
