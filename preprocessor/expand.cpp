// The expanding token reader. A macro call is replaced by pushing its body
// back into the input, with the arguments in place of the parameters and an
// end-of-expansion marker behind it; the text is then read again.
#include <cstring>

#include "macros.h"
#include "messages.h"
#include "reader.h"

namespace q9pp {

namespace {

// Deep enough for any real source; it keeps hostile input from exhausting
// the stack through calls nested inside argument lists.
constexpr int kMaxReaderNesting = 1000;

struct NestingGuard {
    State& st;
    explicit NestingGuard(State& state) : st(state)
    {
        if (++st.expr_nesting > kMaxReaderNesting) report_fatal(st, Msg::MacroNested);
    }
    ~NestingGuard() { --st.expr_nesting; }
};

void release(State& st, int saved_ts)
{
    st.ts = saved_ts;
    st.te = saved_ts;
}

bool is_blank_char(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// Collects the arguments of a call whose '(' has just been read. Returns
// false when the call is abandoned; the current token is then the one to
// return.
bool collect_args(State& st, Macro* m, int& argc)
{
    NestingGuard guard(st);
    int k = xtoken_nb(st);
    argc = 0;
    while (k != ')') {
        if (argc == kMaxArgs) {
            report_error(st, Msg::MissingRparen, m->name.c_str());
            return false;
        }
        while (is_blank_kind(k) || k == '\n') k = xstrict_token(st);
        int start = st.ts;
        int depth = 0;
        while (depth != 0 || (k != ',' && k != ')')) {
            if (k == '(') ++depth;
            else if (k == ')') --depth;
            else if (k == '\n') st.work[st.ts] = ' ';
            st.ts = st.te;
            k = xstrict_token(st);
        }
        int end = st.ts;
        while (end > start && is_blank_char(st.work[end - 1])) --end;
        if (end >= st.pb) report_fatal(st, Msg::TooBigMacro);
        // The current token (',' or ')') is known by its kind from here on.
        st.work[end] = 0;
        st.ts = end + 1;
        st.te = st.ts;
        st.args.push_back(start);
        st.args.push_back(end - start);
        if (k == ',') k = xtoken_nb(st);
        ++argc;
    }
    return true;
}

// Pushes the body back in one piece: the marker goes behind it.
void push_expansion(State& st, Macro* m, size_t arg_base, int argc)
{
    if (st.nexpansions == kMaxExpansions) report_fatal(st, Msg::MacroNested);
    // An expansion from plain source text starts a new count.
    st.use_expansions = st.nexpansions == 0 ? 1 : st.use_expansions + 1;
    if (st.use_expansions > st.limits.max_expansions_per_use) {
        // Named after the macro the source used.
        const Macro* outer = st.nexpansions ? st.expansions[0] : m;
        report_fatal(st, Msg::ExpansionTooLarge, outer->name.c_str());
    }
    m->flags &= ~kDefined;
    st.expansions[st.nexpansions++] = m;

    const std::string& body = m->body;
    const char* b = body.data();
    size_t n = body.size();
    bool params = m->nparams >= 0;
    auto arg_of = [&](size_t i, int& start, int& len) -> bool {
        if (!params || b[i] != static_cast<char>(kMarker) || i + 1 >= n) return false;
        int idx = static_cast<unsigned char>(b[i + 1]) - '0';
        if (idx < 0 || idx >= kMaxParams) return false;
        if (idx < argc) {
            start = st.args[arg_base + 2 * idx];
            len = st.args[arg_base + 2 * idx + 1];
        } else {
            start = len = 0;
        }
        return true;
    };

    long total = 1;
    for (size_t i = 0; i < n; ++i) {
        int start, len;
        if (arg_of(i, start, len)) {
            total += len;
            ++i;
        } else {
            ++total;
        }
    }
    int limit = st.te > st.ts + 1 ? st.te : st.ts + 1;
    if (static_cast<long>(st.pb) - total <= limit) report_fatal(st, Msg::TooBigMacro);
    st.pb -= static_cast<int>(total);
    char* d = st.work + st.pb;
    int newlines = 0;
    for (size_t i = 0; i < n; ++i) {
        int start, len;
        if (arg_of(i, start, len)) {
            std::memcpy(d, st.work + start, static_cast<size_t>(len));
            for (int j = 0; j < len; ++j) newlines += d[j] == '\n';
            d += len;
            ++i;
        } else {
            newlines += b[i] == '\n';
            *d++ = b[i];
        }
    }
    *d = static_cast<char>(kMarker);
    if (newlines && st.nsources > 0) {
        int& line = st.sources[st.nsources - 1].line;
        line = lines_before(line, newlines);
    }
}

int expanding_token(State& st, bool strict)
{
    for (;;) {
        int k = strict ? strict_token(st) : token(st);
        if (k == kEndOfExpansion) {
            if (st.nexpansions == 0) internal_error(st, "egettok");
            st.expansions[--st.nexpansions]->flags |= kDefined;
            continue;
        }
        if (k != kIdent) return k;
        Macro* m = lookup(st, std::string_view(tok_text(st), tok_len(st)));
        if (!m) return k;
        if (m->flags & kBuiltin) {
            NestingGuard guard(st);
            m->builtin(st);
            continue;
        }
        int saved_ts = st.ts;
        size_t arg_base = st.args.size();
        int argc = 0;
        if (m->nparams >= 0) {
            int name_start = st.ts;
            size_t name_len = tok_len(st);
            st.ts = st.te + 1;
            int next = token_nb(st);
            if (next != '(') {
                // No call: the name stands for itself, and the blanks up to
                // the next token shrink to one space.
                push_back_text(st, tok_text(st), tok_len(st));
                push_back(st, ' ');
                push_back_text(st, st.work + name_start, name_len);
                release(st, saved_ts);
                return strict_token(st);
            }
            if (!collect_args(st, m, argc)) {
                size_t len = tok_len(st);
                int kind = st.last_kind;
                std::memmove(st.work + saved_ts, tok_text(st), len + 1);
                st.args.resize(arg_base);
                st.ts = saved_ts;
                st.te = saved_ts + static_cast<int>(len);
                return kind;
            }
            if (argc != m->nparams) report_error(st, Msg::ParamCount, m->name.c_str());
        }
        push_expansion(st, m, arg_base, argc);
        st.args.resize(arg_base);
        release(st, saved_ts);
    }
}

}  // namespace

int xtoken(State& st)
{
    return expanding_token(st, false);
}

int xstrict_token(State& st)
{
    return expanding_token(st, true);
}

int xtoken_nb(State& st)
{
    int k;
    do k = expanding_token(st, true);
    while (is_blank_kind(k));
    return k;
}

}  // namespace q9pp
