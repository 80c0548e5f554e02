// #if, #ifdef, #ifndef, #elif, #else, #endif: the conditional stack and the
// skipping of groups that are not taken. A skipped line still leaves one
// empty line in the output.
#include <cstring>

#include "directives.h"
#include "macros.h"
#include "messages.h"
#include "reader.h"
#include "source.h"

namespace q9pp {

namespace {

enum class SkipEnd { Elif, Else, Endif };

void open_level(State& st)
{
    if (st.cond_depth < kCondLevels) {
        st.cond[st.cond_depth] = Place{current_name(st), current_line(st)};
        ++st.cond_depth;
    } else {
        report_error(st, Msg::IfNested);
    }
}

bool is(State& st, const char* name)
{
    return std::strcmp(tok_text(st), name) == 0;
}

SkipEnd skip_group(State& st)
{
    int n = 1;
    for (;;) {
        skip_to_eol(st);
        if (token_nb(st) != '#') continue;
        if (xtoken_nb(st) != kIdent) continue;
        if (is(st, "if") || is(st, "ifdef") || is(st, "ifndef")) {
            ++n;
        } else if (is(st, "endif")) {
            if (--n == 0) {
                if (st.cond_depth > 0) --st.cond_depth;
                return SkipEnd::Endif;
            }
        } else if (n == 1 && is(st, "else")) {
            return SkipEnd::Else;
        } else if (n == 1 && is(st, "elif")) {
            return SkipEnd::Elif;
        }
    }
}

bool condition_holds(State& st)
{
    ExprResult r = evaluate_line(st);
    if (!r.ok) {
        skip_to_eol(st);
        return false;
    }
    return r.value != 0;
}

// The condition of the current group was false: skip to the group that is
// taken, if any.
void skip_untaken(State& st)
{
    for (;;) {
        SkipEnd end = skip_group(st);
        if (end == SkipEnd::Elif) {
            if (condition_holds(st)) return;
            continue;
        }
        skip_to_eol(st);
        return;
    }
}

}  // namespace

void do_if(State& st)
{
    open_level(st);
    if (!condition_holds(st)) skip_untaken(st);
}

void do_ifdef(State& st, bool want_defined)
{
    open_level(st);
    if (token_nb(st) != kIdent) {
        report_error_in_line(st, Msg::IfdefName);
        return;
    }
    bool defined = lookup(st, std::string_view(tok_text(st), tok_len(st))) != nullptr;
    if (defined != want_defined) skip_untaken(st);
}

void do_elif_else(State& st)
{
    if (st.cond_depth == 0) report_error(st, Msg::MissingIf);
    while (skip_group(st) != SkipEnd::Endif) {
    }
    skip_to_eol(st);
}

void do_endif(State& st)
{
    if (st.cond_depth > 0) --st.cond_depth;
    else report_error(st, Msg::MissingIf);
    skip_to_eol(st);
}

void report_open_level(State& st)
{
    if (st.cond_depth == 0) return;
    --st.cond_depth;
    const Place& p = st.cond[st.cond_depth];
    report_error_at(st, Msg::MissingEndif, "", p.name, p.line);
}

}  // namespace q9pp
