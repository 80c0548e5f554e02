// The toolbar and its pane buttons.
#include "tool_bar.h"

#include <algorithm>

#include <QAction>
#include <QButtonGroup>
#include <QPushButton>
#include <QToolButton>

#include "command_table.h"

namespace q9dev {
namespace {

constexpr int kEntryWidth = 23;  // 16-pixel image and its frame
// The pane buttons' texts and ids are the command table's.
constexpr int kPaneCommands[3] = {kCmdPaneSource, kCmdPaneDialogBar, kCmdPaneBitmap};

}  // namespace

ToolBar::ToolBar(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(kHeight);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromStdString(label_utf8(*find_command(kPaneCommands[i]))), this);
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(kPaneButtonX[i], kPaneButtonY, kPaneButtonWidth, kPaneButtonHeight);
        group->addButton(b, i);
        pane_buttons_[size_t(i)] = b;
    }
    pane_buttons_[0]->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, &ToolBar::paneClicked);
}

void ToolBar::setEntry(int i, const QString& image, QAction* action)
{
    auto* b = new QToolButton(this);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIconSize(QSize(16, 16));
    b->setGeometry(1 + i * kEntryWidth, 1, kEntryWidth - 1, kHeight - 2);
    if (action) {
        action->setIcon(QIcon(image));
        action->setIconVisibleInMenu(false);
        action->setToolTip(action->text().section(u'\t', 0, 0).remove(u'&'));
        b->setDefaultAction(action);
    } else {
        b->setIcon(QIcon(image));
        b->setEnabled(false);  // a divider, shown greyed
    }
}

void ToolBar::setRunActions(QAction* run, QAction* stop)
{
    int x = kPaneButtonX[2] + kPaneButtonWidth + 10;
    for (QAction* a : {run, stop}) {
        // The button shows the label without its mnemonic and key, as wide
        // as the label needs ("デバッグなしで実行" is longer than "停止").
        a->setIconText(a->text().section(u'\t', 0, 0).section(u'(', 0, 0));
        auto* b = new QToolButton(this);
        b->setDefaultAction(a);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        const int width = std::max(kRunButtonMinWidth, b->sizeHint().width());
        b->setGeometry(x, kPaneButtonY, width, kPaneButtonHeight);
        x += width + kRunButtonGap;
    }
}

void ToolBar::setCurrentPane(int pane) { pane_buttons_[size_t(pane)]->setChecked(true); }

}  // namespace q9dev
