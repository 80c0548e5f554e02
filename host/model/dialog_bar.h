// The dialog bar as the q9CreateItem, q9Get/SetItem..., focus and q9SetProc
// services see it: a table of items, and a queue of the user's events
// (a click, an edit's new text, a check box, a list choice, closing the bar)
// that the run loop drains, each event changing the item first and then
// naming the handler call to make. The machine call itself is the caller's.
#pragma once
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "types.h"

namespace q9model {

// The header's ITEM_... values.
enum class ItemKind : int32_t { static_text = 1, edit, radio, check, list, separator, button };

inline constexpr Window kBarWindow = 1;        // what q9GetWindow answers
inline constexpr int kMaxItems = 256;
inline constexpr size_t kMaxItemText = 1'024;  // bytes of an item's text
inline constexpr int32_t kMaxProcSteps = 16;   // the `step` of q9SetProc: 0 to 15
// The header's event codes.
inline constexpr int32_t kClicked = 0;
inline constexpr int32_t kChanged = 1;
// The separator of a list's entries in its title or text.
inline constexpr char kListSeparator = '\n';

struct Item {
    ItemKind kind = ItemKind::static_text;
    int32_t id = 0;
    int32_t pos = 0;     // dialog units, as the macro gave it
    int32_t length = 0;  // dialog units
    std::string text;    // title, or an edit's contents
    int32_t value = 0;   // check box and radio button: 0 or 1; list: the chosen entry, -1 none
    std::vector<std::string> entries;  // a list's entries
    bool enabled = true;
};

enum class EventKind { click, edit, check, choose, close };

struct Event {
    EventKind kind = EventKind::click;
    int32_t id = 0;
    std::string text;   // edit
    int32_t value = 0;  // check: 0 or 1; choose: the entry
    bool operator==(const Event&) const = default;
};

// What draining one event gave.
struct Delivery {
    enum class Kind {
        empty,       // no event was waiting
        call,        // call proc(hwnd, id, code)
        no_handler,  // the item changed, but no handler is set for the current step
        close,       // the bar closes: the run loop ends
        dropped,     // the event does not fit the item (none, disabled, wrong kind, bad value)
    };
    Kind kind = Kind::empty;
    uint32_t proc = 0;
    Window hwnd = kBarWindow;
    int32_t id = 0;
    int32_t code = 0;
};

class DialogBar {
public:
    // 1 when the item was made; 0 for another window, an unknown kind, a full
    // bar or an identifier (other than 0) that is taken.
    int create(Window w, int32_t kind, int32_t id, int32_t pos, std::string_view title, int32_t param);
    bool enable(Window w, int32_t id, bool on);
    int32_t get_int(Window w, int32_t id) const;
    // The numbers at the start of an edit's text (separated by commas or
    // blanks), at most `count`; the values themselves into out.
    int get_values(Window w, int32_t id, std::vector<double>& out, int count) const;
    int get_angles(Window w, int32_t id, std::vector<double>& out, int count) const;
    bool get_text(Window w, int32_t id, std::string& out) const;
    bool set_int(Window w, int32_t id, int32_t value);
    bool set_values(Window w, int32_t id, std::span<const double> values);
    bool set_angles(Window w, int32_t id, std::span<const double> values);
    bool set_text(Window w, int32_t id, std::string_view text);
    int32_t focus(Window w) const;  // the focused item's id, 0 for none
    bool set_focus(Window w, int32_t id);
    bool set_proc(int32_t step, uint32_t proc);
    bool set_proc_param(int32_t step, int32_t param);
    uint32_t proc(int32_t step) const;
    int32_t proc_param(int32_t step) const;
    int32_t current_step() const { return step_; }
    bool set_current_step(int32_t step);

    void post(Event e) { events_.push_back(std::move(e)); }
    size_t pending() const { return events_.size(); }
    Delivery next();

    const std::vector<Item>& items() const { return items_; }
    const Item* find(int32_t id) const;

private:
    Item* item(Window w, int32_t id);
    const Item* item(Window w, int32_t id) const;
    void check_radio(Item& it);  // on, and the others of its group off
    Delivery apply(const Event& e);

    std::vector<Item> items_;
    std::deque<Event> events_;
    uint32_t procs_[kMaxProcSteps] = {};
    int32_t params_[kMaxProcSteps] = {};
    int32_t step_ = 0;
    int32_t focus_ = 0;
};

// The integer an edit's text holds, read as atoi reads it (leading blanks,
// a sign, digits), held to the int range.
int32_t text_int(std::string_view text);
// `text` cut to at most `max` bytes without splitting a two-byte character.
std::string cut_text(std::string_view text, size_t max);

}  // namespace q9model
