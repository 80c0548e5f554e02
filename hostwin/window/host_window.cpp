// The host window's parts and the run they show.
#include "host_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "atomic_output.h"
#include "bar_widget.h"
#include "display.h"
#include "error_line.h"
#include "hostwin_text.h"
#include "message_box.h"
#include "qt_port.h"
#include "sheet_widget.h"

namespace q9hostwin {

namespace q = q9msg;

namespace {

constexpr int kLogBlocks = 20'000;  // lines the log pane keeps
constexpr int kLayersWidth = 120;   // the layer list's first width: room for the bar beside it

// Used by onMessage both to add the buttons and to find the escape button again, so the two agree.
// The return after the switch serves a value outside the listed answers.
QMessageBox::StandardButton standard_button(BoxAnswer a)
{
    switch (a) {
    case kIdOk: return QMessageBox::Ok;
    case kIdCancel: return QMessageBox::Cancel;
    case kIdAbort: return QMessageBox::Abort;
    case kIdRetry: return QMessageBox::Retry;
    case kIdIgnore: return QMessageBox::Ignore;
    case kIdYes: return QMessageBox::Yes;
    case kIdNo: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

}  // namespace

HostWindow::HostWindow(WindowOptions options, QWidget* parent) : QMainWindow(parent), options_(std::move(options))
{
    setObjectName(QStringLiteral("hostWindow"));
    setWindowIcon(QIcon(QStringLiteral(":/hostwin/q9host.xpm")));
    // The port is a child of the window, so Qt deletes it in the base class's destructor, after
    // the member session_, which holds a reference to it, is gone.
    port_ = new QtPort(this);

    auto* tools = addToolBar(text(q::tool_bar));
    tools->setObjectName(QStringLiteral("tools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    stop_ = tools->addAction(QIcon(QStringLiteral(":/hostwin/stop.xpm")), text(q::action_stop), this, &HostWindow::stopRun);
    stop_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
    restart_ = tools->addAction(QIcon(QStringLiteral(":/hostwin/restart.xpm")), text(q::action_restart), this,
                                &HostWindow::restartRun);
    restart_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    tools->addSeparator();
    // sheet_ does not exist yet at this point. The lambdas read the member when the action is
    // triggered, by which time the constructor has set it.
    QAction* fit = tools->addAction(QIcon(QStringLiteral(":/hostwin/fit.xpm")), text(q::action_fit), this,
                                    [this] { sheet_->fit(); });
    fit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    tools->addAction(text(q::action_zoom_in), this, [this] { sheet_->zoomBy(kZoomStep); });
    tools->addAction(text(q::action_zoom_out), this, [this] { sheet_->zoomBy(1 / kZoomStep); });
    tools->addSeparator();
    tools->addAction(text(q::action_close_bar), this, &HostWindow::closeBar);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar_ = new BarWidget;
    bar_scroll_ = new QScrollArea;
    auto* bar_scroll = bar_scroll_;
    // Shown once the macro has made a bar: a macro without one gets the
    // whole height for its drawing, as in the CAD host.
    bar_scroll->hide();
    bar_scroll->setObjectName(QStringLiteral("barScroll"));
    bar_scroll->setWidget(bar_);
    bar_scroll->setWidgetResizable(false);
    bar_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bar_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    bar_scroll->setFrameShape(QFrame::NoFrame);
    // The scroll bar's height is added to the bar's own, so that in a narrow window the horizontal
    // scroll bar appears below the items instead of covering them; vertical scrolling is off.
    bar_scroll->setFixedHeight(bar_->sizeHint().height() + bar_scroll->horizontalScrollBar()->sizeHint().height());
    layout->addWidget(bar_scroll);
    auto* split = new QSplitter(Qt::Vertical);
    sheet_ = new SheetWidget;
    log_ = new QPlainTextEdit;
    log_->setObjectName(QStringLiteral("log"));
    log_->setReadOnly(true);
    // Past this limit the pane drops its oldest lines. output_ and trace_ are separate and keep
    // the run's whole text.
    log_->setMaximumBlockCount(kLogBlocks);
    log_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Fixed pitch: a macro's printf columns ("%-8s %4d") line up as on a console.
    log_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    split->addWidget(sheet_);
    split->addWidget(log_);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    setCentralWidget(central);

    auto* dock = new QDockWidget(text(q::layers_title), this);
    dock->setObjectName(QStringLiteral("layersDock"));
    layers_ = new QListWidget;
    layers_->setObjectName(QStringLiteral("layers"));
    dock->setWidget(layers_);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    resizeDocks({dock}, {kLayersWidth}, Qt::Horizontal);
    // Each item carries its layer number in UserRole, and a cleared check mark hides that layer.
    // The signal comes for changes made by code too, which is why updateLayers blocks it while
    // filling the list.
    connect(layers_, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
        sheet_->setLayerHidden(it->data(Qt::UserRole).toInt(), it->checkState() != Qt::Checked);
    });

    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("statusText"));
    coords_ = new QLabel;
    coords_->setObjectName(QStringLiteral("coordinates"));
    phase_ = new QLabel;
    statusBar()->addWidget(status_, 1);
    statusBar()->addPermanentWidget(coords_);
    statusBar()->addPermanentWidget(phase_);

    connect(sheet_, &SheetWidget::cursorAt, this, [this](QPointF p) {
        coords_->setText(text(q::coordinates, QString::number(p.x(), 'f', 2), QString::number(p.y(), 'f', 2)));
    });
    connect(sheet_, &SheetWidget::picked, this,
            [this](QPointF p) { answerPick(q9model::Pick{true, {p.x(), p.y()}, 0}); });
    // A default Pick stands for a cancelled one. It is sent like a real point, because the session
    // that asked is still owed an answer.
    connect(sheet_, &SheetWidget::pickCancelled, this, [this] { answerPick(q9model::Pick{}); });
    connect(bar_, &BarWidget::event, this, [this](q9model::Event e) {
        if (session_) session_->post_event(std::move(e));
    });
    connectPort();
    port_->set_echo(options_.echo_output);
    const QString name = QFileInfo(QString::fromStdString(options_.session.package)).fileName();
    setWindowTitle(text(q::caption, name));
    resize(1200, 800);
}

HostWindow::~HostWindow()
{
    // The worker (or the debugger's thread) calls the port until it ends.
    if (session_) {
        stopRun();
        session_->join();
    }
}

// Called at the end of the constructor, since the handlers use the widgets made there. With Qt's
// default connection type, a signal raised on another thread reaches the window through its event
// loop, so the widgets are touched on the window's thread alone.
void HostWindow::connectPort()
{
    connect(port_, &QtPort::snapshotReady, this, &HostWindow::onSnapshot);
    connect(port_, &QtPort::phaseChanged, this, &HostWindow::onPhase);
    connect(port_, &QtPort::runEnded, this, &HostWindow::onEnded);
    connect(port_, &QtPort::messageAsked, this, &HostWindow::onMessage);
    connect(port_, &QtPort::pointAsked, this, &HostWindow::onPointAsked);
    connect(port_, &QtPort::statusText, this, [this](const QString& t) { status_->setText(t); });
    connect(port_, &QtPort::beeped, this, [](int) { QApplication::beep(); });
    connect(port_, &QtPort::printed, this, [this](const QString& t) {
        output_ += t;
        appendLog(t);
    });
    connect(port_, &QtPort::traced, this, [this](const QString& t) {
        trace_ += t;
        appendLog(t);
    });
}

// appendPlainText starts a new paragraph by itself, so one final newline is taken off: "a\n" gives
// a single line, and "a\n\n" still leaves the blank line the macro printed.
void HostWindow::appendLog(const QString& t)
{
    QString line = t;
    if (line.endsWith(u'\n')) line.chop(1);
    log_->appendPlainText(line);
}

QString HostWindow::statusText() const { return status_->text(); }

QString HostWindow::phaseText() const { return phase_->text(); }

bool HostWindow::runEnded() const { return ended_; }

// Loads the package and starts the worker. If loading fails, the reason goes to the log and the
// session is dropped, so Stop and the bar's events find no session and do nothing.
bool HostWindow::startRun()
{
    session_ = std::make_unique<RunSession>(*port_, options_.session);
    const LoadResult load = session_->load();
    if (!load.ok()) {
        appendLog(text(q::load_failed, QString::fromStdString(options_.session.package),
                       q9dev::cp932_qstring(load.message)));
        session_.reset();
        return false;
    }
    beginRun();
    session_->start();
    return true;
}

// The state common to a plain and a debugged run, reset before either starts. The log is not
// cleared here: restartRun and startDebugRun do that themselves, and a first run keeps what is
// already there.
void HostWindow::beginRun()
{
    trace_.clear();
    output_.clear();
    ended_ = false;
    picking_ = false;
    sheet_->setPicking(false);
    stop_->setEnabled(true);
}

void HostWindow::answerPick(q9model::Pick pick)
{
    // One question gets one answer: the flag is cleared before answering, so a second click, or
    // one that comes after onEnded, is dropped.
    if (!picking_ || !session_) return;
    picking_ = false;
    sheet_->setPicking(false);
    status_->clear();
    session_->answer_point(pick);
}

// Called on the Qt thread while DebugLink::launch waits for it. The session is neither loaded nor
// started here: DebugLink drives it on the engine's thread. The window keeps ownership of the
// returned pointer, and stopRun calls debug_stop to have the engine end the run.
RunSession* HostWindow::startDebugRun(const std::string& package, std::function<void()> debug_stop)
{
    options_.session.package = package;
    session_ = std::make_unique<RunSession>(*port_, options_.session);
    debugging_ = true;
    debug_stopped_ = false;
    debug_stop_ = std::move(debug_stop);
    log_->clear();
    beginRun();
    // A debug run is begun again from the debugger.
    restart_->setEnabled(false);
    setWindowTitle(text(q::caption, QFileInfo(QFile::decodeName(package.c_str())).fileName()));
    show();
    return session_.get();
}

void HostWindow::showDebugStop(bool stopped)
{
    debug_stopped_ = stopped;
    // DebugLink queues this call, so it may arrive after onEnded; the final phase text then stays.
    if (ended_) return;
    phase_->setText(text(stopped ? q::state_debug_stopped : q::state_running));
}

// Only asks the run to end and does not wait. A caller that needs the thread finished, such as the
// destructor, joins the session afterwards.
void HostWindow::stopRun()
{
    if (!session_) return;
    // The flag first: the debugger may end a run it holds at once, and the
    // run's end reads the flag to tell Stop from an end of its own.
    session_->stop();
    // A run held at a stop goes on only when the debugger lets it.
    if (debug_stop_ && !ended_) debug_stop_();
}

void HostWindow::restartRun()
{
    if (debugging_) return;
    if (session_) {
        session_->stop();
        session_->join();
        // The old run's last calls are still queued: they belong to it.
        QCoreApplication::sendPostedEvents(port_);
        // The session goes only after the queued calls are delivered: onEnded still needs it for
        // the error line and the record. Were those calls left for later, the old run's onEnded
        // would set ended_ and disable Stop in the new run.
        session_.reset();
    }
    log_->clear();
    status_->clear();
    startRun();
}

void HostWindow::closeBar()
{
    if (listening()) postClose();
}

// Posted once the macro was seen listening, without looking again: an
// event taken meanwhile brings it back to listen, where this one waits.
void HostWindow::postClose() { session_->post_event(q9model::Event{q9model::EventKind::close, 0, {}, 0}); }

bool HostWindow::listening() const { return session_ && session_->phase() == SessionPhase::listening; }

void HostWindow::onSnapshot(std::shared_ptr<const Snapshot> s)
{
    sheet_->setSnapshot(s);
    bar_->setItems(s->items, s->listening);
    bar_scroll_->setVisible(!s->items.empty());
    updateLayers(s->scene);
}

// The set gives each layer once, in rising order. Whether a layer is hidden is kept by the sheet,
// so the check marks survive a rebuild of the list.
void HostWindow::updateLayers(const Scene& scene)
{
    std::set<int> used;
    for (const Run& r : scene.runs) used.insert(r.layer);
    // Built again only when the layers drawn on changed, not merely their
    // number: the same count can name other layers.
    std::set<int> listed;
    for (int i = 0; i < layers_->count(); ++i) listed.insert(layers_->item(i)->data(Qt::UserRole).toInt());
    if (listed == used) return;
    // The items belong to the list from their creation, so setData alone would raise itemChanged
    // while the check state still reads as unchecked. The handler would then hide the layer before
    // its real state is read from the sheet.
    const QSignalBlocker block(layers_);
    layers_->clear();
    for (int layer : used) {
        auto* it = new QListWidgetItem(QString::number(layer), layers_);
        it->setData(Qt::UserRole, layer);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(sheet_->layerHidden(layer) ? Qt::Unchecked : Qt::Checked);
    }
}

void HostWindow::onPhase(SessionPhase p)
{
    switch (p) {
    case SessionPhase::running: phase_->setText(text(q::state_running)); break;
    case SessionPhase::asking: phase_->setText(text(q::state_asking)); break;
    case SessionPhase::listening: phase_->setText(text(q::state_listening)); break;
    // onEnded writes the final text, since it has the result and knows whether the run was
    // stopped.
    case SessionPhase::ended: break;
    }
}

void HostWindow::onEnded(const SessionEnd& end)
{
    last_end_ = end;
    ended_ = true;
    picking_ = false;
    sheet_->setPicking(false);
    stop_->setEnabled(false);
    debug_stopped_ = false;
    const q9host::RunResult& r = end.result;
    // Stop is tested first, so a stopped run is shown as stopped whatever its result. A result
    // that is not ok still has its message logged below.
    if (end.stopped) {
        phase_->setText(text(q::state_stopped));
    } else if (r.ok()) {
        phase_->setText(text(q::state_finished, QString::number(r.status)));
    } else {
        phase_->setText(text(q::state_error));
    }
    if (!r.ok()) {
        // The machine's message names the source line.
        const QString message = q9dev::cp932_qstring(r.message);
        appendLog(QStringLiteral("q9host: ") + message);
        status_->setText(message);
        if (options_.error_output && session_) {
            const std::string& path = options_.session.package;
            std::fputs(q9debug::runtime_error_line("q9host", r, path, q9::message_file_name(path), session_->image(), false)
                           .c_str(),
                       options_.error_output);
            std::fflush(options_.error_output);
        }
    }
    // The record is written before the signal, so whoever quits the program on sessionEnded does
    // so with the file already handled.
    writeRecord();
    Q_EMIT sessionEnded();
}

void HostWindow::writeRecord()
{
    if (options_.record_path.isEmpty() || !session_) return;
    const std::string path = QFile::encodeName(options_.record_path).toStdString();
    if (!q9::write_file_atomic(path, session_->record_text()).ok())
        appendLog(text(q::record_failed, options_.record_path));
}

// The session waits for the number given to answer_message. If run_message_box is set it supplies
// the answer and no box is shown.
void HostWindow::onMessage(const QString& t, const QString& caption, int type)
{
    int answer = 0;
    if (run_message_box) {
        answer = run_message_box(t, caption, type);
    } else {
        QMessageBox box(QMessageBox::Information, caption, t, QMessageBox::NoButton, this);
        std::map<QAbstractButton*, BoxAnswer> answers;
        for (BoxAnswer a : box_buttons(type)) answers[static_cast<QAbstractButton*>(box.addButton(standard_button(a)))] = a;
        // Escape or closing the box counts as the answer box_escape names for this type; the
        // lookup below falls back to the same answer when the clicked button is not in the map.
        box.setEscapeButton(box.button(standard_button(box_escape(type))));
        box.exec();
        auto it = answers.find(box.clickedButton());
        answer = it == answers.end() ? box_escape(type) : it->second;
    }
    // exec runs an event loop of its own, so session_ is looked at only now, after the box has
    // closed.
    if (session_) session_->answer_message(answer);
}

void HostWindow::onPointAsked(const QString& prompt)
{
    picking_ = true;
    sheet_->setPicking(true);
    status_->setText(text(q::pick_hint, prompt));
}

void HostWindow::closeEvent(QCloseEvent* event)
{
    // Under a debugger the run ends on the debugger's thread: the window
    // does not wait for it (a stop may hold it), and the debug session
    // ends with it.
    if (debugging_) {
        if (session_ && !ended_) {
            // Only a macro that is listening and not held at a debugger stop can take the close
            // event. In other cases stopRun ends the run through the engine.
            if (listening() && !debug_stopped_)
                postClose();
            else
                stopRun();
        }
        event->accept();
        return;
    }
    // A macro that listens gets the bar's closing as its last event.
    if (session_) {
        if (listening())
            postClose();
        else
            session_->stop();
        session_->join();
        // Delivers the calls the worker left queued, onEnded among them, so the final message and
        // the record are done before the window closes. The join comes first, so that the worker
        // can add no more.
        QCoreApplication::sendPostedEvents(port_);
    }
    event->accept();
}

}  // namespace q9hostwin
