// The document part of the main window.
#include "document_commands.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include "devenv_text_msg.h"
#include "dialogs.h"
#include "document_session.h"
#include "file_names.h"
#include "output_pane.h"
#include "settings.h"
#include "source_editor.h"
#include "status_line.h"
#include "text_codec.h"
#include "window_settings.h"

namespace q9dev {
namespace {

// Carries out the document, find and font commands of the main window on the document session, the
// editor and the settings. Commands that replace the text offer to save first, then load, then
// refresh the title and the caret display. save(), savePrompt() and the reload checks leave the
// decision to free functions that are handed this object, whose ask, save_to_current and save_as
// put the question and write the file. Both ways of saving end in saveTo.
QString source_filter() { return message_text(q9msg::source_filter); }

QString utf8(const std::string& s) { return QString::fromStdString(s); }
std::string shown(const QString& path) { return display_file_name(path).toStdString(); }

bool ask_yes_no(QWidget* owner, const QString& caption, const QString& text)
{
    // Anything but Yes, such as closing the box with Escape, counts as No.
    return QMessageBox::warning(owner, caption, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

}  // namespace

DocumentCommands::DocumentCommands(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts))
{
    utf8_action_ = new QAction(message_text(q9msg::utf8_sources_item), parts_.window);
    utf8_action_->setCheckable(true);
    utf8_action_->setChecked(parts_.settings->utf8_sources);
    parts_.document->setSourceCharset(parts_.settings->utf8_sources ? SourceCharset::utf8 : SourceCharset::cp932);
    // Connected after setChecked, so setting up the item does not write the setting back; that is
    // why the charset is set directly above.
    connect(utf8_action_, &QAction::toggled, this, &DocumentCommands::setUtf8Sources);
}

void DocumentCommands::setUtf8Sources(bool on)
{
    parts_.settings->utf8_sources = on;
    parts_.document->setSourceCharset(on ? SourceCharset::utf8 : SourceCharset::cp932);
    // From the action this is its toggled signal; else setChecked emits it
    // and the call comes back here once, with the item already right.
    if (utf8_action_->isChecked() != on) utf8_action_->setChecked(on);
    (void)write_source_utf8(on);  // written again with the settings at the end
}

bool DocumentCommands::utf8Sources() const { return parts_.document->sourceCharset() == SourceCharset::utf8; }

void DocumentCommands::newDocument()
{
    parts_.select_source_pane();
    // The current text is still in the session here; after loadTemplate it would be too late to
    // offer saving it.
    savePrompt();
    parts_.document->loadTemplate();
    parts_.document->resetUntitled();
    updateTitle();
    parts_.status->showCaret(parts_.editor->caretLine(), parts_.editor->caretByteColumn());
}

void DocumentCommands::openDialog()
{
    parts_.select_source_pane();
    savePrompt();
    // The dialog works on Qt's own names: a folder that is not UTF-8 is not offered.
    QString folder = QFile::decodeName(QByteArray::fromStdString(parts_.settings->open_folder));
    // Nothing is put between the two parts, so program_folder must end in '/': "/kit/" gives
    // "/kit/src".
    if (folder.isEmpty() || !QDir(folder).exists()) folder = parts_.program_folder + u"src"_qs;
    const QString path = QFileDialog::getOpenFileName(parts_.window, message_text(q9msg::open_title), folder,
                                                      source_filter(), nullptr, QFileDialog::DontUseNativeDialog);
    // On Cancel the text, the current folder and the remembered folder stay as they were, though
    // the offer to save has already been made.
    if (path.isEmpty()) return;
    set_current_folder(folder_of(path));
    parts_.settings->open_folder = file_name_bytes(folder_of(path));
    openPathNow(path);
    parts_.editor->setFocus();
}

void DocumentCommands::openPath(const QString& path)
{
    // Changes the current folder only; unlike openDialog, it leaves the folder remembered for the
    // next dialog alone.
    set_current_folder(folder_of(path));
    parts_.select_source_pane();
    savePrompt();
    openPathNow(path);
}

// Load the text (make current), the thumbnail and the recent list: the last
// two even when the text could not be read.
void DocumentCommands::openPathNow(const QString& path)
{
    const QString full = absolute_file_name(path);
    // A text refused for its size or its encoding gets a message box from tellRefusedSource; any
    // other failure gets the passing message in the status line.
    if (!loadText(full, true) && !tellRefusedSource(full))
        parts_.status->showTransient(utf8(cannot_open_utf8(shown(full))));
    parts_.document->loadThumbnail(full);
    add_recent(file_name_bytes(full));
    updateTitle();
    parts_.status->showCaret(parts_.editor->caretLine(), parts_.editor->caretByteColumn());
}

// Tells why the last load was refused and returns true, or returns false without a message when
// neither reason applies. It reads what the session kept from that load, so call it straight after
// one that failed.
bool DocumentCommands::tellRefusedSource(const QString& path)
{
    if (parts_.document->lastLoadLimit() != SourceLimit::none) {
        tellSourceTooLarge(path);
        return true;
    }
    if (const int line = parts_.document->lastCharsetLine(); line > 0) {
        QMessageBox::warning(parts_.window, utf8(app_caption_utf8()), utf8(source_not_utf8_utf8(shown(path), line)));
        return true;
    }
    return false;
}

void DocumentCommands::tellSourceTooLarge(const QString& path)
{
    QMessageBox::warning(parts_.window, utf8(app_caption_utf8()),
                         utf8(source_too_large_utf8(parts_.document->lastLoadLimit(), shown(path))));
}

bool DocumentCommands::loadText(const QString& path, bool make_current)
{
    const bool ok = parts_.document->load(path, make_current);
    // Refreshed after a failed load as well; callers look at the result for the rest.
    updateTitle();
    return ok;
}

bool DocumentCommands::save() { return save_document(parts_.document->state(), *this); }

bool DocumentCommands::ask(const std::string& caption, const std::string& text)
{
    return ask_yes_no(parts_.window, utf8(caption), utf8(text));
}

bool DocumentCommands::save_to_current(bool thumbnail_despite_text)
{
    return saveTo(parts_.document->currentPath(), thumbnail_despite_text);
}

bool DocumentCommands::save_as() { return saveAs(); }

bool DocumentCommands::saveAs()
{
    QFileDialog dlg(parts_.window, message_text(q9msg::save_as_title), QString(), source_filter());
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // Replacing an existing file is asked about first.
    dlg.selectFile(parts_.document->currentPath());
    // Cancel writes nothing and counts as not saved.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    return saveTo(dlg.selectedFiles().first());
}

bool DocumentCommands::saveTo(const QString& path, bool thumbnail_despite_text)
{
    DocumentSession* doc = parts_.document;
    // A bitmap that broke a rule at load shows as a blank picture: replacing
    // the user's file with it is asked first; No keeps the file.
    bool write_thumbnail = true;
    // No holds back only the bitmap: the save below still runs, with write_thumbnail false.
    if (doc->thumbnailReplacesRejected(path))
        write_thumbnail = ask_yes_no(parts_.window, message_text(q9msg::caption_bitmap),
                                     message_text(q9msg::ask_replace_bitmap, {display_file_name(doc->thumbnailPathFor(path))}));
    const DocumentSaveResult r = doc->save(path, parts_.source_pane_current(), thumbnail_despite_text, write_thumbnail);
    updateTitle();
    if (!r.ok()) {
        QMessageBox::critical(parts_.window, utf8(save_failed_caption_utf8()),
                              utf8(save_failed_utf8(r, shown(path), shown(decode_file_name(r.thumbnail_path)))));
        return false;
    }
    // Reached only when the save reported no failure; the path is read back from the session after
    // the save.
    add_recent(file_name_bytes(doc->currentPath()));
    return true;
}

// The question has only Yes and No, and nothing is returned: the commands that call this go on
// after either answer.
void DocumentCommands::savePrompt()
{
    offer_to_save(parts_.document->state(), parts_.document->thumbnailStamp(), shown(parts_.document->currentPath()),
                  *this);
}

bool DocumentCommands::checkSourceChanged()
{
    DocumentSession* doc = parts_.document;
    // False covers both nothing to reload and a refused reload; true is returned only once the new
    // text is in the editor.
    if (!confirm_reload(doc->sourceChange(), shown(doc->currentPath()), *this)) return false;
    if (!loadText(doc->currentPath(), true)) {
        // Grown past a limit, or no longer UTF-8 CP932 can hold: the text in
        // the editor stays, and so does its stamp.
        tellRefusedSource(doc->currentPath());
        return false;
    }
    return true;
}

bool DocumentCommands::checkThumbnailChanged()
{
    DocumentSession* doc = parts_.document;
    // The same question as for the source, but about the thumbnail's own file and stamp.
    if (!confirm_reload(doc->thumbnailChange(), shown(doc->thumbnailPath()), *this)) return false;
    doc->reloadThumbnail();
    return true;
}

void DocumentCommands::find()
{
    SourceEditor* editor = parts_.editor;
    // The search belongs to the source text, so the command does nothing while another widget has
    // the focus.
    if (QApplication::focusWidget() != editor) return;
    const QString selected = editor->selectedTextForFind();
    // Stored before the dialog opens, so a selection becomes the text for findNext even if the
    // dialog is cancelled. Without a selection the last text is offered again.
    if (!selected.isEmpty()) find_text_ = selected;
    FindDialog dlg(find_text_, parts_.window);
    if (dlg.exec() != QDialog::Accepted) return;
    find_text_ = dlg.text();
    // Queued, so the search starts from the event loop after this function has returned and the
    // dialog is gone.
    QMetaObject::invokeMethod(this, [this] { Q_EMIT findNextRequested(); }, Qt::QueuedConnection);
}

void DocumentCommands::findNext(bool forward)
{
    SourceEditor* editor = parts_.editor;
    const bool hit = forward ? editor->findNext(find_text_) : editor->findPrevious(find_text_);
    if (!hit) QApplication::beep();
    // Shown after a miss as well as after a hit.
    parts_.status->showCaret(editor->caretLine(), editor->caretByteColumn());
}

void DocumentCommands::chooseFont()
{
    // Settings without a usable font start the dialog from the editor's present one.
    const QFont initial = font_from_logfont(parts_.settings->font).value_or(parts_.editor->font());
    if (auto f = choose_editor_font(initial, parts_.window)) parts_.settings->font = logfont_from_font(*f);
    applyFont();  // a cancelled dialog applies the unchanged font again
}

void DocumentCommands::applyFont()
{
    // Without a usable font both panes keep theirs, and only the tab stop is renewed.
    if (auto f = font_from_logfont(parts_.settings->font)) {
        parts_.editor->setFont(*f);
        parts_.output->setFont(*f);
    }
    parts_.editor->updateTabStop();
}

// Reads the path and the modified flag as they are now, so callers change those first.
void DocumentCommands::updateTitle()
{
    const bool modified = parts_.editor->document()->isModified();
    parts_.window->setWindowTitle(QString::fromStdString(
        window_title_utf8(display_file_name(parts_.document->currentPath()).toStdString(), modified)));
}

void DocumentCommands::markModified()
{
    // The flag comes before updateTitle, which reads it.
    parts_.editor->document()->setModified(true);
    updateTitle();
}

}  // namespace q9dev
