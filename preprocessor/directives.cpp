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

// Routes a directive name to its handler and carries out the directives that only affect position,
// output or messages. file_loop reads the name and passes its kind to dispatch_directive; the
// handler then reads the rest of the line through the token state in g. That state is overwritten
// by each read, so a handler must take what it needs from a token before asking for the next.
void do_line()
{
    if (xtoken_nb() != kNumber) {
        report_error_in_line(Msg::LineNumber);
        skip_to_eol();
        return;
    }
    uint32_t n = 0;
    for (const char* p = tok_text(); *p >= '0' && *p <= '9'; ++p) n = n * 10u + static_cast<uint32_t>(*p - '0');
    Source& s = g->sources[g->nsources > 0 ? g->nsources - 1 : 0];
    // The newline that ends the directive brings the line to the number given.
    s.line = static_cast<int32_t>(n - 1u);
    if (xtoken_nb() == kString) {
        // For "a.c" the token has five characters: the opening quote is skipped here, and the
        // closing one is cut only if the literal was closed.
        std::string_view t(tok_text() + 1, tok_len() - 1);
        if (g->literal_closed && !t.empty()) t.remove_suffix(1);
        s.name = fit_name(t);
    }
    while (g->last_kind != '\n') strict_token();
    g->out_line = -1;
}

void do_pragma()
{
    if (g->no_line_lines) {
        skip_to_eol();
        return;
    }
    put_string("#pragma");
    int k;
    do {
        k = strict_token();
        // The test comes after the output, so the newline is copied too.
        put_string(tok_text());
    } while (k != '\n');
}

void do_error()
{
    int c;
    do c = strict_char();
    while (c == ' ' || c == '\t');
    std::string text;
    while (c != '\n') {
        // Text past 99 characters is dropped, but reading goes on to the end of the line.
        if (text.size() < 99) text.push_back(static_cast<char>(c));
        c = strict_char();
    }
    push_back('\n');
    report_error(Msg::ErrorDirective, text.c_str());
    strict_token();
}

bool is(const char* name)
{
    return std::strcmp(tok_text(), name) == 0;
}

}  // namespace

void dispatch_directive(int kind)
{
    // A # alone on its line is accepted and does nothing.
    if (kind == '\n') return;
    if (kind == kIdent) {
        if (is("include")) return do_include();
        if (is("define")) return do_define();
        if (is("undef")) return do_undef();
        if (is("if")) return do_if();
        if (is("ifdef")) return do_ifdef(true);
        if (is("ifndef")) return do_ifdef(false);
        if (is("elif") || is("else")) return do_elif_else();
        if (is("endif")) return do_endif();
        if (is("line")) return do_line();
        if (is("pragma")) return do_pragma();
        if (is("error")) return do_error();
    }
    report_error(Msg::UnknownDirective, tok_text());
    skip_to_eol();
}

}  // namespace q9pp
