// The menus part of the main window: the popups, the keys and the toolbar
// entries, made from the command table, and the recent-file items rebuilt
// whenever the file menu opens. Every item and key says which command it is
// by commandTriggered; running it is the window's.
#pragma once
#include <QObject>
#include <map>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace q9dev {

class ToolBar;

class MenuBuilder : public QObject {
    Q_OBJECT
public:
    // The popups go into bar, the keys of commands without an item onto
    // window (which owns every action), the entries into toolbar.
    MenuBuilder(QMenuBar* bar, QWidget* window, ToolBar* toolbar, QObject* parent);

    // The command's action; nullptr when it has none.
    QAction* action(int id) const;
    // Popup index (0 file, 1 edit, 2 build, 3 debug, 4 window, 5 help) of
    // the menu bar; nullptr past them.
    QMenu* popupMenu(int index) const;
    // The recent files as the File popup last showed them (read from the
    // store each time it opens, so another q9dev's files show too): a
    // recent item's command opens the path it was shown with.
    const std::vector<std::string>& recentPaths() const { return recent_; }

Q_SIGNALS:
    void commandTriggered(int id);

private:
    void build(QMenuBar* bar, ToolBar* toolbar);
    void rebuildRecentMenu();

    QWidget* window_;
    std::map<int, QAction*> actions_;
    std::vector<QMenu*> popups_;
    std::vector<std::string> recent_;
};

}  // namespace q9dev
