// The dialog-bar designer headless: placing every kind, selecting, dragging
// to the bar's limits, the property dialog, undo, Delete, nudging, scrolling.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include "designer_pane.h"
#include "digit_field.h"
#include "document_panes.h"
#include "property_dialog.h"
#include "title_check.h"
#include "tool_window.h"

using namespace q9dev;

namespace {

// Delivers the event to the widget directly and returns after it was handled, so a test can check
// the result on the next line. No window system is involved, which lets points outside the widget,
// such as x = -300, arrive as well. As in Qt, button names the one that changed and held gives the
// state after the event: a press includes it, a release does not, and a move changes none.
void send_mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, mods);
    QApplication::sendEvent(w, &e);
}

// Goes by way of the midpoint, so the canvas handles two moves before the release. Tests can thus
// tell work done per move from work done per drag.
void drag(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    send_mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
    send_mouse(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, mods);
    send_mouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, mods);
    send_mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods);
}

// Press and release at one point with no move between them. On an item that is already the sole
// selected one this opens the property dialog, so a test that does so has to set run_dialog first.
void click(QWidget* w, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    send_mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, mods);
    send_mouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, mods);
}

}  // namespace

// The table and the metrics live as long as the test object, while the window with the pane in it
// is built anew for each test function. Tests fill the table directly and act through the pane,
// which works on that same table.
class DesignerPaneTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> main_;
    ItemTable table_;
    Metrics metrics_;
    // Owned by main_ through the Qt parent relation, like the canvas inside it. Both pointers are
    // stale between cleanup and the next init.
    DesignerPane* pane_ = nullptr;
    DesignerCanvas* canvas_ = nullptr;
    // Counts the calls of show_limit, for which init installs a counter.
    int limits_ = 0;

    // Live items as "kind@position" in table order, '*' for selected ones.
    QString items() const
    {
        // Positions are in dialog units, half of the canvas pixels used for the mouse at base unit
        // 8. Items pending deletion are left out, so an empty string does not prove that the slots
        // are free.
        QStringList out;
        for (const Item& it : table_.slots())
            if (it.live()) out << QStringLiteral("%1@%2%3").arg(it.kind).arg(it.position).arg(it.selected ? "*" : "");
        return out.join(u' ');
    }
    // The commit makes the item part of the settled state. Without it the item would be a pending
    // creation, and an undo in the test could take away the starting item itself.
    void add(int kind, int position, int length, const char* title)
    {
        table_.create(metrics_, kind, position, length, title, std::string_view("0"));
        table_.commit();
    }

private Q_SLOTS:
    // QtTest calls this before each test function. The metrics are set again each time because one
    // test changes the base unit.
    void init()
    {
        table_.clear();
        metrics_.base_unit = 8;
        metrics_.text_width = [](std::string_view t) { return int(t.size()) * 6; };
        main_ = std::make_unique<QWidget>();
        pane_ = new DesignerPane(table_, metrics_, main_.get());
        canvas_ = pane_->canvas();
        limits_ = 0;
        canvas_->show_limit = [this] { ++limits_; };
        pane_->resize(600, 80);
        main_->resize(600, 80);
        main_->show();
        // Waits until the window is really shown, so that the pane's geometry, which the scroll
        // tests read from the canvas width, is settled.
        QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    }
    // Deletes the pane together with its window while the table it uses still exists.
    void cleanup() { main_.reset(); }

    // Clicks are 120 px apart from x = 20, and the click sets the left edge: 20 px gives position
    // 10, 140 px gives 70, and so on up to 370.
    void placeEveryKind()
    {
        QSignalSpy modified(pane_, &DesignerPane::modified);
        const int kinds[] = {kPushButton, kStaticText, kSeparator, kCheckBox, kRadioButton, kEditField, kDropList};
        int x = 20;
        for (int kind : kinds) {
            pane_->toolWindow()->button(kind)->click();
            QCOMPARE(canvas_->tool(), kind);
            click(canvas_, QPoint(x, 20));
            // A tool is good for one placement. The canvas then returns to selection, and the
            // button in the tool window has to follow.
            QCOMPARE(canvas_->tool(), 0);
            QVERIFY(pane_->toolWindow()->button(0)->isChecked());
            x += 120;
        }
        QCOMPARE(modified.count(), 7);
        // Picking another tool deselects every item; a placed item is selected.
        QCOMPARE(items(), QStringLiteral("7@10 1@70 6@130 4@190 3@250 2@310 5@370*"));
        QCOMPARE(QString::fromStdString(table_[0].title), QStringLiteral("Button1"));
        // Slots run in order of position, so the index of an item here is also its place in the
        // list of kinds.
        QCOMPARE(table_[0].length, 40);
        QCOMPARE(table_[1].length, (36 - 6 + 8) / 2);  // "Static" by the width rule
        QCOMPARE(QString::fromStdString(table_[4].title), QStringLiteral("Radio1"));
        QCOMPARE(QString::fromStdString(table_[4].parameter), QStringLiteral("0"));
        // Every kind paints without trouble at its rectangle.
        QVERIFY(!pane_->grab().isNull());
    }

    // A click outside the area for items changes nothing and leaves the tool active for another
    // try. Rows 7 and 33 are refused and row 32 is still accepted. The point at x = 901 lies
    // beyond the 600 px pane and can be reached here because the event is sent directly.
    void placingOutsideKeepsTheTool()
    {
        pane_->toolWindow()->button(kPushButton)->click();
        click(canvas_, QPoint(901, 20));
        click(canvas_, QPoint(100, 7));
        click(canvas_, QPoint(100, 33));
        QCOMPARE(items(), QString());
        QCOMPARE(canvas_->tool(), int(kPushButton));
        click(canvas_, QPoint(100, 32));
        QCOMPARE(items(), QStringLiteral("7@50*"));
    }

    // Unlike a click outside the area, a try that fails for want of a slot ends the tool. It
    // reports the limit once, still signals modified once, and selects nothing.
    void placingIntoAFullTable()
    {
        for (int i = 0; i < kItemSlots; ++i) table_.create(metrics_, kSeparator, 100, 0, std::nullopt, std::nullopt);
        QSignalSpy modified(pane_, &DesignerPane::modified);
        pane_->toolWindow()->button(kEditField)->click();
        click(canvas_, QPoint(100, 20));
        QCOMPARE(limits_, 1);
        QCOMPARE(modified.count(), 1);
        QCOMPARE(canvas_->tool(), 0);
        QCOMPARE(table_.selected_live_count(), 0);
    }

    // A plain click replaces the selection, a click with Ctrl adds to it, and a plain click on
    // empty ground clears it. The rubber band follows the same pattern: with Ctrl it keeps what
    // was selected before. Both bands start beside the items, since a press on an item would begin
    // a drag instead.
    void clickCtrlClickAndRubberBand()
    {
        add(kPushButton, 50, 20, "A");   // 100..140 px
        add(kPushButton, 100, 20, "B");  // 200..240 px
        add(kPushButton, 150, 20, "C");  // 300..340 px
        click(canvas_, QPoint(120, 20));
        QCOMPARE(items(), QStringLiteral("7@50* 7@100 7@150"));
        click(canvas_, QPoint(320, 20), Qt::ControlModifier);
        QCOMPARE(items(), QStringLiteral("7@50* 7@100 7@150*"));
        // Clicking one item of a multi-selection keeps only that one.
        click(canvas_, QPoint(320, 20));
        QCOMPARE(items(), QStringLiteral("7@50 7@100 7@150*"));
        click(canvas_, QPoint(500, 20));
        QCOMPARE(items(), QStringLiteral("7@50 7@100 7@150"));
        drag(canvas_, QPoint(90, 2), QPoint(250, 38));
        QCOMPARE(items(), QStringLiteral("7@50* 7@100* 7@150"));
        // C is drawn from 300 px on, so a band ending at 298 catches it only because the hit
        // rectangle reaches further left than the item. A and B stay selected through Ctrl.
        drag(canvas_, QPoint(290, 2), QPoint(298, 38), Qt::ControlModifier);  // touches C's hit rectangle
        QCOMPARE(items(), QStringLiteral("7@50* 7@100* 7@150*"));
    }

    // The selection moves as a block: one common shift is limited by the outermost item, so the
    // distance of 50 units between the two remains at either end.
    void dragStopsAtBothLimits()
    {
        add(kPushButton, 50, 20, "A");
        add(kEditField, 100, 20, "e");
        click(canvas_, QPoint(120, 20));
        click(canvas_, QPoint(220, 20), Qt::ControlModifier);
        QSignalSpy modified(pane_, &DesignerPane::modified);
        // The mouse asks for -420 px, or -210 units, but A can give up just 50 - 8 = 42. Both
        // items move by 42, which takes the edit field from 100 to 58.
        drag(canvas_, QPoint(120, 20), QPoint(-300, 70));  // the vertical part is ignored
        QCOMPARE(items(), QStringLiteral("7@8* 2@58*"));
        // 550 px to the right are 275 units and meet no limit: 8 becomes 283 and 58 becomes 333.
        drag(canvas_, QPoint(40, 20), QPoint(590, 20));
        QCOMPARE(items(), QStringLiteral("7@283* 2@333*"));
        // Now the edit field sets the limit. Its length of 20 allows position 512 - 20 = 492, a
        // shift of 159, which puts A at 442 instead of following the 465 units asked for.
        drag(canvas_, QPoint(570, 20), QPoint(1500, 20));
        QCOMPARE(items(), QStringLiteral("7@442* 2@492*"));  // right edge at 1024 px
        // Three drags give three signals, although each consisted of two moves.
        QCOMPARE(modified.count(), 3);
        // Undo takes back the last drag as a whole and leaves the ones before it in place.
        canvas_->undo();
        QCOMPARE(items(), QStringLiteral("7@283* 2@333*"));
    }

    // The first dialog is cancelled after its fields were changed and the second is accepted, so
    // the test shows that nothing reaches the item before OK.
    void propertyOkCancelAndUndo()
    {
        add(kCheckBox, 100, 0, "Old");
        click(canvas_, QPoint(210, 20));  // select
        int opened = 0;
        // Answers the dialog from code, so no modal loop waits for a user. The value returned
        // counts as the dialog's result.
        canvas_->run_dialog = [&](PropertyDialog& d) {
            ++opened;
            // A check box takes its width from its title, hence the locked length, and has a
            // parameter to edit. Should one of these conditions not hold, no field is filled in
            // and the comparisons after the second click fail.
            if (!d.lengthBox()->isEnabled() && d.parameterEdit()->isEnabled() &&
                d.titleEdit()->text() == QStringLiteral("Old")) {
                d.titleEdit()->setText(opened == 1 ? QStringLiteral("Ignored") : QStringLiteral("New title"));
                d.parameterEdit()->setText(QStringLiteral("flag"));
                d.positionBox()->setValue(150);
            }
            return opened == 1 ? int(QDialog::Rejected) : int(QDialog::Accepted);
        };
        QSignalSpy modified(pane_, &DesignerPane::modified);
        click(canvas_, QPoint(210, 20));  // released on the selected item: the dialog
        QCOMPARE(opened, 1);
        QCOMPARE(QString::fromStdString(table_[0].title), QStringLiteral("Old"));
        QCOMPARE(modified.count(), 0);
        click(canvas_, QPoint(210, 20));
        QCOMPARE(opened, 2);
        QCOMPARE(modified.count(), 1);
        QCOMPARE(items(), QStringLiteral("4@150*"));
        QCOMPARE(QString::fromStdString(table_[0].title), QStringLiteral("New title"));
        QCOMPARE(QString::fromStdString(table_[0].parameter), QStringLiteral("flag"));
        // OK leaves a new item as a pending creation, and undo takes that one away without
        // bringing back the old title, so the table shows no live item.
        canvas_->undo();
        QCOMPARE(items(), QString());  // the replaced item went for good
    }

    // Position and length take any run of digits, read as an unsigned number
    // (0 when empty); the item's clamps lower it afterwards. Only the arrows
    // stop at 0 and 600.
    void propertyNumberFieldsTakeAnyDigits()
    {
        metrics_.base_unit = 4;  // a dialog unit is a pixel: positions reach past 600
        // At this base unit the right limit is 1024 units, so 800 + 20 fits and the position is
        // stored unchanged. At a base unit of 8 it would have been lowered to 492.
        add(kPushButton, 800, 20, "B");
        PropertyDialog d(table_[0], canvas_);
        QCOMPARE(d.positionBox()->text(), QStringLiteral("800"));  // shown as it is
        d.show();
        // Moving the focus to a field and pressing the default button with Return both need an
        // active window.
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // Empties the field by selecting everything first, so that the typed text replaces the old
        // number instead of being added to it.
        auto retype = [](QAbstractSpinBox* field, const QString& text) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClicks(field, text);
        };
        retype(d.lengthBox(), QString());
        retype(d.positionBox(), QStringLiteral("7x0-0"));
        QCOMPARE(d.positionBox()->text(), QStringLiteral("700"));  // digits only
        QTest::keyClick(d.positionBox(), Qt::Key_Return);        // OK, the default button
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.values().position, 700);
        // The emptied length field reads as 0 and does not keep the 20 it showed before.
        QCOMPARE(d.values().length, 0);
        QCOMPARE(apply_properties(table_, metrics_, 0, d.values()), EditResult::done);
        QCOMPARE(items(), QStringLiteral("7@700*"));
    }

    // Typed numbers may exceed 600, but the arrows treat 600 as their top. From 700, Up leaves the
    // number alone and does not pull it down to the limit, while Down lands on 600 at once and not
    // on 699. An empty field counts as 0, so Up gives 1. Extra presses at either end change
    // nothing: 598 goes to 599, 600 and stays.
    void propertyArrowsStopAtZeroAndSixHundred()
    {
        add(kPushButton, 100, 20, "B");
        PropertyDialog d(table_[0], canvas_);
        struct Case {
            const char* start;
            Qt::Key key;
            int presses;
            const char* end;
        };
        const Case cases[] = {
            {"598", Qt::Key_Up, 3, "600"},
            {"1", Qt::Key_Down, 3, "0"},
            {"", Qt::Key_Up, 1, "1"},
            {"700", Qt::Key_Up, 1, "700"},
            {"700", Qt::Key_Down, 1, "600"},
        };
        for (const Case& c : cases) {
            QAbstractSpinBox* field = d.lengthBox();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClicks(field, QString::fromLatin1(c.start));
            for (int i = 0; i < c.presses; ++i) QTest::keyClick(field, c.key);
            QCOMPARE(field->text(), QString::fromLatin1(c.end));
        }
    }

    // The dialog's title is in full-width katakana and the tool window's in half-width katakana.
    // The two forms are different characters, so the literals must not be brought to one form.
    void dialogAndToolWindowHoldTheirTitles()
    {
        add(kPushButton, 100, 20, "B");
        PropertyDialog d(table_[0], canvas_);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), QStringLiteral("コントロールのプロパティ"));
        QVERIFY(q9dev_test::holds_title(d));
        QWidget* tools = pane_->toolWindow();
        QCOMPARE(tools->windowTitle(), QStringLiteral("ｺﾝﾄﾛｰﾙ"));
        QVERIFY(q9dev_test::holds_title(*tools));
    }

    // A separator has nothing but a position to set. Its fixed length is hidden, with a blank
    // field in place of a number, so that nobody takes it for an input.
    void propertyFieldsBySeparator()
    {
        add(kSeparator, 100, 0, "");
        PropertyDialog d(table_[0], canvas_);
        QVERIFY(!d.titleEdit()->isEnabled());
        QVERIFY(!d.parameterEdit()->isEnabled());
        QVERIFY(d.positionBox()->isEnabled());
        QCOMPARE(d.positionBox()->value(), 100);
        QVERIFY(!d.lengthBox()->isEnabled());
        QVERIFY(d.lengthBox()->text().trimmed().isEmpty());
        // The field limits characters to 256, while the table cuts the stored title at 255 bytes.
        // A title that fits the field can therefore still be shortened when it is applied.
        QCOMPARE(d.titleEdit()->maxLength(), 256);
    }

    // An arrow key moves by 1 unit and with Shift by 8, so the first two presses give 50 + 1 + 8 =
    // 59. Six steps back with Shift give 59 - 48 = 11. One more would give 3 and is held at 8.
    void deleteUndoAndNudge()
    {
        add(kPushButton, 50, 20, "A");
        add(kPushButton, 100, 20, "B");
        click(canvas_, QPoint(120, 20));
        QSignalSpy modified(pane_, &DesignerPane::modified);
        QTest::keyClick(canvas_, Qt::Key_Right);
        QTest::keyClick(canvas_, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(items(), QStringLiteral("7@59* 7@100"));
        QTest::keyClick(canvas_, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(canvas_, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(canvas_, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(canvas_, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(canvas_, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(canvas_, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(items(), QStringLiteral("7@11* 7@100"));
        QTest::keyClick(canvas_, Qt::Key_Left, Qt::ShiftModifier);  // held at 16 px
        QTest::keyClick(canvas_, Qt::Key_Left);
        QTest::keyClick(canvas_, Qt::Key_Left);
        QTest::keyClick(canvas_, Qt::Key_Left);
        QTest::keyClick(canvas_, Qt::Key_Left);
        QCOMPARE(items(), QStringLiteral("7@8* 7@100"));
        // Taken as a base so that the checks below count the signals of the deletion and the undo
        // alone, however many the key presses caused.
        const int moves = modified.count();
        pane_->deleteSelection();
        QCOMPARE(items(), QStringLiteral("7@100"));
        QCOMPARE(modified.count(), moves + 1);
        pane_->undo();
        // The item comes back with its selection, ready to be deleted or moved again.
        QCOMPARE(items(), QStringLiteral("7@8* 7@100"));
        QCOMPARE(modified.count(), moves + 1);  // undo leaves the modified flag alone
    }

    // The scroll range covers 1040 px, which is 16 px more than the right limit for items. A
    // single step is 32 px, so 100 goes to 68, and steps beyond either end are held.
    void scrollLimits()
    {
        QScrollBar* bar = pane_->scrollBar();
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 1040 - canvas_->width());
        QCOMPARE(bar->pageStep(), canvas_->width());
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(canvas_->scroll(), 0);
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(canvas_->scroll(), 1040 - canvas_->width());
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(canvas_->scroll(), 1040 - canvas_->width());
        bar->setValue(100);
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(canvas_->scroll(), 68);
        // Scrolled, a click at client x lands at canvas x + scroll.
        add(kPushButton, 100, 20, "B");  // 200..240 px
        // Client x is 142 here. Adding the scroll of 68 gives 210, inside the button's 200 to 240
        // px.
        click(canvas_, QPoint(200 - 68 + 10, 20));
        QCOMPARE(items(), QStringLiteral("7@100*"));
    }

    void deleteKeyHandedToThePane()
    {
        add(kPushButton, 50, 20, "A");
        click(canvas_, QPoint(120, 20));
        // As the window passes its Delete shortcut on: straight to the pane.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        // The cast is needed because event is public in QObject but protected in QWidget. The call
        // is virtual, so the pane's own handler still runs, without the focus or any shortcut
        // handling in between.
        static_cast<QObject*>(pane_)->event(&press);
        QCOMPARE(items(), QString());
    }

    // Both panes report changes through one callback. Placing an item marks the document, and so
    // does a press on the thumbnail, but clearing for a load does not: the count goes from 1 to 2
    // across the clearing and the press together.
    void documentPanesMarkTheDocument()
    {
        TableItemLines lines(table_, metrics_);
        ThumbnailDocument thumb("/nonexistent/default.bmp");
        int marks = 0;
        DocumentPanes panes = make_document_panes(main_.get(), table_, metrics_, lines, thumb, [&] { ++marks; });
        panes.designer->resize(600, 80);
        panes.designer->canvas()->show_limit = [] {};
        panes.designer->toolWindow()->button(kStaticText)->click();
        click(panes.designer->canvas(), QPoint(100, 20));
        QCOMPARE(marks, 1);
        panes.designer->toolWindow()->button(kEditField)->click();
        // Clearing reaches the canvas through the hook set up with the panes, so a tool picked for
        // the old document does not carry over to the new one.
        lines.clear_items();  // a load: back to the selection tool
        QCOMPARE(panes.designer->canvas()->tool(), 0);
        panes.thumbnail->resize(600, 400);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(90, 20), QPointF(90, 20), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panes.thumbnail, &press);
        QCOMPARE(marks, 2);
        // A window that replaces the designer pane and deletes it: a later
        // load clears the table without touching the gone pane.
        delete panes.designer;
        // No check follows, as getting through this call is the test: the clear hook has to notice
        // that its pane no longer exists.
        lines.clear_items();
    }

    // The tool window is a child of the main window, not of the pane, so Qt does not hide it along
    // with the pane. The pane itself has to pass on both hiding and showing.
    void toolWindowFollowsThePane()
    {
        QVERIFY(pane_->toolWindow()->isVisible());
        QCOMPARE(pane_->toolWindow()->parentWidget(), main_.get());
        pane_->hide();
        QVERIFY(!pane_->toolWindow()->isVisible());
        pane_->show();
        QVERIFY(pane_->toolWindow()->isVisible());
    }
};

// Lets a runner elsewhere create the test without seeing the class, which is declared in this
// source file alone. That is also why the moc output is included at the end. The object has no
// parent, so the caller owns it.
QObject* make_designer_pane_test() { return new DesignerPaneTest; }

#include "designer_pane_test.moc"
