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
    NestingGuard()
    {
        if (++g->expr_nesting > kMaxReaderNesting) report_fatal(Msg::MacroNested);
    }
    ~NestingGuard() { --g->expr_nesting; }
};

void release(int saved_ts)
{
    g->ts = saved_ts;
    g->te = saved_ts;
}

bool is_blank_char(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// Collects the arguments of a call whose '(' has just been read. Returns
// false when the call is abandoned; the current token is then the one to
// return.
bool collect_args(Macro* m, int& argc)
{
    NestingGuard guard;
    int k = xtoken_nb();
    argc = 0;
    while (k != ')') {
        if (argc == kMaxArgs) {
            report_error(Msg::MissingRParen, m->name.c_str());
            return false;
        }
        while (is_blank_kind(k) || k == '\n') k = xstrict_token();
        int start = g->ts;
        int depth = 0;
        while (depth != 0 || (k != ',' && k != ')')) {
            if (k == '(') ++depth;
            else if (k == ')') --depth;
            else if (k == '\n') g->work[g->ts] = ' ';
            g->ts = g->te;
            k = xstrict_token();
        }
        int end = g->ts;
        while (end > start && is_blank_char(g->work[end - 1])) --end;
        if (end >= g->pb) report_fatal(Msg::TooBigMacro);
        // The current token (',' or ')') is known by its kind from here on.
        g->work[end] = 0;
        g->ts = end + 1;
        g->te = g->ts;
        g->args.push_back(start);
        g->args.push_back(end - start);
        if (k == ',') k = xtoken_nb();
        ++argc;
    }
    return true;
}

// Pushes the body back in one piece: the marker goes behind it.
void push_expansion(Macro* m, size_t arg_base, int argc)
{
    if (g->nexpansions == kMaxExpansions) report_fatal(Msg::MacroNested);
    // An expansion from plain source text starts a new count.
    g->use_expansions = g->nexpansions == 0 ? 1 : g->use_expansions + 1;
    if (g->use_expansions > g->limits.max_expansions_per_use) {
        // Named after the macro the source used.
        const Macro* outer = g->nexpansions ? g->expansions[0] : m;
        report_fatal(Msg::ExpansionTooLarge, outer->name.c_str());
    }
    m->flags &= ~kDefined;
    g->expansions[g->nexpansions++] = m;

    const std::string& body = m->body;
    const char* b = body.data();
    size_t n = body.size();
    bool params = m->nparams >= 0;
    auto arg_of = [&](size_t i, int& start, int& len) -> bool {
        if (!params || b[i] != static_cast<char>(kMarker) || i + 1 >= n) return false;
        int idx = static_cast<unsigned char>(b[i + 1]) - '0';
        if (idx < 0 || idx >= kMaxParams) return false;
        if (idx < argc) {
            start = g->args[arg_base + 2 * idx];
            len = g->args[arg_base + 2 * idx + 1];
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
    int limit = g->te > g->ts + 1 ? g->te : g->ts + 1;
    if (static_cast<long>(g->pb) - total <= limit) report_fatal(Msg::TooBigMacro);
    g->pb -= static_cast<int>(total);
    char* d = g->work + g->pb;
    int newlines = 0;
    for (size_t i = 0; i < n; ++i) {
        int start, len;
        if (arg_of(i, start, len)) {
            std::memcpy(d, g->work + start, static_cast<size_t>(len));
            for (int j = 0; j < len; ++j) newlines += d[j] == '\n';
            d += len;
            ++i;
        } else {
            newlines += b[i] == '\n';
            *d++ = b[i];
        }
    }
    *d = static_cast<char>(kMarker);
    if (newlines && g->nsources > 0) g->sources[g->nsources - 1].line -= newlines;
}

int expanding_token(bool strict)
{
    for (;;) {
        int k = strict ? strict_token() : token();
        if (k == kEndOfExpansion) {
            if (g->nexpansions == 0) internal_error("egettok");
            g->expansions[--g->nexpansions]->flags |= kDefined;
            continue;
        }
        if (k != kIdent) return k;
        Macro* m = lookup(std::string_view(tok_text(), tok_len()));
        if (!m) return k;
        if (m->flags & kBuiltin) {
            NestingGuard guard;
            m->builtin();
            continue;
        }
        int saved_ts = g->ts;
        size_t arg_base = g->args.size();
        int argc = 0;
        if (m->nparams >= 0) {
            int name_start = g->ts;
            size_t name_len = tok_len();
            g->ts = g->te + 1;
            int next = token_nb();
            if (next != '(') {
                // No call: the name stands for itself, and the blanks up to
                // the next token shrink to one space.
                push_back_text(tok_text(), tok_len());
                push_back(' ');
                push_back_text(g->work + name_start, name_len);
                release(saved_ts);
                return strict_token();
            }
            if (!collect_args(m, argc)) {
                size_t len = tok_len();
                int kind = g->last_kind;
                std::memmove(g->work + saved_ts, tok_text(), len + 1);
                g->args.resize(arg_base);
                g->ts = saved_ts;
                g->te = saved_ts + static_cast<int>(len);
                return kind;
            }
            if (argc != m->nparams) report_error(Msg::ParamCount, m->name.c_str());
        }
        push_expansion(m, arg_base, argc);
        g->args.resize(arg_base);
        release(saved_ts);
    }
}

}  // namespace

int xtoken()
{
    return expanding_token(false);
}

int xstrict_token()
{
    return expanding_token(true);
}

int xtoken_nb()
{
    int k;
    do k = expanding_token(true);
    while (is_blank_kind(k));
    return k;
}

}  // namespace q9pp
