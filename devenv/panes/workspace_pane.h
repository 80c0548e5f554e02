// What the main window asks of the designer and thumbnail panes beyond being
// widgets: the calls are typed, so a pane that lacks one does not build.
#pragma once

namespace q9dev {

class WorkspacePane {
public:
    virtual ~WorkspacePane() = default;
    // Edit > Undo while the pane is current.
    virtual void undo() = 0;
    // The main window became active again while the pane is current: what
    // another program may have changed meanwhile is read again.
    virtual void windowActivated() {}
    // The document's text was read again from the disk.
    virtual void sourceReloaded() {}
};

}  // namespace q9dev
