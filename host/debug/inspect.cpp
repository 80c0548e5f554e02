// Reading, showing and computing values of a stopped macro. Memory is read
// with its bounds checked here, never through an access that could fail the
// run.
#include "inspect.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "cp932.h"
#include "debug_msg.h"
#include "messages.h"

namespace q9debug {

using q9host::format;

// Pastes _en and _ja onto the name and lets pick() choose between the two, so a message used here
// needs both variants in q9msg.
#define DMSG(name) (::q9host::pick(::q9msg::name##_en, ::q9msg::name##_ja))

// Copies n bytes of the macro's memory out, or returns false and leaves out untouched. The end is
// summed in 64 bits because a 32-bit sum could wrap: 0xFFFFFFFC plus 8 would come out as 4 and
// pass the test.
bool read_memory(q9host::Machine& m, uint32_t a, void* out, size_t n)
{
    if (a < q9host::kFirstAddress || uint64_t(a) + n > m.memory_size()) return false;
    // The bounds come first because m.ptr is the machine's own access. With n of 0 nothing is
    // fetched or copied.
    if (n) std::memcpy(out, m.ptr(a, n), n);
    return true;
}

namespace {

// The same bounds test as read_memory, so a value set from the debugger at a bad address becomes a
// message and not a failed run.
bool write_memory(q9host::Machine& m, uint32_t a, const void* in, size_t n)
{
    if (a < q9host::kFirstAddress || uint64_t(a) + n > m.memory_size()) return false;
    if (n) std::memcpy(m.ptr(a, n), in, n);
    return true;
}

// An empty ctors list means the base type stands alone, with no pointer, array or function layer
// around it. The tests need both halves: a char* also has Char as its base.
bool is_char(const DType& t) { return t.ctors.empty() && t.base == DType::Char; }
bool is_double(const DType& t) { return t.ctors.empty() && t.base == DType::Double; }
bool is_integer(const DType& t) { return t.ctors.empty() && (t.base == DType::Char || t.base == DType::Int); }
bool is_pointerish(const DType& t) { return t.is_pointer() || t.is_array(); }

DType int_type() { return DType{DType::Int, -1, {}}; }
DType double_type() { return DType{DType::Double, -1, {}}; }

// A scalar's number: char and int and pointers in i, doubles in d.
bool load(const EvalContext& cx, const DValue& in, DValue& out, std::string& error)
{
    // rvalue() and assign() pass the same object as in and out, so the input is copied before out
    // is changed.
    const DValue v = in;  // (out may be in itself)
    out = v;
    out.lvalue = false;
    // A value that is no lvalue already carries its number in i or d; only an lvalue has to be
    // fetched from memory.
    if (!v.lvalue) return true;
    // No memory is read for an array: its own address becomes the pointer value. An int[10] at
    // 0x1000 turns into an int* holding 0x1000.
    if (v.type.is_array()) {  // an array stands for its first element's address
        out.type = v.type.inner().pointer_to();
        out.i = static_cast<int32_t>(v.address);
        return true;
    }
    if (v.type.is_function()) {
        out.i = static_cast<int32_t>(v.address);
        return true;
    }
    if (!v.type.is_scalar()) {
        error = DMSG(ev_not_scalar);
        return false;
    }
    uint8_t b[8] = {};
    const size_t n = static_cast<size_t>(cx.info.size_of(v.type));
    if (!read_memory(cx.m, v.address, b, n)) {
        error = format(DMSG(ev_bad_memory), v.address);
        return false;
    }
    // A char is sign-extended, so the byte 0xE5 gives -27. Ints and pointers both fill the four
    // bytes of i.
    if (is_double(v.type)) std::memcpy(&out.d, b, 8);
    else if (is_char(v.type)) out.i = static_cast<int8_t>(b[0]);
    else std::memcpy(&out.i, b, 4);
    return true;
}

// Reads only the fields, never memory, so an lvalue has to go through load() first. Everything but
// a double is taken from i as a signed number.
double as_double(const DValue& v) { return is_double(v.type) ? v.d : static_cast<double>(v.i); }

// The number, then the character in quotes: 65 gives 65 'A'. Bytes outside printable ASCII appear
// in hex, so -27 gives -27 '\xe5'; half of a double-byte character is thus never put into the text
// raw.
std::string char_text(int8_t c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    std::string s = std::to_string(c) + " '";
    switch (u) {
    case 0: s += "\\0"; break;
    case '\n': s += "\\n"; break;
    case '\t': s += "\\t"; break;
    case '\r': s += "\\r"; break;
    case '\\': s += "\\\\"; break;
    case '\'': s += "\\'"; break;
    default:
        if (u >= 0x20 && u < 0x7F) {
            s += static_cast<char>(u);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            s += buf;
        }
    }
    return s + "'";
}

std::string double_text(double d)
{
    char buf[40];
    // Fifteen digits keep 0.1 readable as 0.1. Where they don't read back to the same double,
    // seventeen do: 0.1 + 0.2 shows as 0.30000000000000004.
    std::snprintf(buf, sizeof buf, "%.15g", d);
    if (std::strtod(buf, nullptr) != d) std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}

std::string address_text(uint32_t a)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", a);
    return buf;
}

// The CP932 text at a as UTF-8 in quotes, up to its zero or the limit;
// empty when the memory is not there.
std::string string_at(q9host::Machine& m, uint32_t a, size_t limit)
{
    std::string bytes;
    for (size_t k = 0; k < limit; ++k) {
        char c;
        if (!read_memory(m, a + static_cast<uint32_t>(k), &c, 1)) {
            // An unreadable first byte gives no text at all, which callers tell apart from a
            // string of length zero, shown as two quotes. If memory ends later, what was read so
            // far is shown.
            if (k == 0) return {};
            break;
        }
        if (!c) break;
        bytes += c;
    }
    std::string out = "\"";
    // Conversion comes before escaping, since the second byte of a CP932 character can be 0x5C,
    // the code of a backslash. Escaping the raw bytes would split such a character.
    for (char ch : q9::cp932::to_utf8(bytes)) {
        if (ch == '"' || ch == '\\') out += '\\';
        if (ch == '\n') {
            out += "\\n";
            continue;
        }
        out += ch;
    }
    // The dots mean that limit bytes were read without meeting a zero, so the string may go on.
    return out + (bytes.size() == limit ? "\"..." : "\"");
}

// ---- the expression reader -------------------------------------------------

struct Reader {
    // Context and text are only borrowed: a Reader lives within one evaluate() call, and both must
    // outlast it.
    const EvalContext& cx;
    std::string_view s;
    // The read position, never beyond s.size(); take() relies on that, as substr throws for a
    // larger start.
    size_t i = 0;
    std::string error;

    void blanks()
    {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    }
    // Matches a bare prefix and knows no token ends, so callers must try longer operators before
    // their own beginnings, "<=" before "<". Blanks stay skipped even when nothing matches.
    bool take(std::string_view t)
    {
        blanks();
        if (s.substr(i, t.size()) != t) return false;
        i += t.size();
        return true;
    }
    bool fail_here()
    {
        // Quotes the rest of the text from the read position. Only the first error is kept, so the
        // innermost cause isn't overwritten while the callers unwind.
        if (error.empty()) error = format(DMSG(ev_syntax), std::string(s.substr(i < s.size() ? i : s.size())).c_str());
        return false;
    }
    bool fail(std::string text)
    {
        if (error.empty()) error = std::move(text);
        return false;
    }

    // Loads in place; afterwards v is no lvalue and can no longer be assigned to or have its
    // address taken.
    bool rvalue(DValue& v) { return load(cx, v, v, error); }

    bool identifier(std::string& name)
    {
        blanks();
        size_t j = i;
        while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
        if (j == i || std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        name = std::string(s.substr(i, j - i));
        i = j;
        return true;
    }

    // The frame's locals hide its parameters, and both hide globals. Without a function in the
    // context only globals are searched. The result is an lvalue; its memory is not read yet.
    bool lookup(const std::string& name, DValue& v)
    {
        if (cx.fn) {
            for (const auto* list : {&cx.fn->locals, &cx.fn->params})
                for (const DVar& var : *list)
                    if (var.name == name) {
                        v = variable_value(cx, var, false);
                        return true;
                    }
        }
        for (const DVar& var : cx.info.globals)
            if (var.name == name) {
                v = variable_value(cx, var, true);
                return true;
            }
        return fail(format(DMSG(ev_unknown_name), name.c_str()));
    }

    bool number(DValue& v)
    {
        blanks();
        const char* start = s.data() + i;
        const char* end = s.data() + s.size();
        // The copy supplies the terminating zero that strtoul and strtod need and a string_view
        // doesn't promise.
        std::string text(start, end);
        char* stop = nullptr;
        v = DValue{};
        v.type = int_type();
        // Base 0 accepts decimal, 0x hex and octal with a leading 0, so 010 is 8. Passing through
        // uint32_t lets 0xFFFFFFFF become -1.
        v.i = static_cast<int32_t>(static_cast<uint32_t>(std::strtoul(text.c_str(), &stop, 0)));
        const bool hex = text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
        // The integer scan stops at the '.' in 1.5 or the 'e' in 1e3, and the text is then read
        // again from its start as a double. A literal such as .5 also gets here, its integer scan
        // having taken nothing.
        if (!hex && (*stop == '.' || *stop == 'e' || *stop == 'E')) {  // a double after all
            v.type = double_type();
            v.d = std::strtod(text.c_str(), &stop);
        }
        // No character consumed means no number, as for a lone dot.
        if (stop == text.c_str()) return fail_here();
        i += static_cast<size_t>(stop - text.c_str());
        return true;
    }

    bool primary(DValue& v)
    {
        blanks();
        if (take("(")) return expr(v) && (take(")") || fail_here());
        if (i < s.size() && s[i] == '\'') {
            // 'c' or '\n'
            if (i + 2 < s.size() && s[i + 1] != '\\' && s[i + 2] == '\'') {
                v = DValue{int_type(), false, 0, static_cast<int8_t>(s[i + 1]), 0};
                i += 3;
                return true;
            }
            if (i + 3 < s.size() && s[i + 1] == '\\' && s[i + 3] == '\'') {
                const char e = s[i + 2];
                // An escape other than n, t, r and 0 stands for the character itself, which covers
                // the backslash and the quote.
                const int c = e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == '0' ? 0 : e;
                v = DValue{int_type(), false, 0, c, 0};
                i += 4;
                return true;
            }
            return fail_here();
        }
        if (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) return number(v);
        std::string name;
        if (!identifier(name)) return fail_here();
        return lookup(name, v);
    }

    bool member(DValue& v, bool through_pointer)
    {
        std::string name;
        if (!identifier(name)) return fail_here();
        if (through_pointer) {
            if (!v.type.is_pointer() || !v.type.inner().is_struct()) return fail(DMSG(ev_not_struct));
            // The pointer's value becomes the address of a structure lvalue. The structure isn't
            // read here, so a bad pointer shows only once a member is loaded.
            DValue p;
            if (!load(cx, v, p, error)) return false;
            v = DValue{v.type.inner(), true, static_cast<uint32_t>(p.i), 0, 0};
        }
        if (!v.type.is_struct() || !v.lvalue) return fail(DMSG(ev_not_struct));
        const DStruct& st = cx.info.structs[static_cast<size_t>(v.type.struct_id)];
        for (const DMember& m : st.members)
            if (m.name == name) {
                // Just the address moves: a member at offset 8 of a structure at 0x1000 is an
                // lvalue at 0x1008.
                v = DValue{m.type, true, v.address + static_cast<uint32_t>(m.offset), 0, 0};
                return true;
            }
        return fail(format(DMSG(ev_no_member), name.c_str()));
    }

    // What a pointer (or an array, as its first element's address) plus
    // `index` elements points to.
    bool element(DValue& v, int32_t index)
    {
        if (!is_pointerish(v.type)) return fail(DMSG(ev_not_pointer));
        DValue p;
        if (!load(cx, v, p, error)) return false;
        const DType elem = p.type.inner();
        const int64_t size = cx.info.size_of(elem);
        // The address is taken as unsigned and the sum made in 64 bits, so negative indexes work:
        // 0x1000 with index -2 and 4-byte elements gives 0xFF8. The result is an unread lvalue, so
        // a further [ ] can follow for arrays of arrays.
        v = DValue{elem, true, static_cast<uint32_t>(int64_t(static_cast<uint32_t>(p.i)) + int64_t(index) * size), 0, 0};
        return true;
    }

    // Applies suffixes from left to right, each to the result so far. As this runs before sum()
    // looks for an operator, the "-" of "->" is never taken for a minus.
    bool postfix(DValue& v)
    {
        if (!primary(v)) return false;
        while (true) {
            if (take("[")) {
                DValue index;
                if (!expr(index) || !(take("]") || fail_here()) || !rvalue(index)) return false;
                if (!is_integer(index.type)) return fail(DMSG(ev_not_scalar));
                if (!element(v, index.i)) return false;
            } else if (take("->")) {
                if (!member(v, true)) return false;
            } else if (take(".")) {
                if (!member(v, false)) return false;
            } else {
                return true;
            }
        }
    }

    bool unary(DValue& v)
    {
        blanks();
        if (take("-")) {
            if (!unary(v) || !rvalue(v)) return false;
            // Negating in unsigned arithmetic makes the smallest int wrap to itself instead of
            // overflowing. A char operand becomes an int.
            if (is_double(v.type)) v.d = -v.d;
            else if (is_integer(v.type)) v.i = static_cast<int32_t>(0u - static_cast<uint32_t>(v.i)), v.type = int_type();
            else return fail(DMSG(ev_not_scalar));
            return true;
        }
        if (take("!")) {
            if (!unary(v) || !rvalue(v)) return false;
            const bool t = truth(cx, v);
            v = DValue{int_type(), false, 0, t ? 0 : 1, 0};
            return true;
        }
        if (take("*")) return unary(v) && element(v, 0);
        if (take("&")) {
            if (!unary(v)) return false;
            if (!v.lvalue) return fail(DMSG(ev_no_address));
            // The address moves from the lvalue's place into the value itself, so &x can be
            // computed with but not assigned to.
            v = DValue{v.type.pointer_to(), false, 0, static_cast<int32_t>(v.address), 0};
            return true;
        }
        return postfix(v);
    }

    // Computes a op b into a, after loading both. The pointer cases come first, then comparisons,
    // doubles and last integers, each relying on the earlier ones having returned.
    bool binary(DValue& a, const std::string& op, DValue b)
    {
        if (!rvalue(a) || !rvalue(b)) return false;
        const bool pa = a.type.is_pointer(), pb = b.type.is_pointer();
        if ((op == "+" || op == "-") && (pa || pb)) {
            if (pa && pb && op == "-") {
                const int64_t size = cx.info.size_of(a.type.inner());
                // The distance counts elements: 0x1010 minus 0x1000 with 4-byte elements is 4. An
                // element size of 0 gives 0 instead of a division by zero.
                a = DValue{int_type(), false, 0, size ? static_cast<int32_t>((int64_t(a.i) - b.i) / size) : 0, 0};
                return true;
            }
            DValue& p = pa ? a : b;
            DValue& n = pa ? b : a;
            // The integer may stand on either side of a plus, but an integer minus a pointer is
            // refused.
            if (!is_integer(n.type) || (pb && op == "-")) return fail(DMSG(ev_not_scalar));
            const int64_t step = cx.info.size_of(p.type.inner()) * (op == "-" ? -int64_t(n.i) : int64_t(n.i));
            // p may refer to a itself or to b, so the result is built in a copy that keeps the
            // pointer's type. 0x1000 plus 3 with 8-byte elements gives 0x1018.
            DValue r = p;
            r.i = static_cast<int32_t>(static_cast<uint32_t>(int64_t(static_cast<uint32_t>(p.i)) + step));
            a = r;
            return true;
        }
        const bool cmp = op == "==" || op == "!=" || op == "<" || op == ">" || op == "<=" || op == ">=";
        if ((pa || pb) && !cmp) return fail(DMSG(ev_not_scalar));
        if (!a.type.is_scalar() || !b.type.is_scalar()) return fail(DMSG(ev_not_scalar));
        if (cmp) {
            // A double holds any 32-bit integer exactly, so one comparison serves integers,
            // pointers and doubles without rounding.
            const double x = as_double(a), y = as_double(b);
            const bool t = op == "==" ? x == y : op == "!=" ? x != y : op == "<" ? x < y : op == ">" ? x > y : op == "<=" ? x <= y : x >= y;
            a = DValue{int_type(), false, 0, t, 0};
            return true;
        }
        if (is_double(a.type) || is_double(b.type)) {
            const double x = as_double(a), y = as_double(b);
            if (op == "%") return fail(DMSG(ev_not_scalar));
            a = DValue{double_type(), false, 0, 0, op == "+" ? x + y : op == "-" ? x - y : op == "*" ? x * y : x / y};
            return true;
        }
        // No 32-bit operands overflow these operations in 64 bits, not even the smallest int
        // divided by -1. The result is then cut to 32 bits: 2147483647 + 1 gives -2147483648.
        const int64_t x = a.i, y = b.i;
        if ((op == "/" || op == "%") && y == 0) return fail(DMSG(ev_div_zero));
        int64_t r = op == "+" ? x + y : op == "-" ? x - y : op == "*" ? x * y : op == "/" ? x / y : x % y;
        a = DValue{int_type(), false, 0, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(r))), 0};
        return true;
    }

    // Looping here, and in sum(), groups from the left: 7 - 2 - 1 is 4. Since sum() takes whole
    // products as operands, 1 + 2 * 3 is 7.
    bool product(DValue& v)
    {
        if (!unary(v)) return false;
        while (true) {
            blanks();
            std::string op;
            if (take("*")) op = "*";
            else if (take("/")) op = "/";
            else if (take("%")) op = "%";
            else return true;
            DValue b;
            if (!unary(b) || !binary(v, op, b)) return false;
        }
    }

    bool sum(DValue& v)
    {
        if (!product(v)) return false;
        while (true) {
            std::string op;
            if (take("+")) op = "+";
            else if (take("-")) op = "-";
            else return true;
            DValue b;
            if (!product(b) || !binary(v, op, b)) return false;
        }
    }

    bool comparison(DValue& v)
    {
        if (!sum(v)) return false;
        // Two-character operators come first, else "<" would match the start of "<=". One
        // comparison is read per level, so a < b < c leaves text over and ends as a syntax error
        // in evaluate().
        for (const char* op : {"==", "!=", "<=", ">=", "<", ">"})
            if (take(op)) {
                DValue b;
                return sum(b) && binary(v, op, b);
            }
        return true;
    }

    bool logic_and(DValue& v)
    {
        if (!comparison(v)) return false;
        while (take("&&")) {
            DValue b;
            // Both sides are loaded before truth() sees them, because truth() takes an unreadable
            // value as false and would hide the error.
            if (!comparison(b) || !rvalue(v) || !rvalue(b)) return false;
            v = DValue{int_type(), false, 0, truth(cx, v) && truth(cx, b), 0};
        }
        return true;
    }

    // The loosest level and the entry point. Each level calls the next tighter one, down to
    // primary(), which comes back here for parentheses.
    bool expr(DValue& v)
    {
        if (!logic_and(v)) return false;
        while (take("||")) {
            DValue b;
            if (!logic_and(b) || !rvalue(v) || !rvalue(b)) return false;
            v = DValue{int_type(), false, 0, truth(cx, v) || truth(cx, b), 0};
        }
        return true;
    }
};

}  // namespace

DValue variable_value(const EvalContext& cx, const DVar& v, bool is_global)
{
    DValue out;
    out.lvalue = true;
    out.type = v.type;
    // A global's where is an absolute address; a local's or parameter's is an offset from the
    // frame base, and may be negative.
    out.address = is_global ? static_cast<uint32_t>(v.where) : static_cast<uint32_t>(static_cast<int64_t>(cx.fb) + v.where);
    // The slot is therefore typed as a pointer, and load() follows it to the caller's array. An
    // int[10] at offset -12 becomes an int* stored at fb - 12.
    if (!is_global && v.type.is_array() && v.where < 0) {
        // an array parameter holds the address of the first element
        out.type = v.type.inner().pointer_to();
    }
    return out;
}

// Never reports an error: a value that can't be loaded counts as false. Callers that need the
// message load the value first.
bool truth(const EvalContext& cx, const DValue& v)
{
    DValue r;
    std::string error;
    if (!load(cx, v, r, error)) return false;
    return is_double(r.type) ? r.d != 0 : r.i != 0;
}

std::string value_text(const EvalContext& cx, const DValue& v)
{
    if (v.type.is_struct()) {
        const DStruct& st = cx.info.structs[static_cast<size_t>(v.type.struct_id)];
        std::string s = "{";
        size_t shown = 0;
        for (const DMember& m : st.members) {
            if (shown) s += ", ";
            // Four members at most are written out, then dots, as in {a=1, b=2, c=3, d=4, ...}.
            // Nested structures and arrays appear as placeholders, which keeps the text short.
            if (++shown > 4) {
                s += "...";
                break;
            }
            DValue part{m.type, true, v.address + static_cast<uint32_t>(m.offset), 0, 0};
            s += m.name + "=" + (part.type.is_scalar() ? value_text(cx, part) : part.type.is_struct() ? "{...}" : "[...]");
        }
        return s + "}";
    }
    if (v.type.is_array()) {
        std::string s = "[" + std::to_string(v.type.ctors.back()) + "]";
        if (is_char(v.type.inner()) && v.lvalue) {
            // Reading stops at the array's own length, since a char array need not hold a zero.
            const std::string text = string_at(cx.m, v.address, std::min<size_t>(size_t(v.type.ctors.back()), kMaxShownString));
            if (!text.empty()) s += " " + text;
        }
        return s;
    }
    if (v.type.is_function()) return address_text(v.address);
    DValue r;
    std::string error;
    // The message itself is shown in place of the value, so one unreadable variable doesn't spoil
    // a list.
    if (!load(cx, v, r, error)) return error;
    if (r.type.is_pointer()) {
        const uint32_t a = static_cast<uint32_t>(r.i);
        std::string s = address_text(a);
        if (a == 0) return s;
        if (r.type.is_function_pointer()) {
            // The name is added only when the address is exactly the function's start, not
            // somewhere inside it.
            if (const DFunc* f = cx.info.function_at(static_cast<int32_t>(a)); f && f->start == static_cast<int32_t>(a))
                s += " <" + f->name + ">";
        } else if (is_char(r.type.inner())) {
            const std::string text = string_at(cx.m, a, kMaxShownString);
            if (!text.empty()) s += " " + text;
        }
        return s;
    }
    if (is_double(r.type)) return double_text(r.d);
    if (is_char(r.type)) return char_text(static_cast<int8_t>(r.i));
    return std::to_string(r.i);
}

// Decides whether a value can be opened, and children() relies on the answer. A pointer qualifies
// only if it isn't null, its target has a known type and the target's first byte is readable.
bool has_children(const EvalContext& cx, const DValue& v)
{
    if (v.type.is_struct() || (v.type.is_array() && v.type.ctors.back() > 0)) return v.lvalue;
    if (!v.type.is_pointer() || v.type.is_function_pointer()) return false;
    const DType to = v.type.inner();
    if (to.ctors.empty() && (to.base == DType::Void || to.base == DType::Opaque)) return false;
    DValue r;
    std::string error;
    if (!load(cx, v, r, error)) return false;
    uint8_t b;
    return r.i != 0 && read_memory(cx.m, static_cast<uint32_t>(r.i), &b, 1);
}

std::vector<Child> children(const EvalContext& cx, const DValue& v)
{
    std::vector<Child> out;
    if (!has_children(cx, v)) return out;
    if (v.type.is_struct()) {
        for (const DMember& m : cx.info.structs[static_cast<size_t>(v.type.struct_id)].members)
            out.push_back({m.name, DValue{m.type, true, v.address + static_cast<uint32_t>(m.offset), 0, 0}});
        return out;
    }
    if (v.type.is_array()) {
        const DType elem = v.type.inner();
        const int64_t size = cx.info.size_of(elem);
        // Caps the list, so a huge array shows only its first kMaxChildren elements.
        const size_t n = std::min<size_t>(static_cast<size_t>(v.type.ctors.back()), kMaxChildren);
        for (size_t k = 0; k < n; ++k)
            out.push_back({"[" + std::to_string(k) + "]",
                           DValue{elem, true, static_cast<uint32_t>(v.address + int64_t(k) * size), 0, 0}});
        return out;
    }
    // a pointer: what it points to, a structure by its members
    DValue r;
    std::string error;
    // The result needs no check: has_children() has just loaded the same pointer successfully.
    load(cx, v, r, error);
    DValue target{v.type.inner(), true, static_cast<uint32_t>(r.i), 0, 0};
    // Members are listed directly, without a "*" level between. The recursion ends at once, as the
    // target is a structure and no pointer.
    if (target.type.is_struct()) return children(cx, target);
    out.push_back({"*", target});
    return out;
}

// On success out may still be an lvalue, which lets the caller show its parts or assign to it.
bool evaluate(const EvalContext& cx, std::string_view text, DValue& out, std::string& error)
{
    Reader r{cx, text, 0, {}};
    if (!r.expr(out)) {
        error = r.error;
        return false;
    }
    r.blanks();
    // A valid beginning isn't enough: "a b" reads a and then fails at b.
    if (r.i != text.size()) {
        r.fail_here();
        error = r.error;
        return false;
    }
    return true;
}

bool assign(const EvalContext& cx, const DValue& target, std::string_view text, std::string& error)
{
    if (!target.lvalue || !target.type.is_scalar()) {
        error = DMSG(ev_not_lvalue);
        return false;
    }
    DValue v;
    // The new value is computed and loaded in full before anything is written, so a failing
    // expression leaves the target as it was.
    if (!evaluate(cx, text, v, error) || !load(cx, v, v, error)) return false;
    if (!v.type.is_scalar()) {
        error = DMSG(ev_not_scalar);
        return false;
    }
    uint8_t b[8] = {};
    size_t n = 4;
    if (is_double(target.type)) {
        const double d = as_double(v);
        std::memcpy(b, &d, 8);
        n = 8;
    } else {
        // Converting a double outside the int range is undefined in C++, so such values,
        // infinities and NaN become INT32_MIN. Others drop their fraction: 3.9 gives 3 and -3.9
        // gives -3.
        const int32_t i = is_double(v.type) ? (std::isfinite(v.d) && std::fabs(v.d) < 2147483648.0 ? static_cast<int32_t>(v.d) : INT32_MIN)
                                            : v.i;
        std::memcpy(b, &i, 4);
        // A char target takes only the first byte of the copied int, the low one on a
        // little-endian host: 300 is stored as 44.
        n = is_char(target.type) ? 1 : 4;
    }
    if (!write_memory(cx.m, target.address, b, n)) {
        error = format(DMSG(ev_bad_memory), target.address);
        return false;
    }
    return true;
}

}  // namespace q9debug
