// The host's drawing types as plain C++ records, field for field as the kit
// header declares them (same order, same units: doubles in drawing units,
// angles in degrees counter-clockwise), so the service layer can copy a
// macro's structure into one of these and back without any conversion.
#pragma once
#include <cstdint>
#include <string>

namespace q9model {

using Handle = int32_t;  // Q9OBJ: 0 is none
using Window = int32_t;  // HWND of the dialog bar

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    Point min;  // lower left
    Point max;  // upper right
    bool operator==(const Rect&) const = default;
};

struct Line {
    Point p1;
    Point p2;
    bool operator==(const Line&) const = default;
};

// A circle, or an arc from sa to ea.
struct Crcl {
    Point center;
    double r = 0;
    double sa = 0;
    double ea = 0;
    bool operator==(const Crcl&) const = default;
};

// An ellipse turned by tilt, or an arc of one.
struct Elip {
    Point center;
    double rx = 0;
    double ry = 0;
    double tilt = 0;
    double sa = 0;
    double ea = 0;
    bool operator==(const Elip&) const = default;
};

// The header's `char *text` arrives decoded: the service layer reads the
// macro's string into `text` (CP932 bytes, as the macro holds them).
struct Text {
    Point pos;
    double height = 0;
    double width = 0;
    double angle = 0;
    int32_t style = 0;
    std::string text;
    bool operator==(const Text&) const = default;
};

struct Attr {
    int32_t layer = 0;
    int32_t pen = 0;
    int32_t ltype = 0;
    int32_t lwidth = 0;
    bool operator==(const Attr&) const = default;
};

// x' = a x + b y + c, y' = d x + e y + f.
struct Afin {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 0;
    double e = 1;
    double f = 0;
    bool operator==(const Afin&) const = default;
};

inline constexpr int kLayerNameBytes = 32;  // char name[32], NUL included

struct LayerInfo {
    int32_t no = 0;
    int32_t visible = 1;
    int32_t locked = 0;
    char name[kLayerNameBytes] = {};
};

}  // namespace q9model
