// Drawing and editing the dialog bar on the canvas.
#include "designer_canvas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStyleOptionFrame>
#include <cstdlib>

#include "pane_text.h"
#include "property_dialog.h"

namespace q9dev {

namespace {

// Drops the same ampersands that create() drops before measuring a title, so the drawn text and
// the stored width agree.
QString shown_title(const Item& item) { return cp932_qstring(without_ampersands(item.title)); }

// strtol reads a leading number and gives 0 without one, so "1" is on while "0", "abc" and an
// empty parameter are off.
bool parameter_on(const Item& item) { return std::strtol(item.parameter.c_str(), nullptr, 10) != 0; }

void dotted_rect(QPainter& p, const QRect& r)
{
    QPen pen(Qt::black, 1, Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height;
    // shrinking by 1 keeps the outline inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

// BarRect's right and bottom lie just outside the area, while QRect's two-point constructor
// includes both corners. Left 16 and right 26 thus give a QRect from 16 to 25, 10 pixels wide.
QRect qrect(const BarRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

}  // namespace

DesignerCanvas::DesignerCanvas(ItemTable& table, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), table_(table), metrics_(metrics)
{
    setObjectName(QStringLiteral("designerCanvas"));
    // Without tracking, move events arrive only while a button is down, and mouseMoveEvent could
    // not update the cursor while hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole widget itself through paint_bar_bands, so Qt need not fill the
    // background first.
    setAutoFillBackground(false);
}

void DesignerCanvas::setScroll(int s)
{
    if (s == scroll_) return;
    scroll_ = s;
    update();
}

void DesignerCanvas::chooseTool(int tool)
{
    // Choosing the current tool again leaves the selection alone; only a real change of tool drops
    // it.
    if (tool == tool_) return;
    table_.deselect_all();
    update();
    tool_ = tool;
    Q_EMIT toolChanged(tool_);
}

// Unlike chooseTool(0), this keeps the selection and emits toolChanged even when tool 0 is already
// set. The cursor is set here because a placing tool may have left a cross, which would otherwise
// stay until the next mouse move.
void DesignerCanvas::resetTool()
{
    setCursor(Qt::ArrowCursor);
    tool_ = 0;
    Q_EMIT toolChanged(0);
}

void DesignerCanvas::limitReached()
{
    if (show_limit)
        show_limit();
    else
        QMessageBox::information(this, pane_text(q9msg::app_caption), pane_text(q9msg::items_limit));
}

void DesignerCanvas::deleteSelection()
{
    // The table commits before it marks the selection deleted, so the next undo brings back just
    // these items and no longer reaches earlier edits.
    table_.delete_selection();
    Q_EMIT modified();
    update();
}

void DesignerCanvas::undo()
{
    // The toggle flips the pending states, so a second call redoes what the first one undid.
    table_.undo_toggle();
    update();
}

// Returns true when the dialog was accepted, even if the table was full and the limit message came
// up. Cancelling leaves the table untouched, since the values are applied only after acceptance.
bool DesignerCanvas::editProperties(int slot)
{
    PropertyDialog dialog(table_[slot], this);
    int answer = run_dialog ? run_dialog(dialog) : dialog.exec();
    if (answer != QDialog::Accepted) return false;
    if (apply_properties(table_, metrics_, slot, dialog.values()) == EditResult::table_full) limitReached();
    Q_EMIT modified();
    update();
    return true;
}

// ---- painting -------------------------------------------------------------

void paint_bar_bands(QPainter& p, const QWidget& on, int scroll)
{
    p.fillRect(on.rect(), on.palette().color(QPalette::Base));
    // The band edges are bar coordinates; subtracting the scroll turns them into widget
    // coordinates.
    const int left = kBandLeft - scroll, right = kBandRight - scroll;
    p.fillRect(QRect(QPoint(left, kBarTop), QPoint(right - 1, kBarBottom - 1)), on.palette().color(QPalette::Button));
}

// Draws one item at x, a widget coordinate with the scroll already taken off, and w pixels wide.
// Vertical positions are fixed. The caller filters out items that are not live, because the
// pending state is not looked at here.
void paint_bar_item(QPainter& p, const QWidget& on, const Item& item, int x, int w)
{
    QStyle* st = on.style();
    const QPalette& pal = on.palette();
    const QWidget* const self = &on;
    switch (item.kind) {
    case kStaticText:
        p.setPen(pal.color(QPalette::WindowText));
        // The 2000-pixel rectangle keeps a title from being cut at the stored width; w plays no
        // part for static texts.
        p.drawText(QRect(x, 14, 2000, 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown_title(item));
        break;
    case kEditField:
    case kDropList: {
        if (item.kind == kDropList) {
            QStyleOptionComboBox combo;
            combo.initFrom(self);
            combo.rect = QRect(x, 10, w, 20);
            combo.editable = true;
            combo.frame = true;
            combo.state |= QStyle::State_Enabled;
            st->drawComplexControl(QStyle::CC_ComboBox, &combo, &p, self);
        } else {
            QStyleOptionFrame frame;
            frame.initFrom(self);
            frame.rect = QRect(x, 10, w, 20);
            frame.lineWidth = 2;
            frame.state |= QStyle::State_Sunken;
            // The fill comes before the frame so that the frame stays on top. It lies 2 pixels
            // inside the frame's rectangle on each side: rows 10 to 29 become 12 to 27.
            p.fillRect(QRect(QPoint(x + 2, 12), QPoint(x + w - 3, 27)), pal.color(QPalette::Base));
            st->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &p, self);
        }
        p.setPen(pal.color(QPalette::Text));
        // The text starts 4 pixels in and a list gives up 24 pixels in all, against 8 for an edit
        // field. An edit field 6 pixels wide would give -2, hence the lower limit of 0. The title
        // is an expression here, so its ampersands are drawn.
        p.drawText(QRect(x + 4, 12, std::max(0, w - (item.kind == kDropList ? 24 : 8)), 16),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cp932_qstring(item.title));
        break;
    }
    case kRadioButton:
    case kCheckBox: {
        QStyleOptionButton box;
        box.initFrom(self);
        box.rect = QRect(x, 14, 12, 12);
        box.state |= parameter_on(item) ? QStyle::State_On : QStyle::State_Off;
        st->drawPrimitive(item.kind == kRadioButton ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox,
                          &box, &p, self);
        p.setPen(pal.color(QPalette::WindowText));
        // The 12-pixel box and a 5-pixel gap put the text at 17. The table's width rule adds 11
        // plus the base unit to the text width, 19 at a base unit of 8, which leaves 2 pixels
        // behind the text before rounding to dialog units.
        p.drawText(QRect(x + 17, 14, 2000, 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown_title(item));
        break;
    }
    case kSeparator:
        p.setPen(pal.color(QPalette::Dark));
        p.drawLine(x, 8, x, 31);
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(x + 1, 8, x + 1, 31);
        break;
    case kPushButton: {
        QStyleOptionButton button;
        button.initFrom(self);
        button.rect = QRect(x, 10, w, 20);
        button.text = shown_title(item);
        button.state |= QStyle::State_Raised;
        st->drawControl(QStyle::CE_PushButton, &button, &p, self);
        break;
    }
    default:
        break;
    }
}

void DesignerCanvas::paintSelection(QPainter& p, const BarRect& item)
{
    BarRect r = item;
    // Each frame grows from the one before, and r leaves the loop as the outermost frame, on which
    // the corner handles are placed.
    for (int i = 0; i < 4; ++i) {
        r = r.inflated(1);
        dotted_rect(p, qrect(r));
    }
    // Each handle is 6 by 6 pixels and sticks out 1 pixel beyond the outermost frame.
    const BarRect corners[] = {
        {r.left - 1, r.top - 1, r.left + 5, r.top + 5},
        {r.left - 1, r.bottom - 5, r.left + 5, r.bottom + 1},
        {r.right - 5, r.bottom - 5, r.right + 1, r.bottom + 1},
        {r.right - 5, r.top - 1, r.right + 1, r.top + 5},
    };
    p.setPen(QPen(palette().color(QPalette::Highlight), 1));
    p.setBrush(palette().color(QPalette::Base));
    for (const BarRect& c : corners) p.drawRect(qrect(c).adjusted(0, 0, -1, -1));
}

void DesignerCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint_bar_bands(p, *this, scroll_);
    for (const Item& item : table_.slots()) {
        if (!item.live()) continue;
        paint_bar_item(p, *this, item, int(metrics_.to_pixels(item.position)) - scroll_,
                       int(metrics_.to_pixels(item.length)));
    }
    // A second pass, so that no item drawn later covers the marks of a selected neighbour.
    for (const Item& item : table_.slots())
        if (item.live() && item.selected) paintSelection(p, item_rect(item, metrics_).shifted(-scroll_));

    if (!pressed_ || tool_ != 0) return;
    if (drag_ == Drag::band) {
        // Dragging up or left puts the end before the start; normalized() swaps the corners so the
        // band is drawn in every direction.
        dotted_rect(p, QRect(drag_start_, drag_end_).normalized().adjusted(0, 0, 1, 1));
    } else if (drag_ == Drag::moving) {
        // The release uses the same clamped distance, so the outlines show the move that will be
        // asked for. The items themselves stay where they are until then.
        const int dx = moveDistance();
        for (const Item& item : table_.slots())
            if (item.live() && item.selected) dotted_rect(p, qrect(item_rect(item, metrics_).shifted(dx - scroll_)));
    }
}

// ---- mouse and keys ---------------------------------------------------------

int DesignerCanvas::moveDistance() const
{
    return clamp_move(table_, metrics_, drag_end_.x() - drag_start_.x());
}

void DesignerCanvas::mousePressEvent(QMouseEvent* event)
{
    // With a placing tool active a press does nothing; the item is placed on release.
    if (event->button() != Qt::LeftButton || tool_ != 0) return;
    const QPoint at = event->position().toPoint();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    pressed_ = true;
    drag_start_ = drag_end_ = at;
    // Items are hit-tested in bar coordinates, so the scroll is added to the widget's x.
    auto hit = item_at(table_, metrics_, at.x() + scroll_, at.y());
    if (hit && !table_[*hit].selected) {
        if (!ctrl) table_.deselect_all();
        table_[*hit].selected = true;
        drag_ = Drag::pressed_new;
    } else if (hit) {
        // The selection is left as it is, so that a drag can move the whole group; what a plain
        // click means is decided on release.
        drag_ = Drag::pressed_selected;
    } else {
        if (!ctrl) table_.deselect_all();
        drag_ = Drag::band;
    }
    update();
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (tool_ != 0) {
        setCursor(in_place_area(at.x() + scroll_, at.y()) ? Qt::CrossCursor : Qt::ArrowCursor);
        return;
    }
    if (pressed_ && (event->buttons() & Qt::LeftButton)) {
        drag_end_ = at;
        // There is no minimum distance: the first move event with the button down turns a press on
        // an item into a move, and the release then no longer counts as a click.
        if (drag_ != Drag::band) drag_ = Drag::moving;
        update();
        return;
    }
    auto hit = item_at(table_, metrics_, at.x() + scroll_, at.y());
    setCursor(hit && table_[*hit].selected ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const int x = at.x() + scroll_;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // This must come before the pressed_ test, because a press with a placing tool never sets
    // pressed_. A release outside the place area keeps the tool active for another try.
    if (tool_ != 0) {
        if (!in_place_area(x, at.y())) return;
        if (place_item(table_, metrics_, tool_, x) == EditResult::table_full) limitReached();
        Q_EMIT modified();
        update();
        resetTool();
        return;
    }
    if (!pressed_) return;
    // Cleared before the switch, since editProperties may run a modal dialog, and paint events
    // during it must not see a drag in progress.
    pressed_ = false;
    switch (drag_) {
    case Drag::band: {
        // Both corners move from widget to bar coordinates. They are passed in drag order, so
        // right may be less than left.
        BarRect band{drag_start_.x() + scroll_, drag_start_.y(), drag_end_.x() + scroll_, drag_end_.y()};
        select_in_rect(table_, metrics_, band, ctrl);
        break;
    }
    case Drag::pressed_new:
        break;
    case Drag::pressed_selected:
        // Clicking the only selected item opens its properties. With several selected, a plain
        // click narrows the selection to the clicked item, while Ctrl leaves the selection as it
        // was.
        if (table_.selected_live_count() < 2) {
            if (auto hit = item_at(table_, metrics_, x, at.y())) editProperties(*hit);
        } else {
            if (!ctrl) table_.deselect_all();
            if (auto hit = item_at(table_, metrics_, x, at.y())) table_[*hit].selected = true;
            drag_ = Drag::pressed_new;
        }
        break;
    case Drag::moving: {
        const int dx = moveDistance();
        if (move_selection(table_, metrics_, dx) == EditResult::table_full) limitReached();
        Q_EMIT modified();
        drag_ = Drag::pressed_selected;
        break;
    }
    }
    update();
}

void DesignerCanvas::keyPressEvent(QKeyEvent* event)
{
    const int step = event->modifiers() & Qt::ShiftModifier ? 8 : 1;
    EditResult r = EditResult::unchanged;
    switch (event->key()) {
    case Qt::Key_Delete:
        deleteSelection();
        // deleteSelection has already announced the change and repainted, so the code after the
        // switch is skipped.
        return;
    case Qt::Key_Left:
        r = nudge_selection(table_, metrics_, -step);
        break;
    case Qt::Key_Right:
        r = nudge_selection(table_, metrics_, step);
        break;
    default:
        // Passing other keys to the base class leaves them unhandled here, so Qt can offer them to
        // the parent widget.
        QWidget::keyPressEvent(event);
        return;
    }
    if (r == EditResult::table_full) limitReached();
    // A full table counts as a modification too; only an unchanged result stays silent.
    if (r != EditResult::unchanged) {
        Q_EMIT modified();
        update();
    }
}

}  // namespace q9dev
