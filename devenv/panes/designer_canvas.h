// The dialog-bar designer's canvas: the bar as the host shows it, items
// drawn at their rectangles, selection frames, placing with the current
// tool, click / Ctrl+click / rubber-band selection, dragging within the
// bar's limits, Delete, undo, arrow-key nudging and the property dialog.
#pragma once
#include <QPoint>
#include <QWidget>
#include <functional>

#include "designer_edit.h"

class QPainter;

namespace q9dev {

// The bar's bands (the window colour round the button-face bar) over the
// whole widget, the bar shifted by the scroll position.
void paint_bar_bands(QPainter& p, const QWidget& on, int scroll);
// One item as the host shows it, its left edge at x and w pixels wide, in
// on's style and palette: the designer's canvas and the host window's bar
// both draw with this.
void paint_bar_item(QPainter& p, const QWidget& on, const Item& item, int x, int w);

class DesignerCanvas : public QWidget {
    Q_OBJECT
public:
    DesignerCanvas(ItemTable& table, const Metrics& metrics, QWidget* parent = nullptr);

    int tool() const { return tool_; }
    int scroll() const { return scroll_; }
    void setScroll(int s);

    // Picks a tool from the tool window: a different tool deselects every item.
    void chooseTool(int tool);
    // Back to the selection tool (after placing, and when the table is cleared).
    void resetTool();

    void deleteSelection();
    void undo();
    // Opens the property dialog of an item; true when it ended with OK.
    bool editProperties(int slot);

    // The property dialog runs through this, so tests can answer it.
    std::function<int(class PropertyDialog&)> run_dialog;
    // The limit message runs through this (tests count it).
    std::function<void()> show_limit;

Q_SIGNALS:
    void modified();
    void toolChanged(int tool);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Drag { band, pressed_new, pressed_selected, moving };

    void paintSelection(QPainter& p, const BarRect& r);
    void limitReached();
    int moveDistance() const;

    ItemTable& table_;
    const Metrics& metrics_;
    int tool_ = 0;
    int scroll_ = 0;
    bool pressed_ = false;
    Drag drag_ = Drag::band;
    QPoint drag_start_, drag_end_;
};

}  // namespace q9dev
