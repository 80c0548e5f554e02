// The host services (q9...): each call's arguments are read out of the
// macro's memory into the host model's records, the model answers (the
// drawing, the geometry, the dialog bar; messages and picks through
// HostUi), and results and output arguments are written back. Services
// whose meaning is not known stay recording stand-ins with a neutral answer.
// Every call is written to the service trace with its arguments by value.
//
// The answers script (read strictly, see answers.h): a service line answers
// one call of its service in the host's place (its result first, then the
// output arguments), in the order written; event lines drive the dialog bar
// and the picks. After main returns, a macro whose handler is set by
// q9SetProc gets each event of the script as a call of that handler, until
// the events end or one closes the bar.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "answers.h"
#include "dialog_bar.h"
#include "drawing.h"
#include "host_ui.h"

namespace q9host {

class Machine;
class SysCall;

// What the services keep between calls: the host a macro sees.
struct HostState {
    q9model::Drawing drawing;
    q9model::DialogBar bar;
    q9model::AnswersScript script;
    q9model::ScriptUi script_ui{script};
    q9model::HostUi* ui = &script_ui;
    std::map<std::string, std::string> profile;  // "section\nkey" -> value
};

class HostServices {
public:
    explicit HostServices(Machine& m) : m_(m) {}
    // Reads the script strictly; false with the message ("file line N: ...").
    bool load_answers(std::string_view text, const std::string& file_name, std::string& error);
    void call(SysCall& c);
    // The event loop after main: see above.
    void run_events();
    // Whether the macro takes events: its current step has a handler.
    bool listening() const;
    // One event of the user, as the event loop delivers each: posted to the
    // bar, traced, and the handler called when it reaches an item; false
    // when it closed the bar.
    bool deliver(const q9model::Event& e);
    // One message per answer, event and pick of the script the run never
    // took, in line order.
    std::vector<std::string> unused_answers() const;

    HostState& state() { return state_; }
    const q9model::Drawing& drawing() const { return state_.drawing; }
    // The person at the host: nullptr for the answers script's.
    void set_ui(q9model::HostUi* ui) { state_.ui = ui ? ui : &state_.script_ui; }

private:
    Machine& m_;
    HostState state_;
    std::string answers_name_;
};

}  // namespace q9host
