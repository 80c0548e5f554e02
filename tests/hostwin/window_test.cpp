// The host window under Qt Test (offscreen): the bar's widgets stand where
// q9dev's designer draws the same source lines, a click on the bar reaches
// the macro's handler, a pick on the sheet answers in drawing coordinates,
// message boxes are answered, Stop ends an endless loop, and a session
// recorded through the window replays with q9run to the same trace and SVG.
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <sstream>

#include "bar_widget.h"
#include "designer_edit.h"
#include "headless_test_main.h"
#include "host_window.h"
#include "item_text.h"
#include "pipeline.h"
#include "qt_port.h"
#include "sheet_widget.h"

using namespace q9hostwin;

namespace {

constexpr int kWaitMs = 20'000;

std::string example(const std::string& name)
{
    return q9e2e::read_text(std::string(Q9_SOURCE_DIR) + "kit/src/" + name + ".c");
}

WindowOptions options_for(const std::string& package, const QString& record = {})
{
    WindowOptions o;
    o.session.package = package;
    o.session.palette = q9::kDefaultPenPalette;
    o.session.frozen_clock = true;
    o.record_path = record;
    return o;
}

bool listening(HostWindow& w)
{
    return w.session() && w.session()->phase() == SessionPhase::listening;
}

}  // namespace

class HostWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Q_INIT_RESOURCE(hostwin); }

    void barWidgetsStandWhereTheDesignerDrawsThem()
    {
        q9e2e::Scratch dir;
        const q9e2e::Build b = q9e2e::build_macro(dir.dir, "bolts", example("bolts"));
        QVERIFY2(b.ok, b.messages.c_str());
        HostWindow w(options_for(b.package));
        w.show();
        QVERIFY(w.startRun());
        QTRY_VERIFY_WITH_TIMEOUT(listening(w) && w.bar()->widgetFor(5001), kWaitMs);
        // The designer's table from the same source lines, with the bar's metrics.
        q9dev::ItemTable table;
        std::istringstream src(example("bolts"));
        for (std::string line; std::getline(src, line);)
            if (q9dev::is_item_line(line)) q9dev::parse_item_line(table, w.bar()->metrics(), line);
        int checked = 0;
        const int32_t ids[] = {1001, 1002, 5001};  // the edits and the button, in position order
        int next = 0;
        for (const q9dev::Item& it : table.slots()) {
            if (!it.live() || it.kind == q9dev::kStaticText) continue;
            const q9dev::BarRect r = q9dev::item_rect(it, w.bar()->metrics());
            QWidget* widget = w.bar()->widgetFor(ids[next++]);
            QVERIFY(widget);
            QCOMPARE(widget->geometry(), QRect(r.left, r.top, r.width(), r.height()));
            QVERIFY(widget->isVisible());
            ++checked;
        }
        QCOMPARE(checked, 3);
        auto* edit = qobject_cast<QLineEdit*>(w.bar()->widgetFor(1001));
        QVERIFY(edit);
        QCOMPARE(edit->text(), u"6"_qs);
        QVERIFY(edit->isEnabled());
    }

    // A macro that makes no dialog bar gets no empty band for one; one that
    // makes a bar gets it shown.
    void onlyAMacroWithABarShowsTheBar()
    {
        q9e2e::Scratch dir;
        for (const char* name : {"shapes", "bolts"}) {
            const q9e2e::Build b = q9e2e::build_macro(dir.dir, name, example(name));
            QVERIFY2(b.ok, b.messages.c_str());
            HostWindow w(options_for(b.package));
            w.show();
            QVERIFY(w.startRun());
            const bool has_bar = std::string(name) == "bolts";
            if (has_bar) {
                // The phase is set before the queued snapshot is shown.
                QTRY_VERIFY_WITH_TIMEOUT(listening(w) && w.bar()->widgetFor(5001), kWaitMs);
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(w.session() && w.session()->phase() == SessionPhase::ended, kWaitMs);
                QTest::qWait(50);  // the last snapshot's queued call
            }
            QCOMPARE(w.bar()->isVisible(), has_bar);
        }
    }

    // A view at Fit follows the window's size; once the user has zoomed, a
    // resize leaves the zoom alone.
    void aResizeKeepsFitUntilTheUserZooms()
    {
        q9e2e::Scratch dir;
        const q9e2e::Build b = q9e2e::build_macro(dir.dir, "shapes", example("shapes"));
        QVERIFY2(b.ok, b.messages.c_str());
        HostWindow w(options_for(b.package));
        w.resize(1000, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.startRun());
        QTRY_VERIFY_WITH_TIMEOUT(w.session() && w.session()->phase() == SessionPhase::ended, kWaitMs);
        QTest::qWait(50);  // the last snapshot's queued call
        const double wide = w.sheet()->view().zoom();
        w.resize(700, 800);
        QTRY_VERIFY(w.sheet()->view().zoom() < wide * 0.9);
        w.sheet()->zoomBy(2);
        const double zoomed = w.sheet()->view().zoom();
        w.resize(1000, 800);
        QTest::qWait(50);
        QCOMPARE(w.sheet()->view().zoom(), zoomed);
        w.sheet()->fit();  // Home: Fit again, and it follows the size once more
        const double fitted = w.sheet()->view().zoom();
        w.resize(700, 800);
        QTRY_VERIFY(w.sheet()->view().zoom() < fitted * 0.9);
    }

    // The log shows a macro's printf columns as a console does.
    void theLogIsFixedPitch()
    {
        HostWindow w(options_for("none.q9p"));
        QVERIFY(QFontInfo(w.log()->font()).fixedPitch());
    }

    // A check box paints no background of its own: the bar draws no title of
    // the designer's under it, so its text is not seen twice.
    void aCheckBoxsTitleIsDrawnOnce()
    {
        q9e2e::Scratch dir;
        const q9e2e::Build b = q9e2e::build_macro(dir.dir, "dialog", example("dialog"));
        QVERIFY2(b.ok, b.messages.c_str());
        HostWindow w(options_for(b.package));
        w.show();
        QVERIFY(w.startRun());
        QTRY_VERIFY_WITH_TIMEOUT(listening(w) && w.bar()->widgetFor(3001), kWaitMs);
        QWidget* box = w.bar()->widgetFor(3001);
        auto dark = [](const QImage& img) {
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) n += qGray(img.pixel(x, y)) < 128;
            return n;
        };
        const int alone = dark(box->grab().toImage());
        const int in_bar = dark(w.bar()->grab(box->geometry()).toImage());
        QVERIFY(alone > 0);
        QVERIFY2(in_bar <= alone + alone / 5, qPrintable(u"%1 dark pixels in the bar, %2 alone"_qs.arg(in_bar).arg(alone)));
    }

    void aClickReachesTheHandlerAndAPickAnswersInDrawingCoordinates()
    {
        q9e2e::Scratch dir;
        const q9e2e::Build b = q9e2e::build_macro(dir.dir, "bolts", example("bolts"));
        QVERIFY2(b.ok, b.messages.c_str());
        HostWindow w(options_for(b.package));
        w.resize(1000, 800);
        w.show();
        QVERIFY(w.startRun());
        QTRY_VERIFY_WITH_TIMEOUT(listening(w) && w.bar()->widgetFor(5001), kWaitMs);
        QTest::mouseClick(w.bar()->widgetFor(5001), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w.sheet()->picking(), kWaitMs);
        QVERIFY(w.traceText().contains(u"host: @click 5001"_qs));
        QVERIFY(w.statusText().contains(u"Centre of the bolt circle"_qs));
        // Fit: the paper's centre (210, 148.5 mm at scale 1) is the viewport's centre.
        w.sheet()->fit();
        QWidget* vp = w.sheet()->viewport();
        const QPointF middle(vp->width() / 2.0, vp->height() / 2.0);
        const QPointF at = w.sheet()->drawingPoint(middle);
        QVERIFY(std::abs(at.x() - 210) < 1e-9 && std::abs(at.y() - 148.5) < 1e-9);
        // A pixel right of and above the middle is that far over the zoom in mm.
        const double z = w.sheet()->view().zoom();
        const QPoint click(vp->width() / 2 + 40, vp->height() / 2 - 20);
        QTest::mouseClick(vp, Qt::LeftButton, {}, click);
        QTRY_VERIFY_WITH_TIMEOUT(w.traceText().contains(u"on_command(1, 5001, 0) = 1"_qs), kWaitMs);
        const double x = 210 + (click.x() - middle.x()) / z, y = 148.5 - (click.y() - middle.y()) / z;
        const QString expect = u"6 bolts on radius 40 at (%1, %2)"_qs.arg(x, 0, 'g', 6).arg(y, 0, 'g', 6);
        QCOMPARE(w.outputText(), expect + u'\n');
        QCOMPARE(w.statusText(), expect);
        QVERIFY(!w.sheet()->picking());
        // The drawing now shows the group: pitch circle, holes and crosses.
        QTRY_COMPARE_WITH_TIMEOUT(int(w.sheet()->snapshot()->scene.objects), 6 * 3 + 1, kWaitMs);
    }

    void escapeCancelsAPickAndAMessageBoxIsAnswered()
    {
        q9e2e::Scratch dir;
        const q9e2e::Build b = q9e2e::build_macro(dir.dir, "bolts", example("bolts"));
        QVERIFY2(b.ok, b.messages.c_str());
        HostWindow w(options_for(b.package));
        QStringList boxes;
        w.run_message_box = [&](const QString& text, const QString& caption, int type) {
            boxes << caption + u": "_qs + text + u' ' + QString::number(type);
            return 1;
        };
        w.show();
        QVERIFY(w.startRun());
        QTRY_VERIFY_WITH_TIMEOUT(listening(w) && w.bar()->widgetFor(5001), kWaitMs);
        QTest::mouseClick(w.bar()->widgetFor(5001), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w.sheet()->picking(), kWaitMs);
        QTest::keyClick(w.sheet(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(listening(w) && w.traceText().contains(u"on_command(1, 5001, 0) = 1"_qs), kWaitMs);
        QVERIFY(w.traceText().contains(u"q9GetPoint(\"Centre of the bolt circle\", &"_qs));
        auto* count = qobject_cast<QLineEdit*>(w.bar()->widgetFor(1001));
        count->setFocus();
        count->selectAll();
        QTest::keyClicks(count, u"0"_qs);
        QTest::keyClick(count, Qt::Key_Return);
        QTest::mouseClick(w.bar()->widgetFor(5001), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, kWaitMs);
        QCOMPARE(boxes[0], u"Bolts: Enter 1 to 64 bolts and a radius above 0. 0"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(w.traceText().contains(u"= 1\nhost: on_command(1, 5001, 0) = 1\n"_qs), kWaitMs);
        QVERIFY(w.traceText().contains(u"host: @edit 1001 \"0\"\n"_qs));
    }

    void stopEndsAnEndlessLoopAndTheWindowAnswersMeanwhile()
    {
        q9e2e::Scratch dir;
        const q9e2e::Build b =
            q9e2e::build_macro(dir.dir, "spin", "int main()\n{\n    while (1)\n        ;\n    return 0;\n}\n");
        QVERIFY2(b.ok, b.messages.c_str());
        WindowOptions o = options_for(b.package);
        o.session.step_limit = 0;
        HostWindow w(o);
        w.show();
        QVERIFY(w.startRun());
        QTest::qWait(200);
        QVERIFY(!w.runEnded());
        // The window still paints and zooms while the macro runs.
        w.sheet()->zoomBy(2);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.stopRun();
        QTRY_VERIFY_WITH_TIMEOUT(w.runEnded(), kWaitMs);
        QVERIFY(w.lastEnd()->stopped);
        const QString log = w.log()->toPlainText();
        QVERIFY2(log.contains(u"stopped by the user"_qs) && (log.contains(u"(line 3)"_qs) || log.contains(u"(line 4)"_qs)),
                 qPrintable(log));
        // Restart runs the package again.
        w.restartRun();
        QTRY_VERIFY_WITH_TIMEOUT(w.session() && w.session()->phase() == SessionPhase::running, kWaitMs);
        QVERIFY(!w.runEnded());
        w.stopRun();
        QTRY_VERIFY_WITH_TIMEOUT(w.runEnded(), kWaitMs);
    }

    // A user's session through the window: typing, a click, a pick on the
    // sheet, a message box and closing the bar; its record replayed by
    // q9run gives the window's trace, output and drawing.
    void aRecordedSessionReplaysToTheSameDrawingAndTrace()
    {
        q9e2e::Scratch dir;
        const q9e2e::Build b = q9e2e::build_macro(dir.dir, "bolts", example("bolts"));
        QVERIFY2(b.ok, b.messages.c_str());
        const QString record = QString::fromStdString(dir.dir) + u"session.answers"_qs;
        WindowOptions o = options_for(b.package, record);
        o.session.end_svg = true;
        auto w = std::make_unique<HostWindow>(o);
        w->run_message_box = [](const QString&, const QString&, int) { return 1; };
        w->resize(1000, 800);
        w->show();
        QVERIFY(w->startRun());
        QTRY_VERIFY_WITH_TIMEOUT(listening(*w) && w->bar()->widgetFor(5001), kWaitMs);
        auto type_into = [&](int32_t id, const QString& text) {
            auto* e = qobject_cast<QLineEdit*>(w->bar()->widgetFor(id));
            e->setFocus();
            e->selectAll();
            QTest::keyClicks(e, text);
            QTest::keyClick(e, Qt::Key_Return);
        };
        type_into(1001, u"8"_qs);
        type_into(1002, u"55.5"_qs);
        QTest::mouseClick(w->bar()->widgetFor(5001), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w->sheet()->picking(), kWaitMs);
        QTest::mouseClick(w->sheet()->viewport(), Qt::LeftButton, {}, QPoint(333, 222));
        QTRY_VERIFY2_WITH_TIMEOUT(listening(*w) && w->traceText().count(u"on_command(1, 5001"_qs) == 1, qPrintable(w->traceText()), kWaitMs);
        type_into(1001, u"99"_qs);
        QTest::mouseClick(w->bar()->widgetFor(5001), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(listening(*w) && w->traceText().count(u"on_command(1, 5001"_qs) == 2, kWaitMs);
        w->closeBar();
        QTRY_VERIFY_WITH_TIMEOUT(w->runEnded(), kWaitMs);
        QVERIFY(w->lastEnd()->result.ok());
        const std::string script = q9e2e::read_text(record.toStdString());
        QVERIFY2(script.find("@pick ") != std::string::npos, script.c_str());
        QVERIFY2(script.find("q9MessageBox 1\n@close\n") != std::string::npos, script.c_str());
        const q9e2e::Ran replay = q9e2e::run_program(
            {q9e2e::kit("q9run"), "-a", "session.answers", "--svg", "replay.svg", "bolts.q9p"}, dir.dir);
        QCOMPARE(replay.status, 0);
        QCOMPARE(QString::fromStdString(replay.err), w->traceText());
        QCOMPARE(QString::fromStdString(replay.out), w->outputText());
        QCOMPARE(q9e2e::read_text(dir.dir + "replay.svg"), w->lastEnd()->svg);
    }

    // A dashed line on the sheet: 3 mm on, 1 mm off at 10 pixels a mm,
    // from its start; a hidden layer leaves it out; the macro's selection in
    // the highlight colour.
    void theSheetDrawsDashesLayersAndTheSelection()
    {
        q9model::Drawing d;
        const q9model::Handle h = d.make_line({{100, 100}, {200, 100}}, q9model::Attr{4, 2, 1, 0});
        auto snap = std::make_shared<Snapshot>();
        snap->scene = build_scene(d, q9::kDefaultPenPalette);
        SheetWidget sheet;
        sheet.resize(800, 600);
        sheet.setSnapshot(snap);
        sheet.view().resize(800, 400);
        sheet.view().set_zoom(10);
        sheet.view().set_centre({130, 100});  // the line's start 300 pixels left of the middle
        QImage frame(800, 400, QImage::Format_ARGB32_Premultiplied);
        sheet.renderFrame(frame);
        const int y = 200;
        auto ink = [&](int x) { return qGray(frame.pixel(x, y)) < 128; };
        QVERIFY(!ink(95));
        for (int x : {102, 115, 128, 142, 155, 168}) QVERIFY2(ink(x), qPrintable(QString::number(x)));
        for (int x : {132, 135, 138, 172, 175}) QVERIFY2(!ink(x), qPrintable(QString::number(x)));
        sheet.setLayerHidden(4, true);
        sheet.renderFrame(frame);
        QVERIFY(!ink(115));
        sheet.setLayerHidden(4, false);
        d.select(h);
        snap = std::make_shared<Snapshot>();
        snap->scene = build_scene(d, q9::kDefaultPenPalette);
        sheet.setSnapshot(snap);
        sheet.renderFrame(frame);
        const QColor c = frame.pixelColor(115, y);
        QVERIFY2(c.red() > 200 && c.blue() < 100, qPrintable(c.name()));
    }

    // A snapshot after an event that drew nothing (the same blocks of the
    // scene) shows the frame drawn last; one after a change draws again.
    void aSnapshotThatDrewNothingIsNotPaintedAgain()
    {
        q9model::Drawing d;
        const q9model::Handle h = d.make_line({{100, 100}, {200, 100}}, q9model::Attr{0, 2, 0, 0});
        SceneCache cache(q9::kDefaultPenPalette);
        auto snapshot = [&] {
            auto s = std::make_shared<Snapshot>();
            s->scene = cache.update(d);
            return s;
        };
        SheetWidget sheet;
        sheet.resize(400, 300);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        sheet.setSnapshot(snapshot());
        sheet.viewport()->repaint();
        const int drawn = sheet.framesDrawn();
        QVERIFY(drawn > 0);
        auto same = snapshot();
        same->scale = 10;  // held all the same: a pick answers in its scale
        sheet.setSnapshot(same);
        sheet.viewport()->repaint();
        QCOMPARE(sheet.framesDrawn(), drawn);
        QCOMPARE(sheet.snapshot(), same.get());
        d.move(h, 5, 0);
        sheet.setSnapshot(snapshot());
        sheet.viewport()->repaint();
        QCOMPARE(sheet.framesDrawn(), drawn + 1);
    }

    // The layer list follows the layers drawn on, also when as many are
    // drawn on as before but not the same; a hidden layer stays unticked.
    void theLayerListFollowsTheLayersDrawnOn()
    {
        HostWindow w(options_for(""));
        auto* layers = w.findChild<QListWidget*>(u"layers"_qs);
        QVERIFY(layers);
        auto show = [&](std::initializer_list<int32_t> on) {
            q9model::Drawing d;
            for (int32_t layer : on) d.make_line({{10, 10}, {20, 20}}, q9model::Attr{layer, 1, 0, 0});
            auto s = std::make_shared<Snapshot>();
            s->scene = build_scene(d, q9::kDefaultPenPalette);
            w.port()->snapshot(s);
            QCoreApplication::sendPostedEvents(w.port());
        };
        auto listed = [&] {
            QStringList names;
            for (int i = 0; i < layers->count(); ++i) {
                const QListWidgetItem* it = layers->item(i);
                names << it->text() + (it->checkState() == Qt::Checked ? u""_qs : u"-"_qs);
            }
            return names;
        };
        show({1, 2});
        QCOMPARE(listed(), (QStringList{u"1"_qs, u"2"_qs}));
        layers->item(0)->setCheckState(Qt::Unchecked);
        QVERIFY(w.sheet()->layerHidden(1));
        show({1, 3});
        QCOMPARE(listed(), (QStringList{u"1-"_qs, u"3"_qs}));
        show({3});
        QCOMPARE(listed(), (QStringList{u"3"_qs}));
    }

    void closingTheWindowWhileTheMacroListensClosesTheBar()
    {
        q9e2e::Scratch dir;
        const q9e2e::Build b = q9e2e::build_macro(dir.dir, "bolts", example("bolts"));
        QVERIFY2(b.ok, b.messages.c_str());
        const QString record = QString::fromStdString(dir.dir) + u"closed.answers"_qs;
        HostWindow w(options_for(b.package, record));
        w.show();
        QVERIFY(w.startRun());
        QTRY_VERIFY_WITH_TIMEOUT(listening(w), kWaitMs);
        w.close();
        QVERIFY(w.runEnded());
        QCOMPARE(q9e2e::read_text(record.toStdString()), std::string("@close\n"));
        QVERIFY(w.traceText().endsWith(u"host: @close\n"_qs));
    }
};

QObject* make_host_window_test() { return new HostWindowTest; }
QObject* make_dap_window_test();  // dap_window_test.cpp

int main(int argc, char** argv)
{
    return q9dev_test::run_headless_tests(argc, argv, Q9_TEST_HOME, {make_host_window_test, make_dap_window_test});
}

#include "window_test.moc"
