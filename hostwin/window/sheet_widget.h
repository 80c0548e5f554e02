// The sheet: the drawing on its paper with a grid, zoomed with the wheel,
// the keys and Fit, panned by dragging and with the scroll bars; layers can
// be hidden; the objects the macro selected are highlighted. While the macro
// asks for a point, a left click answers it in drawing coordinates and a
// right click or Esc cancels.
#pragma once
#include <QAbstractScrollArea>
#include <QImage>
#include <QPointF>
#include <memory>
#include <set>

#include "run_session.h"
#include "sheet_painter.h"
#include "sheet_view.h"

namespace q9hostwin {

class SheetWidget : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit SheetWidget(QWidget* parent = nullptr);

    void setSnapshot(std::shared_ptr<const Snapshot> s);
    const Snapshot* snapshot() const { return snap_.get(); }
    void setLayerHidden(int layer, bool hidden);
    bool layerHidden(int layer) const { return hidden_.count(layer) != 0; }
    void setPicking(bool on);
    bool picking() const { return picking_; }

    SheetView& view() { return view_; }
    void fit();
    void zoomBy(double factor);
    // The drawing point (units of the current layer) under a viewport pixel.
    QPointF drawingPoint(QPointF pixel) const;
    // Draws the whole sheet into the image (of the viewport's size): in
    // bands side by side on a large sheet. The viewport shows the last one.
    void renderFrame(QImage& image);
    // How often a paint event drew the sheet again (the others showed the last frame).
    int framesDrawn() const { return frames_drawn_; }

Q_SIGNALS:
    void picked(QPointF drawing_point);
    void pickCancelled();
    void cursorAt(QPointF drawing_point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void syncScrollBars();
    void invalidate();
    void userMoved();  // a zoom or pan of the user's: the view leaves Fit
    SheetPaint paintOf(const QFont& base_font) const;
    PaperBox extent() const;  // what Fit shows and the scroll bars span

    std::shared_ptr<const Snapshot> snap_;
    SheetView view_;
    std::set<int> hidden_;
    bool picking_ = false;
    // The view is Fit's: nobody zoomed or panned since. It follows a resize
    // and the first drawing then, and stays where the user put it otherwise.
    bool at_fit_ = true;
    bool dragging_ = false;
    bool syncing_ = false;
    QPointF drag_from_;
    QImage frame_;
    bool frame_dirty_ = true;
    int frames_drawn_ = 0;
};

}  // namespace q9hostwin
