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

void push_text(const std::string& s)
{
    push_back_text(s.data(), s.size());
}

void builtin_file()
{
    push_text("\"" + current_name() + "\"");
}

void builtin_line()
{
    push_text(std::to_string(current_line()));
}

void builtin_time()
{
    char buf[32];
    const std::tm& t = g->start_time;
    std::snprintf(buf, sizeof buf, "\"%02d:%02d:%02d\"", t.tm_hour, t.tm_min, t.tm_sec);
    push_text(buf);
}

void builtin_date()
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::tm& t = g->start_time;
    const char* month = t.tm_mon >= 0 && t.tm_mon < 12 ? kMonths[t.tm_mon] : "Jan";
    char buf[48];
    std::snprintf(buf, sizeof buf, "\"%s %02d %04d\"", month, t.tm_mday, t.tm_year + 1900);
    push_text(buf);
}

void builtin_eval()
{
    int k = xtoken_nb();
    if (k != '(') {
        report_error(Msg::MissingLParen, "__eval__");
        push_back_text(tok_text(), tok_len());
        return;
    }
    ExprResult r = evaluate_expression();
    if (r.ok && r.next != ')') report_error(Msg::MissingRParen, "__eval__");
    // After a syntax error the value is 0; a newline the expression ran into
    // is given back, so the line still ends where it did.
    if (!r.ok && r.next == '\n') push_back('\n');
    push_text(std::to_string(static_cast<long>(r.value)));
}

}  // namespace

void register_builtins()
{
    struct {
        const char* name;
        BuiltinFn fn;
    } const kBuiltins[] = {
        {"__FILE__", builtin_file}, {"__LINE__", builtin_line}, {"__TIME__", builtin_time},
        {"__DATE__", builtin_date}, {"__eval__", builtin_eval},
    };
    for (const auto& b : kBuiltins) {
        Macro* m = find_or_add(b.name);
        m->builtin = b.fn;
        m->body.clear();
        m->flags = kDefined | kBuiltin;
        m->nparams = -1;
    }
}

}  // namespace q9pp
