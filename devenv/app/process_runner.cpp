// Child processes of a build or a run, one at a time.
#include "process_runner.h"

#include <unistd.h>

namespace q9dev {

ProcessRunner::ProcessRunner(QObject* parent) : QObject(parent) {}

ProcessRunner::~ProcessRunner()
{
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(2000);
    }
}

void ProcessRunner::start(BuildPlan plan, bool forward_output)
{
    run_.emplace(std::move(plan));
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
    const BuildStep* step = run_->next();
    if (!step) return finish(run_->succeeded());
    if (process_) process_->deleteLater();  // we may be inside its signal
    process_ = new QProcess(this);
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
    launch_.start(process_, *step, run_->plan().folder);
}

void ProcessRunner::stepEnded(int exit_code, QProcess::ExitStatus status)
{
    if (!busy_ || !run_->next()) return;
    if (forward_ && process_) {
        QByteArray rest = process_->readAllStandardOutput();
        if (!rest.isEmpty()) Q_EMIT output(rest);
    }
    last_exit_code_ = status == QProcess::NormalExit ? exit_code : -1;
    for (const std::string& f : run_->ended(last_exit_code_)) ::unlink(f.c_str());  // one already gone is fine
    startNext();
}

void ProcessRunner::finish(bool ok)
{
    busy_ = false;
    Q_EMIT finished(ok, stopped_);
}

}  // namespace q9dev
