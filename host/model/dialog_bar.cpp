// The dialog bar's items and event queue: see dialog_bar.h.
#include "dialog_bar.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cp932.h"

namespace q9model {

namespace {

// Widths of the items whose length follows their text: a character is 4
// dialog units wide on average; a check box or radio button adds its box.
constexpr int32_t kUnitsPerByte = 4;
constexpr int32_t kBoxUnits = 10;
constexpr int32_t kSeparatorUnits = 4;

// Identifier 0 marks an item that can't be looked up: item() refuses it, so create lets several
// items share it, and neither the set and get calls nor the events reach them.
bool addressable(int32_t id) { return id != 0; }

// Entries lie between separators, and empty ones count: "A\nB\n" gives "A", "B" and "". An empty
// text gives no entries at all rather than one empty entry, which create and set_text rely on when
// they set the choice to -1.
std::vector<std::string> split_entries(std::string_view text)
{
    std::vector<std::string> out;
    if (text.empty()) return out;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(kListSeparator, start);
        out.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

// Writes up to 15 significant digits and puts ", " between the numbers, a form get_values can read
// again: 1.5 and 2 become "1.5, 2".
std::string join_numbers(std::span<const double> values)
{
    std::string out;
    char buf[40];
    for (size_t i = 0; i < values.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%.15g", values[i]);
        if (i) out += ", ";
        out += buf;
    }
    return out;
}

}  // namespace

// The copy ends the text with a zero byte for strtoll, which a string_view doesn't promise, and
// only the first 64 bytes are read. Reading stops at the first byte that doesn't belong to the
// number: "12ab" gives 12, no digits give 0, and "3000000000" is clamped to 2147483647.
int32_t text_int(std::string_view text)
{
    std::string s(text.substr(0, 64));
    errno = 0;
    long long v = std::strtoll(s.c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// Walks whole characters from the start, because a byte alone can't tell whether it begins or ends
// a character. With max 3 and two double-byte characters, the first takes n to 2, the second would
// reach 4, and 2 bytes are kept.
std::string cut_text(std::string_view text, size_t max)
{
    size_t n = 0;
    while (n < text.size()) {
        size_t step = q9::cp932::char_length(text, n);
        if (n + step > max) break;
        n += step;
    }
    return std::string(text.substr(0, n));
}

// The pointer goes into items_, so it holds only until the next create, which may move the
// vector's elements. For another window, identifier 0 or an unknown identifier it is null, and the
// callers turn that into false or 0.
Item* DialogBar::item(Window w, int32_t id)
{
    if (w != kBarWindow || !addressable(id)) return nullptr;
    for (Item& it : items_)
        if (it.id == id) return &it;
    return nullptr;
}

const Item* DialogBar::item(Window w, int32_t id) const { return const_cast<DialogBar*>(this)->item(w, id); }

const Item* DialogBar::find(int32_t id) const { return item(kBarWindow, id); }

int DialogBar::create(Window w, int32_t kind, int32_t id, int32_t pos, std::string_view title, int32_t param)
{
    // The range of kind must be checked before the cast below, as the switch has a case for each
    // value from 1 to 7 and no default.
    if (w != kBarWindow || kind < 1 || kind > 7 || items_.size() >= static_cast<size_t>(kMaxItems)) return 0;
    if (addressable(id) && item(w, id)) return 0;
    Item it;
    it.kind = static_cast<ItemKind>(kind);
    it.id = id;
    it.pos = pos;
    it.text = cut_text(title, kMaxItemText);
    // Measured on the text after cutting, in bytes, so a double-byte character counts as two. A
    // check box titled "OK" gets 2 * 4 + 10 = 18 units.
    int32_t text_units = static_cast<int32_t>(it.text.size()) * kUnitsPerByte;
    switch (it.kind) {
    case ItemKind::static_text: it.length = text_units; break;
    case ItemKind::separator: it.length = kSeparatorUnits; it.text.clear(); break;
    case ItemKind::radio:
    case ItemKind::check:
        it.length = text_units + kBoxUnits;
        // What param means depends on the kind: here it is the starting state, while for lists,
        // edits and buttons it is the length.
        it.value = param != 0;
        break;
    case ItemKind::list:
        it.length = param;
        it.entries = split_entries(it.text);
        it.text.clear();
        // A list starts on its first entry; -1 stands for no choice and is the only value an empty
        // list can hold.
        it.value = it.entries.empty() ? -1 : 0;
        break;
    case ItemKind::edit:
    case ItemKind::button: it.length = param; break;
    }
    items_.push_back(std::move(it));
    return 1;
}

bool DialogBar::enable(Window w, int32_t id, bool on)
{
    Item* it = item(w, id);
    if (!it) return false;
    it->enabled = on;
    // A disabled item can't keep the focus, just as set_focus refuses to give it any.
    if (!on && focus_ == id) focus_ = 0;
    return true;
}

int32_t DialogBar::get_int(Window w, int32_t id) const
{
    const Item* it = item(w, id);
    if (!it) return 0;
    switch (it->kind) {
    case ItemKind::edit: return text_int(it->text);
    case ItemKind::radio:
    case ItemKind::check:
    case ItemKind::list: return it->value;
    default: return 0;
    }
}

int DialogBar::get_values(Window w, int32_t id, std::vector<double>& out, int count) const
{
    out.clear();
    const Item* it = item(w, id);
    if (!it || it->kind != ItemKind::edit || count <= 0) return 0;
    const char* p = it->text.c_str();
    // Each round skips blanks and commas, then lets strtod take one number. It ends at count, at
    // the first thing that isn't a number, or at a value that isn't finite: "1.5, 2 x3" gives 1.5
    // and 2, and the 3 is never reached.
    while (static_cast<int>(out.size()) < count) {
        while (*p == ' ' || *p == '\t' || *p == ',') ++p;
        char* end = nullptr;
        double v = std::strtod(p, &end);
        if (end == p || !std::isfinite(v)) break;
        out.push_back(v);
        p = end;
    }
    return static_cast<int>(out.size());
}

int DialogBar::get_angles(Window w, int32_t id, std::vector<double>& out, int count) const
{
    // Angles pass through as they are written, with no change of unit; set_angles matches this on
    // the way in.
    return get_values(w, id, out, count);
}

bool DialogBar::get_text(Window w, int32_t id, std::string& out) const
{
    const Item* it = item(w, id);
    if (!it) return false;
    // A list keeps no text of its own, so it answers with the chosen entry, or an empty string
    // when nothing is chosen.
    if (it->kind == ItemKind::list)
        out = it->value >= 0 && static_cast<size_t>(it->value) < it->entries.size() ? it->entries[static_cast<size_t>(it->value)] : "";
    else
        out = it->text;
    return true;
}

bool DialogBar::set_int(Window w, int32_t id, int32_t value)
{
    Item* it = item(w, id);
    if (!it) return false;
    switch (it->kind) {
    case ItemKind::edit: it->text = std::to_string(value); return true;
    case ItemKind::radio:
    case ItemKind::check: it->value = value != 0; return true;
    case ItemKind::list:
        // -1 is accepted here and clears the choice, whereas a choose event must name an existing
        // entry.
        if (value < -1 || value >= static_cast<int32_t>(it->entries.size())) return false;
        it->value = value;
        return true;
    default: return false;
    }
}

bool DialogBar::set_values(Window w, int32_t id, std::span<const double> values)
{
    Item* it = item(w, id);
    if (!it || it->kind != ItemKind::edit) return false;
    it->text = cut_text(join_numbers(values), kMaxItemText);
    return true;
}

bool DialogBar::set_angles(Window w, int32_t id, std::span<const double> values) { return set_values(w, id, values); }

bool DialogBar::set_text(Window w, int32_t id, std::string_view text)
{
    Item* it = item(w, id);
    if (!it || it->kind == ItemKind::separator) return false;
    std::string t = cut_text(text, kMaxItemText);
    if (it->kind == ItemKind::list) {
        it->entries = split_entries(t);
        // The choice is kept by position, not by text. With entry 2 chosen and only two new
        // entries, the index no longer fits and goes back to 0.
        if (it->value >= static_cast<int32_t>(it->entries.size()) || it->value < 0)
            it->value = it->entries.empty() ? -1 : 0;
        return true;
    }
    it->text = std::move(t);
    return true;
}

int32_t DialogBar::focus(Window w) const { return w == kBarWindow ? focus_ : 0; }

bool DialogBar::set_focus(Window w, int32_t id)
{
    Item* it = item(w, id);
    if (!it || !it->enabled || it->kind == ItemKind::static_text || it->kind == ItemKind::separator) return false;
    focus_ = id;
    return true;
}

bool DialogBar::set_proc(int32_t step, uint32_t proc)
{
    // The step indexes fixed arrays, so every setter checks it; the getters answer 0 outside the
    // range.
    if (step < 0 || step >= kMaxProcSteps) return false;
    procs_[step] = proc;
    return true;
}

bool DialogBar::set_proc_param(int32_t step, int32_t param)
{
    if (step < 0 || step >= kMaxProcSteps) return false;
    params_[step] = param;
    return true;
}

uint32_t DialogBar::proc(int32_t step) const { return step >= 0 && step < kMaxProcSteps ? procs_[step] : 0; }

int32_t DialogBar::proc_param(int32_t step) const { return step >= 0 && step < kMaxProcSteps ? params_[step] : 0; }

bool DialogBar::set_current_step(int32_t step)
{
    if (step < 0 || step >= kMaxProcSteps) return false;
    step_ = step;
    return true;
}

// The item must be an element of items_, since its index comes from pointer subtraction. Any other
// kind of item ends the group: in radio, radio, static text, radio, checking the second clears the
// first and leaves the last alone.
void DialogBar::check_radio(Item& it)
{
    // The group: the run of radio buttons around it in creation order.
    size_t at = static_cast<size_t>(&it - items_.data());
    size_t first = at, last = at;
    while (first > 0 && items_[first - 1].kind == ItemKind::radio) --first;
    while (last + 1 < items_.size() && items_[last + 1].kind == ItemKind::radio) ++last;
    // Clears the whole group, the item included, so the item's own value has to be set afterwards.
    for (size_t i = first; i <= last; ++i) items_[i].value = 0;
    it.value = 1;
}

// Changes the item first and then says which handler to call, so a handler that reads the item
// already sees the new state. An early return of d inside the switch means dropped, with the item
// and the focus unchanged.
Delivery DialogBar::apply(const Event& e)
{
    Delivery d;
    // Closing concerns no item and must be settled before the lookup, which would otherwise drop
    // the event.
    if (e.kind == EventKind::close) {
        d.kind = Delivery::Kind::close;
        return d;
    }
    d.kind = Delivery::Kind::dropped;
    d.id = e.id;
    Item* it = item(kBarWindow, e.id);
    if (!it || !it->enabled) return d;
    switch (e.kind) {
    case EventKind::click:
        if (it->kind == ItemKind::check)
            it->value = !it->value;
        else if (it->kind == ItemKind::radio)
            check_radio(*it);
        else if (it->kind != ItemKind::button)
            return d;
        d.code = kClicked;
        break;
    case EventKind::edit:
        if (it->kind != ItemKind::edit) return d;
        it->text = cut_text(e.text, kMaxItemText);
        d.code = kChanged;
        break;
    case EventKind::check:
        if (it->kind == ItemKind::check)
            it->value = e.value != 0;
        else if (it->kind == ItemKind::radio && e.value != 0)
            check_radio(*it);
        else if (it->kind == ItemKind::radio)
            it->value = 0;
        else
            return d;
        d.code = kClicked;
        break;
    case EventKind::choose:
        if (it->kind != ItemKind::list || e.value < 0 || e.value >= static_cast<int32_t>(it->entries.size())) return d;
        it->value = e.value;
        d.code = kChanged;
        break;
    case EventKind::close: break;
    }
    focus_ = it->id;  // the user worked with the item
    // The handler is that of the step current when the event is drained, not when it was posted.
    // step_ is a valid index because set_current_step refuses others.
    d.proc = procs_[step_];
    d.kind = d.proc ? Delivery::Kind::call : Delivery::Kind::no_handler;
    return d;
}

// Handles one event per call, oldest first. The event leaves the queue before it is applied, so a
// dropped one isn't met again; an empty queue gives the default Delivery, whose kind is empty.
Delivery DialogBar::next()
{
    if (events_.empty()) return {};
    Event e = std::move(events_.front());
    events_.pop_front();
    return apply(e);
}

}  // namespace q9model
