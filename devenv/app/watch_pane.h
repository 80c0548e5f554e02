// The debugger's Watch pane: expressions and their values at the stop. The
// last row is empty: typing an expression there adds a watch; clearing a
// watch's expression removes it.
#pragma once
#include <QTreeWidget>
#include <vector>

namespace q9dev {

struct DebugWatch;

class WatchPane : public QTreeWidget {
    Q_OBJECT
public:
    explicit WatchPane(QWidget* parent = nullptr);
    void showWatches(const std::vector<DebugWatch>& watches);

Q_SIGNALS:
    void watchAdded(const QString& expression);
    void watchRemoved(std::size_t index);

private:
    bool filling_ = false;
};

}  // namespace q9dev
