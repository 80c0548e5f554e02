// The tool window's buttons, in the order of their control ids 1006..1013.
#include "tool_window.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QToolButton>

#include "item_table.h"
#include "pane_text.h"
#include "title_width.h"

// The icons live in the library's resources, which a static library must
// register itself (outside any namespace).
static void init_pane_resources() { Q_INIT_RESOURCE(panes); }

namespace q9dev {

namespace {

struct ToolButton {
    int id;
    int row, column;
    const char* icon;
    int tool;
    const char* tip;
};

constexpr ToolButton kButtons[] = {
    {1006, 0, 0, ":/panes/tool_arrow.xpm", 0, "Select"},
    {1007, 0, 1, ":/panes/tool_button.xpm", kPushButton, "ITEM_BUTTON"},
    {1008, 1, 0, ":/panes/tool_static.xpm", kStaticText, "ITEM_STATIC"},
    {1009, 1, 1, ":/panes/tool_separator.xpm", kSeparator, "ITEM_SEPARATOR"},
    {1010, 2, 0, ":/panes/tool_check.xpm", kCheckBox, "ITEM_CHECK"},
    {1011, 2, 1, ":/panes/tool_radio.xpm", kRadioButton, "ITEM_RADIO"},
    {1012, 3, 0, ":/panes/tool_edit.xpm", kEditField, "ITEM_EDIT"},
    {1013, 3, 1, ":/panes/tool_list.xpm", kDropList, "ITEM_LIST"},
};

}  // namespace

ToolWindow::ToolWindow(QWidget* owner) : QWidget(owner, Qt::Tool), group_(new QButtonGroup(this))
{
    init_pane_resources();
    setWindowTitle(pane_text(q9msg::tools_title));
    setObjectName(QStringLiteral("toolWindow"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    // A window widened for its title keeps the buttons together in its middle.
    grid->setAlignment(Qt::AlignHCenter);
    group_->setExclusive(true);
    for (const ToolButton& b : kButtons) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("tool%1").arg(b.id));
        button->setIcon(QIcon(QString::fromLatin1(b.icon)));
        button->setIconSize(QSize(16, 16));
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setFixedSize(32, 36);  // 16 x 18 dialog units
        button->setToolTip(QString::fromLatin1(b.tip));
        group_->addButton(button, b.tool);
        grid->addWidget(button, b.row, b.column);
    }
    connect(group_, &QButtonGroup::idClicked, this, &ToolWindow::toolClicked);
    showTool(0);
    // The buttons alone would leave the frame too narrow for the title.
    setMinimumWidth(title_bar_width(*this));
    adjustSize();
    setFixedSize(size());
}

QAbstractButton* ToolWindow::button(int tool) const { return group_->button(tool); }

void ToolWindow::showTool(int tool)
{
    if (QAbstractButton* b = group_->button(tool)) {
        b->setChecked(true);
        if (tool == 0 && isVisible()) b->setFocus();
    }
}

}  // namespace q9dev
