// The expression evaluator of #if, #elif and __eval__: 32-bit signed values
// with wrap-around, both operands of every operator always evaluated.
#include <climits>
#include <cstring>
#include <string>

#include "directives.h"
#include "macros.h"
#include "messages.h"
#include "reader.h"

namespace q9pp {

namespace {

// Operators made of two characters.
enum : int {
    // Numbered from 256, so none of these equals the character code of a one-character operator,
    // which expr_cur holds as it is.
    kLe = 256, kGe, kEq, kNe, kAndAnd, kOrOr, kShl, kShr,
};

// Thrown once the message is out; it unwinds the recursive descent to evaluate, which turns it
// into a result with ok false.
struct SyntaxError {};

const char* op_text(int op)
{
    switch (op) {
    case kLe: return "<=";
    case kGe: return ">=";
    case kEq: return "==";
    case kNe: return "!=";
    case kAndAnd: return "&&";
    case kOrOr: return "||";
    case kShl: return "<<";
    case kShr: return ">>";
    default: return nullptr;
    }
}

[[noreturn]] void syntax_error(State& st)
{
    const char* text = op_text(st.expr_cur);
    report_error_in_line(st, Msg::IfSyntax, text ? text : tok_text(st));
    throw SyntaxError{};
}

// Reads the next token; a one-character operator takes the character right
// behind it when the two make an operator.
void next(State& st)
{
    // Macros are expanded here, so the parser sees only what is left of them.
    st.expr_cur = xtoken_nb(st);
    if (st.expr_cur != '!' && st.expr_cur != '&' && st.expr_cur != '<' && st.expr_cur != '=' && st.expr_cur != '>' && st.expr_cur != '|') return;
    // With '<' current, a following '=' gives kLe and a following '<' gives kShl; in `<3` the '3'
    // is pushed back for the next token.
    int c = strict_char(st);
    int op = 0;
    switch (st.expr_cur) {
    case '!': op = c == '=' ? kNe : 0; break;
    case '&': op = c == '&' ? kAndAnd : 0; break;
    case '<': op = c == '<' ? kShl : c == '=' ? kLe : 0; break;
    case '=': op = c == '=' ? kEq : 0; break;
    case '>': op = c == '>' ? kShr : c == '=' ? kGe : 0; break;
    case '|': op = c == '|' ? kOrOr : 0; break;
    }
    if (op) st.expr_cur = op;
    else push_back(st, c);
}

void require(State& st, int kind)
{
    if (st.expr_cur != kind) syntax_error(st);
}

// A higher level binds tighter. Whatever is no binary operator, such as ')', ':', '?' or the
// newline, gets -1, which matches no level and so ends the loops in level().
int level_of(int op)
{
    switch (op) {
    case kOrOr: return 1;
    case kAndAnd: return 2;
    case '|': return 3;
    case '^': return 4;
    case '&': return 5;
    case kEq: case kNe: return 6;
    case '<': case '>': case kLe: case kGe: return 7;
    case kShl: case kShr: return 8;
    case '+': case '-': return 9;
    case '*': case '/': case '%': return 10;
    default: return -1;
    }
}

int32_t wrap(uint32_t v)
{
    return static_cast<int32_t>(v);
}

// Sums, differences and products are formed unsigned, where overflow is defined: 2147483647 + 1
// gives -2147483648.
int32_t combine(State& st, int op, int32_t a, int32_t b)
{
    uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
    switch (op) {
    case '+': return wrap(ua + ub);
    case '-': return wrap(ua - ub);
    case '*': return wrap(ua * ub);
    case '/':
    case '%':
        // No trap on a division without a defined result: the value is
        // fixed and the user is told.
        if (b == 0) {
            report_error_in_line(st, Msg::DivZero);
            return 0;
        }
        // The quotient would be 2147483648, one more than an int32_t holds.
        if (a == INT32_MIN && b == -1) {
            report_error_in_line(st, Msg::DivOverflow);
            return op == '/' ? INT32_MIN : 0;
        }
        return op == '/' ? a / b : a % b;
    // Only the low five bits of the count matter, so 1 << 33 is 1 << 1, that is 2.
    case kShl: return wrap(ua << (ub & 31));
    // The left operand stays signed, so the sign is kept: -8 >> 1 is -4.
    case kShr: return a >> (ub & 31);
    case '&': return a & b;
    case '|': return a | b;
    case '^': return a ^ b;
    case '<': return a < b;
    case '>': return a > b;
    case kLe: return a <= b;
    case kGe: return a >= b;
    case kEq: return a == b;
    case kNe: return a != b;
    // Both sides have been computed by now, so `0 && 1/0` still reports the division.
    case kAndAnd: return a != 0 && b != 0;
    case kOrOr: return a != 0 || b != 0;
    }
    internal_error(st, "eval1");
}

// The 99 is above every base in use, so a character that is no digit ends the loop in
// number_value.
int digit_value(unsigned char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

// The prefix picks the base: 0x1F is 31, 017 is 15. Large values wrap modulo 2^32, so 4294967295
// becomes -1. Text left after the digits and suffixes is reported, yet the value so far is
// returned: 09 stops at the 9 and yields 0.
int32_t number_value(State& st, const char* t)
{
    const char* p = t;
    uint32_t base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        base = 8;
    }
    uint32_t v = 0;
    for (; *p && static_cast<uint32_t>(digit_value(static_cast<unsigned char>(*p))) < base; ++p)
        v = v * base + static_cast<uint32_t>(digit_value(static_cast<unsigned char>(*p)));
    while (*p == 'u' || *p == 'U' || *p == 'l' || *p == 'L') ++p;
    if (*p) report_error(st, Msg::BadNumber, t);
    return wrap(v);
}

// Expects `p` just behind the backslash and moves it past the escape. At the end of the text it
// stays put, so the caller's loop still finds the terminating null.
int escape_value(const char*& p)
{
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == 0) return '\\';
    ++p;
    switch (c) {
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    case 'x': {
        int v = 0;
        // strchr also finds the terminating null, hence the extra test of *p. At most three digits
        // are read and the low byte kept: \x141 gives 0x41.
        for (int i = 0; i < 3 && std::strchr("0123456789abcdefABCDEF", *p) && *p; ++i, ++p)
            v = v * 16 + digit_value(static_cast<unsigned char>(*p));
        return v & 0xFF;
    }
    default:
        if (c >= '0' && c <= '7') {
            int v = c - '0';
            for (int i = 1; i < 3 && *p >= '0' && *p <= '7'; ++i, ++p) v = v * 8 + (*p - '0');
            return v & 0xFF;
        }
        return c;
    }
}

// Each byte moves the earlier ones up by eight bits: 'ab' is 0x6162, or 24930. Bytes are
// sign-extended, so '\xFF' is -1.
int32_t char_value(State& st, const char* t)
{
    uint32_t v = 0;
    auto add = [&](int b) {
        v = (v << 8) | static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(b)));
    };
    const char* p = t + 1;
    while (*p && *p != '\'') {
        unsigned char c = static_cast<unsigned char>(*p++);
        if (c == '\\') {
            add(escape_value(p));
        } else if (is_lead(st, c) && *p) {
            // The byte behind a lead byte is taken unread, so one with the value of a backslash or
            // a quote neither starts an escape nor ends the literal.
            add(c);
            add(static_cast<unsigned char>(*p++));
        } else {
            add(c);
        }
    }
    return wrap(v);
}

// One level of nesting: a parenthesis, a unary operator or a conditional
// inside a conditional. Past kMaxExprDepth the line is refused as too nested.
struct DepthGuard {
    State& st;
    explicit DepthGuard(State& state) : st(state)
    {
        if (++st.expr_depth > kMaxExprDepth) {
            // A constructor that throws gets no destructor call, so the count is taken back here.
            --st.expr_depth;
            report_error_in_line(st, Msg::ExprNested);
            throw SyntaxError{};
        }
    }
    ~DepthGuard() { --st.expr_depth; }
};

int32_t level(State& st, int k);

int32_t defined_operator(State& st)
{
    // Read without expansion; otherwise a defined name would be replaced by its body before it
    // could be looked up.
    st.expr_cur = token_nb(st);
    bool found;
    if (st.expr_cur == '(') {
        st.expr_cur = token_nb(st);
        require(st, kIdent);
        // The lookup comes before next(), which replaces the current token.
        found = lookup(st, std::string_view(tok_text(st), tok_len(st))) != nullptr;
        next(st);
        require(st, ')');
    } else {
        // "defined" at the end of the line must not reach into the next one.
        if (st.expr_cur == '\n') syntax_error(st);
        found = lookup(st, std::string_view(tok_text(st), tok_len(st))) != nullptr;
    }
    next(st);
    return found ? 1 : 0;
}

// On entry expr_cur is the operand's first token, on return the one behind it. Unary operators
// recurse here and not into level(), so -1 + 2 is (-1) + 2.
int32_t primary(State& st)
{
    DepthGuard guard(st);
    switch (st.expr_cur) {
    case '(': {
        next(st);
        int32_t v = level(st, 0);
        require(st, ')');
        next(st);
        return v;
    }
    case '-': next(st); return wrap(0u - static_cast<uint32_t>(primary(st)));
    case '+': next(st); return primary(st);
    case '~': next(st); return ~primary(st);
    case '!': next(st); return primary(st) == 0;
    case kNumber: {
        // The value is taken from the token text before next() moves on.
        int32_t v = number_value(st, tok_text(st));
        next(st);
        return v;
    }
    case kChar: {
        int32_t v = char_value(st, tok_text(st));
        next(st);
        return v;
    }
    case kIdent:
        if (std::strcmp(tok_text(st), "defined") == 0) return defined_operator(st);
        // A name that is still a name after expansion counts as 0.
        next(st);
        return 0;
    default:
        syntax_error(st);
    }
}

// Level 0 is the conditional, 1 to 10 are the binary operators of level_of, 11 is an operand. In 1
// + 2 * 3, level 9 reads 1, gets 6 from level 10 and returns 7. The loop groups to the left: 10 -
// 4 - 3 is 3.
int32_t level(State& st, int k)
{
    if (k == 11) return primary(st);
    if (k == 0) {
        int32_t a = level(st, 1);
        if (st.expr_cur != '?') return a;
        DepthGuard guard(st);
        next(st);
        int32_t b = level(st, 0);
        require(st, ':');
        next(st);
        int32_t c = level(st, 0);
        // Both arms have been parsed and computed, so an error in the one not chosen is reported
        // too.
        return a ? b : c;
    }
    int32_t v = level(st, k + 1);
    while (level_of(st.expr_cur) == k) {
        int op = st.expr_cur;
        next(st);
        int32_t r = level(st, k + 1);
        v = combine(st, op, v, r);
    }
    return v;
}

ExprResult evaluate(State& st, bool whole_line)
{
    ExprResult r;
    // An __eval__ met while next() expands macros can start another evaluation inside this one, so
    // the outer state is put back at the end.
    int saved_depth = st.expr_depth;
    int saved_cur = st.expr_cur;
    try {
        next(st);
        r.value = level(st, 0);
        if (whole_line) require(st, '\n');
        // Hands the caller the token that ended the expression, since expr_cur is restored below.
        r.next = st.expr_cur;
    } catch (const SyntaxError&) {
        st.expr_depth = saved_depth;
        r.ok = false;
        r.value = 0;
        r.next = st.expr_cur;
    }
    st.expr_cur = saved_cur;
    return r;
}

}  // namespace

ExprResult evaluate_expression(State& st)
{
    return evaluate(st, false);
}

// Anything but the newline behind the expression is a syntax error, as in `#if 1 2`.
ExprResult evaluate_line(State& st)
{
    return evaluate(st, true);
}

}  // namespace q9pp
