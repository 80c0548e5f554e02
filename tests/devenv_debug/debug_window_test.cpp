// The debugger in the q9dev window under Qt Test, headless, with the kit's
// real tools and q9run --dap (the console setting): F9 and a gutter click
// set marks that follow an inserted line, F5 builds a debug build and stops
// on the mark, F10 moves the stopped line, the Variables pane shows a
// local's value and takes a new one, the Call stack pane chooses the caller
// (a frame of an included file marks no line of the source shown), a watch
// is evaluated, Shift+F5 ends the run; F5 without a mark runs to the
// end under the debugger; a run-time error stops it with its Japanese text;
// Ctrl+F5 runs without the debugger, in the host window (a stand-in q9host
// shows what it was given) or on the console, and a run-time error of the
// run moves the caret to its line.
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTextBlock>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include "app_test_support.h"
#include "call_stack_pane.h"
#include "command_table.h"
#include "debug_commands.h"
#include "headless_test_main.h"
#include "main_window.h"
#include "output_pane.h"
#include "settings.h"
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

// A macro whose stack passes through a function of an included file: main
// calls apply (helper.h), which calls twice (back in the source shown).
const QByteArray kCallsIntoHeader =
    "#include <q9macro.h>\r\n"      // 1
    "int twice(int v)\r\n"          // 2
    "{\r\n"                         // 3
    "    return v * 2;\r\n"         // 4
    "}\r\n"                         // 5
    "#include \"helper.h\"\r\n"     // 6
    "int main()\r\n"                // 7
    "{\r\n"                         // 8
    "    int a;\r\n"                // 9
    "    a = apply(4);\r\n"         // 10
    "    printf(\"a=%d\\n\", a);\r\n"  // 11
    "    return 0;\r\n"             // 12
    "}\r\n";                        // 13

// Its lines 5 and 6 are lines of the source shown too, so a mark put by
// the header's line number would show on the wrong statement.
const QByteArray kHelperHeader =
    "// A function of an included file.\r\n"  // 1
    "int apply(int v)\r\n"                    // 2
    "{\r\n"                                   // 3
    "    int r;\r\n"                          // 4
    "    r = twice(v);\r\n"                   // 5
    "    r = r + 1;\r\n"                      // 6
    "    return r;\r\n"                       // 7
    "}\r\n";                                  // 8

const QByteArray kDivide =
    "#include <q9macro.h>\r\n"          // 1
    "int zero;\r\n"                     // 2
    "int main()\r\n"                    // 3
    "{\r\n"                             // 4
    "    printf(\"before\\n\");\r\n"     // 5
    "    return 1 / zero;\r\n"          // 6
    "}\r\n";                            // 7

// The keys that are on more than one of the window's actions: such a key
// would do nothing (Qt calls it ambiguous).
QStringList keys_given_twice(QWidget& w)
{
    QStringList seen, twice;
    for (QAction* a : w.findChildren<QAction*>()) {
        for (const QKeySequence& k : a->shortcuts()) {
            const QString text = k.toString();
            if (seen.contains(text) && !twice.contains(text)) twice << text;
            seen << text;
        }
    }
    return twice;
}

// A kit folder with stand-ins for the runners, each writing what it was
// given: its arguments, its folder, the charset of its messages; the host
// window's also a run-time error naming line 3, on its standard error.
QString stand_in_kit(const QString& dir)
{
    const QByteArray tell = "echo \"$(basename \"$0\") args: $*\"\necho \"folder: $(pwd)\"\n"
                            "echo \"charset: $Q9_CHARSET\"\n";
    q9test::write_bytes(dir + u"/q9host"_qs,
                        "#!/bin/sh\n" + tell + "echo 'q9host: run-time error at 00000010 (line 3): x' >&2\n");
    q9test::write_bytes(dir + u"/q9run"_qs, "#!/bin/sh\n" + tell);
    for (const QString& f : {u"/q9host"_qs, u"/q9run"_qs})
        QFile::setPermissions(dir + f, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return dir + u'/';
}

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

    // The Debug popup is on the menu bar; each key is on one item only,
    // and F5 goes from Start debugging to Continue while a run is stopped
    // (the stopped half is in the run below).
    void theDebugPopupAndItsKeys()
    {
        q9dev::MainWindow w(q9test::kit_folder());
        QCOMPARE(w.menuBar()->actions().at(3)->menu(), w.popupMenu(3));
        QCOMPARE(w.popupMenu(3)->title(), u"デバッグ(&D)"_qs);
        QCOMPARE(w.action(q9dev::kCmdStartDebugging)->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(w.action(q9dev::kCmdContinue)->shortcut(), QKeySequence());
        QCOMPARE(w.action(q9dev::kCmdRun)->shortcut(), QKeySequence(u"Ctrl+F5"_qs));
        QCOMPARE(w.action(q9dev::kCmdStepOver)->shortcut(), QKeySequence(Qt::Key_F10));
        QCOMPARE(w.action(q9dev::kCmdStepInto)->shortcut(), QKeySequence(Qt::Key_F11));
        QCOMPARE(w.action(q9dev::kCmdStepOut)->shortcut(), QKeySequence(u"Shift+F11"_qs));
        QCOMPARE(w.action(q9dev::kCmdStopDebugging)->shortcut(), QKeySequence(u"Shift+F5"_qs));
        QCOMPARE(w.action(q9dev::kCmdToggleBreakpoint)->shortcut(), QKeySequence(Qt::Key_F9));
        QCOMPARE(keys_given_twice(w), QStringList());
        QVERIFY(!w.action(q9dev::kCmdStepOver)->isEnabled());  // nothing to step yet
        QVERIFY(w.action(q9dev::kCmdStartDebugging)->isEnabled());
        // The old Debug submenu of the Build popup is gone.
        for (QAction* a : w.popupMenu(2)->actions()) QVERIFY(!a->menu());
    }

    // The host window item is kept beside the settings record and read by
    // the next window.
    void theHostWindowItemIsKeptInTheSettings()
    {
        {
            q9dev::MainWindow w(q9test::kit_folder());
            QVERIFY(w.hostWindowRun());
            QAction* item = w.popupMenu(3)->actions().last();
            item->trigger();
            QVERIFY(!w.hostWindowRun());
            QVERIFY(!q9dev::read_settings().host_window_run);  // written at once
        }
        q9dev::MainWindow again(q9test::kit_folder());
        QVERIFY(!again.hostWindowRun());
        QVERIFY(!again.popupMenu(3)->actions().last()->isChecked());
        again.setHostWindowRun(true);
        QVERIFY(again.popupMenu(3)->actions().last()->isChecked());
        QVERIFY(q9dev::read_settings().host_window_run);
    }

    void f9F5F10TheVariablesAndShiftF5()
    {
        const QString dir = q9test::fresh_folder(u"debugrun"_qs);
        const QString source = dir + u"/d.c"_qs;
        q9test::write_bytes(source, kSource);
        q9dev::MainWindow w(q9test::kit_folder());
        w.setHostWindowRun(false);  // the adapter is q9run --dap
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

        // Before a run nothing on the debug toolbar can be pressed.
        for (QAction* t : dbg->toolBar()->actions()) QVERIFY2(!t->isEnabled(), qPrintable(t->text()));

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
        // Stopped, F5 is Continue's key, still on one item only; Run waits.
        QCOMPARE(w.action(q9dev::kCmdContinue)->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(w.action(q9dev::kCmdStartDebugging)->shortcut(), QKeySequence());
        QCOMPARE(keys_given_twice(w), QStringList());
        QVERIFY(!w.action(q9dev::kCmdRun)->isEnabled());
        // Each button of the debug toolbar is enabled as the item it triggers.
        QCOMPARE(dbg->toolBar()->actions().size(), 5);
        for (QAction* t : dbg->toolBar()->actions()) QVERIFY2(t->isEnabled(), qPrintable(t->text()));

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
        QCOMPARE(w.action(q9dev::kCmdStartDebugging)->shortcut(), QKeySequence(Qt::Key_F5));
        QVERIFY(w.action(q9dev::kCmdRun)->isEnabled());

        // Ctrl+F5 runs without the debugger, past the mark.
        QTest::keyClick(e, Qt::Key_F5, Qt::ControlModifier);
        QVERIFY(q9test::wait_job(w));
        QVERIFY(q9test::output_lines(w).contains(u"a=8"_qs));
        QVERIFY(!dbg->active());
    }

    // A frame of the included file is marked nowhere in the source shown,
    // at a stop and when it is chosen in the Call stack pane; a frame of
    // the source shown is marked on its own line whichever frame came before.
    void aFrameOfAnIncludedFileMarksNoLineOfTheSourceShown()
    {
        const QString dir = q9test::fresh_folder(u"debugheader"_qs);
        q9test::write_bytes(dir + u"/m.c"_qs, kCallsIntoHeader);
        q9test::write_bytes(dir + u"/helper.h"_qs, kHelperHeader);
        q9dev::MainWindow w(q9test::kit_folder());
        w.setHostWindowRun(false);
        w.openPath(dir + u"/m.c"_qs);
        q9dev::SourceEditor* e = w.editor();
        q9dev::DebugCommands* dbg = w.debugger();
        e->jumpToLine(4);
        dbg->toggleBreakpoint(0);
        QCOMPARE(e->breakpointLines(), (std::vector<int>{4}));
        QSignalSpy inspected(dbg, &q9dev::DebugCommands::inspected);
        w.runCommand(q9dev::kCmdStartDebugging);
        QTRY_VERIFY_WITH_TIMEOUT(dbg->stopped() && inspected.count() >= 1, kRunMs);

        // The stack: twice (here), apply (helper.h, its call of twice), main.
        const std::vector<q9dev::DebugFrame>& frames = dbg->session().frames();
        QCOMPARE(frames.size(), std::size_t(3));
        QCOMPARE(dbg->callStackPane()->count(), 3);
        QVERIFY2(QString::fromStdString(frames[1].path).endsWith(u"/helper.h"_qs), frames[1].path.c_str());
        QCOMPARE(frames[1].line, 5);
        QVERIFY(QString::fromStdString(frames[2].path).endsWith(u"/m.c"_qs));
        QCOMPARE(e->currentLine(), 4);

        // Each choice in the pane and the line it marks (0: none).
        const auto choose = [&](int row) {
            inspected.clear();
            dbg->callStackPane()->setCurrentRow(row);
            return QTest::qWaitFor([&] { return inspected.count() >= 1; }, kRunMs);
        };
        const struct {
            int row, marked;
        } choices[] = {{1, 0}, {2, 10}, {1, 0}, {0, 4}};
        for (const auto& c : choices) {
            QVERIFY2(choose(c.row), qPrintable(QString::number(c.row)));
            QCOMPARE(dbg->session().selected_frame(), std::size_t(c.row));
            QCOMPARE(e->currentLine(), c.marked);
        }

        // Out of twice: the stop is in apply, the top frame of helper.h.
        inspected.clear();
        w.runCommand(q9dev::kCmdStepOut);
        QTRY_VERIFY_WITH_TIMEOUT(dbg->stopped() && inspected.count() >= 1, kRunMs);
        QCOMPARE(dbg->session().frames().size(), std::size_t(2));
        QVERIFY(QString::fromStdString(dbg->session().stop_path()).endsWith(u"/helper.h"_qs));
        QVERIFY(dbg->session().stop_line() >= 5);
        QCOMPARE(e->currentLine(), 0);
        QVERIFY(choose(1));
        QCOMPARE(e->currentLine(), 10);
        QVERIFY(choose(0));
        QCOMPARE(e->currentLine(), 0);

        QSignalSpy ended(dbg, &q9dev::DebugCommands::ended);
        w.runCommand(q9dev::kCmdContinue);
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 1, kRunMs);
        QVERIFY2(q9test::output_lines(w).contains(u"a=9"_qs), qPrintable(q9test::output_lines(w).join(u'|')));
    }

    // Without a mark F5 still debugs: a debug build, then the run under the
    // debugger to its end.
    void f5WithoutBreakpointsRunsToTheEndUnderTheDebugger()
    {
        const QString dir = q9test::fresh_folder(u"debugnomark"_qs);
        q9test::write_bytes(dir + u"/d.c"_qs, kSource);
        q9dev::MainWindow w(q9test::kit_folder());
        w.setHostWindowRun(false);
        w.openPath(dir + u"/d.c"_qs);
        q9dev::DebugCommands* dbg = w.debugger();
        bool debugged = false;
        connect(dbg, &q9dev::DebugCommands::stateChanged, this,
                [&] { debugged = debugged || dbg->session().active(); });
        QSignalSpy ended(dbg, &q9dev::DebugCommands::ended);
        QVERIFY(w.editor()->breakpointLines().empty());
        w.runCommand(q9dev::kCmdStartDebugging);
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 1, kRunMs);
        QVERIFY(debugged);
        QVERIFY(QFile::exists(dir + u"/d.q9g"_qs));
        const QStringList out = q9test::output_lines(w);
        QVERIFY2(out.contains(u"a=8"_qs), qPrintable(out.join(u'|')));
        QVERIFY(out.contains(u"実行を終了しました。 (終了コード 0)"_qs));
        QVERIFY(!dbg->active());
    }

    // A run-time error stops the debug run on its line; the adapter's text
    // arrives in Japanese, whole, in the output pane.
    void aRunTimeErrorStopsTheDebugRunWithItsJapaneseText()
    {
        const QString dir = q9test::fresh_folder(u"debugerror"_qs);
        q9test::write_bytes(dir + u"/z.c"_qs, kDivide);
        q9dev::MainWindow w(q9test::kit_folder());
        w.setHostWindowRun(false);
        w.openPath(dir + u"/z.c"_qs);
        q9dev::DebugCommands* dbg = w.debugger();
        w.runCommand(q9dev::kCmdStartDebugging);
        QTRY_VERIFY_WITH_TIMEOUT(dbg->stopped(), kRunMs);
        QCOMPARE(w.editor()->currentLine(), 6);
        const QStringList out = q9test::output_lines(w);
        QVERIFY2(out.contains(u"実行時エラーで停止しました: 実行時エラー: 0で除算しました。"_qs),
                 qPrintable(out.join(u'|')));
        QVERIFY(out.contains(u"before"_qs));
        QSignalSpy ended(dbg, &q9dev::DebugCommands::ended);
        w.runCommand(q9dev::kCmdStopDebugging);
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 1, kRunMs);
    }

    // With the host window setting (the default) the adapter is q9host
    // --dap, the macro in its window (offscreen here, as q9dev's own): F9,
    // Start debugging stops on the mark and brings q9dev forward, F10, a
    // local's value, Shift+F5; then F5 without a mark runs to the end.
    void theHostWindowsAdapterStopsStepsAndEnds()
    {
        const QString dir = q9test::fresh_folder(u"debughost"_qs);
        q9test::write_bytes(dir + u"/h.c"_qs, kSource);
        q9dev::MainWindow w(q9test::kit_folder());
        QVERIFY(w.hostWindowRun());
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.openPath(dir + u"/h.c"_qs);
        q9dev::SourceEditor* e = w.editor();
        q9dev::DebugCommands* dbg = w.debugger();
        e->jumpToLine(9);
        QTest::keyClick(e, Qt::Key_F9);
        // Another window has the focus, as the host window takes it: the
        // stop brings q9dev forward, so the keys that follow reach it.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        w.runCommand(q9dev::kCmdStartDebugging);
        QTRY_VERIFY_WITH_TIMEOUT(dbg->stopped(), kRunMs);
        QTRY_VERIFY(w.isActiveWindow());
        QCOMPARE(e->currentLine(), 9);
        QSignalSpy inspected(dbg, &q9dev::DebugCommands::inspected);
        QTest::keyClick(e, Qt::Key_F10);
        QTRY_VERIFY_WITH_TIMEOUT(inspected.count() >= 1 && dbg->stopped(), kRunMs);
        QCOMPARE(e->currentLine(), 10);
        QTreeWidgetItem* a = find_variable(dbg->variablesPane(), u"a"_qs);
        QVERIFY(a);
        QCOMPARE(a->text(1), u"4"_qs);
        QSignalSpy ended(dbg, &q9dev::DebugCommands::ended);
        QTest::keyClick(e, Qt::Key_F5, Qt::ShiftModifier);
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 1, kRunMs);
        QVERIFY(!dbg->active());

        e->jumpToLine(9);
        QTest::keyClick(e, Qt::Key_F9);  // the mark goes
        QVERIFY(e->breakpointLines().empty());
        QTest::keyClick(e, Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 2, kRunMs);
        const QStringList out = q9test::output_lines(w);
        QVERIFY2(out.contains(u"a=8"_qs), qPrintable(out.join(u'|')));
        QVERIFY(out.contains(u"実行を終了しました。 (終了コード 0)"_qs));
    }

    // The real host window without the debugger: a macro that divides by
    // zero writes its run-time error to the pane while the window stays;
    // once the run has ended (Stop here) the caret is on the faulting line.
    void theHostWindowsRunTimeErrorMovesTheCaret()
    {
        const QString dir = q9test::fresh_folder(u"runhostreal"_qs);
        q9test::write_bytes(dir + u"/z.c"_qs, kDivide);
        q9dev::MainWindow w(q9test::kit_folder());
        w.openPath(dir + u"/z.c"_qs);
        w.runCommand(q9dev::kCmdRun);
        QTRY_VERIFY_WITH_TIMEOUT(!q9test::output_lines(w).filter(u"q9host: "_qs).isEmpty(), kRunMs);
        const QStringList out = q9test::output_lines(w);
        QVERIFY2(out.filter(u"q9host: "_qs).first().endsWith(u" (6行): 0で除算しました。"_qs),
                 qPrintable(out.join(u'|')));
        // Shown while the host window is still open, not when it closes.
        QTRY_COMPARE_WITH_TIMEOUT(w.editor()->caretLine(), 6, kRunMs);
        QVERIFY(w.busy());  // the window stays after the macro's end
        // The author moves on; the run's end does not jump back.
        w.editor()->moveCursor(QTextCursor::Start);
        const int moved_to = w.editor()->caretLine();
        w.runCommand(q9dev::kCmdStop);
        QVERIFY(!q9test::wait_job(w, kRunMs));
        QCOMPARE(w.editor()->caretLine(), moved_to);
    }

    // Ctrl+F5 starts the host window: q9host with the package, in the
    // source's folder, with the children's environment; its standard error
    // reaches the pane and the run-time error it names moves the caret.
    // Off, the setting runs q9run -j instead.
    void ctrlF5StartsTheHostWindowOrTheConsoleRun()
    {
        const QString dir = q9test::fresh_folder(u"runhost"_qs);
        const QString kit = stand_in_kit(q9test::fresh_folder(u"runhostkit"_qs));
        q9test::write_bytes(dir + u"/-s.c"_qs, kDivide);
        q9test::write_bytes(dir + u"/-s.q9p"_qs, "package");  // newer than the source: no build
        q9dev::MainWindow w(kit);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.openPath(dir + u"/-s.c"_qs);
        w.editor()->moveCursor(QTextCursor::End);
        QTest::keyClick(w.editor(), Qt::Key_F5, Qt::ControlModifier);
        QVERIFY(q9test::wait_job(w));
        QStringList out = q9test::output_lines(w);
        QVERIFY2(out.contains(u"q9host args: ./-s.q9p"_qs), qPrintable(out.join(u'|')));
        QVERIFY(out.contains(u"folder: "_qs + dir));
        QVERIFY(out.contains(u"charset: cp932"_qs));
        QCOMPARE(w.editor()->caretLine(), 3);
        QCOMPARE(w.editor()->markedLine(), 3);
        QVERIFY(w.output()->caretLineText().startsWith(u"q9host: "_qs));

        w.setHostWindowRun(false);
        w.editor()->moveCursor(QTextCursor::End);
        const int end = w.editor()->caretLine();
        w.runCommand(q9dev::kCmdRun);
        QVERIFY(q9test::wait_job(w));
        out = q9test::output_lines(w);
        QVERIFY2(out.contains(u"q9run args: -j ./-s.q9p"_qs), qPrintable(out.join(u'|')));
        QVERIFY(out.contains(u"folder: "_qs + dir));
        QCOMPARE(w.editor()->caretLine(), end);  // no error: the caret stays
    }
};

}  // namespace

QObject* make_debug_window_test() { return new DebugWindowTest; }

int main(int argc, char** argv)
{
    return q9dev_test::run_headless_tests(argc, argv, Q9_TEST_HOME, {make_debug_window_test});
}

#include "debug_window_test.moc"
