// The build commands of the main window: Build, Build with listing, Batch
// build, Run and Stop, and the jumps from the output pane to the source.
#include <QApplication>

#include "build_plan.h"
#include "command_table.h"
#include "devenv_text_msg.h"
#include "document_session.h"
#include "file_names.h"
#include "main_window.h"
#include "output_pane.h"
#include "output_text.h"
#include "process_runner.h"
#include "source_editor.h"
#include "status_line.h"
#include "text_codec.h"

namespace q9dev {
namespace {

QByteArray bytes(const std::string& s) { return QByteArray::fromStdString(s); }

// A line of the message table with its %s filled in.
QString line_text(const char* cp932, const QString& arg = {})
{
    return decode_cp932(QByteArrayView(cp932)).replace(u"%s"_qs, arg);
}

}  // namespace

void MainWindow::appendToolMessage(const QByteArray& cp932)
{
    output_->appendBytes(cp932);
}

void MainWindow::setBusy(bool on)
{
    action(kCmdStop)->setEnabled(on);
    action(kCmdRun)->setEnabled(!on);
    if (on) QApplication::setOverrideCursor(job_ == Job::run ? Qt::BusyCursor : Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void MainWindow::build(bool listing)
{
    save();
    output_->clearText();
    output_->repaint();
    job_ = Job::build;
    runBuildOf(doc_->currentPath(), listing, bytes(build_start_line()));
}

void MainWindow::batchBuild()
{
    save();
    output_->clearText();
    output_->repaint();
    batch_queue_.clear();
    for (const std::string& name : batch_sources(file_name_bytes(current_folder())))
        batch_queue_ << decode_file_name(name);
    job_ = Job::batch;
    batchBuildNext();
}

void MainWindow::batchBuildNext()
{
    if (batch_queue_.isEmpty()) {
        job_ = Job::none;
        Q_EMIT jobFinished(true);
        return;
    }
    const QString name = batch_queue_.takeFirst();
    runBuildOf(absolute_file_name(name), false, bytes(batch_start_line(file_name_bytes(name))));
}

void MainWindow::runBuildOf(const QString& source, bool listing, const QByteArray& start_line)
{
    output_->appendBytes(start_line);
    listing_ = listing;
    setBusy(true);
    runner_->start(plan_build(file_name_bytes(absolute_file_name(source)), file_name_bytes(program_folder_), listing),
                   false);
}

void MainWindow::run()
{
    if (busy()) return;
    // A run needs the source on disk: a save that fails or is cancelled
    // (Save As of an untitled document) ends it here.
    if (!save() || !doc_->isTitled()) return;
    // Build first when the package is missing or older than the source.
    const QString src = absolute_file_name(doc_->currentPath());
    const QString package = package_path(src);
    const int64_t package_stamp = file_stamp(package);
    if (package_stamp == 0 || package_stamp < file_stamp(src)) {
        output_->clearText();
        job_ = Job::run_build;
        runBuildOf(src, false, bytes(build_start_line()));
        return;
    }
    output_->clearText();
    job_ = Job::run;
    output_->appendText(line_text(q9msg::run_start, display_file_name(last_part(package))));
    doc_->resetStreamDecoder();
    setBusy(true);
    runner_->start(plan_run(file_name_bytes(folder_of(src) + u'/'), file_name_bytes(program_folder_),
                            file_name_bytes(last_part(package))),
                   true);
}

void MainWindow::stop() { runner_->stop(); }

void MainWindow::buildEnded(bool ok, bool stopped)
{
    const Job job = job_;
    setBusy(false);
    if (job == Job::run) {
        output_->appendText(stopped ? line_text(q9msg::run_stopped)
                                    : line_text(q9msg::run_ended, QString::number(runner_->lastExitCode())));
        job_ = Job::none;
        Q_EMIT jobFinished(ok);
        return;
    }
    output_->appendBytes(bytes(build_result_line(ok)));
    if (job == Job::batch && !stopped) return batchBuildNext();
    job_ = Job::none;
    if (job == Job::run_build && ok) return run();
    Q_EMIT jobFinished(ok);
}

void MainWindow::jumpFromOutput(const QString& line)
{
    const QByteArray bytes = encode_cp932(line);
    const std::string_view text(bytes.data(), size_t(bytes.size()));
    // A line that names no source line leaves the focus where it is.
    if (message_line_number(text) <= 0) return;
    if (auto target = jump_target(text, editor_->blockCount())) {
        editor_->jumpToLine(*target + 1);
        status_->showCaret(editor_->caretLine(), editor_->caretByteColumn());
    }
    editor_->setFocus();
}

void MainWindow::stepMessage(int direction)
{
    const QString line = output_->stepToMessage(direction);
    if (line.isEmpty()) {
        QApplication::beep();
        return;
    }
    jumpFromOutput(line);
}

}  // namespace q9dev
