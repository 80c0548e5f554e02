// The debugger's Variables pane: the stopped frame's scopes (locals,
// parameters, globals) as a tree of name, value and type; a structure or
// array opens when expanded, a value is edited in place. It shows the
// session's records and asks for more by signals.
#pragma once
#include <QTreeWidget>
#include <vector>

namespace q9dev {

struct DebugVariable;

class VariablesPane : public QTreeWidget {
    Q_OBJECT
public:
    explicit VariablesPane(QWidget* parent = nullptr);

    // Shows the scopes; the items that were open stay open.
    void showScopes(const std::vector<DebugVariable>& scopes);
    // The item of a variable by its name path ("Locals", "p", "x"), or nullptr.
    QTreeWidgetItem* itemAt(const QStringList& names) const;

Q_SIGNALS:
    void expandRequested(const std::vector<std::size_t>& path);
    void valueEdited(const std::vector<std::size_t>& path, const QString& value);

private:
    void fill(QTreeWidgetItem* item, const DebugVariable& v, std::vector<std::size_t> path);
    static std::vector<std::size_t> pathOf(const QTreeWidgetItem* item);

    bool filling_ = false;
    QStringList open_;  // name paths of the open items, joined by '/'
};

}  // namespace q9dev
