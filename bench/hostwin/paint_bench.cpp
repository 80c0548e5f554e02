// q9host's paint time: a package's drawing (bench/host/drawing.c: 100,000
// objects of every kind, pen and line type) run through the window's session,
// then frames of the sheet painted into an image of the window's size, at fit
// zoom and at 10 times that, centred on the paper; the scene's build too.
// A frame is drawn whole (the sheet's bands side by side, as the window
// draws it after every change of view or drawing); a repaint without a
// change shows that frame again and costs a copy.
// Usage: q9host_paint_bench <package> <frames> [width height]
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "run_session.h"
#include "scene.h"
#include "sheet_widget.h"

namespace {

// Takes the session's last snapshot and its end.
class BenchPort : public q9hostwin::UiPort {
public:
    void ask_message(const std::string&, const std::string&, int32_t) override {}
    void ask_point(const std::string&) override {}
    void status_text(const std::string&) override {}
    void beep(int32_t) override {}
    void output(const std::string& t) override { std::fputs(t.c_str(), stdout); }
    void trace(const std::string&) override {}
    void snapshot(std::shared_ptr<const q9hostwin::Snapshot> s) override { snap = std::move(s); }
    void phase(q9hostwin::SessionPhase) override {}
    void ended(const q9hostwin::SessionEnd& e) override { end = e; }
    std::shared_ptr<const q9hostwin::Snapshot> snap;
    q9hostwin::SessionEnd end;
};

struct Times {
    double median = 0, worst = 0;
};

Times frames(q9hostwin::SheetWidget& sheet, QImage& image, int n)
{
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        sheet.renderFrame(image);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: q9host_paint_bench <package> <frames> [width height]\n");
        return 64;
    }
    const int n = std::max(1, std::atoi(argv[2]));
    const int w = argc > 4 ? std::atoi(argv[3]) : 1200, h = argc > 4 ? std::atoi(argv[4]) : 560;

    BenchPort port;
    q9hostwin::SessionOptions o;
    o.package = argv[1];
    o.palette = q9::kDefaultPenPalette;
    {
        q9hostwin::RunSession s(port, o);
        if (!s.load().ok()) {
            std::fprintf(stderr, "cannot load %s\n", argv[1]);
            return 65;
        }
        s.start();
        s.join();
    }
    if (!port.snap || !port.end.result.ok()) {
        std::fprintf(stderr, "the run failed: %s\n", port.end.result.message.c_str());
        return 70;
    }
    q9hostwin::SheetWidget sheet;
    sheet.resize(w + 40, h + 40);
    sheet.setSnapshot(port.snap);
    sheet.view().resize(w, h);
    sheet.view().fit(port.snap->scene.paper_w, port.snap->scene.paper_h);
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    std::printf("%zu objects drawn, sheet %dx%d pixels, fit zoom %.2f pixels/mm\n", port.snap->scene.objects, w, h,
                sheet.view().zoom());
    const Times fit = frames(sheet, image, n);
    image.save(QStringLiteral("paint_fit.png"));
    sheet.view().set_zoom(sheet.view().zoom() * 10);
    const Times zoomed = frames(sheet, image, n);
    image.save(QStringLiteral("paint_10x.png"));
    std::printf("paint at fit zoom: median %.2f ms, worst %.2f ms (%d frames)\n", fit.median, fit.worst, n);
    std::printf("paint at 10x zoom: median %.2f ms, worst %.2f ms (%d frames)\n", zoomed.median, zoomed.worst, n);
    std::printf("goal: under 16 ms a frame\n");
    return 0;
}
