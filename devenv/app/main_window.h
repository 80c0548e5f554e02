// The q9dev main window: menus, toolbar with the pane buttons, the workspace
// with its three panes, the splitter, the output pane and the status bar. It
// makes the parts that do the work, the document (DocumentCommands), build
// and run (BuildCommands), the panes (Workspace), the menus (MenuBuilder) and
// the debugger (DebugCommands),
// and dispatches the commands of the command table to them. The parts call
// the Qt-free libraries for their rules and know nothing of each other or of
// this window; what one needs of another is handed in here. The window keeps
// the layout of its parts, the settings and its own events.
#pragma once
#include <QMainWindow>
#include <QUrl>
#include <memory>

#include "kit_names.h"
#include "layout.h"

class QAction;
class QMenu;
class QStackedWidget;
class QTimer;

namespace q9dev {

class BuildCommands;
class DebugCommands;
class DocumentCommands;
class MenuBuilder;
class OutputPane;
class SourceEditor;
class SplitterBar;
class StatusLine;
class ToolBar;
struct Settings;
class DocumentSession;
class Workspace;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // program_folder: the kit folder with the tools, default.c and include/
    // (with a trailing '/').
    explicit MainWindow(const QString& program_folder, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The designer's hook: puts the widget for pane 1 (dialog bar) or pane 2
    // (thumbnail) into the workspace in place of its empty placeholder.
    void setPaneWidget(int pane, QWidget* widget);
    QWidget* paneWidget(int pane) const;
    int currentPane() const;

    // Runs a command of the command table.
    void runCommand(int id);
    QAction* action(int id) const;
    QMenu* popupMenu(int index) const;

    // Opens a file as if dropped or handed over by a second q9dev.
    void openPath(const QString& path);
    // A file handed over by a second q9dev: opened as soon as no question is
    // open and no build runs, so the second start never waits for the window.
    // A later hand-over replaces one that is still waiting.
    void openWhenFree(const QString& path);
    // Files dropped on the window: the first one opens. False when it is not a local file.
    bool openDroppedFiles(const QList<QUrl>& urls);
    // Appends a tool message (CP932 bytes) to the output pane.
    void appendToolMessage(const QByteArray& cp932);

    // The document the designer and thumbnail panes work on (item table,
    // thumbnail picture); call markModified() after every change they make.
    DocumentSession* document() const { return doc_; }
    void markModified();

    SourceEditor* editor() const { return editor_; }
    OutputPane* output() const { return output_; }
    StatusLine* statusLine() const { return status_; }
    ToolBar* toolBar() const { return toolbar_; }
    DebugCommands* debugger() const { return debug_; }
    // Runs and debug runs show the host window (the Debug popup's check
    // item, kept in the settings); off, they run on the console.
    void setHostWindowRun(bool on);
    bool hostWindowRun() const;
    bool busy() const;
    QString currentPath() const;
    bool isModified() const;

    // Runs the change checks that activation runs.
    void checkOutsideChanges();
    // The output pane's height as the layout last settled it.
    int outputHeight() const;
    // Places the splitter as a drag to y (client coordinates) would.
    void dragSplitterTo(int y);

Q_SIGNALS:
    // A build or run ended (for tests and the benchmark).
    void jobFinished(bool ok);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The outer size of the settings, until the first show has fitted the
    // frame into it.
    QSize outer_size_to_fit_;

    Frame frame() const;
    void layoutPanes(int output_height);
    void placeParts(const Layout& layout);
    void rememberGeometry();
    void fitFrameIntoSettings();
    // While a build or run goes on: Stop enabled, Run not, the busy cursor.
    void setBusy(bool busy, bool running_program);
    void refreshRunActions();

    QString program_folder_;
    KitNames kit_names_;
    Settings* settings_;
    DocumentSession* doc_;

    ToolBar* toolbar_;
    QStackedWidget* stack_;
    SourceEditor* editor_;
    SplitterBar* splitter_;
    OutputPane* output_;
    StatusLine* status_;

    // The parts.
    std::unique_ptr<Workspace> workspace_;
    DocumentCommands* documents_;
    BuildCommands* build_;
    MenuBuilder* menus_;
    DebugCommands* debug_;
    QAction* host_window_action_;

    QString handed_over_;
    QTimer* hand_over_timer_;
};

}  // namespace q9dev
