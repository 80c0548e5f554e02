// The panes part of the main window.
#include "workspace.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>

#include "document_session.h"
#include "source_editor.h"
#include "tool_bar.h"
#include "workspace_pane.h"

namespace q9dev {
namespace {

// An empty pane the designer's widgets take the place of.
QWidget* placeholder(const QString& name, QWidget* parent)
{
    auto* w = new QLabel(parent);
    w->setObjectName(name);
    w->setAutoFillBackground(true);
    w->setBackgroundRole(QPalette::Base);
    return w;
}

}  // namespace

Workspace::Workspace(Parts parts) : parts_(parts)
{
    panes_[0] = parts_.editor;
    panes_[1] = placeholder(u"dialogBarPane"_qs, parts_.stack);
    panes_[2] = placeholder(u"bitmapPane"_qs, parts_.stack);
    for (auto& p : panes_) parts_.stack->addWidget(p);
}

void Workspace::setPaneWidget(int pane, QWidget* widget)
{
    if (pane < 1 || pane > 2 || !widget) return;
    QWidget* old = panes_[size_t(pane)];
    parts_.stack->insertWidget(pane, widget);
    panes_[size_t(pane)] = widget;
    if (old) {
        // The old pane leaves the workspace but lives on with the window:
        // whoever made it may still hold on to it.
        parts_.stack->removeWidget(old);
        old->hide();
    }
    parts_.stack->setCurrentIndex(current_pane_);
}

void Workspace::switchPane(int pane)
{
    const int old = current_pane_;
    current_pane_ = pane;
    parts_.toolbar->setCurrentPane(pane);
    parts_.stack->setCurrentIndex(pane);
    for (int i = 0; i < kPanes; ++i)
        if (panes_[size_t(i)]) panes_[size_t(i)]->setEnabled(i == pane);
    // Leaving the text brings the dialog-bar items up to date with it.
    if (old == 0) parts_.document->syncItemsFromText();
    // Leaving the designer writes its items back into the text.
    if (old == 1) parts_.document->syncTextFromItems();
    if (panes_[size_t(pane)]) panes_[size_t(pane)]->setFocus();
}

WorkspacePane* Workspace::workspacePane(int pane) const
{
    return dynamic_cast<WorkspacePane*>(panes_[size_t(pane)].data());
}

void Workspace::undo()
{
    if (current_pane_ == 0) parts_.editor->undo();
    else if (WorkspacePane* p = workspacePane(current_pane_)) p->undo();
}

void Workspace::sendDelete()
{
    QWidget* p = panes_[size_t(current_pane_)];
    if (!p) return;
    // Straight to the pane: through the application it would meet the
    // window's Delete shortcut again.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    static_cast<QObject*>(p)->event(&press);
}

void Workspace::windowActivated()
{
    if (WorkspacePane* p = workspacePane(current_pane_)) p->windowActivated();
}

void Workspace::sourceReloaded()
{
    if (WorkspacePane* designer = workspacePane(1)) designer->sourceReloaded();
}

}  // namespace q9dev
