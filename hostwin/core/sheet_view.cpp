// The sheet's zoom, pan and fit, and its pixel-to-paper mapping.
#include "sheet_view.h"

#include <algorithm>
#include <cmath>

namespace q9hostwin {

void SheetView::fit_box(double x0, double y0, double x1, double y1)
{
    const double usable_w = w_ * (1 - 2 * kFitMargin), usable_h = h_ * (1 - 2 * kFitMargin);
    // The tighter direction sets the zoom: a 420 by 297 box in a 1000 by 800 widget gives
    // min(920/420, 736/297), about 2.19. The 1e-9 floor avoids dividing by zero for a flat box.
    set_zoom(std::min(usable_w / std::max(x1 - x0, 1e-9), usable_h / std::max(y1 - y0, 1e-9)));
    // Halving before adding keeps the sum of huge corners from overflowing.
    centre_ = {x0 / 2 + x1 / 2, y0 / 2 + y1 / 2};
}

void SheetView::set_zoom(double zoom) { zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom); }

void SheetView::zoom_at(double factor, double px, double py)
{
    // Must be taken before the zoom changes, since to_paper depends on it.
    const PaperPoint under = to_paper(px, py);
    set_zoom(zoom_ * factor);
    // Keep `under` at (px, py).
    centre_.x = under.x - (px - w_ / 2.0) / zoom_;
    centre_.y = under.y + (py - h_ / 2.0) / zoom_;
}

void SheetView::pan_pixels(double dx, double dy)
{
    centre_.x -= dx / zoom_;
    // Pixel y grows downwards and paper y upwards, hence the opposite sign.
    centre_.y += dy / zoom_;
}

PaperPoint SheetView::to_paper(double px, double py) const
{
    return {centre_.x + (px - w_ / 2.0) / zoom_, centre_.y - (py - h_ / 2.0) / zoom_};
}

void SheetView::to_pixel(PaperPoint p, double& px, double& py) const
{
    px = w_ / 2.0 + (p.x - centre_.x) * zoom_;
    py = h_ / 2.0 - (p.y - centre_.y) * zoom_;
}

double SheetView::grid_step() const
{
    const double want = kMinGridPixels / zoom_;
    // At zoom 5, want is 2.4 and decade 1, so steps 1 and 2 fail and 5 is returned.
    double decade = std::pow(10.0, std::floor(std::log10(want)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (decade * m >= want) return decade * m;
    return decade * 10;
}

}  // namespace q9hostwin
