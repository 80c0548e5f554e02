// stdlib, math, time, ctype and tickcount for macros.
#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>

#include "messages.h"
#include "sys_tables.h"

namespace q9host {

namespace {

// ---- stdlib ----------------------------------------------------------------

// rand follows the host machines' C library (a linear congruential generator
// with RAND_MAX 32767), so a seeded macro draws the same numbers everywhere.
void sys_rand(SysCall& c)
{
    // The reference reaches state kept in the machine, so each draw continues from the last one
    // and sys_srand restarts the sequence. The unsigned arithmetic wraps modulo 2^32, which the
    // generator relies on.
    uint32_t& seed = c.m.lib().rand_seed;
    seed = seed * 214013u + 2531011u;
    // Bits 16 to 30 make the result, 0 to 32767. From seed 1 the new seed is 2745024, and 2745024
    // >> 16 gives 41.
    c.ret_int(static_cast<int32_t>((seed >> 16) & 0x7FFF));
}

void sys_srand(SysCall& c)
{
    c.m.lib().rand_seed = static_cast<uint32_t>(c.i32());
    c.ret_int(0);
}

uint32_t allocate_zeroed(SysCall& c, uint64_t n)
{
    // The size arrives in 64 bits and is compared before it is narrowed below. Otherwise
    // calloc(65536, 65536), which is 2^32 bytes, would turn into a request for 0 bytes.
    if (n > c.m.heap().end() - c.m.heap().base()) return 0;
    uint32_t a = c.m.heap().allocate(static_cast<uint32_t>(n));
    // The clear covers the size the heap reports for the block, not just n, because sys_realloc
    // may later copy up to that size.
    if (a) std::memset(c.m.ptr(a, static_cast<uint32_t>(c.m.heap().block_size(a))), 0,
                       static_cast<size_t>(c.m.heap().block_size(a)));
    return a;
}

// A negative size becomes a large unsigned one (-1 is 4294967295) and then meets the range test in
// allocate_zeroed.
void sys_malloc(SysCall& c) { c.ret_ptr(allocate_zeroed(c, static_cast<uint32_t>(c.i32()))); }

void sys_calloc(SysCall& c)
{
    uint64_t n = static_cast<uint32_t>(c.i32());
    uint64_t size = static_cast<uint32_t>(c.i32());
    // Both factors are below 2^32, so their 64-bit product cannot overflow.
    c.ret_ptr(allocate_zeroed(c, n * size));
}

void check_block(SysCall& c, uint32_t p, const char* what)
{
    // A negative block size marks an address the heap does not know as a block. The callers use p
    // right afterwards, so they depend on fail not returning.
    if (c.m.heap().block_size(p) < 0) c.m.fail(format(Q9MSG(rt_bad_free), what, p));
}

void sys_free(SysCall& c)
{
    uint32_t p = c.ptr();
    // Freeing a null pointer does nothing.
    if (p) {
        check_block(c, p, "free");
        c.m.heap().release(p);
    }
    c.ret_int(0);
}

void sys_realloc(SysCall& c)
{
    uint32_t p = c.ptr();
    uint32_t n = static_cast<uint32_t>(c.i32());
    // With a null pointer realloc acts as malloc, though the memory is zeroed here.
    if (!p) return c.ret_ptr(allocate_zeroed(c, n));
    check_block(c, p, "realloc");
    // Size 0 releases the block and answers null.
    if (n == 0) {
        c.m.heap().release(p);
        return c.ret_int(0);
    }
    // The data moves to a new block even when it shrinks, so both blocks must fit in the heap at
    // once and the old address is dead after success.
    uint32_t fresh = allocate_zeroed(c, n);
    // On failure the old block has not been touched and still belongs to the macro.
    if (!fresh) return c.ret_int(0);
    // Copies no more than either block holds. When the block grows, the bytes after the copied
    // part stay zero.
    uint32_t keep = std::min<uint32_t>(n, static_cast<uint32_t>(c.m.heap().block_size(p)));
    std::memmove(c.m.ptr(fresh, keep), c.m.ptr(p, keep), keep);
    c.m.heap().release(p);
    c.ret_ptr(fresh);
}

int32_t comparison(const Value& v)
{
    // Only the sign of a double counts: -0.5 gives -1, where a plain conversion to int would give
    // 0 and call the elements equal. A NaN gives 0.
    if (v.tag == KindDbl) return v.d < 0 ? -1 : v.d > 0 ? 1 : 0;
    return v.i;
}

// A bottom-up merge sort of element indices: it stays correct and bounded
// whatever the macro's comparison function answers; the bytes move once at
// the end. It runs as a loop of calls the machine asks for the next pair to
// compare, so that the interpreter is not left between comparisons.
class MergeSort final : public CallbackLoop {
public:
    MergeSort(uint32_t base, uint32_t n, uint32_t size) : base_(base), size_(size), n_(n), idx_(n), tmp_(n)
    {
        // The order starts as the identity. Only these indices move during the sort, so the
        // macro's array keeps its layout while its function is being called.
        for (uint32_t i = 0; i < n; ++i) idx_[i] = i;
        start_block();
    }

    // The first pair to compare, or false when none is needed.
    bool first(int32_t& a, int32_t& b) { return advance(a, b); }

    // Takes the answer for the pair handed out last, so it may only follow a call of first or next
    // that returned true.
    bool next(const Value& result, int32_t& a, int32_t& b) override
    {
        // The right run's element was the first argument, so a negative answer means it goes
        // first. A tie takes the left one, which keeps equal elements in their original order.
        if (comparison(result) < 0)
            tmp_[k_++] = idx_[j_++];
        else
            tmp_[k_++] = idx_[i_++];
        // While both runs have elements the merge simply goes on; otherwise advance copies the
        // tail and looks for the next block.
        return take_pair(a, b) || advance(a, b);
    }

    // Final only once first or next has returned false; before that it is the order after the last
    // finished pass.
    const std::vector<uint32_t>& order() const { return idx_; }

private:
    void start_block()
    {
        // Both ends are cut to n_. With 5 elements, width 2 and lo_ 4, mid_ and hi_ are both 5:
        // the right run is empty and advance copies the single element without a comparison.
        mid_ = static_cast<uint32_t>(std::min<uint64_t>(lo_ + width_, n_));
        hi_ = static_cast<uint32_t>(std::min<uint64_t>(lo_ + 2 * width_, n_));
        i_ = lo_, j_ = mid_, k_ = lo_;
    }

    // The next comparison of the merge, when both runs have elements left:
    // the element of the right run against the one of the left run, as the
    // argument order has always been.
    bool take_pair(int32_t& a, int32_t& b) const
    {
        if (i_ >= mid_ || j_ >= hi_) return false;
        // The products stay in 32 bits because sys_qsort has checked the whole array range before
        // the sort starts.
        a = static_cast<int32_t>(base_ + idx_[j_] * size_);
        b = static_cast<int32_t>(base_ + idx_[i_] * size_);
        return true;
    }

    // The rest of the merge once a run is used up: the other run's tail
    // copied, then the next block (or the next width) started, until a pair
    // is found or the sort is done.
    bool advance(int32_t& a, int32_t& b)
    {
        // Runs of width_ elements are sorted at this point. For 5 elements the passes use widths
        // 1, 2 and 4, and width 8 ends the loop.
        while (width_ < n_) {
            if (take_pair(a, b)) return true;
            while (i_ < mid_) tmp_[k_++] = idx_[i_++];
            while (j_ < hi_) tmp_[k_++] = idx_[j_++];
            lo_ += 2 * width_;
            if (lo_ >= n_) {
                // The pass has written each index into tmp_, tails included, so the swap makes the
                // merged runs the source of the next pass.
                idx_.swap(tmp_);
                width_ *= 2;
                lo_ = 0;
            }
            start_block();
        }
        return false;
    }

    uint32_t base_, size_;
    uint64_t n_, width_ = 1, lo_ = 0;  // wide: a block's end may pass 2^32
    uint32_t mid_ = 0, hi_ = 0, i_ = 0, j_ = 0, k_ = 0;
    // idx_ is the source of the current pass and tmp_ its target; both hold n_ entries.
    std::vector<uint32_t> idx_, tmp_;
};

void sys_qsort(SysCall& c)
{
    uint32_t base = c.ptr();
    uint32_t n = static_cast<uint32_t>(c.i32());
    uint32_t size = static_cast<uint32_t>(c.i32());
    int32_t fn = c.i32();
    c.ret_int(0);
    // Nothing can change places, so the array address is not even checked.
    if (n < 2 || size == 0) return;
    uint64_t total = uint64_t(n) * size;
    // Checks the whole array before the first comparison, so each element address handed to the
    // macro's function lies inside it.
    c.m.ptr(base, total);
    MergeSort sort(base, n, size);
    int32_t a, b;
    if (sort.first(a, b)) c.m.call_macro_loop(fn, a, b, sort);
    // The pointer is taken after the comparisons have run, so the bytes moved are those in memory
    // now, including anything the comparison function wrote.
    uint8_t* p = c.m.ptr(base, total);
    std::vector<uint8_t> sorted(static_cast<size_t>(total));
    const std::vector<uint32_t>& idx = sort.order();
    // Gathers into a separate buffer, since moving in place would overwrite elements still to be
    // read. With the order 2, 0, 1 slot 0 receives old element 2.
    for (uint32_t i = 0; i < n; ++i) std::memcpy(&sorted[size_t(i) * size], p + size_t(idx[i]) * size, size);
    std::memcpy(p, sorted.data(), sorted.size());
}

int32_t compare(SysCall& c, int32_t fn, uint32_t a, uint32_t b)
{
    return comparison(c.m.call_macro(fn, {static_cast<int32_t>(a), static_cast<int32_t>(b)}));
}

void sys_bsearch(SysCall& c)
{
    uint32_t key = c.ptr();
    uint32_t base = c.ptr();
    uint32_t n = static_cast<uint32_t>(c.i32());
    uint32_t size = static_cast<uint32_t>(c.i32());
    int32_t fn = c.i32();
    if (n == 0 || size == 0) return c.ret_int(0);
    // Only the check matters here; the elements are passed to the macro by VM address.
    c.m.ptr(base, uint64_t(n) * size);
    uint32_t lo = 0, hi = n;
    while (lo < hi) {
        // Written this way because lo + hi could pass 2^32. With 5 elements the first probe is 2,
        // and a positive answer leads to 4.
        uint32_t mid = lo + (hi - lo) / 2;
        uint32_t elem = base + mid * size;
        // The key is the first argument, so a negative answer means it lies before elem. Among
        // equal elements, whichever is probed first is returned.
        int32_t r = compare(c, fn, key, elem);
        if (r == 0) return c.ret_ptr(elem);
        if (r < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    c.ret_int(0);
}

void sys_abs(SysCall& c)
{
    int32_t v = c.i32();
    // Negating as unsigned avoids signed overflow; INT32_MIN comes back as itself.
    c.ret_int(v < 0 ? static_cast<int32_t>(0u - uint32_t(v)) : v);
}

// div returns its structure { quot, rem } in the area the caller reserved.
void sys_div(SysCall& c)
{
    uint32_t out = c.struct_return(8);
    // The declarators are evaluated left to right, so num takes the first argument and den the
    // second.
    int32_t num = c.i32(), den = c.i32();
    if (den == 0) c.m.fail(Q9MSG(rt_div_zero));
    // INT32_MIN / -1 does not fit in an int and is undefined in C++, so its quotient wraps to
    // INT32_MIN with remainder 0. Other quotients truncate toward zero: -7 by 2 gives -3 and -1.
    int32_t q = (num == INT32_MIN && den == -1) ? num : num / den;
    int32_t r = (num == INT32_MIN && den == -1) ? 0 : num % den;
    c.m.store_i32(out, q);
    c.m.store_i32(out + 4, r);
}

void sys_atoi(SysCall& c)
{
    std::string s = c.m.load_string(c.ptr());
    // Parsed in 64 bits and cut to the low 32, so "4294967297" gives 1. Text without leading
    // digits gives 0.
    c.ret_int(static_cast<int32_t>(std::strtoll(s.c_str(), nullptr, 10)));
}

void sys_atof(SysCall& c)
{
    std::string s = c.m.load_string(c.ptr());
    c.ret_dbl(std::strtod(s.c_str(), nullptr));
}

// ---- math ------------------------------------------------------------------

template <double (*F)(double)>
void math1(SysCall& c)
{
    c.ret_dbl(F(c.f64()));
}

template <double (*F)(double, double)>
void math2(SysCall& c)
{
    // Two statements fix the order of the reads; as arguments of one call they could be taken in
    // either order.
    double a = c.f64();
    double b = c.f64();
    c.ret_dbl(F(a, b));
}

// The std functions are overloaded, so these wrappers give the templates above one plain signature
// to name.
double d_acos(double x) { return std::acos(x); }
double d_asin(double x) { return std::asin(x); }
double d_atan(double x) { return std::atan(x); }
double d_atan2(double y, double x) { return std::atan2(y, x); }
double d_sin(double x) { return std::sin(x); }
double d_cos(double x) { return std::cos(x); }
double d_tan(double x) { return std::tan(x); }
double d_cosh(double x) { return std::cosh(x); }
double d_sinh(double x) { return std::sinh(x); }
double d_tanh(double x) { return std::tanh(x); }
double d_exp(double x) { return std::exp(x); }
double d_log(double x) { return std::log(x); }
double d_log10(double x) { return std::log10(x); }
double d_pow(double x, double y) { return std::pow(x, y); }
double d_sqrt(double x) { return std::sqrt(x); }
double d_ceil(double x) { return std::ceil(x); }
double d_floor(double x) { return std::floor(x); }
double d_fmod(double x, double y) { return std::fmod(x, y); }
double d_fabs(double x) { return std::fabs(x); }
double d_hypot(double x, double y) { return std::hypot(x, y); }

// ---- time ------------------------------------------------------------------
// time_t is a 32-bit int; struct tm is nine ints. localtime, gmtime, asctime
// and ctime return the host's static buffers, which lie in VM memory.

constexpr uint32_t kTmOffset = 0, kTextOffset = 64;

// A steady clock does not jump when the system time is set, but only differences between its
// readings mean anything.
uint64_t now_ms()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::tm read_tm(SysCall& c, uint32_t p)
{
    // The host's tm may hold more than the nine ints and in its own layout, so the fields are
    // copied one by one and the rest stay zero. Values are not range-checked here.
    std::tm t{};
    int32_t f[9];
    std::memcpy(f, c.m.ptr(p, 36), 36);
    t.tm_sec = f[0], t.tm_min = f[1], t.tm_hour = f[2], t.tm_mday = f[3], t.tm_mon = f[4];
    t.tm_year = f[5], t.tm_wday = f[6], t.tm_yday = f[7], t.tm_isdst = f[8];
    return t;
}

void write_tm(SysCall& c, uint32_t p, const std::tm& t)
{
    int32_t f[9] = {t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday, t.tm_mon,
                    t.tm_year, t.tm_wday, t.tm_yday, t.tm_isdst};
    c.m.store_bytes(p, f, 36);
}

// The C standard's asctime format, with names looked up only in range.
std::string asctime_text(const std::tm& t)
{
    static const char days[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char months[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* d = t.tm_wday >= 0 && t.tm_wday < 7 ? days[t.tm_wday] : "???";
    const char* m = t.tm_mon >= 0 && t.tm_mon < 12 ? months[t.tm_mon] : "???";
    // The year is summed wide: tm_year near INT_MAX must not overflow.
    return format("%.3s %.3s%3d %.2d:%.2d:%.2d %lld\n", d, m, t.tm_mday, t.tm_hour, t.tm_min,
                  t.tm_sec, 1900LL + t.tm_year);
}

uint32_t put_text(SysCall& c, const std::string& s)
{
    // The text starts 64 bytes in, past the 36 bytes of the tm, so asctime does not overwrite a
    // localtime result. Each new text replaces the last.
    uint32_t at = c.m.host_area() + kTextOffset;
    // Cuts to 63 characters plus the terminator. An ordinary date takes 26 bytes, but out-of-range
    // fields can print longer.
    std::string t = s.substr(0, 63);
    c.m.store_bytes(at, t.c_str(), t.size() + 1);
    return at;
}

void sys_asctime(SysCall& c) { c.ret_ptr(put_text(c, asctime_text(read_tm(c, c.ptr())))); }

// Milliseconds since the run started; always 0 on a frozen clock.
uint64_t run_ms(SysCall& c) { return c.m.options().frozen_clock ? 0 : now_ms() - c.m.lib().start_ms; }

// The count turns negative after 2^31 ms, about 24.8 days.
void sys_clock(SysCall& c) { c.ret_int(static_cast<int32_t>(run_ms(c))); }

bool broken_down(SysCall& c, uint32_t tp, bool local, std::tm& out)
{
    // The VM's 32-bit time is widened into the host's time_t before its address is passed on.
    std::time_t t = c.m.load_i32(tp);
    return (local ? localtime_r(&t, &out) : gmtime_r(&t, &out)) != nullptr;
}

void sys_ctime(SysCall& c)
{
    std::tm t{};
    if (!broken_down(c, c.ptr(), true, t)) return c.ret_int(0);
    c.ret_ptr(put_text(c, asctime_text(t)));
}

void tm_result(SysCall& c, bool local)
{
    std::tm t{};
    if (!broken_down(c, c.ptr(), local, t)) return c.ret_int(0);
    // localtime and gmtime share this one buffer, so a macro must copy the first result before
    // asking for the second.
    uint32_t at = c.m.host_area() + kTmOffset;
    write_tm(c, at, t);
    c.ret_ptr(at);
}

void sys_localtime(SysCall& c) { tm_result(c, true); }
void sys_gmtime(SysCall& c) { tm_result(c, false); }

void sys_mktime(SysCall& c)
{
    uint32_t p = c.ptr();
    std::tm t = read_tm(c, p);
    std::time_t v = std::mktime(&t);
    // A failure, and a time that does not fit in 32 bits, give -1 and leave the macro's structure
    // as it was.
    if (v == -1 || v < INT32_MIN || v > INT32_MAX) return c.ret_int(-1);
    // mktime has normalised the fields, and the macro sees that: month 12 becomes January of the
    // next year, with the weekday and day of year filled in.
    write_tm(c, p, t);
    c.ret_int(static_cast<int32_t>(v));
}

void sys_strftime(SysCall& c)
{
    uint32_t buf = c.ptr();
    uint32_t max = static_cast<uint32_t>(c.i32());
    std::string fmt = c.m.load_string(c.ptr());
    std::tm t = read_tm(c, c.ptr());
    // The C library indexes its name tables with these fields.
    t.tm_mon = std::clamp(t.tm_mon, 0, 11);
    // The clamps change the local copy only, not the macro's structure.
    t.tm_wday = std::clamp(t.tm_wday, 0, 6);
    t.tm_yday = std::clamp(t.tm_yday, 0, 365);
    if (max == 0) return c.ret_int(0);
    // The full size the macro claims must be valid, even if the text turns out shorter.
    c.m.ptr(buf, max);
    // The host buffer is capped at 1 MiB, so a huge max does not cause an equally huge allocation.
    std::vector<char> out(std::min<uint32_t>(max, 1u << 20));
    size_t n = std::strftime(out.data(), out.size(), fmt.c_str(), &t);
    // Zero means the text did not fit with its terminator, or was empty; the macro's buffer is
    // then left alone.
    if (n == 0) return c.ret_int(0);
    c.m.store_bytes(buf, out.data(), n + 1);
    c.ret_int(static_cast<int32_t>(n));
}

void sys_time(SysCall& c)
{
    uint32_t p = c.ptr();
    constexpr int32_t kFrozenTime = 1'000'000'000;  // 2001-09-09 01:46:40 UTC
    int32_t now = c.m.options().frozen_clock ? kFrozenTime : static_cast<int32_t>(std::time(nullptr));
    // The pointer is optional; null only asks for the return value.
    if (p) c.m.store_i32(p, now);
    c.ret_int(now);
}

// ---- ctype -----------------------------------------------------------------

template <int (*F)(int)>
void ctype_test(SysCall& c)
{
    int32_t v = c.i32();
    // The range test comes first because the C functions are undefined for most values outside 0
    // to 255. Their nonzero answers vary, so they are reduced to 1.
    c.ret_int(v >= 0 && v <= 255 && F(v) ? 1 : 0);
}

template <int (*F)(int)>
void ctype_map(SysCall& c)
{
    int32_t v = c.i32();
    // A value outside the range comes back unchanged, so -1 stays -1.
    c.ret_int(v >= 0 && v <= 255 ? F(v) : v);
}

int c_isalnum(int v) { return std::isalnum(v); }
int c_isalpha(int v) { return std::isalpha(v); }
int c_iscntrl(int v) { return std::iscntrl(v); }
int c_isdigit(int v) { return std::isdigit(v); }
int c_isgraph(int v) { return std::isgraph(v); }
int c_islower(int v) { return std::islower(v); }
int c_isprint(int v) { return std::isprint(v); }
int c_ispunct(int v) { return std::ispunct(v); }
int c_isspace(int v) { return std::isspace(v); }
int c_isupper(int v) { return std::isupper(v); }
int c_isxdigit(int v) { return std::isxdigit(v); }
int c_tolower(int v) { return std::tolower(v); }
int c_toupper(int v) { return std::toupper(v); }

void sys_tickcount(SysCall& c)
{
    // The mask keeps the count non-negative: after 2^31 ms it restarts at 0, where sys_clock turns
    // negative.
    c.ret_int(static_cast<int32_t>(run_ms(c) & 0x7FFFFFFF));
}

}  // namespace

// run_ms subtracts the stored start from this same clock, so the start has to come from here.
uint64_t clock_start_ms() { return now_ms(); }

// Entries carry their own numbers, and these have gaps (there is no 207 or 312), so an entry's
// position cannot stand in for its number.
const SysEntry kStdlibFunctions[] = {
    {201, sys_rand},    {202, sys_srand},   {203, sys_calloc},  {204, sys_malloc},
    {205, sys_realloc}, {206, sys_free},    {208, sys_bsearch}, {209, sys_qsort},
    {210, sys_abs},     {211, sys_div},     {212, sys_atoi},    {213, sys_atof},
    {301, math1<d_acos>}, {302, math1<d_asin>}, {303, math1<d_atan>}, {304, math2<d_atan2>},
    {305, math1<d_sin>},  {306, math1<d_cos>},  {307, math1<d_tan>},  {308, math1<d_cosh>},
    {309, math1<d_sinh>}, {310, math1<d_tanh>}, {311, math1<d_exp>},  {314, math1<d_log>},
    {315, math1<d_log10>}, {317, math2<d_pow>}, {318, math1<d_sqrt>}, {319, math1<d_ceil>},
    {320, math1<d_floor>}, {321, math2<d_fmod>}, {322, math1<d_fabs>}, {323, math2<d_hypot>},
    {501, sys_asctime}, {502, sys_clock},   {503, sys_ctime},   {504, sys_localtime},
    {505, sys_mktime},  {506, sys_strftime}, {507, sys_time},   {508, sys_gmtime},
    {601, ctype_test<c_isalnum>}, {602, ctype_test<c_isalpha>}, {603, ctype_test<c_iscntrl>},
    {604, ctype_test<c_isdigit>}, {605, ctype_test<c_isgraph>}, {606, ctype_test<c_islower>},
    {607, ctype_test<c_isprint>}, {608, ctype_test<c_ispunct>}, {609, ctype_test<c_isspace>},
    {610, ctype_test<c_isupper>}, {611, ctype_test<c_isxdigit>}, {612, ctype_map<c_tolower>},
    {613, ctype_map<c_toupper>},  {701, sys_tickcount}, {0, nullptr},
};

}  // namespace q9host
