// The document commands of the main window: New, Open, Save, Save As, the
// save prompt, the reload on an outside change, Find, Font and Help.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include "command_table.h"
#include "devenv_text_msg.h"
#include "dialogs.h"
#include "file_names.h"
#include "document_session.h"
#include "main_window.h"
#include "output_pane.h"
#include "source_editor.h"
#include "status_line.h"
#include "text_codec.h"
#include "settings.h"
#include "window_settings.h"
#include "workspace_pane.h"

namespace q9dev {
namespace {

// A text of the message table, with its %s filled in.
QString message_text(const char* cp932, const QString& arg = {})
{
    return decode_cp932(QByteArrayView(cp932)).replace(u"%s"_qs, arg);
}

QString source_filter() { return message_text(q9msg::source_filter); }

QString utf8(const std::string& s) { return QString::fromStdString(s); }
std::string shown(const QString& path) { return display_file_name(path).toStdString(); }

bool ask(QWidget* owner, const QString& caption, const QString& text)
{
    return QMessageBox::warning(owner, caption, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

}  // namespace

void MainWindow::newDocument()
{
    selectSourcePane();
    savePrompt();
    doc_->loadTemplate();
    doc_->resetUntitled();
    updateTitle();
    status_->showCaret(editor_->caretLine(), editor_->caretByteColumn());
}

void MainWindow::openDialog()
{
    selectSourcePane();
    savePrompt();
    // The dialog works on Qt's own names: a folder that is not UTF-8 is not offered.
    QString folder = QFile::decodeName(QByteArray::fromStdString(settings_->open_folder));
    if (folder.isEmpty() || !QDir(folder).exists()) folder = program_folder_ + u"src"_qs;
    const QString path = QFileDialog::getOpenFileName(this, message_text(q9msg::open_title), folder, source_filter(),
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) return;
    set_current_folder(folder_of(path));
    settings_->open_folder = file_name_bytes(folder_of(path));
    openPathNow(path);
    editor_->setFocus();
}

void MainWindow::openPath(const QString& path)
{
    if (busy()) return;
    set_current_folder(folder_of(path));
    selectSourcePane();
    savePrompt();
    openPathNow(path);
}

// Load the text (make current), the thumbnail and the recent list: the last
// two even when the text could not be read.
void MainWindow::openPathNow(const QString& path)
{
    const QString full = absolute_file_name(path);
    if (!loadText(full, true)) {
        if (doc_->lastLoadLimit() != SourceLimit::none) tellSourceTooLarge(full);
        else status_->showTransient(utf8(cannot_open_utf8(shown(full))));
    }
    doc_->loadThumbnail(full);
    addRecent(full);
    updateTitle();
    status_->showCaret(editor_->caretLine(), editor_->caretByteColumn());
}

void MainWindow::tellSourceTooLarge(const QString& path)
{
    QMessageBox::warning(this, utf8(app_caption_utf8()), utf8(source_too_large_utf8(doc_->lastLoadLimit(), shown(path))));
}

bool MainWindow::loadText(const QString& path, bool make_current)
{
    const bool ok = doc_->load(path, make_current);
    updateTitle();
    return ok;
}

bool MainWindow::save() { return save_document(doc_->state(), *this); }

bool MainWindow::ask(const std::string& caption, const std::string& text)
{
    return q9dev::ask(this, utf8(caption), utf8(text));
}

bool MainWindow::save_to_current(bool thumbnail_despite_text)
{
    return saveTo(doc_->currentPath(), thumbnail_despite_text);
}

bool MainWindow::save_as() { return saveAs(); }

bool MainWindow::saveAs()
{
    QFileDialog dlg(this, message_text(q9msg::save_as_title), QString(), source_filter());
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // Replacing an existing file is asked about first.
    dlg.selectFile(doc_->currentPath());
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    return saveTo(dlg.selectedFiles().first());
}

bool MainWindow::saveTo(const QString& path, bool thumbnail_despite_text)
{
    // A bitmap that broke a rule at load shows as a blank picture: replacing
    // the user's file with it is asked first; No keeps the file.
    bool write_thumbnail = true;
    if (doc_->thumbnailReplacesRejected(path))
        write_thumbnail = q9dev::ask(this, message_text(q9msg::caption_bitmap),
                              message_text(q9msg::ask_replace_bitmap, display_file_name(doc_->thumbnailPathFor(path))));
    const DocumentSaveResult r = doc_->save(path, current_pane_ == 0, thumbnail_despite_text, write_thumbnail);
    updateTitle();
    if (!r.ok()) {
        QMessageBox::critical(this, utf8(save_failed_caption_utf8()),
                              utf8(save_failed_utf8(r, shown(path), shown(decode_file_name(r.thumbnail_path)))));
        return false;
    }
    addRecent(doc_->currentPath());
    return true;
}

void MainWindow::savePrompt()
{
    offer_to_save(doc_->state(), doc_->thumbnailStamp(), shown(doc_->currentPath()), *this);
}

bool MainWindow::checkSourceChanged()
{
    if (!confirm_reload(doc_->sourceChange(), shown(doc_->currentPath()), *this)) return false;
    if (!loadText(doc_->currentPath(), true)) {
        // Grown past a limit: the text in the editor stays, and so does its stamp.
        if (doc_->lastLoadLimit() != SourceLimit::none) tellSourceTooLarge(doc_->currentPath());
        return false;
    }
    if (auto* designer = dynamic_cast<WorkspacePane*>(panes_[1].data())) designer->sourceReloaded();
    return true;
}

bool MainWindow::checkThumbnailChanged()
{
    if (!confirm_reload(doc_->thumbnailChange(), shown(doc_->thumbnailPath()), *this)) return false;
    doc_->reloadThumbnail();
    return true;
}

void MainWindow::find()
{
    if (QApplication::focusWidget() != editor_) return;
    const QString selected = editor_->selectedTextForFind();
    if (!selected.isEmpty()) find_text_ = selected;
    FindDialog dlg(find_text_, this);
    if (dlg.exec() != QDialog::Accepted) return;
    find_text_ = dlg.text();
    QMetaObject::invokeMethod(this, [this] { runCommand(kCmdFindNext); }, Qt::QueuedConnection);
}

void MainWindow::findNext(bool forward)
{
    const bool hit = forward ? editor_->findNext(find_text_) : editor_->findPrevious(find_text_);
    if (!hit) QApplication::beep();
    status_->showCaret(editor_->caretLine(), editor_->caretByteColumn());
}

void MainWindow::chooseFont()
{
    const QFont initial = font_from_logfont(settings_->font).value_or(editor_->font());
    if (auto f = choose_editor_font(initial, this)) settings_->font = logfont_from_font(*f);
    applyFont();  // a cancelled dialog applies the unchanged font again
}

void MainWindow::showHelp()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(program_folder_ + u"help/index.html"_qs));
}

}  // namespace q9dev
