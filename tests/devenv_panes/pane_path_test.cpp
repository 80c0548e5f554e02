// The designer and the thumbnail editor in the q9dev window: a macro's dialog
// bar opened, a button moved in the designer and written back into the text,
// items typed into the text shown in the designer, a thumbnail drawn, saved,
// built and found in the package.
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <algorithm>
#include <QtTest>

#include "app_test_support.h"
#include "command_table.h"
#include "designer_pane.h"
#include "document_session.h"
#include "main_window.h"
#include "file_places.h"
#include "source_editor.h"
#include "thumbnail_pane.h"

using namespace q9dev;

namespace {

const char kMacro[] =
    "#include <q9macro.h>\n"
    "#define ITEM_SLIDER 9\n"
    "#define IDC_SLIDER1 1099\n"
    "\n"
    "int on_initdlg(HWND hwnd)\n"
    "{\n"
    "    q9CreateItem(hwnd, ITEM_STATIC   , 0         ,   16, \"Size\", 0);\n"
    "    q9CreateItem(hwnd, ITEM_BUTTON   , IDC_BUTTON1,   90, \"OK\", 40);\n"
    "    q9CreateItem(hwnd, ITEM_SLIDER   , IDC_SLIDER1,  200, \"kept\", 40);\n"
    "    return 0;\n"
    "}\n"
    "\n"
    "int main()\n"
    "{\n"
    "    on_initdlg(q9GetWindow());\n"
    "    return 0;\n"
    "}\n";

void send_mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void drag(QWidget* w, QPoint from, QPoint to)
{
    send_mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send_mouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send_mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Shows the window at a size that holds every pane and opens the source.
bool show_with(MainWindow& w, const QString& source)
{
    w.resize(900, 600);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return false;
    w.openPath(source);
    return true;
}

}  // namespace

class PanePathTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { q9test::reset_settings(); }

    void moveDrawSaveBuild()
    {
        const QString dir = q9test::fresh_folder(QStringLiteral("pane_path"));
        const QString source = dir + QStringLiteral("/m.c");
        q9test::write_bytes(source, kMacro);
        MainWindow w(q9test::kit_folder());
        QVERIFY(show_with(w, source));

        w.runCommand(kCmdPaneDialogBar);
        auto* designer = qobject_cast<DesignerPane*>(w.paneWidget(1));
        QVERIFY(designer);
        QVERIFY(designer->isVisible());
        ItemTable& table = w.document()->itemTable();
        QCOMPARE(table.used_count(), 2);
        QCOMPARE(table[1].position, 90);
        QCOMPARE(w.document()->metrics().base_unit, 8);  // 96 dpi
        // The button sits at 180..260 px; drag it 40 px to the right.
        drag(designer->canvas(), QPoint(200, 20), QPoint(240, 20));
        QVERIFY(w.isModified());
        w.runCommand(kCmdPaneSource);
        const QString text = w.editor()->toPlainText();
        QVERIFY2(text.contains(QStringLiteral(
                     "    q9CreateItem(hwnd, ITEM_BUTTON   , IDC_BUTTON1,  110, \"OK\", 40);\n")),
                 qPrintable(text));
        // The line that makes no item stays where it stood.
        QVERIFY(text.contains(QStringLiteral("ITEM_SLIDER   , IDC_SLIDER1,  200, \"kept\", 40);\n    return 0;")));

        // A line typed into the text shows in the designer.
        w.editor()->moveCursor(QTextCursor::Start);
        QString edited = text;
        edited.replace(QStringLiteral("    return 0;\n}\n\nint main"),
                       QStringLiteral("    q9CreateItem(hwnd, ITEM_CHECK, 0, 300, \"Fast\", 1);\n    return 0;\n}\n\nint main"));
        w.editor()->setPlainText(edited);
        w.runCommand(kCmdPaneDialogBar);
        QCOMPARE(table.used_count(), 3);
        QCOMPARE(table[2].kind, int(kCheckBox));
        QCOMPARE(table[2].position, 300);

        w.runCommand(kCmdPaneBitmap);
        auto* thumb = qobject_cast<ThumbnailPane*>(w.paneWidget(2));
        QVERIFY(thumb);
        const ThumbnailGeometry g = thumb->geometryNow();
        QVERIFY(g.cell >= 1);
        auto cell = [&](int x, int y) { return QPoint(80 + x * g.cell + g.cell / 2, 8 + y * g.cell + g.cell / 2); };
        drag(thumb, cell(0, 0), cell(5, 2));
        ThumbnailDocument& picture = w.document()->thumbnail();
        QCOMPARE(picture.picture.pixel({4, 2}), 1);

        w.runCommand(kCmdSave);
        QVERIFY(!w.isModified());
        const QByteArray saved = q9test::read_bytes(source);
        QVERIFY(saved.contains("    q9CreateItem(hwnd, ITEM_CHECK    , IDC_CHECK1,  300, \"Fast\", 1);\r\n"));
        const QByteArray bmp = q9test::read_bytes(dir + QStringLiteral("/m.bmp"));
        QCOMPARE(bmp.size(), 2166);
        const QByteArray pixels(reinterpret_cast<const char*>(picture.picture.pixels().data()), 2048);
        QCOMPARE(bmp.mid(118), pixels);

        w.runCommand(kCmdBuild);
        QVERIFY2(q9test::wait_job(w), qPrintable(q9test::output_lines(w).join(u'\n')));
        const QByteArray package = q9test::read_bytes(dir + QStringLiteral("/m.q9p"));
        QVERIFY(package.size() > 32 + 2048);
        QCOMPARE(package.mid(32, 2048), pixels);
    }

    void failedThumbnailSaveKeepsTheDocumentModified()
    {
        const QString dir = q9test::fresh_folder(QStringLiteral("pane_path_fail"));
        const QString source = dir + QStringLiteral("/m.c");
        q9test::write_bytes(source, kMacro);
        QVERIFY(QDir(dir).mkdir(QStringLiteral("m.bmp")));  // no file can replace a folder
        MainWindow w(q9test::kit_folder());
        QVERIFY(show_with(w, source));
        w.runCommand(kCmdPaneBitmap);
        auto* thumb = qobject_cast<ThumbnailPane*>(w.paneWidget(2));
        drag(thumb, QPoint(90, 20), QPoint(90, 20));
        QVERIFY(w.isModified());
        bool told = false;
        q9test::on_next_modal([&](QWidget* box) {
            told = true;
            q9test::answer_message_box(box, true);
        });
        w.runCommand(kCmdSave);
        QVERIFY(told);
        QVERIFY(w.isModified());
    }

    // A thumbnail that breaks a bitmap rule says which rule, captioned
    // "bitmap", and the picture starts blank.
    void aBrokenThumbnailShowsItsRule()
    {
        const QString dir = q9test::fresh_folder(QStringLiteral("pane_path_badbmp"));
        const QString source = dir + QStringLiteral("/m.c");
        q9test::write_bytes(source, kMacro);
        q9test::write_bytes(dir + QStringLiteral("/m.bmp"), QByteArray("BM") + QByteArray(60, '\0'));
        MainWindow w(q9test::kit_folder());
        QString caption, text;
        q9test::on_next_modal([&](QWidget* box) {
            caption = box->windowTitle();
            text = qobject_cast<QMessageBox*>(box)->text();
            q9test::answer_message_box(box, true);
        });
        w.openPath(source);
        QCOMPARE(caption, QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟ"));
        QVERIFY2(text.contains(dir + QStringLiteral("/m.bmp")), qPrintable(text));
        const auto& px = w.document()->thumbnail().picture.pixels();
        QVERIFY(std::all_of(px.begin(), px.end(), [](uint8_t b) { return b == 0; }));
    }

    // A thumbnail changed by another program is reloaded at once, unless
    // drawing is unsaved: then the window asks, once per change.
    void anOutsideThumbnailChangeAsksWhileDrawingIsUnsaved()
    {
        const QString dir = q9test::fresh_folder(QStringLiteral("pane_path_thumbchange"));
        const QString source = dir + QStringLiteral("/m.c");
        const QString bmp = dir + QStringLiteral("/m.bmp");
        q9test::write_bytes(source, kMacro);
        MainWindow w(q9test::kit_folder());
        QVERIFY(show_with(w, source));
        w.runCommand(kCmdPaneBitmap);
        auto* thumb = qobject_cast<ThumbnailPane*>(w.paneWidget(2));
        const ThumbnailGeometry g = thumb->geometryNow();
        const QPoint first(80 + g.cell / 2, 8 + g.cell / 2);
        drag(thumb, first, first);
        w.runCommand(kCmdSave);
        ThumbnailPicture& picture = w.document()->thumbnail().picture;
        QCOMPARE(picture.pixel({0, 0}), 1);
        // Another program paints the whole picture with colour 2.
        auto rewrite = [&](char colour) {
            QByteArray bytes = q9test::read_bytes(bmp);
            bytes.replace(118, 2048, QByteArray(2048, char(colour << 4 | colour)));
            const int64_t before = q9::last_write_time(bmp.toStdString());
            while (q9::last_write_time(bmp.toStdString()) == before) {
                QTest::qWait(5);
                q9test::write_bytes(bmp, bytes);
            }
        };
        drag(thumb, first + QPoint(g.cell, 0), first + QPoint(g.cell, 0));  // unsaved drawing
        rewrite(2);
        bool asked = false;
        q9test::on_next_modal([&](QWidget* box) {
            asked = true;
            q9test::answer_message_box(box, false);
        });
        w.checkOutsideChanges();
        QVERIFY(asked);
        QCOMPARE(picture.pixel({0, 0}), 1);  // kept
        w.checkOutsideChanges();            // asked once: a modal here would hang the test
        QCOMPARE(picture.pixel({1, 0}), 1);
        // Without unsaved drawing the change is loaded at once.
        w.runCommand(kCmdSave);
        rewrite(3);
        w.checkOutsideChanges();
        QCOMPARE(picture.pixel({0, 0}), 3);
    }

    // The pane switch goes through memory: no transfer file appears, a file
    // of the user's that has the old transfer file's name stays as it was,
    // and long lines keep their ends.
    void thePaneSwitchWritesNoFile()
    {
        const QString dir = q9test::fresh_folder(QStringLiteral("pane_path_nofile"));
        const QString source = dir + QStringLiteral("/m.c");
        const QString mine = dir + QStringLiteral("/$q9dev$.tmp");
        const std::string long_line = "/* " + std::string(1500, 'x') + " */\n";
        q9test::write_bytes(source, QByteArray(kMacro) + QByteArray::fromStdString(long_line));
        q9test::write_bytes(mine, "the user's own file\n");
        MainWindow w(q9test::kit_folder());
        w.openPath(source);
        const QStringList before = QDir(dir).entryList(QDir::Files);
        w.runCommand(kCmdPaneDialogBar);
        w.runCommand(kCmdPaneSource);
        QCOMPARE(QDir(dir).entryList(QDir::Files), before);
        QCOMPARE(q9test::read_bytes(mine), QByteArray("the user's own file\n"));
        QVERIFY(w.editor()->toPlainText().contains(QString::fromStdString(long_line)));
    }
};

QObject* make_pane_path_test() { return new PanePathTest; }

#include "pane_path_test.moc"
