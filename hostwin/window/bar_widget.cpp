// Laying out the bar's items and turning the widgets' signals into events.
#include "bar_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "designer_canvas.h"
#include "designer_edit.h"
#include "pane_text.h"

namespace q9hostwin {

using q9model::Event;
using q9model::EventKind;
using q9model::ItemKind;

namespace {

// The height a check box or radio button takes with its text, centred on
// the line the designer draws its box and title on.
constexpr int kToggleTop = 10, kToggleHeight = 20;

QString qs(const std::string& cp932) { return q9dev::cp932_qstring(cp932); }

// True when the widgets already built can serve the new items. Value and enabled state are left
// out because refresh applies them, and so is an edit's text, so that typed text coming back from
// the model does not replace the field in use. A check box going from 0 to 1 keeps the widgets; a
// list that gains an entry has them rebuilt.
bool same_layout(const std::vector<q9model::Item>& a, const std::vector<q9model::Item>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].id != b[i].id || a[i].pos != b[i].pos || a[i].length != b[i].length ||
            a[i].entries != b[i].entries || ((a[i].kind != ItemKind::edit) && a[i].text != b[i].text))
            return false;
    return true;
}

}  // namespace

// The item goes through a table of its own, so that create applies the designer's rules, and a
// copy is returned before the table ends. Without a slot the result is a default Item: setItems
// still gets one entry per item, and the indexes of items_ and shown_ agree.
q9dev::Item designer_item(const q9model::Item& item, const q9dev::Metrics& metrics)
{
    q9dev::ItemTable table;
    std::string title = item.text;
    // A list is drawn with its chosen entry as the title. With three entries, value 2 gives the
    // last one, while -1 or 3 gives an empty title instead of reading outside the vector.
    if (item.kind == ItemKind::list)
        title = item.value >= 0 && size_t(item.value) < item.entries.size() ? item.entries[size_t(item.value)] : "";
    const std::string param = std::to_string(item.value);
    const bool toggle = item.kind == ItemKind::radio || item.kind == ItemKind::check;
    auto slot = table.create(metrics, static_cast<int>(item.kind), item.pos, item.length, title,
                             toggle ? std::optional<std::string_view>(param) : std::nullopt);
    return slot ? table[*slot] : q9dev::Item{};
}

BarWidget::BarWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dialogBar"));
    metrics_.base_unit = q9dev::base_unit_for_dpi(logicalDpiX());
    metrics_.text_width = [this](std::string_view cp932) {
        return QFontMetrics(font()).horizontalAdvance(qs(std::string(cp932)));
    };
    setFixedHeight(q9dev::kBandBottom);
    setMinimumWidth(q9dev::kCanvasWidth);
}

QSize BarWidget::sizeHint() const { return {q9dev::kCanvasWidth, q9dev::kBandBottom}; }

// The order matters: the comparison needs the old items_, rebuild takes its rectangles from the
// new shown_, and refresh fills in the texts and states that rebuild leaves unset. With the layout
// unchanged, the widgets stay and keep their focus.
void BarWidget::setItems(const std::vector<q9model::Item>& items, bool listening)
{
    const bool rebuild_needed = !same_layout(items, items_) || widgets_.empty() != items.empty();
    items_ = items;
    listening_ = listening;
    shown_.clear();
    for (const q9model::Item& it : items_) shown_.push_back(designer_item(it, metrics_));
    if (rebuild_needed) rebuild();
    refresh();
    update();
}

QRect BarWidget::widgetRect(const q9dev::Item& d) const
{
    const q9dev::BarRect r = q9dev::item_rect(d, metrics_);
    if (d.kind == q9dev::kRadioButton || d.kind == q9dev::kCheckBox)
        return QRect(r.left, kToggleTop, r.width(), kToggleHeight);
    return QRect(r.left, r.top, r.width(), r.height());
}

QWidget* BarWidget::widgetFor(int32_t id) const
{
    auto it = widgets_.find(id);
    return it == widgets_.end() ? nullptr : it->second;
}

void BarWidget::rebuild()
{
    // deleteLater leaves the deletion to the event loop, so a widget whose own signal led here is
    // not destroyed while its handler still runs.
    for (auto& [id, w] : widgets_) w->deleteLater();
    widgets_.clear();
    for (size_t i = 0; i < items_.size(); ++i) {
        const q9model::Item& it = items_[i];
        if (it.id == 0) continue;
        const int32_t id = it.id;
        QWidget* w = nullptr;
        switch (it.kind) {
        case ItemKind::edit: {
            auto* e = new QLineEdit(this);
            // Enter or a loss of focus can end the editing with the model's text unchanged, so the
            // two are compared in the model's encoding. With "12" in the model, a field showing 12
            // raises nothing and one showing 15 raises an edit event.
            connect(e, &QLineEdit::editingFinished, this, [this, e, id] {
                const std::string now = q9dev::qstring_cp932(e->text());
                for (const q9model::Item& m : items_)
                    if (m.id == id && m.text == now) return;  // nothing typed
                Q_EMIT event(Event{EventKind::edit, id, now, 0});
            });
            w = e;
            break;
        }
        case ItemKind::check: {
            auto* c = new QCheckBox(this);
            connect(c, &QCheckBox::clicked, this,
                    [this, id](bool on) { Q_EMIT event(Event{EventKind::check, id, {}, on ? 1 : 0}); });
            w = c;
            break;
        }
        case ItemKind::radio: {
            auto* r = new QRadioButton(this);
            r->setAutoExclusive(false);  // the bar's runs of radio buttons are the model's
            // The event carries 1 whatever the click did to the button. Without auto-exclusion a
            // second click unchecks it on screen, and the next refresh sets it again from the
            // model's value.
            connect(r, &QRadioButton::clicked, this,
                    [this, id](bool) { Q_EMIT event(Event{EventKind::check, id, {}, 1}); });
            w = r;
            break;
        }
        case ItemKind::list: {
            auto* c = new QComboBox(this);
            for (const std::string& e : it.entries) c->addItem(qs(e));
            // activated comes from the user's choice alone, not from setCurrentIndex in refresh.
            // Its index counts the entries in the order added above, which is how the item's value
            // counts them.
            connect(c, &QComboBox::activated, this,
                    [this, id](int n) { Q_EMIT event(Event{EventKind::choose, id, {}, n}); });
            w = c;
            break;
        }
        case ItemKind::button: {
            auto* b = new QPushButton(this);
            connect(b, &QPushButton::clicked, this, [this, id] { Q_EMIT event(Event{EventKind::click, id, {}, 0}); });
            w = b;
            break;
        }
        default: break;
        }
        if (!w) continue;
        w->setObjectName(QStringLiteral("item%1").arg(id));
        w->setGeometry(widgetRect(shown_[i]));
        w->show();
        widgets_[id] = w;
    }
}

// The widgets show the model's state (without raising events).
void BarWidget::refresh()
{
    for (size_t i = 0; i < items_.size(); ++i) {
        const q9model::Item& it = items_[i];
        QWidget* w = widgetFor(it.id);
        if (!w) continue;
        const QSignalBlocker block(w);
        // While the macro is not listening, the widgets are all disabled, so the user cannot work
        // an item before the macro waits for events.
        w->setEnabled(listening_ && it.enabled);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            const QString t = qs(it.text);
            // A field with the focus keeps its text while the macro listens, or a snapshot
            // arriving in mid-word would wipe out the typing. The comparison spares a needless
            // setText, which would move the cursor to the end.
            if (e->text() != t && !(e->hasFocus() && listening_)) e->setText(t);
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            c->setText(qs(q9dev::without_ampersands(it.text)));
            c->setChecked(it.value != 0);
        } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
            r->setText(qs(q9dev::without_ampersands(it.text)));
            r->setChecked(it.value != 0);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            c->setCurrentIndex(it.value);
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            b->setText(qs(q9dev::without_ampersands(it.text)));
        }
    }
}

void BarWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    q9dev::paint_bar_bands(p, *this, 0);
    for (size_t i = 0; i < shown_.size(); ++i) {
        const q9dev::Item& d = shown_[i];
        if (!d.used()) continue;
        // An item with a real widget is that widget: a check box or radio
        // button paints no background, so the designer's title drawn under
        // it would show through beside its own.
        if (i < items_.size() && widgetFor(items_[i].id)) continue;
        q9dev::paint_bar_item(p, *this, d, int(metrics_.to_pixels(d.position)), int(metrics_.to_pixels(d.length)));
    }
}

}  // namespace q9hostwin
