// The thumbnail editor headless: strokes and their pixels, undo, the palette
// window, the grid lines, import of a picture, and the saved bytes.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "palette_window.h"
#include "thumbnail_pane.h"
#include "title_check.h"

using namespace q9dev;

namespace {

// The centre of a grid cell for a pane of 600 x 400 (cells of 6 pixels).
QPoint cell_point(int x, int y) { return {80 + 6 * x + 3, 8 + 6 * y + 3}; }

// The event is delivered synchronously, so the widget has handled it by the time this returns.
// `button` is the one that changed, NoButton for a move, while `held` is the state after the
// event.
void send_mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, mods);
    QApplication::sendEvent(w, &e);
}

// `points` must not be empty. A single point gives a press and a release in place, with no move
// between them.
void stroke(QWidget* w, const std::vector<QPoint>& points, Qt::MouseButton button = Qt::LeftButton)
{
    send_mouse(w, QEvent::MouseButtonPress, points.front(), button, button);
    for (std::size_t i = 1; i < points.size(); ++i) send_mouse(w, QEvent::MouseMove, points[i], Qt::NoButton, button);
    send_mouse(w, QEvent::MouseButtonRelease, points.back(), button, Qt::NoButton);
}

// A right-button stroke through the pane's window, as the platform delivers
// it: there a right press also brings a context-menu event.
void window_stroke(QWidget* pane, const std::vector<QPoint>& points)
{
    // The native window exists only once the top-level widget has been shown, which init() takes
    // care of. Points are given in pane coordinates and mapped to that window.
    QWindow* window = pane->window()->windowHandle();
    auto at = [&](QPoint p) { return pane->mapTo(pane->window(), p); };
    QTest::mousePress(window, Qt::RightButton, {}, at(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i) QTest::mouseMove(window, at(points[i]));
    QTest::mouseRelease(window, Qt::RightButton, {}, at(points.back()));
}

// Colour 0 counts as blank, so strokes in pen 0 cannot be seen with this count.
int painted_count(const ThumbnailPicture& p)
{
    int n = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) n += p.pixel({x, y}) != 0;
    return n;
}

}  // namespace

// Each test gets a new window, document and pane from init(). The tests draw through the pane and
// read the result in the document, which both share.
class ThumbnailPaneTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> main_;
    // The pane draws into this object, so it has to outlive the pane.
    std::unique_ptr<ThumbnailDocument> doc_;
    // Owned by main_ through Qt's parenting; it dangles from cleanup() until the next init().
    ThumbnailPane* pane_ = nullptr;

private Q_SLOTS:
    void init()
    {
        main_ = std::make_unique<QWidget>();
        doc_ = std::make_unique<ThumbnailDocument>("/nonexistent/default.bmp");
        doc_->reset();
        pane_ = new ThumbnailPane(*doc_, main_.get());
        // The cell size follows from this: the height leaves 400 - 16 = 384 pixels, 64 cells of 6,
        // while the width would allow (600 - 88) / 64 = 8. cell_point() and the fixed coordinates
        // in the tests hold only for this size.
        pane_->resize(600, 400);
        main_->resize(600, 400);
        main_->show();
        QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    }
    // Destroys the pane with its parent while doc_ is still alive; init() replaces doc_ only
    // afterwards.
    void cleanup() { main_.reset(); }

    void lineBetweenCells()
    {
        QSignalSpy modified(pane_, &ThumbnailPane::modified);
        stroke(pane_, {cell_point(0, 0), cell_point(5, 2)});
        // The line rises 2 rows over 5 columns, so y is 0.4 x rounded: 0, 0.4, 0.8, 1.2, 1.6, 2
        // give rows 0, 0, 1, 1, 2, 2.
        const Cell expected[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}};
        for (const Cell& c : expected) QCOMPARE(doc_->picture.pixel(c), 1);
        QCOMPARE(painted_count(doc_->picture), 6);
        // Press, move and release together report one modification.
        QCOMPARE(modified.count(), 1);
        QVERIFY(doc_->drawn);
        // The picture shows in the pen colours, 1:1 in the preview.
        QImage shot = pane_->grab().toImage();
        // The preview starts at (8, 8), so cell (5, 2) is the pixel (13, 10). Cell (5, 0) lies off
        // the line and keeps colour 0.
        QCOMPARE(shot.pixelColor(8 + 5, 8 + 2), pen_colour(doc_->palette[1]));
        QCOMPARE(shot.pixelColor(8 + 5, 8 + 0), pen_colour(doc_->palette[0]));
    }

    void rightButtonAndModifiers()
    {
        // A pixel that is already set makes the right button's default colour 0 visible as an
        // erasure.
        doc_->picture.set_pixel({3, 3}, 5);
        stroke(pane_, {cell_point(3, 3)}, Qt::RightButton);
        QCOMPARE(doc_->picture.pixel({3, 3}), 0);
        // A move with Shift held, or with both buttons, draws no line.
        send_mouse(pane_, QEvent::MouseButtonPress, cell_point(10, 10), Qt::LeftButton, Qt::LeftButton);
        send_mouse(pane_, QEvent::MouseMove, cell_point(14, 10), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
        send_mouse(pane_, QEvent::MouseMove, cell_point(10, 14), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
        // The one pixel left is (10, 10), painted by the press itself; (3, 3) was erased above.
        QCOMPARE(painted_count(doc_->picture), 1);
    }

    void rightDragOnTheGridDrawsAndOffersNoMenu()
    {
        int menus = 0;
        pane_->run_menu = [&](QMenu&, const QPoint&) { ++menus; };
        // A colour other than the default 0, so that painted_count() can see the stroke.
        doc_->picture.right_colour = 9;
        window_stroke(pane_, {cell_point(0, 0), cell_point(3, 1), cell_point(5, 2)});
        QCOMPARE(menus, 0);
        const Cell expected[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}};
        for (const Cell& c : expected) QCOMPARE(doc_->picture.pixel(c), 9);
        QCOMPARE(painted_count(doc_->picture), 6);
    }

    void importMenuOutsideTheGridAndOnTheMenuKey()
    {
        QStringList offered;
        pane_->run_menu = [&](QMenu& menu, const QPoint&) {
            for (QAction* a : menu.actions()) offered << a->text();
        };
        window_stroke(pane_, {QPoint(20, 20)});             // the preview
        // The grid starts at x = 80 and is 64 * 6 = 384 pixels wide, so this point is 5 pixels
        // past its right edge.
        window_stroke(pane_, {QPoint(80 + 384 + 5, 100)});  // beside the grid
        QCOMPARE(offered.size(), 2);
        QVERIFY(offered.front().startsWith(QStringLiteral("画像の取り込み")));
        // The position lies inside the grid on purpose: the menu key offers the menu even there,
        // where a right press does not.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, cell_point(10, 10), pane_->mapToGlobal(cell_point(10, 10)));
        QApplication::sendEvent(pane_, &key);
        QCOMPARE(offered.size(), 3);
        QCOMPARE(painted_count(doc_->picture), 0);
    }

    void pressOutsideTheGridPaintsNothing()
    {
        QSignalSpy modified(pane_, &ThumbnailPane::modified);
        stroke(pane_, {QPoint(20, 20)});             // the preview
        stroke(pane_, {QPoint(80 + 384 + 5, 100)});  // beside the grid
        QCOMPARE(painted_count(doc_->picture), 0);
        // The signal comes once for each stroke, even when no pixel changes.
        QCOMPARE(modified.count(), 2);
    }

    void sevenStrokesSevenUndos()
    {
        // Each stroke paints a cell of its own, so the painted count equals the number of strokes
        // not yet undone.
        for (int i = 1; i <= 7; ++i) stroke(pane_, {cell_point(i, 0)});
        for (int k = 1; k <= 6; ++k) {
            pane_->undo();
            QCOMPARE(painted_count(doc_->picture), 7 - k);
        }
        // Only six steps are kept: the seventh undo changes nothing and the first stroke stays.
        pane_->undo();
        QCOMPARE(painted_count(doc_->picture), 1);
    }

    void gridLinesFromCellSizeFour()
    {
        const QColor face = pane_->palette().color(QPalette::Button);
        QImage shot = pane_->grab().toImage();
        // x = 86 is the first pixel of cell 1, where the line is drawn. y is 20 pixels into the
        // grid, 2 past a row boundary, so no horizontal line can be mistaken for it.
        QCOMPARE(shot.pixelColor(80 + 6, 8 + 20), face);  // between cells 0 and 1
        pane_->resize(88 + 64 * 3, 16 + 64 * 3);          // cells of 3
        shot = pane_->grab().toImage();
        QVERIFY(shot.pixelColor(80 + 3, 8 + 20) != face);
    }

    void paletteWindowPicksColours()
    {
        PaletteWindow* palette = pane_->paletteWindow();
        QVERIFY(palette->isVisible());
        QCOMPARE(palette->parentWidget(), main_.get());
        // Swatch ids are 1903 plus the pen number; 1901 below is a swatch that picks no pen.
        QTest::mouseClick(palette, Qt::LeftButton, {}, palette->swatchRect(1903 + 6).center());
        QTest::mouseClick(palette, Qt::RightButton, {}, palette->swatchRect(1903 + 11).center());
        QCOMPARE(doc_->picture.left_colour, 6);
        QCOMPARE(doc_->picture.right_colour, 11);
        QCOMPARE(palette->penAt(palette->swatchRect(1901).center()), -1);
        stroke(pane_, {cell_point(1, 1)});
        QCOMPARE(doc_->picture.pixel({1, 1}), 6);
        // The palette is a child of the main window, so Qt does not hide it along with the pane;
        // the pane has to do that itself.
        pane_->hide();
        QVERIFY(!palette->isVisible());
        pane_->show();
        QVERIFY(palette->isVisible());
    }

    void paletteWindowHoldsItsTitle()
    {
        PaletteWindow* palette = pane_->paletteWindow();
        QCOMPARE(palette->windowTitle(), QStringLiteral("ﾊﾟﾚｯﾄ"));
        QVERIFY(q9dev_test::holds_title(*palette));
        // The swatches stay in the middle of the wider window (the column
        // pair itself has 2 pixels more on its right).
        const int left = palette->swatchRect(1903 + 1).left();
        // QRect::right() is the last pixel inside the rectangle, hence the extra - 1 to count the
        // free pixels beyond it.
        const int right = palette->width() - palette->swatchRect(1903).right() - 1;
        // One pixel of tolerance covers an odd width that cannot be split evenly.
        QVERIFY(qAbs(right - left - 2) <= 1);
    }

    void importReducesToPenColours()
    {
        QTemporaryDir dir;
        // The 128 x 32 source is stretched to 64 x 64 without keeping its proportions: x halves
        // and y doubles. Cell (5, 40) thus comes from about (10, 80 / 4 = 20), in the red half,
        // and (60, 10) from about (120, 5), in the blue half.
        QImage img(128, 32, QImage::Format_ARGB32);
        img.fill(QColor(250, 10, 10));
        for (int y = 0; y < 32; ++y)
            for (int x = 64; x < 128; ++x) img.setPixelColor(x, y, QColor(0, 0, 240));
        const QString path = dir.filePath(QStringLiteral("in.png"));
        QVERIFY(img.save(path));
        QVERIFY(pane_->importPicture(path));
        QCOMPARE(doc_->picture.pixel({5, 40}), 14);   // red
        QCOMPARE(doc_->picture.pixel({60, 10}), 6);   // blue
        // The whole import is a single undo step.
        pane_->undo();
        QCOMPARE(painted_count(doc_->picture), 0);
        QVERIFY(!pane_->importPicture(dir.filePath(QStringLiteral("missing.png"))));
        QCOMPARE(nearest_pen(q9::kDefaultPenPalette, 255, 255, 255), 0);
        QCOMPARE(nearest_pen(q9::kDefaultPenPalette, 10, 10, 10), 2);
    }

    void saveWritesTheDrawnPixels()
    {
        QTemporaryDir dir;
        stroke(pane_, {cell_point(0, 0), cell_point(5, 2)});
        const std::string source = dir.filePath(QStringLiteral("m.c")).toStdString();
        QCOMPARE(doc_->save(source), ThumbnailSave::ok);
        QVERIFY(!doc_->drawn);
        QFile f(dir.filePath(QStringLiteral("m.bmp")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // 64 x 64 pixels at 4 bits make 2048 bytes, after 118 bytes of headers and colour table
        // (14 + 40 + 16 * 4).
        QCOMPARE(bytes.size(), 2166);
        const auto& px = doc_->picture.pixels();
        // The picture holds its pixels in the file's own layout, bottom row first and two pixels
        // to a byte, so the bytes compare directly. The top row begins 63 * 32 = 2016 bytes in,
        // and 0x11 there is two neighbouring pixels of colour 1.
        QCOMPARE(bytes.mid(118), QByteArray(reinterpret_cast<const char*>(px.data()), 2048));
        // Row 0 of the picture is the last row of the file: cells (0,0) and (1,0).
        QCOMPARE(static_cast<unsigned char>(bytes[118 + 63 * 32]), 0x11);
        // The document's own save must not be taken for a change by another program.
        QVERIFY(!doc_->changed_on_disk());
    }
};

QObject* make_thumbnail_pane_test() { return new ThumbnailPaneTest; }

#include "thumbnail_pane_test.moc"
