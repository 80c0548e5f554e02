// The debugger in the q9dev window under Qt Test, headless, with the kit's
// real tools and q9run --dap: F9 and a gutter click set marks that follow an
// inserted line, F5 builds a debug build and stops on the mark, F10 moves the
// stopped line, the Variables pane shows a local's value and takes a new
// one, the Call stack pane chooses the caller, a watch is evaluated, Shift+F5
// ends the run; Ctrl+F5 runs as F5 did before the debugger.
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QTextBlock>
#include <QTreeWidget>
#include <QtTest>

#include "app_test_support.h"
#include "call_stack_pane.h"
#include "command_table.h"
#include "debug_commands.h"
#include "headless_test_main.h"
#include "main_window.h"
#include "source_editor.h"
#include "variables_pane.h"
#include "watch_pane.h"

namespace {

constexpr int kRunMs = 30000;

const QByteArray kSource =
    "#include <q9macro.h>\r\n"      // 1
    "int twice(int v)\r\n"          // 2
    "{\r\n"                         // 3
    "    return v * 2;\r\n"         // 4
    "}\r\n"                         // 5
    "int main()\r\n"                // 6
    "{\r\n"                         // 7
    "    int a;\r\n"                // 8
    "    a = 4;\r\n"                // 9
    "    a = twice(a);\r\n"         // 10
    "    printf(\"a=%d\\n\", a);\r\n"  // 11
    "    return 0;\r\n"             // 12
    "}\r\n";                        // 13

// The item of a variable by name, anywhere under the scopes.
QTreeWidgetItem* find_variable(QTreeWidget* pane, const QString& name)
{
    QTreeWidgetItemIterator it(pane);
    for (; *it; ++it)
        if ((*it)->parent() && (*it)->text(0) == name) return *it;
    return nullptr;
}

void click_gutter(q9dev::SourceEditor* editor, int line)
{
    const QTextBlock b = editor->document()->findBlockByNumber(line - 1);
    const int y = editor->cursorRect(QTextCursor(b)).center().y();
    QWidget* gutter = editor->childAt(editor->contentsRect().left() + 2, editor->contentsRect().top() + y);
    QVERIFY(gutter);
    QCOMPARE(editor->lineAtGutterY(y), line);
    QTest::mouseClick(gutter, Qt::LeftButton, {}, QPoint(2, y));
}

class DebugWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { q9test::reset_settings(); }

    void theDebugPopupAndItsKeys()
    {
        q9dev::MainWindow w(q9test::kit_folder());
        QMenu* debug = w.debugger()->debugMenu();
        QVERIFY(w.popupMenu(2)->actions().contains(debug->menuAction()));
        QStringList texts;
        for (QAction* a : debug->actions()) texts << (a->isSeparator() ? u"-"_qs : a->text());
        QCOMPARE(texts, (QStringList{u"デバッグの開始(&S)\tF5"_qs, u"デバッグなしで実行(&R)\tCtrl+F5"_qs, u"-"_qs,
                                     u"続行(&C)\tF5"_qs, u"ステップオーバー(&O)\tF10"_qs,
                                     u"ステップイン(&I)\tF11"_qs, u"ステップアウト(&T)\tShift+F11"_qs,
                                     u"デバッグの停止(&E)\tShift+F5"_qs, u"-"_qs,
                                     u"ブレークポイントの設定/解除(&B)\tF9"_qs}));
        QCOMPARE(w.action(q9dev::kCmdRun)->shortcut(), QKeySequence(Qt::Key_F5));  // F5 stays Run's key
        QCOMPARE(w.action(q9dev::kCmdStepOut)->shortcut(), QKeySequence(u"Shift+F11"_qs));
        QVERIFY(!w.action(q9dev::kCmdStepOver)->isEnabled());  // nothing to step yet
    }

    void f9F5F10TheVariablesAndShiftF5()
    {
        const QString dir = q9test::fresh_folder(u"debugrun"_qs);
        const QString source = dir + u"/d.c"_qs;
        q9test::write_bytes(source, kSource);
        q9dev::MainWindow w(q9test::kit_folder());
        w.resize(900, 700);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.openPath(source);
        q9dev::SourceEditor* e = w.editor();
        q9dev::DebugCommands* dbg = w.debugger();

        // F9 on line 9 sets its mark; a click in the gutter sets one on 12
        // and a second click takes it away again.
        e->jumpToLine(9);
        QTest::keyClick(e, Qt::Key_F9);
        QCOMPARE(e->breakpointLines(), (std::vector<int>{9}));
        click_gutter(e, 12);
        QCOMPARE(e->breakpointLines(), (std::vector<int>{9, 12}));
        click_gutter(e, 12);
        QCOMPARE(e->breakpointLines(), (std::vector<int>{9}));

        // A line inserted above: the mark stays on its statement, now line 10.
        e->jumpToLine(8);
        QTest::keyClick(e, Qt::Key_Return);
        QCOMPARE(e->breakpointLines(), (std::vector<int>{10}));
        QVERIFY(e->document()->findBlockByNumber(9).text().contains(u"a = 4;"_qs));

        // F5: saved, a debug build (the debug file stays), the run stops on the mark.
        QTest::keyClick(e, Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(dbg->stopped(), kRunMs);
        QTRY_VERIFY(find_variable(dbg->variablesPane(), u"a"_qs));
        QCOMPARE(e->currentLine(), 10);
        QVERIFY(QFile::exists(dir + u"/d.q9g"_qs));
        QVERIFY(!QFile::exists(dir + u"/d.o$"_qs));
        QVERIFY(dbg->variablesPane()->isVisible());
        QVERIFY(w.findChild<QDockWidget*>(u"debugDock1"_qs)->isVisible());
        QVERIFY(w.action(q9dev::kCmdStepOver)->isEnabled());

        // F10: the next line, where the local holds 4.
        QSignalSpy inspected(dbg, &q9dev::DebugCommands::inspected);
        QTest::keyClick(e, Qt::Key_F10);
        QTRY_VERIFY_WITH_TIMEOUT(inspected.count() >= 1, kRunMs);
        QCOMPARE(e->currentLine(), 11);
        QTreeWidgetItem* a = find_variable(dbg->variablesPane(), u"a"_qs);
        QVERIFY(a);
        QCOMPARE(a->text(1), u"4"_qs);

        // F11 into twice: the stack has two frames; choosing main's shows its line.
        inspected.clear();
        QTest::keyClick(e, Qt::Key_F11);
        QTRY_VERIFY_WITH_TIMEOUT(inspected.count() >= 1, kRunMs);
        QCOMPARE(e->currentLine(), 4);
        QCOMPARE(dbg->callStackPane()->count(), 2);
        QVERIFY(find_variable(dbg->variablesPane(), u"v"_qs));
        // The parameter takes a new value in place: twice now returns 14.
        inspected.clear();
        find_variable(dbg->variablesPane(), u"v"_qs)->setText(1, u"7"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(inspected.count() >= 1, kRunMs);
        QCOMPARE(find_variable(dbg->variablesPane(), u"v"_qs)->text(1), u"7"_qs);
        // A watch.
        inspected.clear();
        q9dev::WatchPane* watch = dbg->watchPane();
        watch->topLevelItem(watch->topLevelItemCount() - 1)->setText(0, u"v * 3"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(inspected.count() >= 1, kRunMs);
        QCOMPARE(watch->topLevelItem(0)->text(1), u"21"_qs);
        inspected.clear();
        dbg->callStackPane()->setCurrentRow(1);
        QTRY_VERIFY_WITH_TIMEOUT(inspected.count() >= 1, kRunMs);
        QCOMPARE(e->currentLine(), 11);

        // Shift+F11 out, Shift+F5 ends the run before its printf.
        QTest::keyClick(e, Qt::Key_F11, Qt::ShiftModifier);
        QTRY_VERIFY_WITH_TIMEOUT(dbg->stopped() && e->currentLine() == 12, kRunMs);
        QSignalSpy ended(dbg, &q9dev::DebugCommands::ended);
        QTest::keyClick(e, Qt::Key_F5, Qt::ShiftModifier);
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 1, kRunMs);
        QVERIFY(!dbg->active());
        QCOMPARE(e->currentLine(), 0);
        QCOMPARE(e->breakpointLines(), (std::vector<int>{10}));  // the marks stay
        const QStringList out = q9test::output_lines(w);
        QVERIFY2(out.contains(u"実行を停止しました。"_qs), qPrintable(out.join(u'|')));
        QVERIFY(!out.contains(u"a=14"_qs));
        QVERIFY(!dbg->variablesPane()->isVisible());

        // F5 again runs to the mark, F5 continues to the end: the value set
        // before is gone, the output is the macro's own.
        QTest::keyClick(e, Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(dbg->stopped(), kRunMs);
        QTest::keyClick(e, Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 2, kRunMs);
        const QStringList second = q9test::output_lines(w);
        QVERIFY2(second.contains(u"a=8"_qs), qPrintable(second.join(u'|')));
        QVERIFY(second.contains(u"実行を終了しました。 (終了コード 0)"_qs));
        QVERIFY(!second.contains(u"ビルドを開始します。"_qs));  // the debug build is still good

        // Ctrl+F5 runs without the debugger, past the mark, as F5 did before.
        QTest::keyClick(e, Qt::Key_F5, Qt::ControlModifier);
        QVERIFY(q9test::wait_job(w));
        QVERIFY(q9test::output_lines(w).contains(u"a=8"_qs));
        QVERIFY(!dbg->active());
    }
};

}  // namespace

QObject* make_debug_window_test() { return new DebugWindowTest; }

int main(int argc, char** argv)
{
    return q9dev_test::run_headless_tests(argc, argv, Q9_TEST_HOME, {make_debug_window_test});
}

#include "debug_window_test.moc"
