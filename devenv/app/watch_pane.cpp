// The Watch pane.
#include "watch_pane.h"

#include <QTimer>

#include "debug_session.h"
#include "devenv_text_msg.h"
#include "text_codec.h"

namespace q9dev {

// Rebuilds its rows from the watch list on each showWatches call and ends them with an empty row
// for a new expression. Edits in column 0 that add or clear an expression go out as signals. The
// constructor shows an empty list so that the input row exists from the start. filling_ keeps the
// rebuild's own changes from being taken for edits.
WatchPane::WatchPane(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(u"watchPane"_qs);
    setColumnCount(2);
    setRootIsDecorated(false);
    setHeaderLabels({decode_cp932(QByteArrayView(q9msg::debug_column_expression)),
                     decode_cp932(QByteArrayView(q9msg::debug_column_value))});
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (filling_ || column != 0) return;
        const int row = indexOfTopLevelItem(item);
        const QString text = item->text(0).trimmed();
        // Told once the edit has closed: the answer rebuilds the rows.
        const bool last = row == topLevelItemCount() - 1;
        // Row, text and last are captured by value because the item may be gone when the timer
        // fires; with this as context, the call is dropped if the pane is destroyed.
        QTimer::singleShot(0, this, [this, row, text, last] {
            if (last) {
                if (!text.isEmpty()) Q_EMIT watchAdded(text);
            } else if (text.isEmpty()) {
                Q_EMIT watchRemoved(std::size_t(row));
            }
        });
    });
    showWatches({});
}

void WatchPane::showWatches(const std::vector<DebugWatch>& watches)
{
    filling_ = true;
    clear();
    for (const DebugWatch& w : watches) {
        auto* item = new QTreeWidgetItem(this, {QString::fromStdString(w.expression), QString::fromStdString(w.value)});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        if (!w.ok) item->setForeground(1, QColor(150, 0, 0));
    }
    auto* add = new QTreeWidgetItem(this);
    add->setFlags(add->flags() | Qt::ItemIsEditable);
    filling_ = false;
}

}  // namespace q9dev
