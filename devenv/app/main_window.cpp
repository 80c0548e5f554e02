// The main window: its parts and the dispatch of the command table to them,
// the layout of the workspace, splitter and output pane, and the window events.
#include "main_window.h"

#include <QMenu>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTimer>
#include <utility>

#include "build_commands.h"
#include "command_table.h"
#include "debug_commands.h"
#include "dialogs.h"
#include "document_commands.h"
#include "document_panes.h"
#include "document_session.h"
#include "file_names.h"
#include "layout.h"
#include "menu_builder.h"
#include "output_pane.h"
#include "settings.h"
#include "source_editor.h"
#include "splitter_bar.h"
#include "status_line.h"
#include "devenv_text_msg.h"
#include "text_codec.h"
#include "tool_bar.h"
#include "window_settings.h"
#include "workspace.h"

// The images live in a static library: register them before the first use.
static void init_resources() { Q_INIT_RESOURCE(q9dev); }

namespace q9dev {
namespace {

// How often a waiting hand-over looks whether the window is free again.
constexpr int kHandOverPollMs = 50;

}  // namespace

// The client area under the menu: toolbar on top, then the workspace, the
// splitter and the output pane, placed by hand as the layout rules say.
class ClientArea : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> relayout;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (relayout) relayout();
    }
};

MainWindow::MainWindow(const QString& program_folder, QWidget* parent)
    : QMainWindow(parent),
      program_folder_(program_folder),
      kit_names_(load_kit_names(file_name_bytes(program_folder))),
      settings_(new Settings(read_settings())),
      hand_over_timer_(new QTimer(this))
{
    init_resources();
    setObjectName(u"Q9dev"_qs);
    setWindowIcon(QIcon(u":/q9dev/q9dev.xpm"_qs));
    setMinimumSize(kMinWindowSide, kMinWindowSide);
    setAcceptDrops(true);

    auto* client = new ClientArea(this);
    setCentralWidget(client);
    toolbar_ = new ToolBar(client);
    stack_ = new QStackedWidget(client);
    editor_ = new SourceEditor(kit_names_, stack_);
    doc_ = new DocumentSession(program_folder_, editor_);
    workspace_ = std::make_unique<Workspace>(Workspace::Parts{stack_, editor_, toolbar_, doc_});
    output_ = new OutputPane(client);
    splitter_ = new SplitterBar(client);
    status_ = new StatusLine(this);
    setStatusBar(status_);
    documents_ = new DocumentCommands({this, program_folder_, doc_, settings_, editor_, output_, status_,
                                       [this] { workspace_->switchPane(0); },
                                       [this] { return workspace_->sourceCurrent(); }},
                                      this);
    // The designer and thumbnail panes work on the document's item table and
    // thumbnail; every change they make marks the document modified.
    const DocumentPanes panes = make_document_panes(this, doc_->itemTable(), doc_->metrics(), doc_->items(),
                                                    doc_->thumbnail(), [this] { markModified(); });
    setPaneWidget(1, panes.designer);
    setPaneWidget(2, panes.thumbnail);
    doc_->on_thumbnail_replaced = [t = panes.thumbnail] { t->pictureReplaced(); };
    doc_->on_thumbnail_problem = [t = panes.thumbnail](const ThumbnailProblem& problem) {
        // The rule's text is CP932, the path the file system's own bytes.
        const std::string text = q9::thumbnail_message(problem.error, "\x01");
        show_thumbnail_problem(t, decode_cp932(QByteArrayView(text.data(), qsizetype(text.size())))
                                      .replace(QChar(1), display_file_name(decode_file_name(problem.path))));
    };

    client->relayout = [this] { layoutPanes(settings_->output_height); };
    connect(splitter_, &SplitterBar::dragged, this, &MainWindow::dragSplitterTo);
    connect(toolbar_, &ToolBar::paneClicked, this, [this](int p) { workspace_->switchPane(p); });
    connect(editor_, &SourceEditor::caretMoved, status_, &StatusLine::showCaret);
    connect(editor_->document(), &QTextDocument::modificationChanged, this,
            [this] { documents_->updateTitle(); });
    connect(documents_, &DocumentCommands::findNextRequested, this, [this] { runCommand(kCmdFindNext); });
    auto run_in = [this] { return settings_->host_window_run ? RunIn::host_window : RunIn::console; };
    build_ = new BuildCommands({program_folder_, doc_, editor_, output_, status_,
                                [this] { return documents_->save(); }, run_in},
                               this);
    connect(output_, &OutputPane::jumpRequested, build_, &BuildCommands::jumpFromOutput);
    connect(build_, &BuildCommands::busyChanged, this, &MainWindow::setBusy);
    connect(build_, &BuildCommands::jobFinished, this, &MainWindow::jobFinished);

    menus_ = new MenuBuilder(menuBar(), this, toolbar_, this);
    connect(menus_, &MenuBuilder::commandTriggered, this, &MainWindow::runCommand);
    debug_ = new DebugCommands({program_folder_, doc_, editor_, output_, status_, this,
                                [this] { return documents_->save(); }, [this](int id) { return action(id); },
                                run_in},
                               this);
    connect(debug_, &DebugCommands::stateChanged, this, &MainWindow::refreshRunActions);
    connect(debug_, &DebugCommands::ended, this, &MainWindow::refreshRunActions);
    // The UTF-8 source setting, beside the builds whose q9cpp it changes;
    // the host window setting, beside the runs it changes.
    menus_->popupMenu(2)->addSeparator();
    menus_->popupMenu(2)->addAction(documents_->utf8SourcesAction());
    host_window_action_ = new QAction(decode_cp932(QByteArrayView(q9msg::host_window_run_item)), this);
    host_window_action_->setCheckable(true);
    host_window_action_->setChecked(settings_->host_window_run);
    connect(host_window_action_, &QAction::toggled, this, &MainWindow::setHostWindowRun);
    menus_->popupMenu(3)->addSeparator();
    menus_->popupMenu(3)->addAction(host_window_action_);
    documents_->applyFont();
    // The settings hold the outer rectangle, frame included, as it is
    // remembered: the frame's corner goes there, and the inside is fitted
    // once the first show tells how large the frame is.
    const QRect outer = settings_rect(*settings_);
    move(outer.topLeft());
    resize(outer.size());
    outer_size_to_fit_ = outer.size();
    doc_->startEmpty();
    documents_->updateTitle();
    status_->showCaret(1, 1);
    qApp->installEventFilter(this);
    hand_over_timer_->setInterval(kHandOverPollMs);
    connect(hand_over_timer_, &QTimer::timeout, this, [this] {
        if (QApplication::activeModalWidget() || busy()) return;
        hand_over_timer_->stop();
        openPath(std::exchange(handed_over_, QString()));
    });
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
    delete doc_;
    delete settings_;
}

void MainWindow::setPaneWidget(int pane, QWidget* widget) { workspace_->setPaneWidget(pane, widget); }
QWidget* MainWindow::paneWidget(int pane) const { return workspace_->paneWidget(pane); }
int MainWindow::currentPane() const { return workspace_->currentPane(); }
void MainWindow::markModified() { documents_->markModified(); }
QAction* MainWindow::action(int id) const { return menus_->action(id); }
QMenu* MainWindow::popupMenu(int index) const { return menus_->popupMenu(index); }

bool MainWindow::busy() const { return build_->busy(); }

void MainWindow::appendToolMessage(const QByteArray& cp932) { output_->appendBytes(cp932); }

void MainWindow::setHostWindowRun(bool on)
{
    settings_->host_window_run = on;
    if (host_window_action_->isChecked() != on) host_window_action_->setChecked(on);
    (void)write_host_window_run(on);  // written again with the settings at the end
}

bool MainWindow::hostWindowRun() const { return settings_->host_window_run; }

// Run waits while a build, a run or a debug run goes on.
void MainWindow::refreshRunActions() { action(kCmdRun)->setEnabled(!busy() && !debug_->active()); }

void MainWindow::setBusy(bool on, bool running_program)
{
    action(kCmdStop)->setEnabled(on);
    action(kCmdRun)->setEnabled(!on && !debug_->active());
    if (on) QApplication::setOverrideCursor(running_program ? Qt::BusyCursor : Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}
QString MainWindow::currentPath() const { return doc_->currentPath(); }
bool MainWindow::isModified() const { return editor_->document()->isModified(); }
int MainWindow::outputHeight() const { return settings_->output_height; }

Frame MainWindow::frame() const
{
    // The status bar lies outside the central widget, under it.
    const QWidget* client = centralWidget();
    return Frame{ToolBar::kHeight, 0, client->width(), client->height()};
}

void MainWindow::placeParts(const Layout& l)
{
    auto rect = [](const Rect& r) { return QRect(r.x, r.y, r.width, r.height); };
    settings_->output_height = l.output_height;
    toolbar_->setGeometry(0, 0, centralWidget()->width(), ToolBar::kHeight);
    stack_->setGeometry(rect(l.pane));
    splitter_->setGeometry(rect(l.splitter));
    output_->setGeometry(rect(l.output));
}

void MainWindow::layoutPanes(int output_height)
{
    placeParts(layout_window(frame(), output_height));
}

void MainWindow::dragSplitterTo(int y)
{
    const Frame f = frame();
    placeParts(place_parts(f, splitter_output_height(f, y)));
}

void MainWindow::rememberGeometry()
{
    fitFrameIntoSettings();
    if (!isMinimized()) set_settings_rect(*settings_, frameGeometry());
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    fitFrameIntoSettings();
}

// The window manager puts its frame around the window after it is shown,
// and the window hears of it by a move or resize; from then on the frame's
// size is known and the inside takes what the frame leaves of the settings.
void MainWindow::fitFrameIntoSettings()
{
    if (outer_size_to_fit_.isEmpty() || !isVisible()) return;
    const QSize frame = frameGeometry().size() - size();
    if (frame.width() <= 0 && frame.height() <= 0) return;
    const QSize outer = outer_size_to_fit_;
    outer_size_to_fit_ = QSize();
    if (!isMaximized()) resize((outer - frame).expandedTo(minimumSize()));
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    rememberGeometry();
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    rememberGeometry();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !busy())
        QTimer::singleShot(0, this, &MainWindow::checkOutsideChanges);
}

void MainWindow::checkOutsideChanges()
{
    if (documents_->checkSourceChanged()) {
        workspace_->sourceReloaded();
        status_->showTransient(QString::fromStdString(source_reloaded_utf8()));
        status_->showCaret(editor_->caretLine(), editor_->caretByteColumn());
    }
    if (documents_->checkThumbnailChanged()) status_->showTransient(QString::fromStdString(bitmap_reloaded_utf8()));
    // The host may have changed its pen colours meanwhile.
    workspace_->windowActivated();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    if (openDroppedFiles(event->mimeData()->urls())) event->acceptProposedAction();
}

void MainWindow::openPath(const QString& path)
{
    if (busy()) return;
    documents_->openPath(path);
}

void MainWindow::openWhenFree(const QString& path)
{
    // The channel acknowledges the hand-over once this returns; a question
    // asked here would keep the second q9dev waiting for its answer.
    handed_over_ = path;
    hand_over_timer_->start();
}

bool MainWindow::openDroppedFiles(const QList<QUrl>& urls)
{
    // Only the first dropped file counts; its name is not examined.
    if (urls.isEmpty() || !urls.first().isLocalFile()) return false;
    raise();
    activateWindow();
    // The URL's percent-encoding holds the name's bytes, UTF-8 or not.
    const QString path = decode_file_name(
        QByteArray::fromPercentEncoding(urls.first().path(QUrl::FullyEncoded).toLatin1()));
    QTimer::singleShot(0, this, [this, path] { openPath(path); });
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (busy()) build_->stop();
    debug_->stop();
    documents_->savePrompt();  // the answer never cancels the close
    rememberGeometry();
    write_settings(*settings_);
    event->accept();
}

// While a build runs the window still paints, but takes no input except the
// Stop button and Esc.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (!busy() || build_->runningProgram()) return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
            if (event->type() == QEvent::KeyPress) build_->stop();
            return true;
        }
        return true;
    }
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Drop: {
        auto* w = qobject_cast<QWidget*>(watched);
        QAction* s = action(kCmdStop);
        for (QWidget* a = w; a; a = a->parentWidget())
            if (s && s->associatedObjects().contains(a)) return false;
        return true;
    }
    default:
        return QMainWindow::eventFilter(watched, event);
    }
}

// Each command to the part that does its work.
void MainWindow::runCommand(int id)
{
    const std::vector<std::string>& recent = menus_->recentPaths();
    const Dispatch d = dispatch_command(id, int(recent.size()));
    if (busy() && d.action != Action::stop) return;
    if (debug_->active() && !taken_while_debugging(d.action)) return;
    auto focused_edit = [] { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()); };
    switch (d.action) {
    case Action::new_document: return documents_->newDocument();
    case Action::open: return documents_->openDialog();
    case Action::save: documents_->save(); return;
    case Action::save_as: documents_->saveAs(); return;
    case Action::open_recent: return openPath(decode_file_name(recent[size_t(d.recent_index)]));
    case Action::exit: close(); return;
    case Action::undo: return workspace_->undo();
    case Action::cut:
        if (auto* e = focused_edit(); e && !e->isReadOnly()) e->cut();
        return;
    case Action::copy:
        if (auto* e = focused_edit()) e->copy();
        return;
    case Action::paste:
        if (auto* e = focused_edit(); e && !e->isReadOnly()) e->paste();
        return;
    case Action::find: return documents_->find();
    case Action::find_next: return documents_->findNext(true);
    case Action::find_previous: return documents_->findNext(false);
    case Action::font: return documents_->chooseFont();
    case Action::build: return build_->build(false);
    case Action::build_with_listing: return build_->build(true);
    case Action::batch_build: return build_->batchBuild();
    case Action::run: return build_->run();
    case Action::start_debugging: return debug_->start();
    case Action::continue_debugging: return debug_->resume(Step::go);
    case Action::step_over: return debug_->resume(Step::over);
    case Action::step_into: return debug_->resume(Step::into);
    case Action::step_out: return debug_->resume(Step::out);
    case Action::stop_debugging: return debug_->stop();
    case Action::toggle_breakpoint: return debug_->toggleBreakpoint();
    case Action::stop: return build_->stop();
    case Action::next_message: return build_->stepMessage(+1);
    case Action::previous_message: return build_->stepMessage(-1);
    case Action::tile:
    case Action::workspace:
    case Action::output:
        return layoutPanes(window_command_output_height(id, frame(), settings_->output_height));
    case Action::clear_output: return output_->clearText();
    case Action::help_topics:
        QDesktopServices::openUrl(QUrl::fromLocalFile(program_folder_ + u"help/index.html"_qs));
        return;
    case Action::about: {
        AboutDialog about(this);
        about.exec();
        return;
    }
    case Action::delete_key: return workspace_->sendDelete();
    case Action::pane_source: return workspace_->switchPane(0);
    case Action::pane_dialog_bar: return workspace_->switchPane(1);
    case Action::pane_bitmap: return workspace_->switchPane(2);
    default: return;
    }
}

}  // namespace q9dev
