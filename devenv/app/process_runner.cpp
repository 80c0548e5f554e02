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

void ProcessRunner::start(BuildPlan plan, bool forward_output)
{
    run_.emplace(std::move(plan));
    // Made before any fork, from the environment as it is now.
    child_env_ = child_environment(environ);
    child_envp_.clear();
    for (std::string& e : child_env_) child_envp_.push_back(e.data());
    child_envp_.push_back(nullptr);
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
    // QProcess would pass names as UTF-8; the child starts from the bytes
    // instead: it enters the folder and runs the program itself.
    child_folder_ = run_->plan().folder.empty() ? "." : run_->plan().folder;
    child_args_.assign({step->program});
    child_args_.insert(child_args_.end(), step->argv.begin() + 1, step->argv.end());
    child_argv_.clear();
    for (std::string& a : child_args_) child_argv_.push_back(a.data());
    child_argv_.push_back(nullptr);
    process_->setChildProcessModifier([this] {
        // Between fork and exec: async-signal-safe calls only.
        if (::chdir(child_folder_.c_str()) != 0) ::_exit(127);
        ::execve(child_argv_[0], child_argv_.data(), child_envp_.data());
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
    // What QProcess would start is never run: the modifier above execs the
    // bytes. Its names only tell a program that cannot start.
    QStringList arguments;
    for (size_t i = 1; i < step->argv.size(); ++i) arguments << decode_file_name(step->argv[i]);
    process_->start(decode_file_name(step->program), arguments);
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
