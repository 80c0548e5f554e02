// The one document of q9dev as the window holds it: the source editor's text,
// the document state of the core (path, time stamp, modified flag), the
// dialog-bar item table filled from the text, and the thumbnail beside it.
// The designer and thumbnail panes work on itemTable() and thumbnail().
#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

#include "build_plan.h"
#include "document.h"
#include "item_table.h"
#include "table_item_lines.h"
#include "text_file.h"
#include "thumbnail_store.h"

namespace q9dev {

class SourceEditor;

class DocumentSession {
public:
    DocumentSession(const QString& program_folder, SourceEditor* editor);

    QString currentPath() const;
    // The core's document state, its modified flag the editor's.
    DocumentState state() const;
    bool isTitled() const { return state_.source_stamp != 0; }
    int64_t thumbnailStamp() const { return thumbnail_.stamp(); }
    ItemTable& itemTable() { return table_; }
    const Metrics& metrics() const { return metrics_; }
    TableItemLines& items() { return items_; }
    ThumbnailDocument& thumbnail() { return thumbnail_; }
    // The thumbnail pane repaints when the picture was replaced.
    std::function<void()> on_thumbnail_replaced;
    // A rule of a loaded thumbnail failed: the window shows the message.
    std::function<void(const ThumbnailProblem& problem)> on_thumbnail_problem;

    // The empty untitled document of the start.
    void startEmpty();
    // The template default.c beside the program, loaded without making it
    // current; a missing template leaves the text as it is.
    void loadTemplate();
    // Untitled, unmodified, no time stamp; the thumbnail reset.
    void resetUntitled();
    // Loads a source into the editor. False when it cannot be read or passes
    // a size limit (the document then stays as it was; lastLoadLimit() tells
    // which limit).
    bool load(const QString& path, bool make_current);
    SourceLimit lastLoadLimit() const { return last_limit_; }
    // The line that refused the last load as UTF-8, or 0.
    int lastCharsetLine() const { return last_charset_line_; }
    // How the user's sources are read and saved (the UTF-8 setting); the
    // template beside the program is always CP932.
    void setSourceCharset(SourceCharset c) { charset_ = c; }
    SourceCharset sourceCharset() const { return charset_; }
    // The build of `source` (absolute) as this document's settings make it:
    // q9cpp reads a UTF-8 source with its charset option; `debug` adds -g.
    BuildPlan planBuild(const QString& source, bool listing, bool debug = false) const;
    // Saves the document (text, then thumbnail) to path and makes it current.
    // With rebuild_items the item table is first rebuilt from the text.
    // Returns what failed, if anything.
    // With thumbnail_despite_text (the Save command) the thumbnail is saved
    // even when the text could not be written, so the drawing is not lost.
    // Without write_thumbnail the bitmap file is left as it is (the user chose
    // to keep a file that was rejected at load); the document then stays
    // modified while there is drawing that is not saved.
    DocumentSaveResult save(const QString& path, bool rebuild_items, bool thumbnail_despite_text = false,
                            bool write_thumbnail = true);
    // Whether saving to path would replace a bitmap that broke a rule when it
    // was loaded, so that the picture shown is not the file's.
    bool thumbnailReplacesRejected(const QString& path) const;
    void loadThumbnail(const QString& path);

    // The text's item lines into the item table (leaving the source pane).
    void syncItemsFromText();
    // The item table back into the text, in memory (leaving the designer):
    // the block replaces the item lines, then the table is read back.
    void syncTextFromItems();

    // Whether the source was changed by another program since it was loaded
    // (source_change_check).
    ChangeAction sourceChange();
    // Whether the thumbnail was changed by another program since it was
    // loaded or saved (thumbnail_change_check): reloaded at once, or asked
    // first while there is drawing that is not saved (asked once per change).
    ChangeAction thumbnailChange();
    QString thumbnailPath() const;
    QString thumbnailPathFor(const QString& source_path) const;
    void reloadThumbnail();

    // A child's output (CP932) in whole characters: a lead byte that arrived
    // without its trail byte waits for the next piece.
    QByteArray wholeCharacters(const QByteArray& bytes);
    void resetStreamDecoder() { pending_.clear(); }

private:
    QByteArray editorBytes() const;
    void setEditorText(const std::string& text);

    QString program_folder_;
    SourceEditor* editor_;
    void thumbnailLoaded(const ThumbnailProblem& problem);

    DocumentState state_;
    ItemTable table_;
    Metrics metrics_;
    TableItemLines items_;
    ThumbnailDocument thumbnail_;
    QByteArray pending_;
    SourceLimit last_limit_ = SourceLimit::none;
    int last_charset_line_ = 0;
    SourceCharset charset_ = SourceCharset::cp932;
    bool loadAs(const QString& path, bool make_current, SourceCharset charset);
};

}  // namespace q9dev
