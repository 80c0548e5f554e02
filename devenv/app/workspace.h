// The panes part of the main window: the workspace that shows one of the
// three panes (the source editor, the dialog-bar designer, the thumbnail),
// switching between them with the document brought up to date on the way
// out, and the commands that go to the current pane (Undo, Delete). The
// designer and thumbnail panes are reached through WorkspacePane.
#pragma once
#include <QPointer>
#include <QWidget>
#include <array>

class QStackedWidget;

namespace q9dev {

class DocumentSession;
class SourceEditor;
class ToolBar;
class WorkspacePane;

class Workspace {
public:
    static constexpr int kPanes = 3;
    struct Parts {
        QStackedWidget* stack;  // shows the current pane
        SourceEditor* editor;   // pane 0, a child of stack
        ToolBar* toolbar;       // its pane buttons show the current pane
        DocumentSession* document;
    };
    // Puts the editor and the empty placeholders of panes 1 and 2 into the stack.
    explicit Workspace(Parts parts);

    // Puts widget in place of pane 1 (dialog bar) or 2 (thumbnail).
    void setPaneWidget(int pane, QWidget* widget);
    QWidget* paneWidget(int pane) const { return panes_[size_t(pane)]; }
    int currentPane() const { return current_pane_; }
    bool sourceCurrent() const { return current_pane_ == 0; }

    void switchPane(int pane);
    // Edit > Undo in the current pane.
    void undo();
    // The Delete key, sent to the current pane.
    void sendDelete();
    // The window became active again: the current pane reads again what
    // another program may have changed.
    void windowActivated();
    // The source was read again from the disk: the designer follows.
    void sourceReloaded();

private:
    // The pane's typed interface; nullptr for the editor or a plain widget.
    WorkspacePane* workspacePane(int pane) const;

    Parts parts_;
    std::array<QPointer<QWidget>, kPanes> panes_{};
    int current_pane_ = 0;
};

}  // namespace q9dev
