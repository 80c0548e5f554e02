// The main window's menus, toolbar entries and keys, built from the command
// table, and the recent-file items rebuilt whenever the file menu opens.
#include <QAction>
#include <QFile>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "build_commands.h"
#include "command_table.h"
#include "devenv_text_msg.h"
#include "file_names.h"
#include "document_session.h"
#include "main_window.h"
#include "output_pane.h"
#include "source_editor.h"
#include "text_codec.h"
#include "tool_bar.h"
#include "dialogs.h"
#include "layout.h"
#include "recent_menu.h"
#include "settings.h"
#include "window_settings.h"
#include "workspace_pane.h"

namespace q9dev {
namespace {

// The fixed items of the file popup before the recent files.
constexpr int kFileFixedItems = 4;

// Popup titles in the command table are CP932 bytes, so they are decoded here before Qt sees them.
QString text_of(const char* cp932) { return decode_cp932(QByteArrayView(cp932)); }
QString label_of(const Command& c) { return QString::fromStdString(label_utf8(c)); }

}  // namespace

QAction* MainWindow::action(int id) const
{
    // Uses find rather than operator[], so asking for an unknown id adds no null entry to the map.
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* MainWindow::popupMenu(int index) const
{
    return index >= 0 && size_t(index) < popups_.size() ? popups_[size_t(index)] : nullptr;
}

// Fills three lookups in order: the popups from the titles, then actions_ from the command table,
// then the toolbar from actions_. The toolbar comes last because each of its entries fetches an
// action that must already be registered.
void MainWindow::buildMenus()
{
    std::map<Popup, QMenu*> menus;
    for (const PopupTitle& p : popup_titles()) {
        QMenu* m = menuBar()->addMenu(text_of(p.title));
        menus[p.popup] = m;
        // The order of popup_titles() becomes the popupMenu() index, and rebuildRecentMenu() takes
        // the first one as the file popup, so the file title must stay first.
        popups_.push_back(m);
    }
    for (const Command& c : command_table()) {
        if (c.id == kCmdExit || (c.id >= kCmdRecentFirst && c.id < kCmdRecentFirst + kRecentMax))
            continue;  // made when the file menu opens
        // A command with neither a label nor a shortcut gets no action, so action() returns
        // nullptr for its id.
        if (!c.label && !c.shortcut) continue;
        QString text = c.label ? label_of(c) : QString::number(c.id);
        // QMenu shows what follows a tab in its shortcut column, and then leaves out the text it
        // would make from the action's own key sequence.
        if (c.key_text) text += u'\t' + QString::fromLatin1(c.key_text);
        auto* a = new QAction(text, this);
        if (c.shortcut) {
            a->setShortcut(QKeySequence(QString::fromLatin1(c.shortcut)));
            a->setShortcutContext(Qt::WindowShortcut);
        }
        const int id = c.id;
        connect(a, &QAction::triggered, this, [this, id] { runCommand(id); });
        actions_[id] = a;
        auto m = menus.find(c.popup);
        // Only a labelled command whose popup exists becomes a menu item. Every other one is added
        // to the window itself, because a Qt shortcut works only while its action belongs to some
        // widget.
        if (m != menus.end() && c.label) {
            if (c.separator_before) m->second->addSeparator();
            m->second->addAction(a);
        } else {
            addAction(a);  // key-only commands
        }
    }
    // Stop starts disabled. This dereferences the result of action(), so the table must keep a
    // label or a shortcut for Stop.
    action(kCmdStop)->setEnabled(false);

    QMenu* file = menus[Popup::file];
    connect(file, &QMenu::aboutToShow, this, &MainWindow::rebuildRecentMenu);
    auto* exit = new QAction(label_of(*find_command(kCmdExit)), this);
    connect(exit, &QAction::triggered, this, [this] { runCommand(kCmdExit); });
    // Exit has to be registered before the first rebuildRecentMenu(), which ends by looking it up
    // and appending it.
    actions_[kCmdExit] = exit;
    rebuildRecentMenu();

    // The toolbar receives the same QAction objects as the menus, so a click there also ends in
    // runCommand(). The divider entries have no action.
    toolbar_->setEntry(0, u":/q9dev/new.xpm"_qs, action(kCmdNew));
    toolbar_->setEntry(1, u":/q9dev/open.xpm"_qs, action(kCmdOpen));
    toolbar_->setEntry(2, u":/q9dev/save.xpm"_qs, action(kCmdSave));
    toolbar_->setEntry(3, u":/q9dev/divider.xpm"_qs, nullptr);
    toolbar_->setEntry(4, u":/q9dev/find.xpm"_qs, action(kCmdFind));
    toolbar_->setEntry(5, u":/q9dev/build.xpm"_qs, action(kCmdBuild));
    toolbar_->setEntry(6, u":/q9dev/clear.xpm"_qs, action(kCmdClearOutput));
    toolbar_->setEntry(7, u":/q9dev/divider.xpm"_qs, nullptr);
    toolbar_->setRunActions(action(kCmdRun), action(kCmdStop));
}

void MainWindow::rebuildRecentMenu()
{
    // Everything behind the fixed items is taken out and built again. With two recent items the
    // popup holds a separator at index 4, the items at 5 and 6, a separator at 7 and Exit at 8. On
    // the first call from buildMenus() there is nothing to take out yet.
    QMenu* file = popups_.front();
    const QList<QAction*> items = file->actions();
    for (qsizetype i = kFileFixedItems; i < items.size(); ++i) {
        file->removeAction(items[i]);
        // removeAction() only detaches an action, so separators and recent items must also be
        // deleted or they would pile up with each opening. Exit carries no data, which reads as 0,
        // so it survives and is appended again below.
        if (items[i]->isSeparator() || items[i]->data().toInt() >= kCmdRecentFirst)
            items[i]->deleteLater();
    }
    file->addSeparator();
    // The item texts hold the paths' bytes: shown as CP932 where not UTF-8.
    for (const RecentMenuItem& item : recent_menu_items(read_recent())) {
        QAction* a = file->addAction(display_file_name(decode_file_name(item.text)));
        // A disabled item is not connected either. The id stored as data is what marks the action
        // for deletion at the next rebuild.
        a->setEnabled(item.enabled);
        a->setData(item.id);
        const int id = item.id;
        if (item.enabled) connect(a, &QAction::triggered, this, [this, id] { runCommand(id); });
    }
    file->addSeparator();
    file->addAction(action(kCmdExit));
}

void MainWindow::addRecent(const QString& path)
{
    // Stores the path as file name bytes. The menu needs no refresh here, since it reads the store
    // again when it opens.
    add_recent(file_name_bytes(path));
}

// Menu items, keys and toolbar entries all arrive here with a command id, which dispatch_command()
// turns into an action.
void MainWindow::runCommand(int id)
{
    const Dispatch d = dispatch_command(id, int(read_recent_files().size()));
    // While busy() holds, every command except Stop is dropped without a message, even if its menu
    // item is still enabled.
    if (busy() && d.action != Action::stop) return;
    auto focused_edit = [] { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()); };
    switch (d.action) {
    case Action::new_document: return newDocument();
    case Action::open: return openDialog();
    case Action::save: save(); return;
    case Action::save_as: saveAs(); return;
    case Action::open_recent: {
        const auto recent = read_recent_files();
        return openPath(decode_file_name(recent[size_t(d.recent_index)]));
    }
    case Action::exit: close(); return;
    case Action::undo:
        // Undo follows the current pane, where 0 is the source editor, whereas cut, copy and paste
        // follow the keyboard focus.
        if (current_pane_ == 0) editor_->undo();
        else if (WorkspacePane* p = currentWorkspacePane()) p->undo();
        return;
    case Action::cut:
        // The cast gives null when the focus is on anything but a QPlainTextEdit, and then nothing
        // happens. Read-only panes refuse cut and paste but still allow copy.
        if (auto* e = focused_edit(); e && !e->isReadOnly()) e->cut();
        return;
    case Action::copy:
        if (auto* e = focused_edit()) e->copy();
        return;
    case Action::paste:
        if (auto* e = focused_edit(); e && !e->isReadOnly()) e->paste();
        return;
    case Action::find: return find();
    case Action::find_next: return findNext(true);
    case Action::find_previous: return findNext(false);
    case Action::font: return chooseFont();
    case Action::build: return build_->build(false);
    case Action::build_with_listing: return build_->build(true);
    case Action::batch_build: return build_->batchBuild();
    case Action::run: return build_->run();
    case Action::stop: return build_->stop();
    case Action::next_message: return build_->stepMessage(+1);
    case Action::previous_message: return build_->stepMessage(-1);
    case Action::tile:
    case Action::workspace:
    case Action::output:
        // The three window commands share this line; the id tells window_command_output_height()
        // which layout is wanted.
        return layoutPanes(window_command_output_height(id, frame(), settings_->output_height));
    case Action::clear_output: return output_->clearText();
    case Action::help_topics: return showHelp();
    case Action::about: {
        AboutDialog about(this);
        about.exec();
        return;
    }
    case Action::delete_key: {
        QWidget* p = panes_[size_t(current_pane_)];
        if (!p) return;
        // Straight to the pane: through the application it would meet this
        // very shortcut again.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        // QWidget::event() is protected while QObject::event() is public, hence the cast. The call
        // is virtual, so the pane's own handler still runs.
        static_cast<QObject*>(p)->event(&press);
        return;
    }
    case Action::pane_source: return switchPane(0);
    case Action::pane_dialog_bar: return switchPane(1);
    case Action::pane_bitmap: return switchPane(2);
    default: return;
    }
}

}  // namespace q9dev
