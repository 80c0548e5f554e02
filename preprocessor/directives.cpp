// The directive dispatcher and the simple directives: #line, #pragma,
// #error, and the report for names that are no directive.
#include <cstring>
#include <string>

#include "directives.h"
#include "macros.h"
#include "messages.h"
#include "output.h"
#include "reader.h"
#include "source.h"

namespace q9pp {

namespace {

void do_line(State& st)
{
    if (xtoken_nb(st) != kNumber) {
        report_error_in_line(st, Msg::LineNumber);
        skip_to_eol(st);
        return;
    }
    // Reads up to the first character that is no digit; a number too large wraps, as the
    // arithmetic is unsigned.
    uint32_t n = 0;
    for (const char* p = tok_text(st); *p >= '0' && *p <= '9'; ++p) n = n * 10u + static_cast<uint32_t>(*p - '0');
    Source& s = st.sources[st.nsources > 0 ? st.nsources - 1 : 0];
    // The newline that ends the directive brings the line to the number given.
    s.line = static_cast<int32_t>(n - 1u);
    if (xtoken_nb(st) == kString) {
        // Drops the opening quote, and the closing one only if the literal was closed: the 5 bytes
        // of `"a.c"` leave 3.
        std::string_view t(tok_text(st) + 1, tok_len(st) - 1);
        if (st.literal_closed && !t.empty()) t.remove_suffix(1);
        s.name = fit_name(t);
    }
    while (st.last_kind != '\n') strict_token(st);
    st.out_line = -1;
}

// Copies the line token by token, blanks and the final newline included; with no_line_lines set
// the whole line is dropped instead.
void do_pragma(State& st)
{
    if (st.no_line_lines) {
        skip_to_eol(st);
        return;
    }
    put_string(st, "#pragma");
    int k;
    do {
        k = strict_token(st);
        put_string(st, tok_text(st));
    } while (k != '\n');
}

void do_error(State& st)
{
    int c;
    do c = strict_char(st);
    while (c == ' ' || c == '\t');
    std::string text;
    while (c != '\n') {
        // The message keeps at most 99 bytes, but reading goes on to the newline so that no rest
        // of the line is left over.
        if (text.size() < 99) text.push_back(static_cast<char>(c));
        c = strict_char(st);
    }
    // The newline goes back for the report and is read again as a token after it, so the directive
    // still ends with its line consumed.
    push_back(st, '\n');
    report_error(st, Msg::ErrorDirective, text.c_str());
    strict_token(st);
}

bool is(State& st, const char* name)
{
    return std::strcmp(tok_text(st), name) == 0;
}

}  // namespace

void dispatch_directive(State& st, int kind)
{
    // A `#` alone on its line does nothing.
    if (kind == '\n') return;
    if (kind == kIdent) {
        if (is(st, "include")) return do_include(st);
        if (is(st, "define")) return do_define(st);
        if (is(st, "undef")) return do_undef(st);
        if (is(st, "if")) return do_if(st);
        if (is(st, "ifdef")) return do_ifdef(st, true);
        if (is(st, "ifndef")) return do_ifdef(st, false);
        // skip_group consumes the #elif and #else of skipped groups, so one met here ends a group
        // that was being read; the rest up to #endif is skipped without testing its condition.
        if (is(st, "elif") || is(st, "else")) return do_elif_else(st);
        if (is(st, "endif")) return do_endif(st);
        if (is(st, "line")) return do_line(st);
        if (is(st, "pragma")) return do_pragma(st);
        if (is(st, "error")) return do_error(st);
    }
    report_error(st, Msg::UnknownDirective, tok_text(st));
    skip_to_eol(st);
}

}  // namespace q9pp
