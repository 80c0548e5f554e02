// The session as an answers script: every answer and event the user gave
// the window, in the order given, in the script's own syntax, so that
// `q9run -a FILE` replays the run to the same drawing and trace.
#pragma once
#include <cstdint>
#include <string>

#include "answers.h"
#include "dialog_bar.h"

namespace q9hostwin {

class SessionRecord {
public:
    void message_box(int32_t button);  // the q9MessageBox service line
    void pick(const q9model::Pick& p, bool with_object);
    void event(const q9model::Event& e);
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace q9hostwin
