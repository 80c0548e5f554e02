// The answers script's and the recording implementations of HostUi.
#include "host_ui.h"

namespace q9model {

int32_t ScriptUi::message_box(std::string_view, std::string_view, int32_t) { return 0; }

Pick ScriptUi::get_point(std::string_view)
{
    // Both kinds of pick draw from the same script, so the order of calls decides which pick each
    // one receives.
    auto p = script_.take_pick();
    if (!p) return {};
    p->obj = 0;  // q9GetPoint has no object to give
    return *p;
}

Pick ScriptUi::get_xpoint(std::string_view)
{
    auto p = script_.take_pick();
    return p ? *p : Pick{};
}

namespace {
// Quotes inside the text are not escaped, so an expected line must contain them as they are.
std::string quoted(std::string_view s) { return '"' + std::string(s) + '"'; }
}  // namespace

int32_t RecordingUi::message_box(std::string_view text, std::string_view caption, int32_t type)
{
    // The call is recorded before the queue is checked, so an unanswered box still appears in
    // calls.
    calls.push_back("message_box " + quoted(text) + " " + quoted(caption) + " " + std::to_string(type));
    if (box_answers.empty()) return 0;
    int32_t a = box_answers.front();
    box_answers.pop_front();
    return a;
}

void RecordingUi::status_text(std::string_view text) { calls.push_back("status_text " + quoted(text)); }

void RecordingUi::beep(int32_t type) { calls.push_back("beep " + std::to_string(type)); }

Pick RecordingUi::get_point(std::string_view prompt)
{
    calls.push_back("get_point " + quoted(prompt));
    if (picks.empty()) return {};
    Pick p = picks.front();
    picks.pop_front();
    // Clears the object as ScriptUi does, so one queued pick serves either function.
    p.obj = 0;
    return p;
}

Pick RecordingUi::get_xpoint(std::string_view prompt)
{
    calls.push_back("get_xpoint " + quoted(prompt));
    // Shares the queue with get_point but hands obj through unchanged.
    if (picks.empty()) return {};
    Pick p = picks.front();
    picks.pop_front();
    return p;
}

}  // namespace q9model
