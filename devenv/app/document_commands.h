// The document part of the main window: New, Open, Save, Save As, the save
// prompt, the reloads after an outside change, the title, Find and Font. The
// rules of when to ask and what to save are the document library's; this
// part answers its questions with dialogs (DocumentUi) and moves the editor.
// It knows the panes only through the two calls in its Parts.
#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "document.h"

class QAction;
class QWidget;

namespace q9dev {

class DocumentSession;
class OutputPane;
class SourceEditor;
class StatusLine;
struct Settings;

class DocumentCommands : public QObject, private DocumentUi {
    Q_OBJECT
public:
    struct Parts {
        QWidget* window;         // owns the dialogs; its title is the document's
        QString program_folder;  // the kit folder, with a trailing '/'
        DocumentSession* document;
        Settings* settings;  // the Open dialog's folder, the font
        SourceEditor* editor;
        OutputPane* output;  // shows the editor's font
        StatusLine* status;
        // Makes the source pane current (before a document is replaced).
        std::function<void()> select_source_pane;
        // Whether the source pane is current (a save then reads the items from the text).
        std::function<bool()> source_pane_current;
    };
    DocumentCommands(Parts parts, QObject* parent);

    void newDocument();
    void openDialog();
    // Opens path as a dropped or handed-over file: the save prompt first.
    void openPath(const QString& path);
    // Save; false when the document was not saved.
    bool save();
    bool saveAs();
    // The question before unsaved changes are dropped; Yes saves.
    void savePrompt();
    // The outside-change checks; true when the file was read again.
    bool checkSourceChanged();
    bool checkThumbnailChanged();
    void find();
    void findNext(bool forward);
    void chooseFont();
    // The settings' font into the editor and the output pane.
    void applyFont();
    // The UTF-8 setting: sources opened and saved as UTF-8 from now on (and
    // built with q9cpp --input-charset=utf-8). Stored at once.
    void setUtf8Sources(bool on);
    bool utf8Sources() const;
    // The setting as a checkable item for a menu (owned by the window).
    QAction* utf8SourcesAction() const { return utf8_action_; }
    // The title from the document's name and its modified flag.
    void updateTitle();
    void markModified();

Q_SIGNALS:
    // The Find dialog was accepted: Find Next runs once the dialog is gone.
    void findNextRequested();

private:
    void openPathNow(const QString& path);
    bool saveTo(const QString& path, bool thumbnail_despite_text = false);
    bool loadText(const QString& path, bool make_current);
    void tellSourceTooLarge(const QString& path);
    // A refused load: the limit or the line that is not UTF-8, when either
    // was the reason; false when neither was.
    bool tellRefusedSource(const QString& path);
    // DocumentUi
    bool ask(const std::string& caption, const std::string& text) override;
    bool save_to_current(bool thumbnail_despite_text) override;
    bool save_as() override;

    Parts parts_;
    QString find_text_;
    QAction* utf8_action_ = nullptr;
};

}  // namespace q9dev
