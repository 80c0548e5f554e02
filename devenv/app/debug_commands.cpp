// The debugger part of the main window.
#include "debug_commands.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QToolBar>

#include "build_plan.h"
#include "call_stack_pane.h"
#include "command_table.h"
#include "debug_run.h"
#include "devenv_text_msg.h"
#include "document_session.h"
#include "file_names.h"
#include "output_pane.h"
#include "process_runner.h"
#include "source_editor.h"
#include "status_line.h"
#include "text_codec.h"
#include "variables_pane.h"
#include "watch_pane.h"

namespace q9dev {
namespace {

// Drives a debug run from the main window. start() saves the source, builds it when the files on
// disk call for it, and launch() then starts the adapter process; what the adapter writes is fed
// to the session, and the session answers through onSession, which updates the panes, the editor's
// mark, the output and the menu items. Choices in the panes and the gutter go the other way, into
// the session. building_ covers the build, before launch() starts the session, so active() spans
// both phases.
QByteArray bytes(const std::string& s) { return QByteArray::fromStdString(s); }

}  // namespace

DebugCommands::DebugCommands(Parts parts, QObject* parent)
    : QObject(parent), parts_(std::move(parts)), build_runner_(new ProcessRunner(this)),
      variables_(new VariablesPane), stack_(new CallStackPane), watch_(new WatchPane)
{
    session_ = std::make_unique<DebugSession>(
        [this](const std::string& b) {
            // There is no adapter before the first launch, and bytes sent then are dropped. The
            // member is read at each call, so the callback follows launch() to each new process.
            if (adapter_) adapter_->write(b.data(), qint64(b.size()));
        },
        [this](const SessionEvent& e) { onSession(e); });
    connect(build_runner_, &ProcessRunner::finished, this, [this](bool ok, bool) {
        // Cleared before launch(), so that active() depends on the session alone from here on. A
        // failed build never reaches launch(), so ended() is emitted here instead of by onSession.
        building_ = false;
        parts_.output->appendBytes(bytes(build_result_line(ok)));
        if (ok) return launch();
        refreshActions();
        Q_EMIT ended();
    });
    buildToolBar();
    const char* titles[] = {q9msg::debug_pane_variables, q9msg::debug_pane_call_stack, q9msg::debug_pane_watch};
    QWidget* panes[] = {variables_, stack_, watch_};
    for (int i = 0; i < 3; ++i) {
        docks_[i] = new QDockWidget(message_text(titles[i]), parts_.window);
        // QMainWindow's saveState and restoreState know a dock by its object name, so the order of
        // the two arrays matters: debugDock0 is Variables, debugDock1 Call stack and debugDock2
        // Watch.
        docks_[i]->setObjectName(QString(u"debugDock%1"_qs).arg(i));
        // The panes were made without a parent; setWidget hands each one to its dock.
        docks_[i]->setWidget(panes[i]);
        parts_.window->addDockWidget(Qt::RightDockWidgetArea, docks_[i]);
        docks_[i]->hide();
    }
    connect(variables_, &VariablesPane::expandRequested, this, [this](const std::vector<std::size_t>& p) {
        session_->expand(p);
    });
    connect(variables_, &VariablesPane::valueEdited, this, [this](const std::vector<std::size_t>& p, const QString& v) {
        session_->set_value(p, v.toStdString());
    });
    connect(stack_, &CallStackPane::frameChosen, this, [this](std::size_t i) {
        session_->select_frame(i);
        showStopLine();
    });
    connect(watch_, &WatchPane::watchAdded, this, [this](const QString& e) {
        session_->add_watch(e.toStdString());
        watch_->showWatches(session_->watches());
    });
    connect(watch_, &WatchPane::watchRemoved, this, [this](std::size_t i) {
        session_->remove_watch(i);
        watch_->showWatches(session_->watches());
    });
    connect(parts_.editor, &SourceEditor::gutterClicked, this, [this](int line) { toggleBreakpoint(line); });
    connect(parts_.editor, &SourceEditor::linesChanged, this, [this](int line, bool at_start, int delta) {
        // Edits for which the list returns false send nothing to the gutter or the session.
        if (breakpoints_.lines_changed(line, at_start, delta)) breakpointsChanged();
    });
    connect(parts_.editor, &SourceEditor::textReplaced, this, [this] {
        // Line numbers of the old text mean nothing in the new one, so all marks go, in the
        // session too.
        breakpoints_.clear();
        breakpointsChanged();
    });
    // Reads both session_ and toolbar_, so it has to come after they are made.
    refreshActions();
}

DebugCommands::~DebugCommands()
{
    if (adapter_) {
        // The connections go first: otherwise the kill could deliver finished during the wait, and
        // the session would call onSession, which touches panes and emits signals, in the middle
        // of destruction. The wait lasts at most 1000 ms.
        adapter_->disconnect(this);
        adapter_->kill();
        adapter_->waitForFinished(1000);
    }
}

// Each button keeps its command id as its data. refreshActions reads the id back to copy the
// enabled state of the menu item that the button triggers.
void DebugCommands::buildToolBar()
{
    toolbar_ = new QToolBar(message_text(q9msg::debug_toolbar), parts_.window);
    toolbar_->setObjectName(u"debugToolBar"_qs);
    // The commands of a run that goes on; each button is the item's action.
    for (int id : {kCmdContinue, kCmdStepOver, kCmdStepInto, kCmdStepOut, kCmdStopDebugging})
        toolbar_->addAction(QString::fromStdString(label_utf8(*find_command(id))), parts_.action(id), &QAction::trigger)
            ->setData(id);
    parts_.window->addToolBar(Qt::TopToolBarArea, toolbar_);
    toolbar_->hide();
}

bool DebugCommands::active() const { return building_ || session_->active(); }

void DebugCommands::refreshActions()
{
    // Three cases follow from these two: idle enables only Start debugging, a build or a running
    // macro only Stop debugging, and a stop enables Continue, the steps and Stop debugging.
    const bool on = active(), halted = stopped();
    parts_.action(kCmdStartDebugging)->setEnabled(!on);
    for (int id : {kCmdContinue, kCmdStepOver, kCmdStepInto, kCmdStepOut}) parts_.action(id)->setEnabled(halted);
    parts_.action(kCmdStopDebugging)->setEnabled(on);
    // F5 goes to Continue while stopped, back to Start debugging otherwise.
    for (int id : {kCmdStartDebugging, kCmdContinue}) {
        const Command& c = *find_command(id);
        // The item that does not hold the key gets an empty sequence, so the two never share it.
        parts_.action(id)->setShortcut(holds_shortcut(c, halted) ? QKeySequence(QString::fromLatin1(c.shortcut))
                                                                 : QKeySequence());
    }
    // A button is enabled as the item it triggers is.
    for (QAction* t : toolbar_->actions()) t->setEnabled(parts_.action(t->data().toInt())->isEnabled());
}

void DebugCommands::showPanes(bool on)
{
    for (QDockWidget* d : docks_) d->setVisible(on);
    toolbar_->setVisible(on);
}

void DebugCommands::start()
{
    if (active()) return;
    // The run needs the source on disk, as Run does.
    if (!parts_.save() || !parts_.document->isTitled()) return;
    source_ = absolute_file_name(parts_.document->currentPath());
    package_ = package_path(source_);
    const QString debug_file = decode_file_name(debug_file_of(file_name_bytes(package_)));
    parts_.output->clearText();
    // When the stamps of source, package and debug file show nothing to build, the run starts at
    // once.
    if (debug_build_needed(file_stamp(source_), file_stamp(package_), file_stamp(debug_file))) {
        // Set before refreshActions and stateChanged, because both the items and any slot asking
        // active() must already see the build.
        building_ = true;
        refreshActions();
        Q_EMIT stateChanged();
        parts_.output->appendBytes(bytes(build_start_line()));
        // Returns while the build goes on; the finished handler set up in the constructor calls
        // launch() if it succeeds.
        build_runner_->start(parts_.document->planBuild(source_, false, true), false);
        return;
    }
    launch();
}

void DebugCommands::launch()
{
    parts_.output->appendText(message_text(q9msg::run_start, {display_file_name(last_part(package_))}));
    // The process of the last run is kept until here, and each run gets a new one with its own
    // connections.
    delete adapter_;
    adapter_ = new QProcess(this);
    // Its output is the protocol; what it writes to its error goes to ours
    // rather than into a buffer nobody reads.
    adapter_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(adapter_, &QProcess::readyReadStandardOutput, this, [this] {
        const QByteArray b = adapter_->readAllStandardOutput();
        // The bytes are whatever has arrived, perhaps part of a message or several at once.
        session_->feed(std::string_view(b.data(), size_t(b.size())));
    });
    // QProcess emits finished for a program that ran, crashed or was killed, but not for one that
    // failed to start.
    connect(adapter_, &QProcess::finished, this, [this] { session_->adapter_ended(); });
    // Queued: Qt may report a failed start inside start(), before the
    // session below has started.
    connect(
        adapter_, &QProcess::errorOccurred, this,
        [this](QProcess::ProcessError e) {
            // A crash is reported here too, but finished follows it; handling only the failed
            // start keeps the end from being told twice.
            if (e == QProcess::FailedToStart) session_->adapter_ended();
        },
        Qt::QueuedConnection);
    const std::string folder = file_name_bytes(folder_of(source_) + u'/');
    // The place to run is asked at each launch, so a changed setting counts from the next run.
    const BuildPlan adapter = plan_adapter(folder, file_name_bytes(parts_.program_folder), parts_.run_in());
    // adapter_launch_ must outlive the start: the modifier it installs holds its address, and the
    // child reads its buffers between fork and exec.
    adapter_launch_.start(adapter_, adapter.steps.front(), adapter.folder);
    // The adapter may still be starting; the process is open for writing from start() on, and
    // QProcess buffers what the session writes.
    session_->start({file_name_bytes(package_), file_name_bytes(source_), breakpoints_.lines(), true});
    showPanes(true);
}

void DebugCommands::onSession(const SessionEvent& e)
{
    switch (e.kind) {
    case SessionEvent::state_changed:
        refreshActions();
        if (session_->state() == SessionState::running) parts_.editor->setCurrentLine(0);
        if (session_->state() == SessionState::ended) {
            parts_.editor->setCurrentLine(0);
            // An exit code below 0 counts as stopped, like a stop by the user; an exit code of 3
            // is told as ended, with the 3.
            parts_.output->appendText(session_->stopped_by_user() || session_->exit_code() < 0
                                          ? message_text(q9msg::run_stopped)
                                          : message_text(q9msg::run_ended, {QString::number(session_->exit_code())}));
            showPanes(false);
            variables_->clear();
            stack_->clear();
            Q_EMIT stateChanged();
            Q_EMIT ended();
            return;
        }
        Q_EMIT stateChanged();
        return;
    case SessionEvent::stopped: {
        // The host window may have taken the focus: q9dev comes forward so
        // the stop is seen and F10, F5 and the rest reach it.
        parts_.window->raise();
        parts_.window->activateWindow();
        const QString path = showStopLine();
        // Refilling the pane emits no frameChosen, so this does not come back as a call to
        // select_frame.
        stack_->showFrames(session_->frames(), session_->selected_frame());
        if (session_->stop_reason() == "exception")
            parts_.output->appendText(message_text(q9msg::debug_error_stop, {QString::fromStdString(session_->stop_text())}));
        parts_.status->showTransient(message_text(q9msg::debug_stopped_at, {display_file_name(last_part(path)),
                                                                          QString::number(session_->stop_line())}));
        return;
    }
    case SessionEvent::inspected:
        // Values are shown at this event, not at the stop itself.
        variables_->showScopes(session_->scopes());
        watch_->showWatches(session_->watches());
        Q_EMIT inspected();
        return;
    case SessionEvent::output:
        // The macro's output and the engine's notes, as the run shows them.
        parts_.output->appendText(QString::fromStdString(e.text));
        return;
    case SessionEvent::failed:
        parts_.output->appendText(QString::fromStdString(e.text) + u'\n');
        return;
    }
}

void DebugCommands::resume(Step how) { session_->resume(how); }

// The selected frame's line in the source shown; a frame of another file
// shows in the stack only.
QString DebugCommands::showStopLine()
{
    const QString path = decode_file_name(session_->stop_path());
    parts_.editor->setCurrentLine(last_part(path) == last_part(source_) ? session_->stop_line() : 0);
    return path;
}

void DebugCommands::stop()
{
    // While building_ is set, launch() has not run yet, so the build is what has to be stopped.
    if (building_) return build_runner_->stop();
    session_->stop();
}

void DebugCommands::toggleBreakpoint(int line)
{
    breakpoints_.toggle(line > 0 ? line : parts_.editor->caretLine());
    breakpointsChanged();
}

// Must follow every change to breakpoints_. Gutter and session both get the whole list, not the
// difference; launch() passes the same list when a run starts.
void DebugCommands::breakpointsChanged()
{
    parts_.editor->setBreakpointLines(breakpoints_.lines());
    session_->set_breakpoints(breakpoints_.lines());
}

}  // namespace q9dev
