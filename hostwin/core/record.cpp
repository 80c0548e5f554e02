// Writing the window's session as an answers script.
#include "record.h"

namespace q9hostwin {

void SessionRecord::message_box(int32_t button) { text_ += "q9MessageBox " + std::to_string(button) + "\n"; }

void SessionRecord::pick(const q9model::Pick& p, bool with_object) { text_ += q9model::pick_line(p, with_object) + "\n"; }

void SessionRecord::event(const q9model::Event& e) { text_ += q9model::event_line(e) + "\n"; }

}  // namespace q9hostwin
