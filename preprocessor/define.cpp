// #define and #undef. Both read without expansion, in directive mode.
#include <string>

#include "macros.h"
#include "messages.h"
#include "reader.h"

namespace q9pp {

namespace {

// Offsets into st.work, where the parameter's spelling stays until release gives the space back.
struct Param {
    int start;
    int len;
};

int param_index(State& st, const Param* params, int n, const char* text, size_t len)
{
    for (int i = 0; i < n; ++i)
        if (static_cast<size_t>(params[i].len) == len &&
            std::char_traits<char>::compare(st.work + params[i].start, text, len) == 0)
            return i;
    return -1;
}

// Gives back the space in st.work claimed since saved_ts was taken. A return after the first
// keep_token must come through here, or st.ts stays moved up.
void release(State& st, int saved_ts)
{
    st.ts = saved_ts;
    st.te = saved_ts;
}

// Moves the token start past the current token and its end byte, so the next token read does not
// overwrite it.
void keep_token(State& st)
{
    st.ts = st.te + 1;
}

}  // namespace

void do_define(State& st)
{
    int saved_ts = st.ts;
    int k = token_nb(st);
    if (k != kIdent) {
        report_error_in_line(st, Msg::DefineName);
        skip_to_eol(st);
        return;
    }
    int name_start = st.ts;
    int name_len = static_cast<int>(tok_len(st));
    keep_token(st);

    Param params[kMaxParams];
    // -1 means no parameter list at all, 0 an empty pair of parentheses.
    int nparams = -1;
    // strict_token returns a blank as a token, so only a `(` right after the name opens a
    // parameter list: `#define F (x)` has the body `(x)`.
    k = strict_token(st);
    if (k == '(') {
        nparams = 0;
        bool too_many = false;
        k = token_nb(st);
        while (k == kIdent) {
            if (nparams == kMaxParams) {
                // The placeholder numbers a parameter in one byte below 0x7F.
                too_many = true;
                break;
            }
            params[nparams++] = {st.ts, static_cast<int>(tok_len(st))};
            keep_token(st);
            k = token_nb(st);
            if (k == ',') {
                k = token_nb(st);
                if (k != kIdent) break;
            }
        }
        if (too_many || k != ')') {
            report_error(st, Msg::DefineParam);
            skip_to_eol(st);
            release(st, saved_ts);
            return;
        }
        k = ' ';
    }
    while (is_blank_kind(k)) k = strict_token(st);

    // The body is built in place: st.ts moves to the end of each edited token, so the next one
    // joins on. last_end stays behind trailing blanks, which the final copy leaves out.
    int body_start = st.ts;
    int last_end = body_start;
    bool stringize = false;
    while (k != '\n') {
        if (k == '#') {
            int c = strict_char(st);
            if (c == '#') {
                // Pasting: the blanks before ## go, and so does a pending #.
                st.ts = last_end;
                stringize = false;
                c = strict_char(st);
            } else {
                st.ts += 1;  // keep the '#'; it turns into a quote below
                stringize = true;
            }
            while (c == ' ' || c == '\t' || c == '\v' || c == '\f') c = strict_char(st);
            push_back(st, c);
        } else {
            int start = st.ts;
            int end = st.te;
            // The `#` kept just before the token becomes the opening quote.
            if (stringize) st.work[start - 1] = '"';
            if (k == kIdent) {
                int i = param_index(st, params, nparams < 0 ? 0 : nparams, tok_text(st), tok_len(st));
                if (i >= 0) {
                    // The name gives way to the marker and a character for its index: with `J(a,
                    // b)`, the body `a ## b` becomes marker, `0`, marker, `1`.
                    st.work[start] = static_cast<char>(kMarker);
                    st.work[start + 1] = static_cast<char>('0' + i);
                    end = start + 2;
                }
            }
            if (stringize) {
                // Pushed-back text starts at st.pb in this same buffer, so the closing quote must
                // stay below it.
                if (end + 1 >= st.pb) report_fatal(st, Msg::TooBigMacro);
                st.work[end++] = '"';
            }
            st.ts = end;
            st.te = end;
            if (!is_blank_kind(k)) last_end = end;
            stringize = false;
        }
        k = strict_token(st);
    }
    std::string body(st.work + body_start, static_cast<size_t>(last_end - body_start));
    std::string name(st.work + name_start, static_cast<size_t>(name_len));
    st.ts = last_end;
    st.te = last_end;
    // The loop consumed the newline; given back, it is what file_loop reads next.
    push_back(st, '\n');
    release(st, saved_ts);
    define(st, name, body, nparams);
}

void do_undef(State& st)
{
    int k = token_nb(st);
    if (k == kIdent) {
        // Clears only the flag: the entry and its body stay, and a name not found is no error.
        if (Macro* m = lookup(st, std::string_view(tok_text(st), tok_len(st)))) m->flags &= ~kDefined;
    } else {
        report_error_in_line(st, Msg::UndefName);
    }
    skip_to_eol(st);
}

}  // namespace q9pp
