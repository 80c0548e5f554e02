// The designer pane: canvas, scroll bar and tool window together.
#include "designer_pane.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "designer_edit.h"
#include "tool_window.h"

namespace q9dev {

// Stacks the designer's canvas over a horizontal scroll bar and ties both to a floating tool
// window. The bar's valueChanged moves the canvas, while the canvas and the tool window keep each
// other informed of the current tool. Undo, deletion and the tool reset are handed on to the
// canvas, whose modified signal the pane passes on as its own. The tool window belongs to the
// top-level window, so the pane shows, hides and deletes it explicitly.
DesignerPane::DesignerPane(ItemTable& table, const Metrics& metrics, QWidget* parent)
    : QWidget(parent),
      canvas_(new DesignerCanvas(table, metrics, this)),
      scroll_bar_(new QScrollBar(Qt::Horizontal, this)),
      tools_(new ToolWindow(parent ? parent->window() : nullptr))
{
    setObjectName(QStringLiteral("designerPane"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(canvas_, 1);
    box->addWidget(scroll_bar_);
    scroll_bar_->setSingleStep(kScrollLine);
    setFocusProxy(canvas_);
    connect(scroll_bar_, &QScrollBar::valueChanged, canvas_, &DesignerCanvas::setScroll);
    connect(canvas_, &DesignerCanvas::modified, this, &DesignerPane::modified);
    connect(tools_, &ToolWindow::toolClicked, canvas_, &DesignerCanvas::chooseTool);
    connect(canvas_, &DesignerCanvas::toolChanged, tools_, &ToolWindow::showTool);
    updateScrollRange();
}

DesignerPane::~DesignerPane() { delete tools_; }

ToolWindow* DesignerPane::toolWindow() const { return tools_; }

void DesignerPane::undo() { canvas_->undo(); }

void DesignerPane::deleteSelection() { canvas_->deleteSelection(); }

void DesignerPane::tableReplaced()
{
    canvas_->resetTool();
    canvas_->update();
}

void DesignerPane::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete)
        deleteSelection();
    else
        QWidget::keyPressEvent(event);
}

void DesignerPane::updateScrollRange()
{
    // The range is 0 .. 1040 with a page of the client width; the position
    // stays where it was, held within 0 .. 1040 - width.
    const int w = canvas_->width();
    scroll_bar_->setPageStep(w);
    scroll_bar_->setRange(0, clamp_scroll(kCanvasWidth, w));
    // setRange() emits valueChanged only when it has to move the value, so the canvas is told the
    // position directly.
    canvas_->setScroll(scroll_bar_->value());
}

void DesignerPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateScrollRange();
}

void DesignerPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!tools_) return;
    // A pane that has moved to another top-level window takes its tool window along. Reparenting
    // hides the tool window and loses its place, hence the new placement and the show() below.
    if (tools_->parentWidget() != window() && window() != this) {
        tools_->setParent(window(), Qt::Tool);
        tools_placed_ = false;
    }
    if (!tools_placed_) {
        // Placed once only, so later shows keep the spot the user dragged it to.
        tools_->move(mapToGlobal(QPoint(std::max(0, width() - tools_->width() - 16), 48)));
        tools_placed_ = true;
    }
    tools_->show();
}

void DesignerPane::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (tools_) tools_->hide();
}

}  // namespace q9dev
