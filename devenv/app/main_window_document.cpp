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

namespace q9dev {
namespace {

const QString kFilter = u"ｿｰｽﾌｧｲﾙ(*.c)"_qs;

// A text of the message table, with its %s filled in.
QString message_text(const char* cp932, const QString& arg = {})
{
    return decode_cp932(QByteArrayView(cp932)).replace(u"%s"_qs, arg);
}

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
    const QString path = QFileDialog::getOpenFileName(this, u"ｿｰｽﾌｧｲﾙを開く"_qs, folder, kFilter,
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
        else status_->showTransient(u"ﾌｧｲﾙ '%1' を開けません。"_qs.arg(display_file_name(full)));
    }
    doc_->loadThumbnail(full);
    addRecent(full);
    updateTitle();
    status_->showCaret(editor_->caretLine(), editor_->caretByteColumn());
}

void MainWindow::tellSourceTooLarge(const QString& path)
{
    const SourceLimit limit = doc_->lastLoadLimit();
    const char* text = limit == SourceLimit::bytes ? q9msg::source_too_many_bytes
                       : limit == SourceLimit::lines ? q9msg::source_too_many_lines
                                                     : q9msg::source_too_many_items;
    QString message = decode_cp932(QByteArrayView(text));
    message.replace(message.indexOf(u"%s"_qs), 2, display_file_name(path));
    message.replace(message.indexOf(u"%s"_qs), 2, QString::number(qulonglong(source_limit_value(limit))));
    QMessageBox::warning(this, message_text(q9msg::caption_app), message);
}

bool MainWindow::loadText(const QString& path, bool make_current)
{
    const bool ok = doc_->load(path, make_current);
    updateTitle();
    return ok;
}

bool MainWindow::save()
{
    if (!isModified()) return true;
    if (!doc_->isTitled()) return saveAs();
    return saveTo(doc_->currentPath(), true);
}

bool MainWindow::saveAs()
{
    QFileDialog dlg(this, u"名前を付けて保存"_qs, QString(), kFilter);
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
        write_thumbnail = ask(this, message_text(q9msg::caption_bitmap),
                              message_text(q9msg::ask_replace_bitmap, display_file_name(doc_->thumbnailPathFor(path))));
    const QString error = doc_->save(path, current_pane_ == 0, thumbnail_despite_text, write_thumbnail);
    updateTitle();
    if (!error.isEmpty()) {
        QMessageBox::critical(this, u"保存"_qs,
                              u"ﾌｧｲﾙ '%1' を保存できませんでした。\n%2"_qs.arg(display_file_name(path), error));
        return false;
    }
    addRecent(doc_->currentPath());
    return true;
}

void MainWindow::savePrompt()
{
    if (!isModified()) return;
    const QString text = u"ﾌｧｲﾙ '%1'は変更されています。保存しますか？"_qs.arg(display_file_name(doc_->currentPath()));
    if (doc_->isTitled() && doc_->thumbnailStamp() != 0) {
        if (ask(this, u"上書保存"_qs, text)) saveTo(doc_->currentPath());
    } else if (ask(this, u"新規保存"_qs, text)) {
        saveAs();
    }
}

bool MainWindow::checkSourceChanged()
{
    switch (doc_->sourceChange()) {
    case DocumentSession::Change::none: return false;
    case DocumentSession::Change::ask: {
        const QString text =
            u"ﾌｧｲﾙ '%1'は他のｱﾌﾟﾘｹｰｼｮﾝで変更されています。再読み込みしますか？"_qs.arg(
                display_file_name(doc_->currentPath()));
        if (!ask(this, u"更新"_qs, text)) return false;
        break;
    }
    case DocumentSession::Change::reload: break;
    }
    if (!loadText(doc_->currentPath(), true)) {
        // Grown past a limit: the text in the editor stays, and so does its stamp.
        if (doc_->lastLoadLimit() != SourceLimit::none) tellSourceTooLarge(doc_->currentPath());
        return false;
    }
    if (panes_[1]) panes_[1]->update();
    return true;
}

bool MainWindow::checkThumbnailChanged()
{
    switch (doc_->thumbnailChange()) {
    case DocumentSession::Change::none: return false;
    case DocumentSession::Change::ask: {
        const QString text =
            u"ﾌｧｲﾙ '%1'は他のｱﾌﾟﾘｹｰｼｮﾝで変更されています。再読み込みしますか？"_qs.arg(
                display_file_name(doc_->thumbnailPath()));
        if (!ask(this, u"更新"_qs, text)) return false;
        break;
    }
    case DocumentSession::Change::reload: break;
    }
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
