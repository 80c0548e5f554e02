// #define and #undef. Both read without expansion, in directive mode.
#include <string>

#include "macros.h"
#include "messages.h"
#include "reader.h"

namespace q9pp {

namespace {

// Turns a #define or #undef line into a change to the macro table. do_define lays the name, the
// parameter names and the body one behind another in the shared buffer g->work, and copies name
// and body into strings before release gives that space up. Uses of a parameter are stored as
// placeholders, which push_expansion later replaces with the arguments.
struct Param {
    int start;
    int len;
};

// If two parameters share a name, the lower index wins; -1 marks an ordinary identifier.
int param_index(const Param* params, int n, const char* text, size_t len)
{
    for (int i = 0; i < n; ++i)
        if (static_cast<size_t>(params[i].len) == len &&
            std::char_traits<char>::compare(g->work + params[i].start, text, len) == 0)
            return i;
    return -1;
}

void release(int saved_ts)
{
    g->ts = saved_ts;
    g->te = saved_ts;
}

void keep_token()
{
    // The extra byte steps over the terminator, so the next token cannot overwrite the kept text.
    g->ts = g->te + 1;
}

}  // namespace

void do_define()
{
    int saved_ts = g->ts;
    int k = token_nb();
    if (k != kIdent) {
        report_error_in_line(Msg::DefineName);
        skip_to_eol();
        return;
    }
    int name_start = g->ts;
    int name_len = static_cast<int>(tok_len());
    keep_token();

    Param params[kMaxParams];
    int nparams = -1;
    // A strict read returns blanks too, so only a '(' touching the name opens a parameter list:
    // F(a) takes one parameter, while F (a) takes none and has the body (a).
    k = strict_token();
    if (k == '(') {
        nparams = 0;
        bool too_many = false;
        k = token_nb();
        while (k == kIdent) {
            if (nparams == kMaxParams) {
                // The placeholder numbers a parameter in one byte below 0x7F.
                too_many = true;
                break;
            }
            params[nparams++] = {g->ts, static_cast<int>(tok_len())};
            keep_token();
            k = token_nb();
            if (k == ',') {
                k = token_nb();
                if (k != kIdent) break;
            }
        }
        if (too_many || k != ')') {
            report_error(Msg::DefineParam);
            skip_to_eol();
            release(saved_ts);
            return;
        }
        k = ' ';
    }
    while (is_blank_kind(k)) k = strict_token();

    int body_start = g->ts;
    int last_end = body_start;
    bool stringize = false;
    while (k != '\n') {
        if (k == '#') {
            int c = strict_char();
            if (c == '#') {
                // Pasting: the blanks before ## go, and so does a pending #.
                g->ts = last_end;
                stringize = false;
                c = strict_char();
            } else {
                g->ts += 1;  // keep the '#'; it turns into a quote below
                stringize = true;
            }
            while (c == ' ' || c == '\t' || c == '\v' || c == '\f') c = strict_char();
            push_back(c);
        } else {
            int start = g->ts;
            int end = g->te;
            if (stringize) g->work[start - 1] = '"';
            if (k == kIdent) {
                int i = param_index(params, nparams < 0 ? 0 : nparams, tok_text(), tok_len());
                if (i >= 0) {
                    // With F(a,b), a use of b becomes the marker byte followed by '1'. The
                    // placeholder may differ in length from the name, so end is set again.
                    g->work[start] = static_cast<char>(kMarker);
                    g->work[start + 1] = static_cast<char>('0' + i);
                    end = start + 2;
                }
            }
            if (stringize) {
                // Pushed-back input starts at g->pb in this same buffer, so the closing quote must
                // stay below it.
                if (end + 1 >= g->pb) report_fatal(Msg::TooBigMacro);
                g->work[end++] = '"';
            }
            g->ts = end;
            g->te = end;
            // Blanks do not move last_end: trailing ones fall outside the body, inner ones stay.
            if (!is_blank_kind(k)) last_end = end;
            stringize = false;
        }
        k = strict_token();
    }
    std::string body(g->work + body_start, static_cast<size_t>(last_end - body_start));
    std::string name(g->work + name_start, static_cast<size_t>(name_len));
    g->ts = last_end;
    g->te = last_end;
    push_back('\n');
    release(saved_ts);
    define(name, body, nparams);
}

void do_undef()
{
    int k = token_nb();
    if (k == kIdent) {
        // The entry itself remains, and a name that is not found is accepted silently.
        if (Macro* m = lookup(std::string_view(tok_text(), tok_len()))) m->flags &= ~kDefined;
    } else {
        report_error_in_line(Msg::UndefName);
    }
    skip_to_eol();
}

}  // namespace q9pp
