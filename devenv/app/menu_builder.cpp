// The menus part of the main window.
#include "menu_builder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "command_table.h"
#include "file_names.h"
#include "recent_menu.h"
#include "settings.h"
#include "text_codec.h"
#include "tool_bar.h"

namespace q9dev {
namespace {

// The fixed items of the file popup before the recent files.
constexpr int kFileFixedItems = 4;

QString text_of(const char* cp932) { return decode_cp932(QByteArrayView(cp932)); }
QString label_of(const Command& c) { return QString::fromStdString(label_utf8(c)); }

}  // namespace

// The menus are complete when the constructor returns, so action() and popupMenu() can be used at
// once. The owner must connect commandTriggered for any item to have an effect.
MenuBuilder::MenuBuilder(QMenuBar* bar, QWidget* window, ToolBar* toolbar, QObject* parent)
    : QObject(parent), window_(window)
{
    build(bar, toolbar);
}

QAction* MenuBuilder::action(int id) const
{
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* MenuBuilder::popupMenu(int index) const
{
    return index >= 0 && size_t(index) < popups_.size() ? popups_[size_t(index)] : nullptr;
}

// No command runs here: each action only emits its id. The actions belong to the window, while the
// connections have this object as context and end with it.
void MenuBuilder::build(QMenuBar* bar, ToolBar* toolbar)
{
    std::map<Popup, QMenu*> menus;
    for (const PopupTitle& p : popup_titles()) {
        QMenu* m = bar->addMenu(text_of(p.title));
        menus[p.popup] = m;
        // rebuildRecentMenu() uses popups_.front() as the file popup, so the file title has to
        // come first in popup_titles().
        popups_.push_back(m);
    }
    for (const Command& c : command_table()) {
        if (c.id == kCmdExit || (c.id >= kCmdRecentFirst && c.id < kCmdRecentFirst + kRecentMax))
            continue;  // made when the file menu opens
        if (!c.label && !c.shortcut) continue;
        // A key-only command has no label, so its number serves as the action's text.
        QString text = c.label ? label_of(c) : QString::number(c.id);
        if (c.key_text) text += u'\t' + QString::fromLatin1(c.key_text);
        auto* a = new QAction(text, window_);
        a->setShortcutContext(Qt::WindowShortcut);
        // The action exists even when holds_shortcut() refuses the key; it can then still be
        // triggered from its menu item or the toolbar.
        if (holds_shortcut(c, false)) a->setShortcut(QKeySequence(QString::fromLatin1(c.shortcut)));
        // The id is copied so that the lambda holds a plain number and no reference to the loop's
        // command.
        const int id = c.id;
        connect(a, &QAction::triggered, this, [this, id] { Q_EMIT commandTriggered(id); });
        actions_[id] = a;
        auto m = menus.find(c.popup);
        if (m != menus.end() && c.label) {
            if (c.separator_before) m->second->addSeparator();
            m->second->addAction(a);
        } else {
            // Without a popup to live in, the action must be added to the window, or its shortcut
            // would never fire.
            window_->addAction(a);  // key-only commands
        }
    }
    action(kCmdStop)->setEnabled(false);

    QMenu* file = menus[Popup::file];
    connect(file, &QMenu::aboutToShow, this, &MenuBuilder::rebuildRecentMenu);
    auto* exit = new QAction(label_of(*find_command(kCmdExit)), window_);
    connect(exit, &QAction::triggered, this, [this] { Q_EMIT commandTriggered(kCmdExit); });
    actions_[kCmdExit] = exit;
    // Fills the popup and recent_ once at startup, so recentPaths() does not depend on the file
    // menu having been opened. Exit must be in actions_ by now.
    rebuildRecentMenu();

    toolbar->setEntry(0, u":/q9dev/new.xpm"_qs, action(kCmdNew));
    toolbar->setEntry(1, u":/q9dev/open.xpm"_qs, action(kCmdOpen));
    toolbar->setEntry(2, u":/q9dev/save.xpm"_qs, action(kCmdSave));
    toolbar->setEntry(3, u":/q9dev/divider.xpm"_qs, nullptr);
    toolbar->setEntry(4, u":/q9dev/find.xpm"_qs, action(kCmdFind));
    toolbar->setEntry(5, u":/q9dev/build.xpm"_qs, action(kCmdBuild));
    toolbar->setEntry(6, u":/q9dev/clear.xpm"_qs, action(kCmdClearOutput));
    toolbar->setEntry(7, u":/q9dev/divider.xpm"_qs, nullptr);
    toolbar->setRunActions(action(kCmdRun), action(kCmdStop));
}

void MenuBuilder::rebuildRecentMenu()
{
    QMenu* file = popups_.front();
    const QList<QAction*> items = file->actions();
    for (qsizetype i = kFileFixedItems; i < items.size(); ++i) {
        file->removeAction(items[i]);
        // Exit has no data and so counts as 0: it is detached but kept for the append at the end.
        // Separators and recent items are made anew each time, so the old ones are deleted.
        if (items[i]->isSeparator() || items[i]->data().toInt() >= kCmdRecentFirst)
            items[i]->deleteLater();
    }
    file->addSeparator();
    // The item texts hold the paths' bytes: shown as CP932 where not UTF-8.
    RecentList recent = read_recent();
    // recent_ is replaced before the items are made, and the items are made from it. Whoever
    // handles commandTriggered can therefore look up a recent item's path in recentPaths() even if
    // the store has changed since.
    recent_ = std::move(recent.paths);
    for (const RecentMenuItem& item : recent_menu_items(RecentList{recent_})) {
        QAction* a = file->addAction(display_file_name(decode_file_name(item.text)));
        a->setEnabled(item.enabled);
        a->setData(item.id);
        const int id = item.id;
        if (item.enabled) connect(a, &QAction::triggered, this, [this, id] { Q_EMIT commandTriggered(id); });
    }
    file->addSeparator();
    file->addAction(action(kCmdExit));
}

}  // namespace q9dev
