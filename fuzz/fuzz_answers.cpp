// The answers script over arbitrary text: a script either loads or names one
// line; a loaded one gives every answer, event and pick back in order, feeds
// its events through a dialog bar, has nothing unused once all is taken, and
// each event and pick written back as a line reads back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "answers.h"
#include "sysfunc_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    q9model::AnswersLoad load = q9model::parse_answers(text);
    if (!load.ok()) {
        if (load.line < 1 || load.message("f", false).empty() || load.message("f", true).empty()) std::abort();
        if (!load.script.empty()) std::abort();
        return 0;
    }
    q9model::AnswersScript& s = load.script;
    for (const q9model::UnusedAnswer& u : s.unused())
        if (u.line < 1 || u.what.empty() || q9model::unused_message(u, "f", true).empty()) std::abort();
    for (const q9::SysFunc& f : q9::kSysFuncs)
        while (const q9model::Answer* a = s.take(f.number))
            if (a->service != f.number) std::abort();
    q9model::DialogBar bar;
    bar.create(q9model::kBarWindow, 2, 1001, 10, "1", 30);
    bar.create(q9model::kBarWindow, 4, 3001, 50, "c", 0);
    bar.create(q9model::kBarWindow, 5, 4001, 80, "a\nb", 30);
    bar.create(q9model::kBarWindow, 7, 5001, 120, "OK", 40);
    bar.set_proc(0, 1);
    // What the writer makes of an event or a pick, the reader takes back to it.
    auto reads_back = [](const std::string& line, auto take, const auto& want) {
        q9model::AnswersLoad again = q9model::parse_answers(line);
        if (!again.ok()) std::abort();
        auto got = take(again.script);
        if (!got || !(*got == want)) std::abort();
    };
    while (auto e = s.take_event()) {
        reads_back(q9model::event_line(*e), [](q9model::AnswersScript& a) { return a.take_event(); }, *e);
        bar.post(*e);
    }
    while (bar.next().kind != q9model::Delivery::Kind::empty) {
    }
    while (auto p = s.take_pick()) {
        if (p->picked && !std::isfinite(p->p.x + p->p.y)) std::abort();  // the reader takes finite numbers only
        const bool with_object = p->obj != 0;
        reads_back(q9model::pick_line(*p, with_object), [](q9model::AnswersScript& a) { return a.take_pick(); }, *p);
    }
    if (!s.unused().empty()) std::abort();
    return 0;
}
