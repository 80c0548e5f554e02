// The main window's menus, keys, panes and layout, headless.
#include <QAction>
#include <QFontDialog>
#include <QLineEdit>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "app_test_support.h"
#include "command_table.h"
#include "file_names.h"
#include "layout.h"
#include "registry.h"
#include "main_window.h"
#include "output_pane.h"
#include "settings.h"
#include "source_editor.h"
#include "status_line.h"
#include "tool_bar.h"

namespace {

// Flattens a menu to its item texts, with "-" for each separator, so that one list comparison
// checks wording, order and grouping together. The key shown in the menu is part of the text,
// after a tab.
QStringList texts(QMenu* m)
{
    QStringList out;
    for (QAction* a : m->actions()) out << (a->isSeparator() ? u"-"_qs : a->text());
    return out;
}

// A pane that records the keys it is sent, as the designer's canvas would.
class KeyPane : public QWidget {
public:
    // Key codes in the order they arrive, so a test can check both which keys came and that none
    // came twice.
    QList<int> keys;
    int undos = 0;

protected:
    // Does not call the base class, which would ignore the event and let it go on to the parent
    // widget. Each key press therefore ends here.
    void keyPressEvent(QKeyEvent* e) override { keys << e->key(); }
};

// Each test builds its own MainWindow on the real kit folder and drives it through commands, key
// events or direct calls. Nothing is carried from one test to the next, because the stored
// settings are reset first.
class WindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test function and every data row. A window reads stored
    // state such as recent files and layout, so a test that needs such state has to store it after
    // this point.
    void init() { q9test::reset_settings(); }

    void menusTheirTextsAndOrder()
    {
        q9dev::MainWindow w(q9test::kit_folder());
        QStringList bar;
        for (QAction* a : w.menuBar()->actions()) bar << a->text();
        QCOMPARE(bar, (QStringList{u"ファイル(&F)"_qs, u"編集(&E)"_qs, u"ビルド(&B)"_qs, u"デバッグ(&D)"_qs,
                                   u"ウィンドウ(&W)"_qs, u"ヘルプ(&H)"_qs}));
        // No menu is popped up here, so the signal is sent by hand. The File menu fills in its
        // recent files when it arrives.
        Q_EMIT w.popupMenu(0)->aboutToShow();
        QCOMPARE(texts(w.popupMenu(0)),
                 (QStringList{u"新規作成(&N)\tCtrl+N"_qs, u"開く(&O)...\tCtrl+O"_qs,
                              u"上書き保存(&S)\tCtrl+S"_qs, u"名前を付けて保存(&A)"_qs, u"-"_qs,
                              u"最近使ったﾌｧｲﾙ"_qs, u"-"_qs, u"ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"_qs}));
        // Index 5 is the recent files entry, after four commands and a separator. With nothing
        // stored it stays as a disabled placeholder.
        QVERIFY(!w.popupMenu(0)->actions()[5]->isEnabled());
        QCOMPARE(texts(w.popupMenu(1)),
                 (QStringList{u"元に戻す(&U)\tCtrl+Z"_qs, u"切り取り(&T)\tCtrl+X"_qs,
                              u"コピー(&C)\tCtrl+C"_qs, u"貼り付け(&P)\tCtrl+V"_qs, u"-"_qs,
                              u"検索(&F)...\tCtrl+F"_qs, u"次を検索(&N)\tF3"_qs,
                              u"前を検索(&P)\tShift+F3"_qs, u"-"_qs, u"フォントの設定(&F)..."_qs}));
        // The UTF-8 source setting is the Build menu's last item, a check.
        QCOMPARE(texts(w.popupMenu(2)),
                 (QStringList{u"ビルドﾞ(&B)\tF7"_qs, u"バッチビルド(&U)"_qs, u"-"_qs, u"停止(&S)\tEsc"_qs, u"-"_qs,
                              u"次のメッセージ(&N)\tF8"_qs, u"前のメッセージ(&P)\tShift+F8"_qs, u"-"_qs,
                              u"UTF-8 で開く・保存する(&U)"_qs}));
        QVERIFY(w.popupMenu(2)->actions().last()->isCheckable());
        // The debugger's popup with the run without it; the host window
        // setting is its last item, a check, on by default.
        QCOMPARE(texts(w.popupMenu(3)),
                 (QStringList{u"デバッグの開始(&S)\tF5"_qs, u"デバッグなしで実行(&R)\tCtrl+F5"_qs, u"-"_qs,
                              u"続行(&C)\tF5"_qs, u"ステップオーバー(&O)\tF10"_qs, u"ステップイン(&I)\tF11"_qs,
                              u"ステップアウト(&T)\tShift+F11"_qs, u"デバッグの停止(&E)\tShift+F5"_qs, u"-"_qs,
                              u"ブレークポイントの設定/解除(&B)\tF9"_qs, u"-"_qs, u"ホストウィンドウで実行(&H)"_qs}));
        QVERIFY(w.popupMenu(3)->actions().last()->isCheckable());
        QVERIFY(w.popupMenu(3)->actions().last()->isChecked());
        QCOMPARE(texts(w.popupMenu(4)),
                 (QStringList{u"上下に並べて表示(&H)"_qs, u"ワークスペース(&W)"_qs,
                              u"アウトプット(&O)"_qs, u"アウトプットを空にする(&C)\tShift+Esc"_qs}));
        QCOMPARE(texts(w.popupMenu(5)),
                 (QStringList{u"トピックの検索(&H)"_qs, u"バージョン情報(&A)..."_qs}));
        // Keys of commands that have no menu item.
        QCOMPARE(w.action(q9dev::kCmdBuildWithListing)->shortcut(), QKeySequence(u"Shift+F7"_qs));
        QCOMPARE(w.action(q9dev::kCmdDelete)->shortcut(), QKeySequence(Qt::Key_Delete));
    }

    void recentItemsAreRebuiltWhenTheMenuOpens()
    {
        q9dev::MainWindow w(q9test::kit_folder());
        // Eleven different files, one more than the menu holds. The newest goes first, so the list
        // now runs from f10 down to f1.
        for (int i = 0; i < 11; ++i) q9dev::add_recent("/w/m/s/n/f" + std::to_string(i) + ".c");
        q9dev::add_recent("/W/M/S/N/F3.C");  // the same file but for letter case
        Q_EMIT w.popupMenu(0)->aboutToShow();
        const QStringList items = texts(w.popupMenu(0));
        // Four file commands, a separator, ten recent files, then a separator and the exit item:
        // 17 entries. The disabled placeholder is gone.
        QCOMPARE(items.size(), 4 + 1 + 10 + 2);
        // The re-added file moves to the front in its new spelling and its old entry goes, so the
        // count stays at ten. Long paths are shortened in the middle: /W/M/S/N/F3.C keeps its
        // first folder, its last folder and its name.
        QCOMPARE(items[5], u"&1 /W/.../N/F3.C"_qs);
        QCOMPARE(items[6], u"&2 /w/.../n/f10.c"_qs);
        QCOMPARE(items[14], u"&0 /w/.../n/f1.c"_qs);  // f0 went; the tenth is numbered 0
        QCOMPARE(items.last(), u"ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"_qs);
    }

    // A recent item opens the file it was shown with, though the list
    // changed in the store since the menu opened.
    void aRecentItemOpensTheFileTheMenuShowed()
    {
        const QString dir = q9test::fresh_folder(u"recentshown"_qs);
        // Only shown.c exists on disk. later.c is just a name in the list.
        q9test::write_bytes(dir + u"/shown.c"_qs, "int main()\r\n{\r\n    return 0;\r\n}\r\n");
        q9dev::MainWindow w(q9test::kit_folder());
        q9dev::add_recent(q9dev::file_name_bytes(dir + u"/shown.c"_qs));
        Q_EMIT w.popupMenu(0)->aboutToShow();
        // From here the store and the open menu disagree: the store's first entry is later.c, the
        // menu's is still shown.c. The command below has to go by the menu.
        q9dev::add_recent(q9dev::file_name_bytes(dir + u"/later.c"_qs));
        w.runCommand(q9dev::kCmdRecentFirst);
        QCOMPARE(w.currentPath(), dir + u"/shown.c"_qs);
    }

    // The toolbar's Run and Stop buttons show their whole labels, side by
    // side: Run's is "デバッグなしで実行".
    void theRunButtonsShowTheirWholeLabels()
    {
        q9dev::MainWindow w(q9test::kit_folder());
        w.resize(900, 600);
        // The buttons get their real positions and widths from the layout, which needs the window
        // to be shown.
        w.show();
        QToolButton *run = nullptr, *stop = nullptr;
        // The buttons are found by the action they carry, not by position, so moving them within
        // the toolbar does not break the search.
        for (QToolButton* b : w.toolBar()->findChildren<QToolButton*>()) {
            if (b->defaultAction() == w.action(q9dev::kCmdRun)) run = b;
            if (b->defaultAction() == w.action(q9dev::kCmdStop)) stop = b;
        }
        QVERIFY(run && stop);
        QCOMPARE(run->text(), u"デバッグなしで実行"_qs);
        // The size hint is the width the whole label asks for. A narrower button would cut the
        // text.
        QVERIFY2(run->width() >= run->sizeHint().width(), qPrintable(QString::number(run->width())));
        QVERIFY(stop->width() >= stop->sizeHint().width());
        // Stop has to begin at or after Run's right edge, so the two cannot overlap.
        QVERIFY(stop->x() >= run->x() + run->width());
    }

    void titleFollowsNameAndModifiedFlag()
    {
        q9dev::MainWindow w(q9test::kit_folder());
        QCOMPARE(w.windowTitle(), u"無題.c - Q9dev"_qs);
        w.editor()->insertPlainText(u"x"_qs);
        // Inserting text sets the modified flag, and the title has to follow at once, with the
        // asterisk between the name and the program's name.
        QCOMPARE(w.windowTitle(), u"無題.c* - Q9dev"_qs);
    }

    void keysReachTheCurrentPane()
    {
        q9dev::MainWindow w(q9test::kit_folder());
        auto* pane = new KeyPane;
        // A plain QWidget takes no keyboard focus by default. The pane needs a focus policy to be
        // able to receive keys.
        pane->setFocusPolicy(Qt::StrongFocus);
        w.setPaneWidget(1, pane);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Delete and Ctrl+Z in the source editor.
        w.editor()->setFocus();
        // After "abc" and Left the caret stands between b and c, so Delete takes the c and leaves
        // "ab".
        QTest::keyClicks(w.editor(), u"abc"_qs);
        QTest::keyClick(w.editor(), Qt::Key_Left);
        QTest::keyClick(w.editor(), Qt::Key_Delete);
        QCOMPARE(w.editor()->toPlainText(), u"ab"_qs);
        // Line and column both count from 1: with two characters before the caret the column is 3.
        QCOMPARE(w.statusLine()->caretText(), u"     1：  3"_qs);
        // One undo brings back only the deleted c, not the state before the typing.
        QTest::keyClick(w.editor(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.editor()->toPlainText(), u"abc"_qs);
        // The pane buttons switch the workspace; Delete goes to the new pane.
        QTest::mouseClick(w.toolBar()->paneButton(1), Qt::LeftButton);
        QCOMPARE(w.currentPane(), 1);
        QVERIFY(pane->isVisible());
        QVERIFY(!w.editor()->isVisible());
        // The command is run directly, without a key event, so the pane sees a Delete key only if
        // the window passes the command on as one.
        w.runCommand(q9dev::kCmdDelete);
        // Comparing the whole list also shows that the keys typed earlier into the editor did not
        // reach this pane.
        QCOMPARE(pane->keys, QList<int>{Qt::Key_Delete});
        // Find works only from the editor: with the output focused, nothing opens.
        w.runCommand(q9dev::kCmdPaneSource);
        // The source pane is current again, so the focus in the output is the only thing left that
        // can keep Find from opening.
        w.output()->setFocus();
        w.runCommand(q9dev::kCmdFind);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void findForwardBackwardAndMiss()
    {
        q9dev::MainWindow w(q9test::kit_folder());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Positions in this text: "aaa" takes 0 to 2, the line break 3, the two Japanese
        // characters 4 and 5, and the last "aa" begins at 6.
        w.editor()->setPlainText(u"aaa\n日本aa\n"_qs);
        w.editor()->setFocus();
        // The handler is set before the command runs, so it is ready when the dialog opens. It
        // types the search text and confirms with Return, as a user would.
        q9test::on_next_modal([](QWidget* d) {
            auto* edit = d->findChild<QLineEdit*>();
            QVERIFY(edit);
            edit->setText(u"aa"_qs);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        w.runCommand(q9dev::kCmdFind);
        QTRY_COMPARE(w.editor()->textCursor().selectedText(), u"aa"_qs);
        w.activateWindow();  // the keys below are the window's shortcuts
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.editor()->textCursor().selectionStart(), 0);
        // The search goes on from the end of the current match. The overlapping "aa" at position 1
        // is therefore passed over and the next hit is on the second line.
        QTest::keyClick(w.editor(), Qt::Key_F3);
        QCOMPARE(w.editor()->textCursor().selectionStart(), 6);  // after 日本: bytes 4-5
        // The caret is at the end of the match. Each Japanese character counts as two columns, so
        // 4 + 2 columns lie before it and it stands in column 7.
        QCOMPARE(w.statusLine()->caretText(), u"     2：  7"_qs);
        QTest::keyClick(w.editor(), Qt::Key_F3);  // no more: the selection stays
        QCOMPARE(w.editor()->textCursor().selectionStart(), 6);
        QTest::keyClick(w.editor(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(w.editor()->textCursor().selectionStart(), 0);
    }

    void theGutterWidensWithALargerFont()
    {
        q9dev::MainWindow w(q9test::kit_folder());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList lines;
        // 132 lines make the highest line number three digits wide, which is the width measured
        // below.
        for (int i = 1; i <= 132; ++i) lines << u"int v%1;"_qs.arg(i);
        w.editor()->setPlainText(lines.join(u'\n'));
        QFont big = w.editor()->font();
        // The new size is worked out from the metrics' height, because pixelSize() is -1 for a
        // font that was set in points.
        big.setPixelSize(QFontMetrics(big).height() * 3);
        q9test::on_next_modal([&](QWidget* d) {
            auto* dlg = qobject_cast<QFontDialog*>(d);
            QVERIFY(dlg);
            dlg->setCurrentFont(big);
            dlg->accept();
        });
        w.runCommand(q9dev::kCmdFont);
        // Makes sure that the dialog's font really arrived in the editor. Otherwise the width
        // checks below could pass with the old small font.
        QVERIFY(w.editor()->font().pixelSize() > QFontMetrics(QFont()).height());
        // The gutter holds "132" in the editor's new font.
        const int needed = QFontMetrics(w.editor()->font()).horizontalAdvance(u"132"_qs);
        // The text needs its own width plus 5 pixels of margin. A gutter still sized for the old
        // font would fall short of this.
        QVERIFY2(w.editor()->shownGutterWidth() >= needed + 5,
                 qPrintable(u"%1 < %2"_qs.arg(w.editor()->shownGutterWidth()).arg(needed + 5)));
        // The width on display must also match the one worked out for the current font and line
        // count.
        QCOMPARE(w.editor()->shownGutterWidth(), w.editor()->gutterWidth());
    }

    void splitterAndWindowCommands()
    {
        q9dev::MainWindow w(q9test::kit_folder());
        w.resize(600, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int h = w.centralWidget()->height();
        // The workspace begins 2 pixels below the toolbar. The height sums below start from this
        // offset.
        const int top = q9dev::ToolBar::kHeight + 2;
        // Measured anew at each call, because the commands in between change it. The editor's
        // parent widget stands for the workspace.
        auto workspace = [&] { return w.editor()->parentWidget()->height(); };
        // Gives the workspace all the room but leaves 4 pixels of output. The output command below
        // does the reverse, so neither pane shrinks to nothing.
        w.runCommand(q9dev::kCmdWorkspace);
        QCOMPARE(w.output()->height(), 4);
        w.runCommand(q9dev::kCmdOutput);
        QCOMPARE(workspace(), 4);
        w.runCommand(q9dev::kCmdTile);
        QCOMPARE(w.output()->height(), 96);
        // The heights add up to the central widget: offset, workspace, 3 pixels of splitter, and
        // output.
        QCOMPARE(workspace(), h - top - 96 - 3);
        // Dragging stops 4 pixels below the toolbar and 7 above the bottom.
        w.dragSplitterTo(0);
        QCOMPARE(workspace(), 4);
        w.dragSplitterTo(h + 50);
        QCOMPARE(w.output()->height(), 4);
        w.dragSplitterTo(200);
        // The workspace ends at 199 and the splitter takes 3 pixels, so with a central widget 400
        // high the output would get 400 - 199 - 3 = 198.
        QCOMPARE(w.output()->height(), h - 199 - 3);
        QCOMPARE(w.outputHeight(), w.output()->height());
        // A window made smaller than the stored output keeps 4 pixels of
        // workspace; the stored height shrinks.
        w.runCommand(q9dev::kCmdOutput);
        const int tall = w.outputHeight();
        w.resize(300, 197);
        // The new layout may come only after the resize has been handled, so this waits for it
        // instead of comparing once.
        QTRY_COMPARE(workspace(), 4);
        QVERIFY(w.outputHeight() < tall);
    }

    // Stored records of the default shape with extreme 32-bit fields: the
    // window starts with every value taken within its limits.
    void extremeStoredSettingsStartWithinLimits_data()
    {
        // A row names one or two 32-bit fields by their byte offset in the stored record and gives
        // the value to put there. An at2 of 0 means no second field, so a change at offset 0 has
        // to go in the first pair.
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("at2");
        QTest::addColumn<int>("value2");
        QTest::newRow("font height INT_MIN") << 20 << INT_MIN << 0 << 0;
        QTest::newRow("left INT_MIN, right INT_MAX") << 0 << INT_MIN << 8 << INT_MAX;
        QTest::newRow("output height INT_MIN") << 16 << INT_MIN << 0 << 0;
    }

    void extremeStoredSettingsStartWithinLimits()
    {
        QFETCH(int, at);
        QFETCH(int, value);
        QFETCH(int, at2);
        QFETCH(int, value2);
        // Starts from a valid default record, so only the fields under test are extreme and the
        // record keeps its normal length.
        std::string record = q9dev::settings_bytes(q9dev::Settings{});
        auto put = [&record](int offset, int v) {
            // Writes the value with its lowest byte first. INT_MIN, 0x80000000, becomes 00 00 00
            // 80. The unsigned cast keeps the shifts free of the sign.
            for (int i = 0; i < 4; ++i) record[size_t(offset + i)] = char(uint32_t(v) >> (8 * i));
        };
        put(at, value);
        if (at2) put(at2, value2);
        // The record has to be stored before the window is made, since the window takes its
        // starting values from it.
        QVERIFY(q9::reg_write(q9::RegRoot::current_user, q9dev::kSettingsKey, q9dev::kSettingsValue, record));
        q9dev::MainWindow w(q9test::kit_folder());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // INT_MIN ends at the upper limit: it counts as a very large size, not a very small one.
        // Its plain negation would not fit in an int.
        if (at == 20) QCOMPARE(w.editor()->font().pixelSize(), q9dev::kMaxFontPixels);
        if (at == 0) {
            // The outer rectangle as far as the limits allow (the frame inside it).
            QVERIFY(w.frameGeometry().width() > q9dev::kWindowCoordinateLimit - 100);
            QVERIFY(w.frameGeometry().width() <= q9dev::kWindowCoordinateLimit);
            QVERIFY(w.frameGeometry().x() >= -q9dev::kWindowCoordinateLimit);
            QVERIFY(w.frameGeometry().x() < -q9dev::kWindowCoordinateLimit + 100);
        }
        QVERIFY(w.editor()->parentWidget()->height() >= 4);
        QVERIFY(w.output()->height() >= 0);
        // The stored height may be negative, down to the limit, although the pane itself is never
        // shown with a negative height.
        QVERIFY2(w.outputHeight() >= -q9dev::kOutputHeightLimit && w.outputHeight() <= w.height(),
                 qPrintable(QString::number(w.outputHeight())));
    }

    void settingsAreWrittenAtTheEnd()
    {
        {
            // The inner block destroys the window before the settings are read back, so whatever
            // it writes on closing or in its destructor is in the store by then.
            q9dev::MainWindow w(q9test::kit_folder());
            w.setGeometry(40, 50, 500, 350);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.runCommand(q9dev::kCmdWorkspace);
            w.close();
        }
        const q9dev::Settings s = q9dev::read_settings();
        QCOMPARE(s.output_height, 4);
        // At least 500, not exactly: the stored rectangle may include the window frame around the
        // 500 pixels set above.
        QVERIFY(s.right - s.left >= 500);
    }
};

}  // namespace

// The class is in an unnamed namespace, so other source files can get the test object only through
// this function. It is created without a parent.
QObject* make_window_test() { return new WindowTest; }

#include "window_test.moc"
