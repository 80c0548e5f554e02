// The dialog bar across the top of the host window: the items the macro
// created, laid out and drawn as q9dev's designer draws them (the designer's
// item rectangles and drawing code), with real widgets over the items a user
// works: typing, checking, choosing and clicking become the bar's events.
#pragma once
#include <QWidget>
#include <map>
#include <vector>

#include "dialog_bar.h"
#include "item_table.h"

namespace q9hostwin {

// A macro's bar item as the designer's table holds one: the kind, its
// position and length after the designer's width rules and limits, the
// title and (a check box's or radio button's) state as the parameter.
q9dev::Item designer_item(const q9model::Item& item, const q9dev::Metrics& metrics);

class BarWidget : public QWidget {
    Q_OBJECT
public:
    explicit BarWidget(QWidget* parent = nullptr);

    void setItems(const std::vector<q9model::Item>& items, bool listening);
    const q9dev::Metrics& metrics() const { return metrics_; }
    // The real widget of the item with this identifier (none for static
    // texts and separators).
    QWidget* widgetFor(int32_t id) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void event(q9model::Event e);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void refresh();
    QRect widgetRect(const q9dev::Item& d) const;

    q9dev::Metrics metrics_;
    std::vector<q9model::Item> items_;
    std::vector<q9dev::Item> shown_;
    std::map<int32_t, QWidget*> widgets_;
    bool listening_ = false;
};

}  // namespace q9hostwin
