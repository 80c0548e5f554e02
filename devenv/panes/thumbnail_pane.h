// The thumbnail editor pane: the picture 1:1 and as a zoomed grid, drawing
// with the left and right colours, undo, the palette tool window that shows
// and hides with the pane, and importing any picture Qt can read.
#pragma once
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "thumbnail_store.h"
#include "workspace_pane.h"

class QMenu;

namespace q9dev {

class PaletteWindow;

class ThumbnailPane : public QWidget, public WorkspacePane {
    Q_OBJECT
public:
    // The palette window belongs to owner (the main window) when given.
    explicit ThumbnailPane(ThumbnailDocument& doc, QWidget* parent = nullptr);
    ~ThumbnailPane() override;

    PaletteWindow* paletteWindow() const;
    ThumbnailGeometry geometryNow() const { return ThumbnailGeometry::for_client(width(), height()); }

    // The picture as shown: 64 x 64 in the pen colours.
    QImage image() const;
    // Scales a picture to 64 x 64 and reduces it to the pen colours; the step
    // can be undone. False when the picture cannot be read.
    bool importPicture(const QString& path);

    // The import menu runs through this, so tests can see it offered.
    std::function<void(QMenu&, const QPoint& global)> run_menu;

Q_SIGNALS:
    // The picture changed by drawing or import (the document is modified).
    void modified();

public:
    void undo() override;
    // Reads the pen palette again: the host may have changed its pen colours.
    void windowActivated() override { reloadPalette(); }
    void reloadPalette();
    // The picture was replaced by a load or reset.
    void pictureReplaced();
    void chooseImport();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void paintCells(const std::vector<Cell>& cells);
    QRect cellRect(const Cell& c) const;

    ThumbnailDocument& doc_;
    QPointer<PaletteWindow> palette_window_;
    bool palette_placed_ = false;
};

// The pen colour nearest to an RGB colour (squared distance; the lowest index
// wins a tie).
int nearest_pen(const q9::PenPalette& palette, int red, int green, int blue);

}  // namespace q9dev
