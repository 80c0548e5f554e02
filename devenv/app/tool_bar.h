// The toolbar: eight image entries (new, open, save, divider, find, build,
// clear output, divider), the three pane buttons at x = 185, 290 and 395, and
// the Run and Stop buttons behind them.
#pragma once
#include <QWidget>
#include <array>

class QAbstractButton;
class QAction;
class QPushButton;

namespace q9dev {

class ToolBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 26;
    static constexpr int kPaneButtonX[3] = {185, 290, 395};
    static constexpr int kPaneButtonY = 2;
    static constexpr int kPaneButtonWidth = 100;
    static constexpr int kPaneButtonHeight = 22;
    static constexpr int kRunButtonMinWidth = 60;  // the Run and Stop buttons
    static constexpr int kRunButtonGap = 4;

    explicit ToolBar(QWidget* parent = nullptr);

    // Entry i (0 ... 7) triggers the action; nullptr makes it a greyed divider.
    void setEntry(int i, const QString& image, QAction* action);
    // The Run and Stop buttons.
    void setRunActions(QAction* run, QAction* stop);

    QPushButton* paneButton(int pane) const { return pane_buttons_[size_t(pane)]; }
    void setCurrentPane(int pane);

Q_SIGNALS:
    void paneClicked(int pane);

private:
    std::array<QPushButton*, 3> pane_buttons_{};
};

}  // namespace q9dev
