// Where the sheet shows the paper: zoom (pixels per millimetre of paper),
// the paper point at the widget's centre, fitting the paper, zooming about
// a point under the cursor, panning, the grid's spacing, and the point of
// the drawing under a pixel (the drawing's y axis points up).
#pragma once

namespace q9hostwin {

inline constexpr double kMinZoom = 0.05;     // pixels per mm
inline constexpr double kMaxZoom = 2'000;
inline constexpr double kZoomStep = 1.25;    // one wheel notch or key press
inline constexpr double kFitMargin = 0.04;   // of the widget, round the fitted paper
inline constexpr double kMinGridPixels = 12; // grid lines closer than this are left out

struct PaperPoint {
    double x = 0, y = 0;  // mm of paper, y up
};

class SheetView {
public:
    void resize(int w, int h)
    {
        w_ = w;
        h_ = h;
    }
    int width() const { return w_; }
    int height() const { return h_; }
    double zoom() const { return zoom_; }
    PaperPoint centre() const { return centre_; }

    // The whole paper in the widget, centred.
    void fit(double paper_w, double paper_h) { fit_box(0, 0, paper_w, paper_h); }
    // The box (mm of paper) in the widget, centred.
    void fit_box(double x0, double y0, double x1, double y1);
    // Zooms by the factor keeping the paper point under pixel (px, py) there.
    void zoom_at(double factor, double px, double py);
    void set_zoom(double zoom);
    // Moves the view by a drag of (dx, dy) pixels: the paper follows the mouse.
    void pan_pixels(double dx, double dy);
    void set_centre(PaperPoint c) { centre_ = c; }

    PaperPoint to_paper(double px, double py) const;
    void to_pixel(PaperPoint p, double& px, double& py) const;

    // The grid's spacing in mm: 1, 2 or 5 times a power of ten, the
    // smallest at least kMinGridPixels apart.
    double grid_step() const;

private:
    int w_ = 1, h_ = 1;
    double zoom_ = 1;
    PaperPoint centre_;
};

}  // namespace q9hostwin
