// The SVG writer: see svg.h. Numbers are written with three decimals and
// trailing zeros removed, straight into one growing string.
#include "svg.h"

#include <cmath>
#include <cstdio>

#include "cp932.h"
#include "geometry.h"
#include "visible.h"

namespace q9model {

namespace {

// Turns a drawing into SVG text by appending to one string held by a short-lived writer. The run
// writes the paper header, lets the shared visibility walk hand over one object at a time, and
// closes the document. For each object the layer's scale is stored first, and the coordinate
// helpers then divide by it and flip y against the paper height. Shape code opens an element and
// adds its geometry, and the shared stroke step adds pen attributes and closes the outlined
// shapes. Every coordinate and size goes through one number formatter, so equal values give equal
// text.
constexpr const char* kDashes[kLineTypeCount] = {"", "3 1", "0.5 1", "3 1 0.5 1", "3 1 0.5 1 0.5 1"};
// SVG centres a stroke on its edge, so only the inner 0.25 mm of the frame lies within the
// viewBox.
constexpr double kFrameWidth = 0.5;  // millimetres
// 309 digits, a sign, a point, three decimals and the closing NUL make 315 bytes, which fits.
constexpr size_t kNumberBytes = 320;

// Serves one call of run(), which moves the finished string out. It holds references, so the
// drawing and the palette must outlive it.
class Writer {
public:
    Writer(const Drawing& d, const q9::PenPalette& palette) : d_(d), palette_(palette), paper_(d.paper_size()) {}

    std::string run()
    {
        // A size estimate to spare reallocations, 1536 bytes for ten objects; a longer text simply
        // grows the string.
        out_.reserve(256 + d_.objects().size() * 128);
        out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
        num(paper_.x);
        out_ += "mm\" height=\"";
        num(paper_.y);
        // The viewBox repeats the millimetre size, so one user unit is 1 mm and all later numbers
        // can be plain paper millimetres.
        out_ += "mm\" viewBox=\"0 0 ";
        num(paper_.x);
        out_ += ' ';
        num(paper_.y);
        out_ += "\">\n<rect x=\"0\" y=\"0\" width=\"";
        num(paper_.x);
        out_ += "\" height=\"";
        num(paper_.y);
        out_ += "\" fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"";
        num(kFrameWidth);
        out_ += "\"/>\n";
        // The walk's marked flag is ignored, so selecting or echoing an object does not change the
        // output.
        visit_visible(d_, [this](Handle h, const Object& o, bool) { object(h, o); });
        out_ += "</svg>\n";
        return std::move(out_);
    }

private:
    // Three decimals, trailing zeros and point removed, "-0" as "0": as
    // "%.3f" writes it. Most numbers go through integers (snprintf would
    // cost the writer most of its time); a value whose thousandths lie
    // within a hair of a half, or one too large for the integers, is left
    // to snprintf, so the rounding is always the library's.
    void num(double v)
    {
        constexpr double kFastLimit = 1e12;  // |v| * 1000 stays well inside int64
        const double t = v * 1000;
        // NaN fails this comparison and infinity is not below the limit, so both also go to
        // snprintf.
        if (std::fabs(v) < kFastLimit) {
            const double below = std::floor(t);
            if (std::fabs(t - below - 0.5) > 1e-6) {
                // floor rounds toward minus infinity, so one rule serves both signs: -1.2346 gives
                // t = -1234.6, below = -1235, a remainder of 0.4 and k = -1235. For -0.0004 the
                // remainder is 0.6, so k becomes 0 and no sign is written.
                int64_t k = static_cast<int64_t>(below) + (t - below > 0.5 ? 1 : 0);
                // Digits from the back of a small buffer, appended at once.
                char buf[32];
                char* end = buf + sizeof buf;
                char* p = end;
                const bool negative = k < 0;
                if (negative) k = -k;
                int64_t frac = k % 1000, whole = k / 1000;
                if (frac) {
                    // places counts the decimals left after trailing zeros go: 2.5 has frac 500,
                    // which becomes 5 with one place. The digit loop runs on places rather than on
                    // frac, so 0.005 keeps its inner zeros.
                    int places = 3;
                    while (frac % 10 == 0) frac /= 10, --places;
                    for (; places > 0; --places, frac /= 10) *--p = static_cast<char>('0' + frac % 10);
                    *--p = '.';
                }
                // A do loop, so that a whole part of 0 still writes one digit, as in 0.5.
                do {
                    *--p = static_cast<char>('0' + whole % 10);
                    whole /= 10;
                } while (whole);
                if (negative && k != 0) *--p = '-';
                out_.append(p, static_cast<size_t>(end - p));
                return;
            }
        }
        slow_num(v);
    }
    void slow_num(double v)
    {
        // Room for the largest double in full: 309 digits, a sign, the point and three decimals.
        char buf[kNumberBytes];
        int n = std::snprintf(buf, sizeof buf, "%.3f", v);
        if (n < 0) n = 0;
        if (n >= static_cast<int>(sizeof buf)) n = static_cast<int>(sizeof buf) - 1;
        while (n > 0 && buf[n - 1] == '0') --n;
        if (n > 0 && buf[n - 1] == '.') --n;
        buf[n] = 0;
        if (buf[0] == '-' && std::string_view(buf) == "-0") {
            out_ += '0';
            return;
        }
        out_.append(buf, static_cast<size_t>(n));
    }
    // A drawing point on the paper.
    void xy(Point p)
    {
        num(p.x / scale_);
        out_ += ' ';
        num(paper_.y - p.y / scale_);
    }
    void attr(const char* name, double v)
    {
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        num(v);
        out_ += '"';
    }
    void colour(uint32_t bgr)
    {
        static const char hex[] = "0123456789abcdef";
        // Red is the lowest byte, so 0x000080FF is written as #ff8000.
        unsigned r = bgr & 0xFF, g = (bgr >> 8) & 0xFF, b = (bgr >> 16) & 0xFF;
        out_ += '#';
        for (unsigned c : {r, g, b}) {
            out_ += hex[c >> 4];
            out_ += hex[c & 15];
        }
    }
    // Closes the element as well, so it must come after all geometry attributes and any transform.
    void stroke(const Object& o)
    {
        out_ += " fill=\"none\" stroke=\"";
        colour(palette_[static_cast<size_t>(o.attr.pen)]);
        out_ += "\" stroke-width=\"";
        // Already in paper millimetres, so unlike the geometry it is not divided by the scale.
        num(d_.line_width_mm(o.attr));
        out_ += '"';
        if (o.attr.ltype > 0) {
            out_ += " stroke-dasharray=\"";
            out_ += kDashes[o.attr.ltype];
            out_ += '"';
        }
        out_ += "/>\n";
    }
    // A counter-clockwise turn of `deg` about a point on the paper (the y axis
    // turns downward, so the angle is negated); none when deg is 0.
    void rotate(double deg, Point about)
    {
        if (deg == 0) return;
        out_ += " transform=\"rotate(";
        num(-deg);
        out_ += ' ';
        num(about.x);
        out_ += ' ';
        num(about.y);
        out_ += ")\"";
    }
    void path_start() { out_ += "<path d=\""; }
    void path_end(const Object& o)
    {
        out_ += '"';
        stroke(o);
    }
    // An SVG arc to `to`: the y axis turns downward, so counter-clockwise is sweep 0.
    void arc_to(double rx, double ry, double tilt, double sweep_deg, Point to)
    {
        out_ += " A ";
        num(rx / scale_);
        out_ += ' ';
        num(ry / scale_);
        out_ += ' ';
        num(-tilt);
        // The first flag picks the longer of the two possible arcs: a sweep of 270 degrees writes
        // 1, one of 90 writes 0.
        out_ += sweep_deg > 180 ? " 1 0 " : " 0 0 ";
        xy(to);
    }
    void text(const Object& o)
    {
        const Text& t = std::get<Text>(o.shape);
        out_ += "<text";
        Point at{t.pos.x / scale_, paper_.y - t.pos.y / scale_};
        attr("x", at.x);
        attr("y", at.y);
        attr("font-size", t.height / scale_);
        if (t.width > 0 && !t.text.empty()) {
            // The length counts CP932 bytes, so a double-byte character takes two widths: four
            // bytes of width 2 at scale 1 give 8 mm.
            attr("textLength", t.width * static_cast<double>(t.text.size()) / scale_);
            out_ += " lengthAdjust=\"spacingAndGlyphs\"";
        }
        rotate(t.angle, at);
        out_ += " fill=\"";
        colour(palette_[static_cast<size_t>(o.attr.pen)]);
        out_ += "\">";
        q9::cp932::Cp932ToUtf8 conv;
        std::string utf8 = conv.convert(t.text) + conv.finish();
        for (char c : utf8) {
            switch (c) {
            case '&': out_ += "&amp;"; break;
            case '<': out_ += "&lt;"; break;
            case '>': out_ += "&gt;"; break;
            default:
                // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be
                // negative and get dropped.
                if (static_cast<unsigned char>(c) >= 0x20) out_ += c;  // XML takes no control characters
            }
        }
        out_ += "</text>\n";
    }
    void points(const Points& pts, bool closed)
    {
        for (size_t i = 0; i < pts.size(); ++i) {
            out_ += i == 0 ? "M " : " L ";
            xy(pts[i]);
        }
        if (closed) out_ += " Z";
    }
    void object(Handle h, const Object& o)
    {
        // Must precede any output for the object, as layers can differ in scale. At scale 100, x =
        // 5000 lands at 50 mm.
        scale_ = d_.scale(o.attr.layer);
        switch (o.kind) {
        case ObjKind::point: {
            out_ += "<circle";
            Point p = std::get<Point>(o.shape);
            attr("cx", p.x / scale_);
            attr("cy", paper_.y - p.y / scale_);
            // The line width serves as the radius, so the filled dot is two line widths across.
            attr("r", d_.line_width_mm(o.attr));
            out_ += " fill=\"";
            colour(palette_[static_cast<size_t>(o.attr.pen)]);
            out_ += "\"/>\n";
            return;
        }
        case ObjKind::line: {
            const Line& l = std::get<Line>(o.shape);
            path_start();
            out_ += "M ";
            xy(l.p1);
            out_ += " L ";
            xy(l.p2);
            return path_end(o);
        }
        case ObjKind::circle: {
            const Crcl& c = std::get<Crcl>(o.shape);
            out_ += "<circle";
            attr("cx", c.center.x / scale_);
            attr("cy", paper_.y - c.center.y / scale_);
            attr("r", c.r / scale_);
            return stroke(o);
        }
        case ObjKind::arc: {
            const Crcl& c = std::get<Crcl>(o.shape);
            const Point s = gm::arc_point(c, c.sa), e = gm::arc_point(c, c.ea);
            path_start();
            out_ += "M ";
            xy(s);
            arc_to(c.r, c.r, 0, gm::sweep(c.sa, c.ea), e);
            return path_end(o);
        }
        case ObjKind::ellipse: {
            const Elip& e = std::get<Elip>(o.shape);
            out_ += "<ellipse";
            Point c{e.center.x / scale_, paper_.y - e.center.y / scale_};
            attr("cx", c.x);
            attr("cy", c.y);
            attr("rx", e.rx / scale_);
            attr("ry", e.ry / scale_);
            rotate(e.tilt, c);
            return stroke(o);
        }
        case ObjKind::earc: {
            const Elip& e = std::get<Elip>(o.shape);
            Point s, t;
            // The drawing supplies both end points by handle; they are in drawing units, and xy()
            // converts them.
            d_.ends(h, s, t);
            path_start();
            out_ += "M ";
            xy(s);
            arc_to(e.rx, e.ry, e.tilt, gm::sweep(e.sa, e.ea), t);
            return path_end(o);
        }
        case ObjKind::polyline:
        case ObjKind::polygon:
            path_start();
            points(std::get<Points>(o.shape), o.kind == ObjKind::polygon);
            return path_end(o);
        case ObjKind::bezier: {
            const Points& p = std::get<Points>(o.shape);
            path_start();
            out_ += "M ";
            xy(p[0]);
            // Each step takes two control points and an end point, and the next curve starts from
            // that end. Seven points give two curves, at i = 1 and i = 4; an incomplete last
            // triple is not drawn.
            for (size_t i = 1; i + 2 < p.size(); i += 3) {
                out_ += " C ";
                xy(p[i]);
                out_ += ' ';
                xy(p[i + 1]);
                out_ += ' ';
                xy(p[i + 2]);
            }
            return path_end(o);
        }
        case ObjKind::text: return text(o);
        // The walk descends into groups and passes only their members, so this case just completes
        // the switch.
        case ObjKind::group: return;
        }
    }

    const Drawing& d_;
    const q9::PenPalette& palette_;
    Point paper_;
    // Drawing units per millimetre of paper, valid for the object being written.
    double scale_ = 1;
    std::string out_;
};

}  // namespace

// A line type outside the table gives the same empty pattern as solid.
const char* dash_pattern(int32_t ltype) { return ltype >= 0 && ltype < kLineTypeCount ? kDashes[ltype] : ""; }

std::string write_svg(const Drawing& d, const q9::PenPalette& palette) { return Writer(d, palette).run(); }

}  // namespace q9model
