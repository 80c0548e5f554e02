// q9run --png: q9run hands the run to q9host beside it, which runs it as
// q9run does (the same output, trace and status) and paints the drawing the
// run ends with as the window's sheet paints it, without a display. The
// picture is checked where the objects of the draw example lie, not byte
// for byte (font rasterizing may vary).
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "pipeline.h"

using namespace q9e2e;

namespace {

namespace fs = std::filesystem;

// Settings under which a program that needed a display would fail.
const std::vector<std::string> kNoDisplay = {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=xcb"};

int count_in(const QImage& image, const QRect& area, const std::function<bool(QColor)>& pick)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += pick(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

bool white(QColor c) { return c.red() == 255 && c.green() == 255 && c.blue() == 255; }
bool dark(QColor c) { return c.red() < 128 && c.green() < 128 && c.blue() < 128; }
bool blue(QColor c) { return c.blue() > 160 && c.red() < 128 && c.green() < 128; }
bool red(QColor c) { return c.red() > 160 && c.green() < 128 && c.blue() < 128; }
bool inked(QColor c) { return !white(c); }

class Png : public ::testing::Test {
protected:
    void SetUp() override
    {
        // q9run and q9host's batch mode side by side, as the kit installs them.
        bin_ = s_.dir + "bin/";
        fs::create_directories(bin_);
        fs::copy_file(kit("q9run"), bin_ + "q9run");
        fs::copy_file(Q9_HOST, bin_ + "q9host");
        const std::string src = std::string(Q9_SOURCE_DIR) + "kit/src/draw.c";
        b_ = build_macro(s_.dir, "draw", read_text(src));
        ASSERT_TRUE(b_.ok) << b_.messages;
        answers_ = std::string(Q9_SOURCE_DIR) + "kit/src/draw.answers";
    }
    Ran q9run(std::vector<std::string> args, const std::vector<std::string>& settings = kNoDisplay)
    {
        args.insert(args.begin(), bin_ + "q9run");
        return run_program(args, s_.dir, "", settings);
    }

    Scratch s_;
    std::string bin_, answers_;
    Build b_;
};

TEST_F(Png, DrawExampleIsPaintedWhereItsObjectsAre)
{
    const Ran plain = run_program({kit("q9run"), "-a", answers_, b_.package}, s_.dir);
    ASSERT_EQ(plain.status, 0) << plain.err;
    const Ran r = q9run({"-a", answers_, "--png", "draw.png", b_.package});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, plain.out);
    EXPECT_EQ(r.err, plain.err);  // the trace, and nothing of Qt's
    QImage image(QString::fromStdString(s_.dir + "draw.png"));
    ASSERT_FALSE(image.isNull());
    // A3 at 4 pixels per mm; below, the SVG's millimetres times 4.
    ASSERT_EQ(image.size(), QSize(1680, 1188));
    // The house's floor, a black line 0.5 mm wide at y 237 from x 150 to 270.
    EXPECT_GE(count_in(image, QRect(640, 944, 400, 9), dark), 400 * 2);
    // The blue circle of 2.5 mm round (150, 237).
    EXPECT_GT(count_in(image, QRect(586, 934, 28, 28), blue), 20);
    // The red dashed frame's right side at x 280.5 from y 76.5 to 247.5: dashes 3 on, 1 off.
    const int frame = count_in(image, QRect(1118, 320, 9, 640), red);
    EXPECT_GT(frame, 640 / 2);
    EXPECT_LT(count_in(image, QRect(1118, 320, 9, 640), [](QColor c) { return !white(c) && !red(c); }), 640);
    // The label "5 lines, 469.71 long", 6 mm high, its baseline at y 73.5 from x 139.5.
    EXPECT_GT(count_in(image, QRect(558, 266, 280, 30), inked), 300);
    // No grid, no desk: away from the objects the paper is white.
    EXPECT_EQ(count_in(image, QRect(40, 40, 400, 160), inked), 0);
    EXPECT_EQ(count_in(image, QRect(1300, 1000, 300, 150), inked), 0);
}

TEST_F(Png, WidthAndTheSvgBeside)
{
    const Ran r = q9run({"-q", "-a", answers_, "--svg", "draw.svg", "--png-width=840", "--png=draw.png", b_.package});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_text(s_.dir + "draw.svg"), read_text(std::string(Q9_SOURCE_DIR) + "tests/e2e/examples/draw.svg"));
    QImage image(QString::fromStdString(s_.dir + "draw.png"));
    ASSERT_EQ(image.size(), QSize(840, 594));
    EXPECT_GE(count_in(image, QRect(320, 470, 200, 6), dark), 200);
    EXPECT_EQ(count_in(image, QRect(20, 20, 200, 80), inked), 0);
}

TEST_F(Png, UnwritablePictureIs73AndLeavesNoFile)
{
    const std::string package = read_text(b_.package);
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"-q", "-a", answers_, "--png", "no/such/folder/draw.png", b_.package},
         "q9run: cannot write 'no/such/folder/draw.png'\n"},
        // Never over the package it runs, nor over the SVG written beside it.
        {{"-q", "-a", answers_, "--png", b_.package, b_.package}, "q9run: cannot write '" + b_.package + "'\n"},
        {{"-q", "-a", answers_, "--svg", "same", "--png", "same", b_.package}, "q9run: cannot write 'same'\n"},
    };
    for (const Case& c : cases) {
        const Ran r = q9run(c.args);
        EXPECT_EQ(r.status, 73) << c.err;
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_FALSE(fs::exists(s_.dir + "no"));
    EXPECT_EQ(read_text(b_.package), package);
    EXPECT_EQ(read_text(s_.dir + "same"), read_text(std::string(Q9_SOURCE_DIR) + "tests/e2e/examples/draw.svg"));
    // Only the build's files and the SVG are there: no temporary is left behind.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(s_.dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".stderr", ".stdin", ".stdout", "bin", "draw.c", "draw.i$", "draw.o$",
                                                "draw.q9p", "same"}));
}

TEST_F(Png, RunThatFailsPaintsNothing)
{
    Build f = build_macro(s_.dir, "fault", "int zero;\nint main()\n{\n    return 1 / zero;\n}\n");
    ASSERT_TRUE(f.ok) << f.messages;
    const Ran plain = run_program({kit("q9run"), "-q", f.package}, s_.dir);
    const Ran r = q9run({"-q", "--png", "fault.png", f.package});
    EXPECT_EQ(r.status, 70);
    EXPECT_EQ(r.err, plain.err);
    EXPECT_FALSE(fs::exists(s_.dir + "fault.png"));
}

}  // namespace
