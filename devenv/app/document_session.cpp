// The document between the editor, the core's load and save passes and disk.
#include "document_session.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>

#include "document_panes.h"
#include "file_names.h"
#include "cp932.h"
#include "file_places.h"
#include "source_editor.h"
#include "text_codec.h"
#include "text_file.h"

namespace q9dev {
namespace {

// Carries the one document between the editor, the item table, the thumbnail and the disk. Loading
// runs through loadAs, which fills the item table and puts the text into the editor; saving writes
// the text first and the thumbnail second. The editor's modified flag is the live one, and the
// copy in state_ is refreshed from it when it is asked for. The editor's text is handed over as
// CP932 bytes, while charset_ matters to load_text, save_text and the build plan.
std::string fs_bytes(const QString& path) { return file_name_bytes(path); }

// Bytes at the end of a piece that begin a character whose rest is still to come.
qsizetype incomplete_tail(const QByteArray& b)
{
    // The walk starts at the front because a CP932 trail byte can have the value of a lead byte,
    // so the last byte alone decides nothing. After 0x41 0x83 the 0x83 is incomplete and the
    // result is 1; after 0x83 0x83 the pair is whole and it is 0.
    const std::string_view s(b.data(), size_t(b.size()));
    for (size_t i = 0; i < s.size(); i += q9::cp932::char_length(s, i))
        if (i + 1 == s.size() && q9::cp932::is_lead(static_cast<unsigned char>(s[i]))) return 1;
    return 0;
}

}  // namespace

// ---- document -----------------------------------------------------------

DocumentSession::DocumentSession(const QString& program_folder, SourceEditor* editor)
    : program_folder_(program_folder),
      editor_(editor),
      items_(table_, metrics_),
      thumbnail_(fs_bytes(program_folder + u"default.bmp"_qs))
{
    // The bar is measured in dialog units of the screen (8 pixels at 96
    // dpi), whatever the fonts.
    metrics_.base_unit = screen_base_unit();
    // The application font is looked up at each call, so a later font change is measured
    // correctly.
    metrics_.text_width = [](std::string_view cp932) {
        QFontMetrics fm(QApplication::font());
        return fm.horizontalAdvance(
            decode_cp932(QByteArrayView(cp932.data(), qsizetype(cp932.size()))));
    };
}

// Every load or reset of the thumbnail ends here. A broken rule is reported first, and the pane is
// told to repaint in either case. Both callbacks may still be unset.
void DocumentSession::thumbnailLoaded(const ThumbnailProblem& problem)
{
    if (problem.error != q9::ThumbnailError::none && on_thumbnail_problem)
        on_thumbnail_problem(problem);
    if (on_thumbnail_replaced) on_thumbnail_replaced();
}

QString DocumentSession::currentPath() const { return decode_file_name(state_.path); }

DocumentState DocumentSession::state() const
{
    DocumentState d = state_;
    d.modified = editor_->document()->isModified();
    return d;
}

QByteArray DocumentSession::editorBytes() const { return encode_cp932(editor_->toPlainText()); }

void DocumentSession::setEditorText(const std::string& text)
{
    editor_->setPlainText(decode_editor_text(QByteArrayView(text.data(), qsizetype(text.size()))));
}

void DocumentSession::startEmpty()
{
    // Clearing comes before setModified(false), so that the change to the text does not leave the
    // new document marked as modified.
    editor_->clear();
    state_.reset_untitled();
    editor_->document()->setModified(false);
    thumbnailLoaded(thumbnail_.reset());
}

void DocumentSession::loadTemplate()
{
    // The folder must end in '/', since the name is simply appended. The charset is fixed here, so
    // the UTF-8 setting does not affect how the template is read.
    loadAs(program_folder_ + u"default.c"_qs, false, SourceCharset::cp932);
}

void DocumentSession::resetUntitled()
{
    // Unlike startEmpty, this leaves the editor's text in place.
    state_.reset_untitled();
    editor_->document()->setModified(false);
    thumbnailLoaded(thumbnail_.reset());
}

bool DocumentSession::load(const QString& path, bool make_current) { return loadAs(path, make_current, charset_); }

bool DocumentSession::loadAs(const QString& path, bool make_current, SourceCharset charset)
{
    LoadOutcome out = load_text(fs_bytes(path), items_, charset);
    // Both reasons are stored before the early return, so after a refused load they describe that
    // load and not an earlier one.
    last_limit_ = out.limit;
    last_charset_line_ = out.charset_line;
    // The current file grown past a limit is told about once, not at every
    // activation: its present stamp is taken as known.
    if (out.limit != SourceLimit::none && fs_bytes(path) == state_.path && state_.source_stamp != 0)
        state_.source_stamp = q9::last_write_time(state_.path);
    if (!out.result.ok()) return false;
    setEditorText(out.loaded.text);
    // Without make_current the path and time stamp stay those of the previous document, although
    // the text is already the new one.
    if (make_current) {
        state_.make_current(fs_bytes(path), out.stamp);
        editor_->document()->setModified(false);
    }
    return true;
}

bool DocumentSession::thumbnailReplacesRejected(const QString& path) const
{
    return thumbnail_.replaces_rejected(fs_bytes(path));
}

DocumentSaveResult DocumentSession::save(const QString& path, bool rebuild_items, bool thumbnail_despite_text,
                                         bool write_thumbnail)
{
    // The bytes must outlive the view below, which points into them.
    const QByteArray text = editorBytes();
    const std::string_view bytes(text.data(), size_t(text.size()));
    if (rebuild_items) {
        // Rebuilding reads the items out of the text; the text that goes to disk is still the one
        // taken from the editor.
        KeepItemLines keep;
        reparse_text(bytes, keep, items_);
    }
    SaveOutcome out = save_text(fs_bytes(path), bytes, items_, charset_);
    if (!out.result.ok()) {
        // The document stays modified either way: its text is not on disk.
        if (thumbnail_despite_text && write_thumbnail) (void)thumbnail_.save(fs_bytes(path));
        return {SaveFailure::text, out.result, {}};
    }
    // From here on the document belongs to the new path, even if the thumbnail fails below. The
    // new stamp keeps sourceChange from taking this save for an outside change.
    state_.make_current(fs_bytes(path), out.stamp);
    editor_->document()->setModified(false);
    if (!write_thumbnail) {
        // The file is kept; drawing made since the load is not on disk.
        if (thumbnail_.drawn) editor_->document()->setModified(true);
        return {};
    }
    if (thumbnail_.save(fs_bytes(path)) != ThumbnailSave::ok) {
        // The drawing is not on disk: the document stays modified.
        editor_->document()->setModified(true);
        return {SaveFailure::thumbnail, {}, thumbnail_path(fs_bytes(path))};
    }
    return {};
}

void DocumentSession::loadThumbnail(const QString& path)
{
    thumbnailLoaded(thumbnail_.load(fs_bytes(path)));
}

void DocumentSession::syncItemsFromText()
{
    const QByteArray text = editorBytes();
    KeepItemLines keep;
    reparse_text(std::string_view(text.data(), size_t(text.size())), keep, items_);
}

void DocumentSession::syncTextFromItems()
{
    const QByteArray text = editorBytes();
    // Replacing the editor's text disturbs its modified flag, so the flag is read before and put
    // back at the end.
    const bool modified = editor_->document()->isModified();
    const LoadedText again = reparse_text(std::string_view(text.data(), size_t(text.size())), items_, items_);
    // An unchanged text is not set again, because setPlainText would throw away the undo history
    // and the caret position.
    if (again.text != std::string_view(text.data(), size_t(text.size()))) setEditorText(again.text);
    editor_->document()->setModified(modified);
}

ChangeAction DocumentSession::sourceChange()
{
    // state_ does not follow the editor by itself, so its flag is brought up to date before the
    // check reads it.
    state_.modified = editor_->document()->isModified();
    return source_change_check(state_, q9::last_write_time(state_.path));
}

ChangeAction DocumentSession::thumbnailChange() { return thumbnail_.change_check(); }

QString DocumentSession::thumbnailPath() const
{
    return decode_file_name(thumbnail_path(thumbnail_.source_path()));
}

QString DocumentSession::thumbnailPathFor(const QString& source_path) const
{
    return decode_file_name(thumbnail_path(fs_bytes(source_path)));
}

void DocumentSession::reloadThumbnail() { thumbnailLoaded(thumbnail_.load(thumbnail_.source_path())); }

QByteArray DocumentSession::wholeCharacters(const QByteArray& bytes)
{
    // With "A" and 0x83 arriving first, "A" is returned and 0x83 waits in pending_; a following
    // 0x5C then completes the pair. Call resetStreamDecoder before another child's output, or a
    // leftover byte would join it.
    QByteArray all = pending_ + bytes;
    const qsizetype keep = incomplete_tail(all);
    pending_ = all.right(keep);
    all.chop(keep);
    return all;
}

BuildPlan DocumentSession::planBuild(const QString& source, bool listing, bool debug) const
{
    BuildPlan plan = plan_build(file_name_bytes(source), file_name_bytes(program_folder_), listing, debug);
    if (charset_ == SourceCharset::utf8) read_source_as_utf8(plan);
    return plan;
}

}  // namespace q9dev
