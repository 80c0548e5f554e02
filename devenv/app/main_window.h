// The q9dev main window: menus, toolbar with the pane buttons, the workspace
// with its three panes, the splitter, the output pane and the status bar. It
// dispatches the commands of the command table to the parts that do the work:
// the document commands (main_window_document.cpp, through DocumentUi), the
// build and run part (BuildCommands), the panes (main_window.cpp) and the
// menus (main_window_menus.cpp). The parts call the Qt-free libraries for
// their rules and reach each other only through this window.
#pragma once
#include <QMainWindow>
#include <QPointer>
#include <QUrl>
#include <array>
#include <map>

#include "document.h"
#include "kit_names.h"
#include "layout.h"

class QAction;
class QButtonGroup;
class QMenu;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace q9dev {

class BuildCommands;
class OutputPane;
class SourceEditor;
class SplitterBar;
class StatusLine;
class ToolBar;
struct Settings;
class DocumentSession;
class WorkspacePane;

// The document's questions and saves go through DocumentUi: the rules of
// when to ask and what to save are the document library's.
class MainWindow : public QMainWindow, private DocumentUi {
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
    int currentPane() const { return current_pane_; }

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
    // main_window_menus.cpp
    void buildMenus();
    void rebuildRecentMenu();
    void addRecent(const QString& path);

    // main_window.cpp
    Frame frame() const;
    void layoutPanes(int output_height);
    void placeParts(const Layout& layout);
    void switchPane(int pane);
    void selectSourcePane();
    void updateTitle();
    // The current pane's typed interface; nullptr for the editor or a plain widget.
    WorkspacePane* currentWorkspacePane() const;
    void applyFont();
    void rememberGeometry();
    void fitFrameIntoSettings();

    // main_window_document.cpp
    void newDocument();
    void openDialog();
    void openPathNow(const QString& path);
    bool save();
    bool saveAs();
    bool saveTo(const QString& path, bool thumbnail_despite_text = false);
    // DocumentUi
    bool ask(const std::string& caption, const std::string& text) override;
    bool save_to_current(bool thumbnail_despite_text) override;
    bool save_as() override;
    void savePrompt();
    bool loadText(const QString& path, bool make_current);
    void tellSourceTooLarge(const QString& path);
    bool checkSourceChanged();
    bool checkThumbnailChanged();
    void find();
    void findNext(bool forward);
    void chooseFont();
    void showHelp();

    // While a build or run goes on: Stop enabled, Run not, the busy cursor.
    void setBusy(bool busy, bool running_program);

    QString program_folder_;
    KitNames kit_names_;
    Settings* settings_;
    DocumentSession* doc_;

    ToolBar* toolbar_;
    QStackedWidget* stack_;
    std::array<QPointer<QWidget>, 3> panes_{};
    SourceEditor* editor_;
    SplitterBar* splitter_;
    OutputPane* output_;
    StatusLine* status_;
    std::map<int, QAction*> actions_;
    std::vector<QMenu*> popups_;
    int current_pane_ = 0;

    BuildCommands* build_;
    QString find_text_;
    QString handed_over_;
    QTimer* hand_over_timer_;
};

}  // namespace q9dev
