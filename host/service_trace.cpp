// The arguments of a host-service call as the trace shows them.
#include "service_trace.h"

#include <algorithm>

#include "disasm.h"
#include "machine.h"
#include "messages.h"
#include "service_memory.h"
#include "service_table.h"

namespace q9host {

using namespace q9model;

namespace {

// An array of 10 prints its first 8 elements and then "... 10 in all"; one of exactly 8 prints
// without that tail.
constexpr size_t kTraceElements = 8;      // of an array; the rest is counted
constexpr int32_t kTraceBufferBytes = 1'024;  // of a text buffer

// Six significant digits, so 1234567 shows as 1.23457e+06: two values that print alike here may
// still differ in memory.
std::string num(double v) { return format("%g", v); }
std::string pt(const Point& p) { return "(" + num(p.x) + ", " + num(p.y) + ")"; }
std::string two(const Point& a, const Point& b) { return "(" + pt(a) + ", " + pt(b) + ")"; }

// A text buffer: its bytes up to the zero, at most size (and the trace's limit).
std::string buffer_text(Machine& m, uint32_t at, int32_t size)
{
    // Bytes are fetched one at a time so that nothing past the terminating zero is asked for, even
    // when size allows more. A zero or negative size skips the loop and gives an empty quoted
    // string.
    std::string s;
    for (int32_t i = 0; i < std::min(size, kTraceBufferBytes); ++i) {
        char c = static_cast<char>(*m.ptr(at + static_cast<uint32_t>(i), 1));
        if (!c) break;
        s += c;
    }
    return quote_bytes(s);
}

// The stride array() uses to step from one element to the next. A type that comes to be used in
// arrays needs its own row here unless its elements lie 4 bytes apart, since the last return takes
// in every other name.
uint32_t element_bytes(const std::string& type)
{
    if (type == "pt") return kPointBytes;
    if (type == "ln") return kLineBytes;
    if (type == "db") return 8;
    return 4;  // ob, in
}

// Formats the single value stored at the address. The caller, value(), has already turned away a
// null address and catches the RunError of a failed read, so neither is handled here.
std::string one(Machine& m, const std::string& type, uint32_t at)
{
    if (type == "pt") return pt(read_point(m, at));
    if (type == "rc") {
        Rect r = read_rect(m, at);
        return two(r.min, r.max);
    }
    if (type == "ln") {
        Line l = read_line(m, at);
        return two(l.p1, l.p2);
    }
    if (type == "cr") {
        Crcl c = read_crcl(m, at);
        return "{center " + pt(c.center) + ", r " + num(c.r) + ", sa " + num(c.sa) + ", ea " + num(c.ea) + "}";
    }
    if (type == "el") {
        Elip e = read_elip(m, at);
        return "{center " + pt(e.center) + ", rx " + num(e.rx) + ", ry " + num(e.ry) + ", tilt " + num(e.tilt) +
               ", sa " + num(e.sa) + ", ea " + num(e.ea) + "}";
    }
    if (type == "tx") {
        Text t = read_text(m, at);
        return "{pos " + pt(t.pos) + ", height " + num(t.height) + ", width " + num(t.width) + ", angle " +
               num(t.angle) + ", style " + std::to_string(t.style) + ", text " + quote_bytes(t.text) + "}";
    }
    if (type == "at") {
        Attr a = read_attr(m, at);
        return format("{layer %d, pen %d, ltype %d, lwidth %d}", a.layer, a.pen, a.ltype, a.lwidth);
    }
    if (type == "af") {
        Afin t = read_afin(m, at);
        return "{a " + num(t.a) + ", b " + num(t.b) + ", c " + num(t.c) + ", d " + num(t.d) + ", e " + num(t.e) +
               ", f " + num(t.f) + "}";
    }
    if (type == "ly") {
        LayerInfo l = read_layer(m, at);
        return format("{no %d, visible %d, locked %d, name ", l.no, l.visible, l.locked) + quote_bytes(l.name) + "}";
    }
    if (type == "db") return num(m.load_f64(at));
    return std::to_string(m.load_i32(at));  // ob, in
}

std::string array(Machine& m, const std::string& type, uint32_t at, int32_t n)
{
    std::string s = "[";
    const uint32_t size = element_bytes(type);
    for (int32_t i = 0; i < n; ++i) {
        if (i) s += ", ";
        if (static_cast<size_t>(i) == kTraceElements) {
            s += format("... %d in all", n);
            break;
        }
        s += one(m, type, at + static_cast<uint32_t>(i) * size);
    }
    return s + "]";
}

}  // namespace

// Splits the shape into tokens, then formats at once whatever the service reads, because the call
// may overwrite that memory. Token i is matched with argument i purely by position, so a shape
// needs one token for each parameter, in order. An empty shape gives no tokens, and finish() then
// returns an empty string.
CallTrace::CallTrace(Machine& m, const char* shape, const ServiceCall& k) : m_(m)
{
    std::string_view s(shape);
    while (!s.empty()) {
        // Tokens are parted by exactly one blank: a second one would produce an empty token and
        // shift those after it off their parameters.
        size_t end = s.find(' ');
        std::string_view word = s.substr(0, end);
        s = end == std::string_view::npos ? std::string_view() : s.substr(end + 1);
        Token t;
        if (!word.empty() && (word[0] == '>' || word[0] == '^')) {
            t.dir = word[0];
            word.remove_prefix(1);
        }
        size_t bracket = word.find('[');
        t.type = std::string(word.substr(0, bracket));
        // A text buffer counts as written even without a '>' in the shape, so it is read only
        // after the call.
        if (t.type == "b") t.dir = '>';
        if (bracket != std::string_view::npos) {
            std::string_view c = word.substr(bracket + 1, word.size() - bracket - 2);
            // "[3]" becomes 'k' with parameter 3, "[r]" becomes 'r', "[r2]" becomes 'm' with
            // parameter 2 and "[t4]" becomes 't' with parameter 4. One digit is enough for the
            // index, as a call has at most kMaxServiceParams (8) arguments.
            t.count = c[0] >= '0' && c[0] <= '9' ? 'k' : c.size() > 1 && c[0] == 'r' ? 'm' : c[0];
            if (t.count != 'r') t.count_param = c.back() - '0';
        }
        tokens_.push_back(std::move(t));
    }
    pieces_.resize(tokens_.size());
    // The result is not known yet, so 0 is passed. Pure outputs keep an empty piece until
    // finish().
    for (size_t i = 0; i < tokens_.size(); ++i)
        if (tokens_[i].dir != '>') pieces_[i] = value(tokens_[i], k, static_cast<int>(i), 0);
}

std::string CallTrace::value(const Token& t, const ServiceCall& k, int index, int32_t result)
{
    // Numbers passed by value are dealt with before the null test; otherwise an int argument of 0
    // would print as NULL.
    if (t.type == "i") return std::to_string(k.i(index));
    if (t.type == "d") return num(k.d(index));
    const uint32_t at = k.p(index);
    if (!at) return "NULL";
    // A value the trace cannot read (the service did not fill it, or it is
    // not where the macro said) is shown by its address: tracing never
    // stops a run.
    try {
        if (t.type == "s") return quote_bytes(m_.load_string(at));
        if (t.type == "f") {
            const char* fn = m_.image().function_at(k.i(index));
            return fn ? format("%s@%08X", fn, at) : format("%08X", at);
        }
        // The size of a text buffer is the argument right after it, hence index + 1.
        if (t.type == "b") return buffer_text(m_, at, k.i(index + 1));
        if (!t.count) return one(m_, t.type, at);
        int32_t n = 0;
        // With a result of 10 and a limit of 4, 'm' shows 4 elements. For 't', a result of 5
        // triangles and room for 14 ints gives 3 * min(5, 14 / 3) = 12 ints, so whole triangles
        // are shown.
        switch (t.count) {
        case 'k': n = k.i(t.count_param); break;
        case 'r': n = result; break;
        case 'm': n = std::min(result, k.i(t.count_param)); break;
        case 't': n = 3 * std::min(result, k.i(t.count_param) / 3); break;
        }
        // A negative count, such as an error result, prints as "[]".
        return array(m_, t.type, at, std::max(n, 0));
    } catch (const RunError&) {
        return format("&%08X", at);
    }
}

std::string CallTrace::finish(const ServiceCall& k, int32_t result)
{
    std::string out;
    for (size_t i = 0; i < tokens_.size(); ++i) {
        const Token& t = tokens_[i];
        std::string piece = pieces_[i];
        // Only single outputs are held back on a zero result. An array sized by the result goes on
        // to value() and prints as "-> []", and a '^' argument is read again, since its memory
        // held a value before the call.
        if (t.dir == '>' && !t.count && result == 0 && k.sig.result != 'v' && k.p(static_cast<int>(i))) {
            // A call that failed wrote nothing there.
            piece = format("&%08X", k.p(static_cast<int>(i)));
        } else if (t.dir != ' ') {
            std::string after = value(t, k, static_cast<int>(i), result);
            // A null pointer prints as a bare NULL, without an arrow, because there was nowhere to
            // write. Otherwise a '^' point that moved reads "(1, 2) -> (3, 4)" and a pure output
            // reads "-> (3, 4)".
            if (after == "NULL")
                piece = after;
            else
                piece = t.dir == '^' ? piece + " -> " + after : "-> " + after;
        }
        if (i) out += ", ";
        out += piece;
    }
    return out;
}

}  // namespace q9host
