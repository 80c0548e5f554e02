// The splitter bar: a button-face strip with a resize cursor.
#include "splitter_bar.h"

#include <QMouseEvent>

namespace q9dev {

// Turns a left-button drag on the bar into dragged signals carrying the cursor's y in the parent;
// the bar never moves itself.
SplitterBar::SplitterBar(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::SizeVerCursor);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    setFixedHeight(kHeight);
}

void SplitterBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) dragging_ = true;
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event)
{
    // The test is for exactly the left button, so holding a second one as well pauses the reports.
    if (!dragging_ || event->buttons() != Qt::LeftButton) return;
    Q_EMIT dragged(mapToParent(event->position().toPoint()).y());
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) dragging_ = false;
}

}  // namespace q9dev
