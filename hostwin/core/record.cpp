// Writing the window's session as an answers script.
#include "record.h"

#include <cstdio>

namespace q9hostwin {

std::string script_string(const std::string& bytes)
{
    std::string s = "\"";
    for (char c : bytes) {
        switch (c) {
        case '\\': s += "\\\\"; break;
        case '"': s += "\\\""; break;
        case '\n': s += "\\n"; break;
        case '\t': s += "\\t"; break;
        case '\0': s += "\\0"; break;
        default: s += c;
        }
    }
    return s + "\"";
}

std::string script_number(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v == 0 ? 0.0 : v);  // no "-0"
    return buf;
}

void SessionRecord::message_box(int32_t button) { text_ += "q9MessageBox " + std::to_string(button) + "\n"; }

void SessionRecord::pick(const q9model::Pick& p, bool with_object)
{
    if (!p.picked) {
        text_ += "@cancel\n";
        return;
    }
    text_ += "@pick " + script_number(p.p.x) + " " + script_number(p.p.y);
    if (with_object) text_ += " " + std::to_string(p.obj);
    text_ += "\n";
}

void SessionRecord::event(const q9model::Event& e)
{
    using q9model::EventKind;
    const std::string id = std::to_string(e.id);
    switch (e.kind) {
    case EventKind::click: text_ += "@click " + id + "\n"; break;
    case EventKind::edit: text_ += "@edit " + id + " " + script_string(e.text) + "\n"; break;
    case EventKind::check: text_ += "@check " + id + " " + std::to_string(e.value) + "\n"; break;
    case EventKind::choose: text_ += "@choose " + id + " " + std::to_string(e.value) + "\n"; break;
    case EventKind::close: text_ += "@close\n"; break;
    }
}

}  // namespace q9hostwin
