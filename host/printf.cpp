/*
 * Does printf-style formatting and scanf-style scanning with arguments taken from the VM stack.
 * For output, vm_format() walks the format, parse_conversion() splits up each conversion, and
 * native_format() and native() pass it to the host's snprintf with a single value. For input,
 * vm_scan() reads bytes through a counting Scanner, collects the text of a field and converts it
 * with the C library. Both fetch arguments through the SysCall strictly in format order, so one
 * fetch too many, too few or of the wrong size shifts those that follow.
 */
#include "printf.h"

#include <cstdio>
#include <cstring>

#include "messages.h"

namespace q9host {

namespace {


// One parsed output conversion: "%-8.3ld" gives flags "-", width 8, precision 3, length "l" and
// conv 'd'.
struct Conversion {
    std::string flags;
    int width = -1;        // -1: none
    int precision = -1;    // -1: none
    std::string length;    // hh h l ll L q j z t
    char conv = 0;
};

bool is_flag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0' || c == '\'' || c == 'I'; }

// Fields wider than the run's limit are cut: a macro cannot make the host
// allocate gigabytes with one conversion.
int clamp_field(long long v, int max) { return v > max ? max : static_cast<int>(v); }

// Parses one conversion after '%'; `i` ends after it. Returns false when the
// format ends inside the conversion.
bool parse_conversion(const std::string& f, size_t& i, Conversion& s, SysCall& call)
{
    const int max = call.m.options().max_field;
    while (i < f.size() && is_flag(f[i])) s.flags += f[i++];
    if (i < f.size() && f[i] == '*') {
        ++i;
        // A star argument comes before the value it formats, so it has to be fetched during
        // parsing.
        int w = call.i32();
        // A negative star width means left-adjusted: -5 becomes flag '-' and width 5. INT32_MIN
        // has no positive counterpart and is replaced by INT32_MAX.
        if (w < 0) {
            s.flags += '-';
            w = w == INT32_MIN ? INT32_MAX : -w;
        }
        s.width = clamp_field(w, max);
    } else if (i < f.size() && f[i] >= '0' && f[i] <= '9') {
        // Capping the number at 2^40 after each digit keeps a long run of digits from overflowing
        // before clamp_field() cuts it.
        long long w = 0;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9') w = std::min(w * 10 + (f[i++] - '0'), 1LL << 40);
        s.width = clamp_field(w, max);
    }
    if (i < f.size() && f[i] == '.') {
        ++i;
        if (i < f.size() && f[i] == '*') {
            ++i;
            int p = call.i32();
            // A negative star precision counts as none given, as in C.
            s.precision = p < 0 ? -1 : clamp_field(p, max);
        } else {
            // A '.' without digits leaves p at 0, which is a real precision and not the same as
            // -1.
            long long p = 0;
            while (i < f.size() && f[i] >= '0' && f[i] <= '9') p = std::min(p * 10 + (f[i++] - '0'), 1LL << 40);
            s.precision = clamp_field(p, max);
        }
    }
    while (i < f.size() && std::strchr("hlLqjzt", f[i])) s.length += f[i++];
    if (i >= f.size()) return false;
    s.conv = f[i++];
    return true;
}

// Writes width and precision out as digits, so no '*' reaches snprintf and one value is enough:
// "%*ld" with width 6 becomes "%6d". The caller picks the length, because the macro's long is 32
// bits and the host's may be wider.
std::string native_format(const Conversion& s, const char* length, char conv)
{
    std::string out = "%" + s.flags;
    if (s.width >= 0) out += std::to_string(s.width);
    if (s.precision >= 0) out += "." + std::to_string(s.precision);
    out += length;
    out += conv;
    return out;
}

template <typename T>
std::string native(const std::string& format, T value)
{
    char small[256];
    int n = std::snprintf(small, sizeof small, format.c_str(), value);
    // Taking the byte count from n keeps a zero byte in the result, as "%c" with 0 produces.
    if (n >= 0 && n < static_cast<int>(sizeof small)) return std::string(small, static_cast<size_t>(n));
    if (n <= 0) return {};
    // n leaves out the terminating zero that snprintf writes, so the buffer gets one byte more and
    // is cut back afterwards.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), format.c_str(), value);
    out.resize(static_cast<size_t>(n));
    return out;
}

bool is_long_long(const std::string& len) { return len == "ll" || len == "q" || len == "j"; }

// Integer conversions keep h and hh (the C library narrows the value); all
// other length modifiers mean the 32-bit int of the macro, except ll, q and j.
const char* int_length(const std::string& len)
{
    if (len == "h") return "h";
    if (len == "hh") return "hh";
    if (is_long_long(len)) return "ll";
    return "";
}

void store_count(SysCall& call, const Conversion& s, size_t count)
{
    // The length modifier decides how many bytes are written, and the count is narrowed to fit:
    // 300 stored through "%hhn" becomes 44.
    uint32_t p = call.ptr();
    if (s.length == "hh") {
        *call.m.ptr(p, 1) = static_cast<uint8_t>(count);
    } else if (s.length == "h") {
        uint16_t v = static_cast<uint16_t>(count);
        call.m.store_bytes(p, &v, 2);
    } else if (is_long_long(s.length)) {
        int64_t v = static_cast<int64_t>(count);
        call.m.store_bytes(p, &v, 8);
    } else {
        call.m.store_i32(p, static_cast<int32_t>(count));
    }
}

std::string string_arg(SysCall& call, const Conversion& s)
{
    uint32_t p = call.ptr();
    // The host library chooses the text for a null string; glibc prints "(null)" when the
    // precision leaves room.
    if (p == 0) return native(native_format(s, "", 's'), static_cast<const char*>(nullptr));
    std::string text;
    if (s.precision >= 0) {
        // Only the bytes the precision lets through need to exist.
        for (int k = 0; k < s.precision; ++k) {
            // Checking byte by byte lets "%.3s" print three bytes at the very end of memory, where
            // load_string() would fail for want of a zero.
            char c = static_cast<char>(*call.m.ptr(p + static_cast<uint32_t>(k), 1));
            if (!c) break;
            text += c;
        }
    } else {
        text = call.m.load_string(p);
    }
    // The text is already cut to the precision, so only flags and width are left for the host:
    // "%5.2s" of "abc" pads "ab" to five columns.
    Conversion plain = s;
    plain.precision = -1;
    return native(native_format(plain, "", 's'), text.c_str());
}

}  // namespace

std::string vm_format(SysCall& call, uint32_t fmt_addr)
{
    // Works on a copy, so a %n that writes over the format in VM memory does not change this walk.
    const std::string f = call.m.load_string(fmt_addr);
    std::string out;
    size_t i = 0;
    while (i < f.size()) {
        char c = f[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        // Remembers the '%' so that an unfinished or unknown conversion can be copied to the
        // output as it was written.
        size_t start = i++;
        Conversion s;
        if (!parse_conversion(f, i, s, call)) {
            out += f.substr(start);  // glibc copies an unfinished conversion
            break;
        }
        switch (s.conv) {
        case 'd':
        case 'i':
            // ll, q and j take 8 bytes from the stack and the other lengths 4; this must match
            // what the macro pushed.
            if (is_long_long(s.length))
                out += native(native_format(s, "ll", s.conv), static_cast<long long>(call.i64()));
            else
                out += native(native_format(s, int_length(s.length), s.conv), call.i32());
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            // The 4-byte case turns unsigned while still 32 bits wide, so -1 prints as 4294967295
            // with "%u".
            if (is_long_long(s.length))
                out += native(native_format(s, "ll", s.conv), static_cast<unsigned long long>(call.i64()));
            else
                out += native(native_format(s, int_length(s.length), s.conv),
                              static_cast<unsigned>(call.i32()));
            break;
        case 'c': out += native(native_format(s, "", 'c'), call.i32()); break;
        case 's': out += string_arg(call, s); break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        // The length is dropped because the value is always a double; an L passed on would make
        // the host expect a long double.
        case 'A': out += native(native_format(s, "", s.conv), call.f64()); break;
        case 'p': {
            // Going through uint32_t stops sign extension: -16 becomes 0xfffffff0 on a 64-bit host
            // too.
            uintptr_t v = static_cast<uint32_t>(call.i32());
            out += native(native_format(s, "", 'p'), reinterpret_cast<void*>(v));
            break;
        }
        case 'n': store_count(call, s, out.size()); break;
        // Takes no value argument; flags and width, as in "%5%", have no effect on the single '%'.
        case '%': out += '%'; break;
        default: out += f.substr(start, i - start); break;
        }
    }
    return out;
}

// ---- scanning ------------------------------------------------------------

namespace {

// The range from '\t' to '\r' covers tab, newline, vertical tab, form feed and carriage return,
// whatever the locale.
bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Wraps the source so that count holds the bytes consumed and not given back, which is what %n
// stores. Reading from `in` directly would make it wrong. EOF is neither counted nor pushed back,
// so callers may unget whatever get() returned.
struct Scanner {
    ScanSource& in;
    size_t count = 0;
    int get()
    {
        int c = in.get();
        if (c != EOF) ++count;
        return c;
    }
    void unget(int c)
    {
        if (c == EOF) return;
        in.unget(c);
        --count;
    }
    void skip_space()
    {
        int c;
        while ((c = get()) != EOF && is_space(c)) {
        }
        unget(c);
    }
};

bool digit_of_base(int c, int base)
{
    if (c >= '0' && c <= '9') return c - '0' < base;
    if (base == 16) return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    return false;
}

// Collects the text of an integer in `base` (0: as %i decides), at most `width` bytes.
std::string collect_integer(Scanner& sc, int& base, size_t width)
{
    std::string t;
    // From here on c is one byte read ahead and not yet part of t; the unget at the end returns
    // the one that did not fit.
    int c = sc.get();
    if ((c == '+' || c == '-') && t.size() < width) {
        t += static_cast<char>(c);
        c = sc.get();
    }
    if (c == '0' && t.size() < width && (base == 0 || base == 16)) {
        t += '0';
        c = sc.get();
        if ((c == 'x' || c == 'X') && t.size() < width) {
            // The x belongs to the number only if a hex digit follows. "0x1f" is read whole, but
            // for "0xg" the field is "0" and first g, then x go back, so the source must accept
            // two returned bytes.
            int after = sc.get();
            sc.unget(after);
            if (digit_of_base(after, 16)) {
                t += static_cast<char>(c);
                base = 16;
                c = sc.get();
            }
        } else if (base == 0) {
            // base is a reference, so the caller converts with the base found here: "012" under %i
            // gives 10.
            base = 8;
        }
    }
    if (base == 0) base = 10;
    while (c != EOF && t.size() < width && digit_of_base(c, base)) {
        t += static_cast<char>(c);
        c = sc.get();
    }
    sc.unget(c);
    return t;
}

// Collects decimal notation only. Each step tests the width first, so "12345" with width 3 yields
// "123" and leaves "45" unread.
std::string collect_float(Scanner& sc, size_t width)
{
    std::string t;
    int c = sc.get();
    auto take = [&] {
        t += static_cast<char>(c);
        c = sc.get();
    };
    if ((c == '+' || c == '-') && t.size() < width) take();
    while (c != EOF && t.size() < width && c >= '0' && c <= '9') take();
    if (c == '.' && t.size() < width) {
        take();
        while (c != EOF && t.size() < width && c >= '0' && c <= '9') take();
    }
    // An exponent needs a digit before it, so ".e5" stops at the e. For "1e+" the unfinished
    // exponent is consumed, but strtod later uses only the 1.
    if ((c == 'e' || c == 'E') && t.size() < width && t.find_first_of("0123456789") != std::string::npos) {
        take();
        if ((c == '+' || c == '-') && t.size() < width) take();
        while (c != EOF && t.size() < width && c >= '0' && c <= '9') take();
    }
    sc.unget(c);
    return t;
}

// Keeps the low bits that fit the target: 70000 through "%hd" stores 4464, and 99999999999 through
// "%d" stores 1215752191.
void store_integer(SysCall& call, const std::string& length, long long v)
{
    uint32_t p = call.ptr();
    if (length == "hh") {
        *call.m.ptr(p, 1) = static_cast<uint8_t>(v);
    } else if (length == "h") {
        uint16_t s = static_cast<uint16_t>(v);
        call.m.store_bytes(p, &s, 2);
    } else if (is_long_long(length)) {
        call.m.store_bytes(p, &v, 8);
    } else {
        call.m.store_i32(p, static_cast<int32_t>(v));
    }
}

}  // namespace

// Returns the number of fields stored, or -1 when the input ends before a conversion got text.
// Suppressed fields and %n do not add to it.
int vm_scan(SysCall& call, uint32_t fmt_addr, ScanSource& source)
{
    const std::string f = call.m.load_string(fmt_addr);
    Scanner sc{source};
    int assigned = 0;
    bool converted = false;  // a conversion got input (for the EOF result)
    size_t i = 0;
    // Suppressed conversions count as converted: "%*d%d" on "5" ends with 0, while "%d" on empty
    // input ends with -1.
    auto input_failure = [&] { return converted ? assigned : -1; };
    while (i < f.size()) {
        unsigned char fc = static_cast<unsigned char>(f[i]);
        // White space in the format matches a run of any length in the input, including none.
        if (is_space(fc)) {
            sc.skip_space();
            ++i;
            continue;
        }
        if (fc != '%' || (i + 1 < f.size() && f[i + 1] == '%')) {
            // For "%%" this moves to the second '%', which is then compared like a plain character
            // after skipping blanks.
            if (fc == '%') {
                ++i;
                sc.skip_space();
            }
            int c = sc.get();
            if (c == EOF) return input_failure();
            if (c != fc) {
                sc.unget(c);
                return assigned;
            }
            ++i;
            continue;
        }
        ++i;
        bool suppress = false;
        if (i < f.size() && f[i] == '*') {
            suppress = true;
            ++i;
        }
        size_t width = 0;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9') width = std::min<size_t>(width * 10 + (f[i++] - '0'), 1u << 30);
        std::string length;
        while (i < f.size() && std::strchr("hlLqjzt", f[i])) length += f[i++];
        if (i >= f.size()) return assigned;
        char conv = f[i++];
        if (conv == 'n') {
            if (!suppress) store_integer(call, length, static_cast<long long>(sc.count));
            continue;
        }
        // %c and %[ treat leading blanks as data; the other conversions skip them.
        if (conv != 'c' && conv != '[') sc.skip_space();
        // A width of 0 stands for none given: %c then takes one byte and the rest run without a
        // limit.
        if (width == 0) width = conv == 'c' ? 1 : SIZE_MAX;
        switch (conv) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        case 'p': {
            int base = conv == 'd' || conv == 'u' ? 10 : conv == 'i' ? 0 : conv == 'o' ? 8 : 16;
            std::string t = collect_integer(sc, base, width);
            // No digits were found. Peeking one byte tells the end of input, which can give -1,
            // from a mismatch such as "abc" for %d, which gives the fields stored so far.
            if (t.find_first_of("0123456789abcdefABCDEF") == std::string::npos) {
                int c = sc.get();
                sc.unget(c);
                return c == EOF && !converted ? -1 : assigned;
            }
            converted = true;
            // strtoull also takes a minus sign, so "-1" under %u stores 0xFFFFFFFF.
            long long v = (conv == 'd' || conv == 'i') ? std::strtoll(t.c_str(), nullptr, base)
                                                       : static_cast<long long>(std::strtoull(t.c_str(), nullptr, base));
            if (!suppress) {
                store_integer(call, length, v);
                ++assigned;
            }
            break;
        }
        case 'f':
        case 'e':
        case 'g':
        case 'E':
        case 'G':
        case 'a': {
            std::string t = collect_float(sc, width);
            if (t.find_first_of("0123456789") == std::string::npos) {
                int c = sc.get();
                sc.unget(c);
                return c == EOF && !converted ? -1 : assigned;
            }
            converted = true;
            double v = std::strtod(t.c_str(), nullptr);
            if (!suppress) {
                // The pointer is fetched only when something is stored, because a suppressed field
                // has no argument.
                uint32_t p = call.ptr();
                // l or L means the target is an 8-byte double, otherwise a 4-byte float; writing 8
                // bytes to a float would overwrite its neighbour.
                if (length == "l" || length == "L") {
                    call.m.store_f64(p, v);
                } else {
                    float fv = static_cast<float>(v);
                    call.m.store_bytes(p, &fv, 4);
                }
                ++assigned;
            }
            break;
        }
        case 'c':
        case 's':
        case '[': {
            std::string set;
            bool negate = false;
            if (conv == '[') {
                if (i < f.size() && f[i] == '^') {
                    negate = true;
                    ++i;
                }
                // A ']' directly after '[' or '[^' is a member of the set and does not close it.
                if (i < f.size() && f[i] == ']') set += f[i++];
                while (i < f.size() && f[i] != ']') set += f[i++];
                if (i < f.size()) ++i;
            }
            auto accepts = [&](int c) {
                if (conv == 'c') return true;
                if (conv == 's') return !is_space(c);
                bool in = false;
                for (size_t k = 0; k < set.size(); ++k) {
                    // A '-' forms a range only between two members: "a-z_" accepts a to z and '_',
                    // while the '-' in "a-" stands for itself.
                    if (k + 2 < set.size() && set[k + 1] == '-') {
                        if (c >= static_cast<unsigned char>(set[k]) && c <= static_cast<unsigned char>(set[k + 2])) in = true;
                        k += 2;
                    } else if (c == static_cast<unsigned char>(set[k])) {
                        in = true;
                    }
                }
                return in != negate;
            };
            std::string t;
            int c;
            // The width is tested before reading, so no byte beyond the field is taken from the
            // source.
            while (t.size() < width && (c = sc.get()) != EOF) {
                if (!accepts(c)) {
                    sc.unget(c);
                    break;
                }
                t += static_cast<char>(c);
            }
            if (t.empty()) {
                int e = sc.get();
                sc.unget(e);
                return e == EOF && !converted ? -1 : assigned;
            }
            converted = true;
            if (!suppress) {
                uint32_t p = call.ptr();
                // %s and %[ add a zero and %c does not, so "%3s" may write four bytes and "%3c" at
                // most three.
                if (conv != 'c') t += '\0';
                call.m.store_bytes(p, t.data(), t.size());
                ++assigned;
            }
            break;
        }
        // An unknown conversion ends the scan, and the fields stored before it stay valid.
        default: return assigned;
        }
    }
    return assigned;
}

}  // namespace q9host
