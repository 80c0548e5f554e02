// Child processes of a build or a run, one at a time.
#include "process_runner.h"

#include <unistd.h>

#include "file_names.h"

namespace q9dev {

ProcessRunner::ProcessRunner(QObject* parent) : QObject(parent) {}

ProcessRunner::~ProcessRunner()
{
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(2000);
    }
}

void ProcessRunner::start(const QString& folder, std::vector<RunStep> steps, bool forward_output)
{
    folder_ = folder;
    steps_ = std::move(steps);
    next_ = 0;
    busy_ = true;
    stopped_ = false;
    forward_ = forward_output;
    startNext();
}

void ProcessRunner::stop()
{
    if (!busy_) return;
    stopped_ = true;
    if (process_ && process_->state() != QProcess::NotRunning) process_->kill();
}

void ProcessRunner::startNext()
{
    if (stopped_) return finish(false);
    if (next_ >= steps_.size()) return finish(true);
    const RunStep& step = steps_[next_];
    if (process_) process_->deleteLater();  // we may be inside its signal
    process_ = new QProcess(this);
    // QProcess would pass names as UTF-8; the child starts from the bytes
    // instead: it enters the folder and runs the program itself.
    child_folder_ = file_name_bytes(folder_);
    child_args_.assign({file_name_bytes(step.program)});
    for (const QString& a : step.arguments) child_args_.push_back(file_name_bytes(a));
    child_argv_.clear();
    for (std::string& a : child_args_) child_argv_.push_back(a.data());
    child_argv_.push_back(nullptr);
    process_->setChildProcessModifier([this] {
        // Between fork and exec: async-signal-safe calls only.
        if (::chdir(child_folder_.c_str()) != 0) ::_exit(127);
        ::execv(child_argv_[0], child_argv_.data());
        // Not startable: QProcess's own exec of the program fails as well,
        // and reports it as a program that could not be started.
    });
    process_->setProcessChannelMode(forward_ ? QProcess::MergedChannels
                                             : QProcess::ForwardedChannels);
    process_->setStandardInputFile(QProcess::nullDevice());
    if (forward_)
        connect(process_, &QProcess::readyReadStandardOutput, this,
                [this] { Q_EMIT output(process_->readAllStandardOutput()); });
    connect(process_, &QProcess::finished, this, &ProcessRunner::stepEnded);
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        // A program that cannot be started is a failed step, without a message.
        if (e == QProcess::FailedToStart) stepEnded(-1, QProcess::CrashExit);
    }, Qt::QueuedConnection);  // never inside start(), before the caller is ready
    process_->start(step.program, step.arguments);
}

void ProcessRunner::stepEnded(int exit_code, QProcess::ExitStatus status)
{
    if (!busy_ || next_ >= steps_.size()) return;
    if (forward_ && process_) {
        QByteArray rest = process_->readAllStandardOutput();
        if (!rest.isEmpty()) Q_EMIT output(rest);
    }
    const RunStep& step = steps_[next_++];
    for (const QString& f : step.delete_after) remove_file(folder_ + u'/' + f);
    const bool ok = status == QProcess::NormalExit && exit_code == 0;
    last_exit_code_ = status == QProcess::NormalExit ? exit_code : -1;
    if (stopped_ || (step.result_counts && !ok)) return finish(false);
    startNext();
}

void ProcessRunner::finish(bool ok)
{
    busy_ = false;
    Q_EMIT finished(ok, stopped_);
}

}  // namespace q9dev
