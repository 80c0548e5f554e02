// The SVG writer: a golden file of a small drawing, the number format, what
// is left out, and a large drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "svg.h"

namespace {

using namespace q9model;

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// One object of every kind, a group, a hidden layer, a dummy and a layer at 1:2.
Drawing small_drawing()
{
    Drawing d;
    d.set_paper_type(4);  // A4: 297 x 210
    d.make_point({5, 5}, {0, 2, 0, 0});
    d.make_line({{10, 10}, {50, 10}}, {0, 2, 0, 0});
    d.make_crcl({{100, 100}, 20, 0, 0}, {0, 14, 1, 50});
    d.make_crcl({{50, 150}, 10, 0, 270}, {0, 6, 0, 0});
    d.make_elip({{200, 50}, 30, 10, 30, 0, 0}, {0, 3, 4, 0});
    d.make_elip({{200, 150}, 20, 10, 0, 0, 90}, {0, 5, 0, 0});
    const Point triangle[] = {{250, 20}, {280, 20}, {265, 45.5}};
    d.make_polygon(triangle, {0, 2, 2, 0});
    const Point path[] = {{120, 180}, {140, 200}, {160, 180}};
    d.make_polyline(path, {0, 2, 3, 0});
    const Point curve[] = {{10, 50}, {10, 70}, {30, 70}, {30, 50}};
    d.make_bezier(curve, {0, 2, 0, 0});
    d.make_text({{20, 180}, 5, 3, 90, 0, "A<&\x82\xa0"}, {0, 2, 0, 0});
    Handle a = d.make_line({{60, 60}, {70, 60}}, {0, 9, 0, 0});
    Handle b = d.make_line({{60, 62}, {70, 62}}, {0, 9, 0, 0});
    const Handle members[] = {a, b};
    d.make_group(members);
    LayerInfo hidden;
    d.layer_info(9, hidden);
    hidden.visible = 0;
    d.set_layer_info(9, hidden);
    d.make_point({1, 1}, {9, 2, 0, 0});
    d.make_dummy_line({{0, 0}, {297, 210}});
    d.set_scale(1, 2);
    d.make_line({{0, 0}, {100, -0.0001}}, {1, 2, 0, 0});
    return d;
}

TEST(Svg, GoldenSmallDrawing)
{
    std::string svg = write_svg(small_drawing(), q9::kDefaultPenPalette);
    std::string golden = read_file(std::string(Q9_SOURCE_DIR) + "tests/host_model/golden/small.svg");
    EXPECT_EQ(svg, golden) << svg;
}

TEST(Svg, LeavesOutHiddenLayersAndDummies)
{
    std::string svg = write_svg(small_drawing(), q9::kDefaultPenPalette);
    // line, arc, earc, polygon, polyline, Bezier, the two grouped lines, the 1:2 line
    EXPECT_EQ(count(svg, "<path"), 9u);
    EXPECT_EQ(count(svg, "<circle"), 2u);   // the visible point and the circle
    EXPECT_EQ(svg.find("M 0 210 L 297 0"), std::string::npos);  // the dummy
    EXPECT_EQ(svg, write_svg(small_drawing(), q9::kDefaultPenPalette));
}

TEST(Svg, PaletteAndNumbers)
{
    Drawing d;
    d.make_line({{1.0 / 3, -0.0004}, {2.5, 297}}, {0, 1, 0, 0});
    q9::PenPalette palette{};
    palette[1] = 0x00336699;  // blue 0x33, green 0x66, red 0x99
    std::string svg = write_svg(d, palette);
    EXPECT_NE(svg.find("<path d=\"M 0.333 297 L 2.5 0\" fill=\"none\" stroke=\"#996633\""), std::string::npos) << svg;
}

// A coordinate far off the paper is written in full, not cut into the
// writer's buffer (and not past it).
TEST(Svg, HugeCoordinatesAreWrittenWhole)
{
    Drawing d;
    d.make_line({{1e300, 0}, {-1.7e308, 1}}, {0, 2, 0, 0});
    std::string svg = write_svg(d, q9::kDefaultPenPalette);
    char x1[400], x2[400];
    std::snprintf(x1, sizeof x1, "%.0f", 1e300);
    std::snprintf(x2, sizeof x2, "%.0f", -1.7e308);
    ASSERT_EQ(std::strlen(x2), 310u);
    EXPECT_NE(svg.find("<path d=\"M " + std::string(x1) + " 297 L " + x2 + " 296\""), std::string::npos) << svg;
}

// The writer's own number formatting gives what "%.3f" with the trailing
// zeros, the point and the sign of a zero removed gives, also at the halves.
TEST(Svg, NumbersAreWhatPrintfRoundsTo)
{
    std::vector<double> values = {0.0005, 1.0005, 2.0005, 0.00025, -0.0004, -0.0005, -1.2345, 123456.7895, 0.1 + 0.2,
                                  1e11 + 0.0005, 999999999999.9999, 1e12 + 0.5, -7, 1e-9, 3.14159};
    uint64_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        double mag = std::pow(10.0, static_cast<double>(seed >> 60) - 4);  // 1e-4 .. 1e11
        values.push_back((static_cast<double>(seed >> 11) / 9007199254740992.0 - 0.5) * mag);
        values.push_back(std::round(values.back() * 2000) / 2000);  // exactly on a half thousandth
    }
    auto printf_text = [](double v) {
        char b[400];
        int n = std::snprintf(b, sizeof b, "%.3f", v);
        std::string t(b, static_cast<size_t>(n));
        while (!t.empty() && t.back() == '0') t.pop_back();
        if (!t.empty() && t.back() == '.') t.pop_back();
        return t == "-0" ? std::string("0") : t;
    };
    Drawing d;
    for (double v : values) d.make_line({{v, 297}, {0, 297}}, {0, 2, 0, 0});
    std::string svg = write_svg(d, q9::kDefaultPenPalette);
    size_t at = 0;
    for (double v : values) {
        at = svg.find("<path d=\"M ", at);
        ASSERT_NE(at, std::string::npos);
        at += 11;
        EXPECT_EQ(svg.substr(at, svg.find(' ', at) - at), printf_text(v)) << v;
    }
}

TEST(Svg, LargeDrawing)
{
    Drawing d;
    for (int i = 0; i < 100'000; ++i) d.make_line({{i * 0.001, 0}, {i * 0.001, 100}}, {0, 2, 0, 0});
    std::string svg = write_svg(d, q9::kDefaultPenPalette);
    EXPECT_EQ(count(svg, "<path"), 100'000u);
    EXPECT_NE(svg.find("M 99.999 297 L 99.999 197"), std::string::npos);
}

}  // namespace
