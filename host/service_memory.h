// The host services' structures in the macro's memory, as the kit header
// lays them out (members one after the other, no padding, little-endian):
// reading them into the host model's records and writing results back.
// Every access is checked by the machine, so a bad pointer stops the run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "types.h"

namespace q9host {

class Machine;

// Sizes of the header's structures in the macro's memory.
inline constexpr uint32_t kPointBytes = 16;  // Q9POINT: x, y
inline constexpr uint32_t kRectBytes = 32;   // Q9RECT: min, max
inline constexpr uint32_t kLineBytes = 32;   // Q9LINE: p1, p2
inline constexpr uint32_t kCrclBytes = 40;   // Q9CRCL: center, r, sa, ea
inline constexpr uint32_t kElipBytes = 56;   // Q9ELIP: center, rx, ry, tilt, sa, ea
inline constexpr uint32_t kTextBytes = 48;   // Q9TEXT: pos, height, width, angle, style, text
inline constexpr uint32_t kTextPointerAt = 44;
inline constexpr uint32_t kAttrBytes = 16;   // Q9ATTR: layer, pen, ltype, lwidth
inline constexpr uint32_t kAfinBytes = 48;   // Q9AFIN: a, b, c, d, e, f
inline constexpr uint32_t kLayerBytes = 44;  // Q9LAYER: no, visible, locked, name[32]

q9model::Point read_point(Machine& m, uint32_t at);
q9model::Rect read_rect(Machine& m, uint32_t at);
q9model::Line read_line(Machine& m, uint32_t at);
q9model::Crcl read_crcl(Machine& m, uint32_t at);
q9model::Elip read_elip(Machine& m, uint32_t at);
// With the string behind its `text` pointer (none: empty).
q9model::Text read_text(Machine& m, uint32_t at);
q9model::Attr read_attr(Machine& m, uint32_t at);
q9model::Afin read_afin(Machine& m, uint32_t at);
q9model::LayerInfo read_layer(Machine& m, uint32_t at);

void write_point(Machine& m, uint32_t at, const q9model::Point& p);
void write_rect(Machine& m, uint32_t at, const q9model::Rect& r);
void write_line(Machine& m, uint32_t at, const q9model::Line& l);
void write_crcl(Machine& m, uint32_t at, const q9model::Crcl& c);
void write_elip(Machine& m, uint32_t at, const q9model::Elip& e);
// Every member but the `text` pointer, which stays the macro's.
void write_text_fields(Machine& m, uint32_t at, const q9model::Text& t);
void write_attr(Machine& m, uint32_t at, const q9model::Attr& a);
void write_afin(Machine& m, uint32_t at, const q9model::Afin& t);
void write_layer(Machine& m, uint32_t at, const q9model::LayerInfo& l);

// Arrays of n elements (n <= 0: none); the whole range is checked first.
std::vector<q9model::Point> read_points(Machine& m, uint32_t at, int32_t n);
std::vector<int32_t> read_ints(Machine& m, uint32_t at, int32_t n);
std::vector<double> read_doubles(Machine& m, uint32_t at, int32_t n);
void write_points(Machine& m, uint32_t at, const q9model::Point* p, size_t n);
void write_lines(Machine& m, uint32_t at, const q9model::Line* l, size_t n);
void write_ints(Machine& m, uint32_t at, const int32_t* v, size_t n);
void write_doubles(Machine& m, uint32_t at, const double* v, size_t n);

// Copies text into a buffer of `size` bytes with its terminating zero, cut
// so that it fits and no two-byte character is split; returns the bytes
// copied (without the zero). Nothing is written when size <= 0.
int32_t write_text_buffer(Machine& m, uint32_t at, int32_t size, const std::string& text);

}  // namespace q9host
