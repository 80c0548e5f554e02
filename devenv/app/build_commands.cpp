// The build and run part of the main window.
#include "build_commands.h"

#include <QApplication>

#include "build_plan.h"
#include "devenv_text_msg.h"
#include "document_session.h"
#include "file_names.h"
#include "output_pane.h"
#include "output_text.h"
#include "process_runner.h"
#include "source_editor.h"
#include "status_line.h"
#include "text_codec.h"

namespace q9dev {
namespace {

QByteArray bytes(const std::string& s) { return QByteArray::fromStdString(s); }

}  // namespace

BuildCommands::BuildCommands(Parts parts, QObject* parent)
    : QObject(parent), parts_(std::move(parts)), runner_(new ProcessRunner(this))
{
    connect(runner_, &ProcessRunner::finished, this, &BuildCommands::ended);
    connect(runner_, &ProcessRunner::output, this, [this](const QByteArray& b) {
        parts_.output->appendBytes(parts_.document->wholeCharacters(b));
        // A run-time error is shown as soon as its line is whole: the host
        // window stays open after the macro's end, and the author should not
        // have to close it to see the line. The line may come in pieces.
        if (job_ != Job::run || error_shown_) return;
        error_seen_ = error_seen_ || holds_runner_name(std::string_view(b.data(), size_t(b.size())));
        if (error_seen_) error_shown_ = jumpToRunError();
    });
}

bool BuildCommands::busy() const { return runner_->busy(); }

void BuildCommands::setBusy(bool on) { Q_EMIT busyChanged(on, job_ == Job::run); }

void BuildCommands::build(bool listing)
{
    parts_.save();
    parts_.output->clearText();
    parts_.output->repaint();
    job_ = Job::build;
    runBuildOf(parts_.document->currentPath(), listing, bytes(build_start_line()));
}

void BuildCommands::batchBuild()
{
    parts_.save();
    parts_.output->clearText();
    parts_.output->repaint();
    batch_queue_.clear();
    for (const std::string& name : batch_sources(file_name_bytes(current_folder())))
        batch_queue_ << decode_file_name(name);
    job_ = Job::batch;
    batchBuildNext();
}

void BuildCommands::batchBuildNext()
{
    if (batch_queue_.isEmpty()) {
        job_ = Job::none;
        Q_EMIT jobFinished(true);
        return;
    }
    const QString name = batch_queue_.takeFirst();
    runBuildOf(absolute_file_name(name), false, bytes(batch_start_line(file_name_bytes(name))));
}

void BuildCommands::runBuildOf(const QString& source, bool listing, const QByteArray& start_line)
{
    parts_.output->appendBytes(start_line);
    setBusy(true);
    runner_->start(parts_.document->planBuild(absolute_file_name(source), listing), false);
}

void BuildCommands::run()
{
    if (busy()) return;
    // A run needs the source on disk: a save that fails or is cancelled
    // (Save As of an untitled document) ends it here.
    if (!parts_.save() || !parts_.document->isTitled()) return;
    // Build first when the package is missing or older than the source.
    const QString src = absolute_file_name(parts_.document->currentPath());
    const QString package = package_path(src);
    if (package_build_needed(file_stamp(src), file_stamp(package))) {
        parts_.output->clearText();
        job_ = Job::run_build;
        runBuildOf(src, false, bytes(build_start_line()));
        return;
    }
    parts_.output->clearText();
    job_ = Job::run;
    error_seen_ = error_shown_ = false;
    parts_.output->appendText(message_text(q9msg::run_start, {display_file_name(last_part(package))}));
    parts_.document->resetStreamDecoder();
    setBusy(true);
    runner_->start(plan_run(file_name_bytes(folder_of(src) + u'/'), file_name_bytes(parts_.program_folder),
                            file_name_bytes(last_part(package)), parts_.run_in()),
                   true);
}

void BuildCommands::stop() { runner_->stop(); }

void BuildCommands::ended(bool ok, bool stopped)
{
    const Job job = job_;
    setBusy(false);
    if (job == Job::run) {
        parts_.output->appendText(stopped ? message_text(q9msg::run_stopped)
                                    : message_text(q9msg::run_ended, {QString::number(runner_->lastExitCode())}));
        job_ = Job::none;
        if (!error_shown_) {
            jumpToRunError();
        } else if (const auto line = run_error_line(parts_.output->lines())) {
            // Output after the error moved the pane's caret to its end; the
            // error's line is marked again there, the editor left as it is.
            parts_.output->selectLine(*line);
        }
        Q_EMIT jobFinished(ok);
        return;
    }
    parts_.output->appendBytes(bytes(build_result_line(ok)));
    if (job == Job::batch && !stopped) return batchBuildNext();
    job_ = Job::none;
    if (job == Job::run_build && ok) return run();
    Q_EMIT jobFinished(ok);
}

// A run that ended with a run-time error: its line in the pane and the
// source line it names, as F8 would go there.
bool BuildCommands::jumpToRunError()
{
    const auto line = run_error_line(parts_.output->lines());
    if (line) jumpFromOutput(parts_.output->selectLine(*line));
    return line.has_value();
}

void BuildCommands::jumpFromOutput(const QString& line)
{
    const QByteArray bytes = encode_cp932(line);
    const std::string_view text(bytes.data(), size_t(bytes.size()));
    // A line that names no source line leaves the focus where it is.
    const int named = message_line_number(text);
    if (named <= 0) return;
    if (auto target = jump_target(named, parts_.editor->blockCount())) {
        parts_.editor->jumpToLine(*target + 1);
        parts_.status->showCaret(parts_.editor->caretLine(), parts_.editor->caretByteColumn());
    }
    parts_.editor->setFocus();
}

void BuildCommands::stepMessage(int direction)
{
    const QString line = parts_.output->stepToMessage(direction);
    if (line.isEmpty()) {
        QApplication::beep();
        return;
    }
    jumpFromOutput(line);
}

}  // namespace q9dev
