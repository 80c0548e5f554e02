// The dialog-bar designer pane: the canvas over its horizontal scroll bar,
// and the tool window that shows and hides with the pane.
#pragma once
#include <QPointer>
#include <QWidget>

#include "designer_canvas.h"
#include "workspace_pane.h"

class QScrollBar;

namespace q9dev {

class ToolWindow;

class DesignerPane : public QWidget, public WorkspacePane {
    Q_OBJECT
public:
    // The tool window belongs to the parent's window (the main window).
    DesignerPane(ItemTable& table, const Metrics& metrics, QWidget* parent = nullptr);
    ~DesignerPane() override;

    DesignerCanvas* canvas() const { return canvas_; }
    QScrollBar* scrollBar() const { return scroll_bar_; }
    ToolWindow* toolWindow() const;

Q_SIGNALS:
    // The item table changed (the document is modified).
    void modified();

public:
    void undo() override;
    void sourceReloaded() override { update(); }
    void deleteSelection();
    // The table was cleared or reloaded: selection tool, repaint.
    void tableReplaced();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The window hands the Delete key to the pane itself.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateScrollRange();

    DesignerCanvas* canvas_;
    QScrollBar* scroll_bar_;
    QPointer<ToolWindow> tools_;
    bool tools_placed_ = false;
};

}  // namespace q9dev
