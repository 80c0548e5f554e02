// The built-in macros. Each pushes its text back into the input, where it is
// read as ordinary tokens.
#include <cstdio>
#include <string>

#include "directives.h"
#include "macros.h"
#include "messages.h"
#include "reader.h"
#include "source.h"

namespace q9pp {

namespace {

void push_text(State& st, const std::string& s)
{
    push_back_text(st, s.data(), s.size());
}

void builtin_file(State& st)
{
    push_text(st, "\"" + current_name(st) + "\"");
}

void builtin_line(State& st)
{
    push_text(st, std::to_string(current_line(st)));
}

void builtin_time(State& st)
{
    char buf[32];
    const std::tm& t = st.start_time;
    std::snprintf(buf, sizeof buf, "\"%02d:%02d:%02d\"", t.tm_hour, t.tm_min, t.tm_sec);
    push_text(st, buf);
}

void builtin_date(State& st)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::tm& t = st.start_time;
    const char* month = t.tm_mon >= 0 && t.tm_mon < 12 ? kMonths[t.tm_mon] : "Jan";
    char buf[48];
    std::snprintf(buf, sizeof buf, "\"%s %02d %04d\"", month, t.tm_mday, t.tm_year + 1900);
    push_text(st, buf);
}

void builtin_eval(State& st)
{
    int k = xtoken_nb(st);
    if (k != '(') {
        report_error(st, Msg::MissingLparen, "__eval__");
        push_back_text(st, tok_text(st), tok_len(st));
        return;
    }
    ExprResult r = evaluate_expression(st);
    if (r.ok && r.next != ')') report_error(st, Msg::MissingRparen, "__eval__");
    // After a syntax error the value is 0; a newline the expression ran into
    // is given back, so the line still ends where it did.
    if (!r.ok && r.next == '\n') push_back(st, '\n');
    push_text(st, std::to_string(static_cast<long>(r.value)));
}

}  // namespace

void register_builtins(State& st)
{
    struct {
        const char* name;
        BuiltinFn fn;
    } const kBuiltins[] = {
        {"__FILE__", builtin_file}, {"__LINE__", builtin_line}, {"__TIME__", builtin_time},
        {"__DATE__", builtin_date}, {"__eval__", builtin_eval},
    };
    for (const auto& b : kBuiltins) {
        Macro* m = find_or_add(st, b.name);
        m->builtin = b.fn;
        m->body.clear();
        m->flags = kDefined | kBuiltin;
        m->nparams = -1;
    }
}

}  // namespace q9pp
