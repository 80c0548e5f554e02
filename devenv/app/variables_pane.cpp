// The Variables pane.
#include "variables_pane.h"

#include <QHeaderView>

#include "debug_session.h"
#include "devenv_text_msg.h"
#include "text_codec.h"

namespace q9dev {
namespace {

// Rebuilds the whole tree from the session's records on each showScopes call and reports user
// actions by signal. An item is known in two ways: its index path, kept under kPathRole, goes out
// with the signals, while its name path in open_ survives a rebuild and lets the item be opened
// again. Filling changes and expands items too, so filling_ mutes the handlers until the tree is
// complete.
constexpr int kPathRole = Qt::UserRole;

QString text_of(const char* cp932) { return decode_cp932(QByteArrayView(cp932)); }
QString utf8(const std::string& s) { return QString::fromStdString(s); }

QString name_path(const QTreeWidgetItem* item)
{
    QStringList names;
    for (; item; item = item->parent()) names.prepend(item->text(0));
    return names.join(u'/');
}

}  // namespace

VariablesPane::VariablesPane(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(u"variablesPane"_qs);
    setColumnCount(3);
    setHeaderLabels({text_of(q9msg::debug_column_name), text_of(q9msg::debug_column_value),
                     text_of(q9msg::debug_column_type)});
    header()->setSectionResizeMode(QHeaderView::Interactive);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (filling_) return;
        // Recorded before the signal, since a receiver may answer by calling showScopes, which
        // reads open_ and deletes the item.
        open_ << name_path(item);
        Q_EMIT expandRequested(pathOf(item));
    });
    // removeAll, because a path can be in the list twice: an item rebuilt without children stays
    // closed while its path remains, and opening it adds the path again.
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { if (!filling_) open_.removeAll(name_path(item)); });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (filling_ || column != 1 || !item->parent()) return;
        Q_EMIT valueEdited(pathOf(item), item->text(1));
    });
}

std::vector<std::size_t> VariablesPane::pathOf(const QTreeWidgetItem* item)
{
    std::vector<std::size_t> path;
    for (const QVariant& v : item->data(0, kPathRole).toList()) path.push_back(std::size_t(v.toULongLong()));
    return path;
}

// The path holds one index per level: {0} is the first scope and {0, 2} its third child.
void VariablesPane::fill(QTreeWidgetItem* item, const DebugVariable& v, std::vector<std::size_t> path)
{
    item->setText(0, utf8(v.name));
    item->setText(1, utf8(v.value));
    item->setText(2, utf8(v.type));
    QVariantList p;
    for (std::size_t i : path) p << QVariant::fromValue(qulonglong(i));
    item->setData(0, kPathRole, p);
    // A value with no parts may be edited; a scope or structure is opened instead.
    if (path.size() > 1 && v.reference == 0) item->setFlags(item->flags() | Qt::ItemIsEditable);
    // Shows the expand arrow even when the children have not been read, so the user can ask for
    // them.
    if (v.reference > 0) item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    for (std::size_t i = 0; i < v.children.size(); ++i) {
        std::vector<std::size_t> child = path;
        child.push_back(i);
        fill(new QTreeWidgetItem(item), v.children[i], child);
    }
}

void VariablesPane::showScopes(const std::vector<DebugVariable>& scopes)
{
    filling_ = true;
    clear();
    for (std::size_t i = 0; i < scopes.size(); ++i) fill(new QTreeWidgetItem(this), scopes[i], {i});
    // The scopes open; so do the items that were open and are read.
    for (int i = 0; i < topLevelItemCount(); ++i) topLevelItem(i)->setExpanded(true);
    QTreeWidgetItemIterator it(this);
    // An item without children is left closed; expanding it here would request nothing, as
    // filling_ is set.
    for (; *it; ++it)
        if ((*it)->childCount() && open_.contains(name_path(*it))) (*it)->setExpanded(true);
    filling_ = false;
    resizeColumnToContents(0);
}

QTreeWidgetItem* VariablesPane::itemAt(const QStringList& names) const
{
    QTreeWidgetItemIterator it(const_cast<VariablesPane*>(this));
    for (; *it; ++it)
        if (name_path(*it) == names.join(u'/')) return *it;
    return nullptr;
}

}  // namespace q9dev
