// The designer's tool window: eight icon buttons in two columns that pick the
// selection tool or the kind of item to place.
#pragma once
#include <QWidget>

class QAbstractButton;
class QButtonGroup;

namespace q9dev {

class ToolWindow : public QWidget {
    Q_OBJECT
public:
    explicit ToolWindow(QWidget* owner);

    // The button of a tool (0 selection, 1..7 an item kind).
    QAbstractButton* button(int tool) const;
    // Presses the tool's button (and gives it the focus for the selection tool).
    void showTool(int tool);

Q_SIGNALS:
    void toolClicked(int tool);

private:
    QButtonGroup* group_;
};

}  // namespace q9dev
