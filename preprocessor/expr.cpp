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
    kLe = 256, kGe, kEq, kNe, kAndAnd, kOrOr, kShl, kShr,
};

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

[[noreturn]] void syntax_error()
{
    const char* text = op_text(g->expr_cur);
    report_error_in_line(Msg::IfSyntax, text ? text : tok_text());
    throw SyntaxError{};
}

// Reads the next token; a one-character operator takes the character right
// behind it when the two make an operator.
void next()
{
    g->expr_cur = xtoken_nb();
    if (g->expr_cur != '!' && g->expr_cur != '&' && g->expr_cur != '<' && g->expr_cur != '=' && g->expr_cur != '>' && g->expr_cur != '|') return;
    int c = strict_char();
    int op = 0;
    switch (g->expr_cur) {
    case '!': op = c == '=' ? kNe : 0; break;
    case '&': op = c == '&' ? kAndAnd : 0; break;
    case '<': op = c == '<' ? kShl : c == '=' ? kLe : 0; break;
    case '=': op = c == '=' ? kEq : 0; break;
    case '>': op = c == '>' ? kShr : c == '=' ? kGe : 0; break;
    case '|': op = c == '|' ? kOrOr : 0; break;
    }
    if (op) g->expr_cur = op;
    else push_back(c);
}

void require(int kind)
{
    if (g->expr_cur != kind) syntax_error();
}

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

int32_t combine(int op, int32_t a, int32_t b)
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
            report_error_in_line(Msg::DivZero);
            return 0;
        }
        if (a == INT32_MIN && b == -1) {
            report_error_in_line(Msg::DivOverflow);
            return op == '/' ? INT32_MIN : 0;
        }
        return op == '/' ? a / b : a % b;
    case kShl: return wrap(ua << (ub & 31));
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
    case kAndAnd: return a != 0 && b != 0;
    case kOrOr: return a != 0 || b != 0;
    }
    internal_error("eval1");
}

int digit_value(unsigned char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

int32_t number_value(const char* t)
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
    if (*p) report_error(Msg::BadNumber, t);
    return wrap(v);
}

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

int32_t char_value(const char* t)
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
        } else if (is_lead(c) && *p) {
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
    DepthGuard()
    {
        if (++g->expr_depth > kMaxExprDepth) {
            --g->expr_depth;
            report_error_in_line(Msg::ExprNested);
            throw SyntaxError{};
        }
    }
    ~DepthGuard() { --g->expr_depth; }
};

int32_t level(int k);

int32_t defined_operator()
{
    g->expr_cur = token_nb();
    bool found;
    if (g->expr_cur == '(') {
        g->expr_cur = token_nb();
        require(kIdent);
        found = lookup(std::string_view(tok_text(), tok_len())) != nullptr;
        next();
        require(')');
    } else {
        // "defined" at the end of the line must not reach into the next one.
        if (g->expr_cur == '\n') syntax_error();
        found = lookup(std::string_view(tok_text(), tok_len())) != nullptr;
    }
    next();
    return found ? 1 : 0;
}

int32_t primary()
{
    DepthGuard guard;
    switch (g->expr_cur) {
    case '(': {
        next();
        int32_t v = level(0);
        require(')');
        next();
        return v;
    }
    case '-': next(); return wrap(0u - static_cast<uint32_t>(primary()));
    case '+': next(); return primary();
    case '~': next(); return ~primary();
    case '!': next(); return primary() == 0;
    case kNumber: {
        int32_t v = number_value(tok_text());
        next();
        return v;
    }
    case kChar: {
        int32_t v = char_value(tok_text());
        next();
        return v;
    }
    case kIdent:
        if (std::strcmp(tok_text(), "defined") == 0) return defined_operator();
        next();
        return 0;
    default:
        syntax_error();
    }
}

int32_t level(int k)
{
    if (k == 11) return primary();
    if (k == 0) {
        int32_t a = level(1);
        if (g->expr_cur != '?') return a;
        DepthGuard guard;
        next();
        int32_t b = level(0);
        require(':');
        next();
        int32_t c = level(0);
        return a ? b : c;
    }
    int32_t v = level(k + 1);
    while (level_of(g->expr_cur) == k) {
        int op = g->expr_cur;
        next();
        int32_t r = level(k + 1);
        v = combine(op, v, r);
    }
    return v;
}

ExprResult evaluate(bool whole_line)
{
    ExprResult r;
    int saved_depth = g->expr_depth;
    int saved_cur = g->expr_cur;
    try {
        next();
        r.value = level(0);
        if (whole_line) require('\n');
        r.next = g->expr_cur;
    } catch (const SyntaxError&) {
        g->expr_depth = saved_depth;
        r.ok = false;
        r.value = 0;
        r.next = g->expr_cur;
    }
    g->expr_cur = saved_cur;
    return r;
}

}  // namespace

ExprResult evaluate_expression()
{
    return evaluate(false);
}

ExprResult evaluate_line()
{
    return evaluate(true);
}

}  // namespace q9pp
