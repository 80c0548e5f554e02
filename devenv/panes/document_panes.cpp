// Making the document's panes and connecting them to it.
#include "document_panes.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

#include "pane_text.h"

namespace q9dev {

// Builds a document's two panes and wires them to the rest of the program. Changes in either pane
// end in the one mark_modified callback, while the table's clear and full callbacks act on the
// designer through a guarded pointer. The message helpers block until answered, and the base unit
// falls back to 96 dpi when there is no primary screen.
int screen_base_unit()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return base_unit_for_dpi(screen ? screen->logicalDotsPerInchX() : 96);
}

void show_item_limit(QWidget* owner)
{
    QMessageBox::information(owner, pane_text(q9msg::app_caption), pane_text(q9msg::items_limit));
}

void show_thumbnail_problem(QWidget* owner, const QString& message)
{
    QMessageBox box(QMessageBox::NoIcon, pane_text(q9msg::bitmap_caption), message, QMessageBox::Ok, owner);
    box.exec();
}

DocumentPanes make_document_panes(QWidget* window, ItemTable& table, const Metrics& metrics,
                                  TableItemLines& items, ThumbnailDocument& thumbnail,
                                  std::function<void()> mark_modified)
{
    DocumentPanes panes;
    panes.designer = new DesignerPane(table, metrics, window);
    panes.thumbnail = new ThumbnailPane(thumbnail, window);
    // With window as the context object, the connection also ends when the window is destroyed, so
    // mark_modified is not called after that.
    QObject::connect(panes.designer, &DesignerPane::modified, window, [mark_modified] { mark_modified(); });
    QObject::connect(panes.thumbnail, &ThumbnailPane::modified, window, [mark_modified] { mark_modified(); });
    // The window may replace a pane and delete it; the table's callbacks
    // then find it gone.
    QPointer<DesignerPane> designer = panes.designer;
    items.on_clear = [designer] {
        if (designer) designer->tableReplaced();
    };
    // If the designer is already gone, the message still appears, only without an owner.
    items.on_table_full = [designer] { show_item_limit(designer ? designer->canvas() : nullptr); };
    designer->canvas()->show_limit = [designer] { show_item_limit(designer ? designer->canvas() : nullptr); };
    return panes;
}

}  // namespace q9dev
