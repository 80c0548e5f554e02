// The header's structures read from and written to the macro's memory.
#include "service_memory.h"

#include <cstring>

#include "dialog_bar.h"
#include "machine.h"

namespace q9host {

using namespace q9model;

// Moves the model's records between the host and the macro's memory. Reads build a record member
// by member at fixed offsets, and the matching writes store the same members at the same offsets.
// The shapes rest on read_point and write_point, while arrays mostly go as one block through
// read_array or store_bytes. Those block copies are the reason for the size check here: a Point
// with padding or an extra member would shift each element after the first. Nothing is kept
// between calls.
static_assert(sizeof(Point) == kPointBytes, "a Point copies as the header's Q9POINT");

Point read_point(Machine& m, uint32_t at) { return {m.load_f64(at), m.load_f64(at + 8)}; }
// Braces evaluate left to right, so min is loaded from bytes 0 to 15 and then max from 16 to 31.
Rect read_rect(Machine& m, uint32_t at) { return {read_point(m, at), read_point(m, at + kPointBytes)}; }
Line read_line(Machine& m, uint32_t at) { return {read_point(m, at), read_point(m, at + kPointBytes)}; }

Crcl read_crcl(Machine& m, uint32_t at)
{
    return {read_point(m, at), m.load_f64(at + 16), m.load_f64(at + 24), m.load_f64(at + 32)};
}

Elip read_elip(Machine& m, uint32_t at)
{
    return {read_point(m, at), m.load_f64(at + 16), m.load_f64(at + 24), m.load_f64(at + 32),
            m.load_f64(at + 40), m.load_f64(at + 48)};
}

Text read_text(Machine& m, uint32_t at)
{
    Text t;
    t.pos = read_point(m, at);
    t.height = m.load_f64(at + 16);
    t.width = m.load_f64(at + 24);
    t.angle = m.load_f64(at + 32);
    t.style = m.load_i32(at + 40);
    // The pointer is stored as a signed 32-bit value; the cast turns it back into an address, so
    // one in the upper half of the range stays usable. Zero leaves the text empty.
    if (uint32_t s = static_cast<uint32_t>(m.load_i32(at + kTextPointerAt))) t.text = m.load_string(s);
    return t;
}

Attr read_attr(Machine& m, uint32_t at)
{
    return {m.load_i32(at), m.load_i32(at + 4), m.load_i32(at + 8), m.load_i32(at + 12)};
}

Afin read_afin(Machine& m, uint32_t at)
{
    return {m.load_f64(at), m.load_f64(at + 8), m.load_f64(at + 16), m.load_f64(at + 24), m.load_f64(at + 32),
            m.load_f64(at + 40)};
}

LayerInfo read_layer(Machine& m, uint32_t at)
{
    LayerInfo l;
    l.no = m.load_i32(at);
    l.visible = m.load_i32(at + 4);
    l.locked = m.load_i32(at + 8);
    // The whole array is asked for, so all of its bytes must lie in the macro's memory even when
    // the name ends early.
    std::memcpy(l.name, m.ptr(at + 12, kLayerNameBytes), kLayerNameBytes);
    l.name[kLayerNameBytes - 1] = 0;  // a name without its zero ends at the array's end
    return l;
}

void write_point(Machine& m, uint32_t at, const Point& p)
{
    m.store_f64(at, p.x);
    m.store_f64(at + 8, p.y);
}

void write_rect(Machine& m, uint32_t at, const Rect& r)
{
    write_point(m, at, r.min);
    write_point(m, at + kPointBytes, r.max);
}

void write_line(Machine& m, uint32_t at, const Line& l)
{
    write_point(m, at, l.p1);
    write_point(m, at + kPointBytes, l.p2);
}

void write_crcl(Machine& m, uint32_t at, const Crcl& c)
{
    write_point(m, at, c.center);
    m.store_f64(at + 16, c.r);
    m.store_f64(at + 24, c.sa);
    m.store_f64(at + 32, c.ea);
}

void write_elip(Machine& m, uint32_t at, const Elip& e)
{
    write_point(m, at, e.center);
    m.store_f64(at + 16, e.rx);
    m.store_f64(at + 24, e.ry);
    m.store_f64(at + 32, e.tilt);
    m.store_f64(at + 40, e.sa);
    m.store_f64(at + 48, e.ea);
}

void write_text_fields(Machine& m, uint32_t at, const Text& t)
{
    write_point(m, at, t.pos);
    m.store_f64(at + 16, t.height);
    m.store_f64(at + 24, t.width);
    m.store_f64(at + 32, t.angle);
    m.store_i32(at + 40, t.style);
}

void write_attr(Machine& m, uint32_t at, const Attr& a)
{
    m.store_i32(at, a.layer);
    m.store_i32(at + 4, a.pen);
    m.store_i32(at + 8, a.ltype);
    m.store_i32(at + 12, a.lwidth);
}

void write_afin(Machine& m, uint32_t at, const Afin& t)
{
    // The order of this list is the layout in memory: a lands at offset 0 and f at 40, as
    // read_afin expects.
    const double v[6] = {t.a, t.b, t.c, t.d, t.e, t.f};
    write_doubles(m, at, v, 6);
}

void write_layer(Machine& m, uint32_t at, const LayerInfo& l)
{
    m.store_i32(at, l.no);
    m.store_i32(at + 4, l.visible);
    m.store_i32(at + 8, l.locked);
    m.store_bytes(at + 12, l.name, kLayerNameBytes);
}

namespace {

// The n elements of `size` bytes at `at`, checked as one range.
template <class T>
std::vector<T> read_array(Machine& m, uint32_t at, int32_t n)
{
    std::vector<T> out;
    // An empty or negative count returns before the address is looked at, so it may then be
    // anything.
    if (n <= 0) return out;
    // The product is taken in 64 bits: 2,147,483,647 Points are about 34 GB, which would wrap in
    // 32. Asking for the range before the resize refuses a wild count before host memory is taken
    // for it.
    const uint8_t* p = m.ptr(at, uint64_t(n) * sizeof(T));
    out.resize(static_cast<size_t>(n));
    // A byte copy, because the macro's address need not be aligned for T.
    std::memcpy(out.data(), p, out.size() * sizeof(T));
    return out;
}

}  // namespace

std::vector<Point> read_points(Machine& m, uint32_t at, int32_t n) { return read_array<Point>(m, at, n); }
std::vector<int32_t> read_ints(Machine& m, uint32_t at, int32_t n) { return read_array<int32_t>(m, at, n); }
std::vector<double> read_doubles(Machine& m, uint32_t at, int32_t n) { return read_array<double>(m, at, n); }

void write_points(Machine& m, uint32_t at, const Point* p, size_t n) { m.store_bytes(at, p, n * sizeof(Point)); }

void write_lines(Machine& m, uint32_t at, const Line* l, size_t n)
{
    for (size_t i = 0; i < n; ++i) write_line(m, at + static_cast<uint32_t>(i) * kLineBytes, l[i]);
}

void write_ints(Machine& m, uint32_t at, const int32_t* v, size_t n) { m.store_bytes(at, v, n * 4); }
void write_doubles(Machine& m, uint32_t at, const double* v, size_t n) { m.store_bytes(at, v, n * 8); }

int32_t write_text_buffer(Machine& m, uint32_t at, int32_t size, const std::string& text)
{
    if (size <= 0) return 0;
    // One byte is kept for the zero: a size of 10 leaves at most 9 bytes of text, and a size of 1
    // writes the zero alone and returns 0.
    std::string t = cut_text(text, static_cast<size_t>(size) - 1);
    m.store_bytes(at, t.c_str(), t.size() + 1);
    return static_cast<int32_t>(t.size());
}

}  // namespace q9host
