// The designer and thumbnail panes of one document, made and connected in
// one place: every change marks the document modified, clearing the item
// table returns the designer to its selection tool, a full table shows the
// limit message. The window puts the two widgets in as panes 1 and 2.
#pragma once
#include <QWidget>
#include <functional>

#include "designer_pane.h"
#include "table_item_lines.h"
#include "thumbnail_pane.h"

namespace q9dev {

struct DocumentPanes {
    DesignerPane* designer = nullptr;
    ThumbnailPane* thumbnail = nullptr;
};

// window owns the panes and their tool windows; mark_modified raises the
// document's one modified flag.
DocumentPanes make_document_panes(QWidget* window, ItemTable& table, const Metrics& metrics,
                                  TableItemLines& items, ThumbnailDocument& thumbnail,
                                  std::function<void()> mark_modified);

// The dialog base unit of the primary screen (8 at 96 dpi).
int screen_base_unit();

// The limit message ("too many items"), owned by the designer.
void show_item_limit(QWidget* owner);
// The message of a thumbnail file that breaks a bitmap rule (the rule's text,
// filled with the file's path), captioned "bitmap", with an OK button.
void show_thumbnail_problem(QWidget* owner, const QString& message);

}  // namespace q9dev
