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

void open_level()
{
    if (g->cond_depth < kCondLevels) {
        g->cond[g->cond_depth] = Place{current_name(), current_line()};
        ++g->cond_depth;
    } else {
        report_error(Msg::IfNested);
    }
}

bool is(const char* name)
{
    return std::strcmp(tok_text(), name) == 0;
}

SkipEnd skip_group()
{
    int n = 1;
    for (;;) {
        skip_to_eol();
        if (token_nb() != '#') continue;
        if (xtoken_nb() != kIdent) continue;
        if (is("if") || is("ifdef") || is("ifndef")) {
            ++n;
        } else if (is("endif")) {
            if (--n == 0) {
                if (g->cond_depth > 0) --g->cond_depth;
                return SkipEnd::Endif;
            }
        } else if (n == 1 && is("else")) {
            return SkipEnd::Else;
        } else if (n == 1 && is("elif")) {
            return SkipEnd::Elif;
        }
    }
}

bool condition_holds()
{
    ExprResult r = evaluate_line();
    if (!r.ok) {
        skip_to_eol();
        return false;
    }
    return r.value != 0;
}

// The condition of the current group was false: skip to the group that is
// taken, if any.
void skip_untaken()
{
    for (;;) {
        SkipEnd end = skip_group();
        if (end == SkipEnd::Elif) {
            if (condition_holds()) return;
            continue;
        }
        skip_to_eol();
        return;
    }
}

}  // namespace

void do_if()
{
    open_level();
    if (!condition_holds()) skip_untaken();
}

void do_ifdef(bool want_defined)
{
    open_level();
    if (token_nb() != kIdent) {
        report_error_in_line(Msg::IfdefName);
        return;
    }
    bool defined = lookup(std::string_view(tok_text(), tok_len())) != nullptr;
    if (defined != want_defined) skip_untaken();
}

void do_elif_else()
{
    if (g->cond_depth == 0) report_error(Msg::MissingIf);
    while (skip_group() != SkipEnd::Endif) {
    }
    skip_to_eol();
}

void do_endif()
{
    if (g->cond_depth > 0) --g->cond_depth;
    else report_error(Msg::MissingIf);
    skip_to_eol();
}

void report_open_level()
{
    if (g->cond_depth == 0) return;
    --g->cond_depth;
    const Place& p = g->cond[g->cond_depth];
    report_error_at(Msg::MissingEndif, "", p.name, p.line);
}

}  // namespace q9pp
