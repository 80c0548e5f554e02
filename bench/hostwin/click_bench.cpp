// q9host's event-to-redraw latency: the real window runs a macro whose
// on_command adds one object (bench/hostwin/one_more.c, built with N objects
// already drawn); the time from a click on the bar's button to the end of the
// sheet's repaint that shows the new object, over many clicks, with one paint
// of the same sheet beside it. Headless (offscreen).
// Usage: q9host_click_bench <package> <clicks> [summary file]
// The summary file gets one line: objects, then the median and 95th
// percentile of the latency and the median of one paint, in seconds.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bar_widget.h"
#include "host_window.h"
#include "sheet_widget.h"

namespace {

constexpr int32_t kButton = 5001;        // IDC_BUTTON1 of the fixture
constexpr qint64 kWaitLimitMs = 60'000;  // a click whose paint never comes
constexpr int kPaintFrames = 20;         // frames of the paint beside the latency
constexpr int kWakeMs = 100;             // how often a wait looks at its limit

// Notes the start and end of every paint event of one widget (the sheet's
// viewport) and the number of objects the sheet held when it painted.
class BenchApp : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        const bool watched = sheet && receiver == sheet->viewport() && event->type() == QEvent::Paint;
        const qint64 from = clock.nsecsElapsed();
        const bool done = QApplication::notify(receiver, event);
        if (watched) {
            paint_from = from;
            painted_at = clock.nsecsElapsed();
            painted_objects = sheet->snapshot() ? sheet->snapshot()->scene.objects : 0;
            ++paints;
        }
        return done;
    }
    q9hostwin::SheetWidget* sheet = nullptr;
    QElapsedTimer clock;
    qint64 paint_from = 0, painted_at = 0;
    size_t painted_objects = 0;
    int paints = 0;
};

// Runs the event loop until pred holds; false after the wait limit. The loop
// sleeps until an event comes, as the window's own loop does (a busy loop
// would take a core from the worker); a slow timer wakes it to look at the
// limit.
template <class Pred>
bool wait_for(BenchApp& app, Pred pred)
{
    QElapsedTimer t;
    t.start();
    QTimer wake;
    wake.start(kWakeMs);
    while (!pred()) {
        if (t.elapsed() > kWaitLimitMs) return false;
        app.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool listening(q9hostwin::HostWindow& w)
{
    return w.session() && w.session()->phase() == q9hostwin::SessionPhase::listening;
}

double ms(qint64 ns) { return double(ns) / 1e6; }

// The value below which the share q of the sorted values lie.
double quantile(const std::vector<double>& sorted, double q)
{
    const size_t i = size_t(std::ceil(q * double(sorted.size())));
    return sorted[std::clamp<size_t>(i, 1, sorted.size()) - 1];
}

double paint_median(q9hostwin::SheetWidget& sheet)
{
    QImage image(sheet.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> t;
    for (int i = 0; i < kPaintFrames; ++i) {
        QElapsedTimer e;
        e.start();
        sheet.renderFrame(image);
        t.push_back(ms(e.nsecsElapsed()));
    }
    std::sort(t.begin(), t.end());
    return quantile(t, 0.5);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchApp app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: q9host_click_bench <package> <clicks> [summary file]\n");
        return 64;
    }
    Q_INIT_RESOURCE(hostwin);
    const int clicks = std::max(1, std::atoi(argv[2]));
    q9hostwin::WindowOptions o;
    o.session.package = argv[1];
    o.session.palette = q9::kDefaultPenPalette;
    q9hostwin::HostWindow w(o);
    app.sheet = w.sheet();
    app.clock.start();
    w.show();
    if (!QTest::qWaitForWindowExposed(&w) || !w.startRun()) {
        std::fprintf(stderr, "cannot start %s\n", argv[1]);
        return 65;
    }
    // Main has drawn the N objects and the sheet shows them.
    if (!wait_for(app, [&] {
            return w.runEnded() || (listening(w) && w.bar()->widgetFor(kButton) && app.paints > 0 &&
                                    app.painted_objects == w.sheet()->snapshot()->scene.objects);
        }) || w.runEnded()) {
        std::fprintf(stderr, "the macro does not listen with its button\n");
        return 70;
    }
    const size_t objects = app.painted_objects;

    std::vector<double> latency, before_paint;
    for (int i = 0; i < clicks; ++i) {
        auto* button = qobject_cast<QPushButton*>(w.bar()->widgetFor(kButton));
        if (!wait_for(app, [&] { return listening(w) && button && button->isEnabled(); })) break;
        app.sendPostedEvents();
        const size_t want = app.painted_objects + 1;
        const qint64 from = app.clock.nsecsElapsed();
        QTest::mouseClick(button, Qt::LeftButton);
        if (!wait_for(app, [&] { return app.painted_objects >= want || w.runEnded(); }) || w.runEnded()) break;
        latency.push_back(ms(app.painted_at - from));
        before_paint.push_back(ms(app.paint_from - from));
    }
    if (latency.size() != size_t(clicks)) {
        std::fprintf(stderr, "click %zu: the sheet did not show the new object\n", latency.size() + 1);
        return 70;
    }
    std::sort(latency.begin(), latency.end());
    std::sort(before_paint.begin(), before_paint.end());
    const double median = quantile(latency, 0.5), p95 = quantile(latency, 0.95);
    const double paint = paint_median(*w.sheet());
    const QSize vp = w.sheet()->viewport()->size();
    std::printf("%6zu objects: click to repaint median %7.2f ms, p95 %7.2f ms, worst %7.2f ms (%d clicks)\n"
                "               the sheet's paint event began after %.2f ms (median); one paint %.2f ms (%dx%d), "
                "the latency is %.1f paints\n",
                objects, median, p95, latency.back(), clicks, quantile(before_paint, 0.5), paint, vp.width(),
                vp.height(), median / paint);
    if (argc > 3) {
        if (FILE* f = std::fopen(argv[3], "a")) {
            std::fprintf(f, "%zu\t%.6f\t%.6f\t%.6f\n", objects, median / 1e3, p95 / 1e3, paint / 1e3);
            std::fclose(f);
        }
    }
    w.closeBar();
    wait_for(app, [&] { return w.runEnded(); });
    // The window's teardown sends events to its parts while they go: the
    // watch must not look at a sheet that is being destroyed.
    app.sheet = nullptr;
    return 0;
}
