// The 3-pixel bar between the workspace and the output pane; dragging it
// reports the wanted bar position in the main window's client coordinates.
#pragma once
#include <QWidget>

namespace q9dev {

class SplitterBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 3;
    explicit SplitterBar(QWidget* parent = nullptr);

Q_SIGNALS:
    // y: the cursor's y in the parent's coordinates while the left button is held.
    void dragged(int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool dragging_ = false;
};

}  // namespace q9dev
