// The sheet's picture: the paper, its grid and the drawing's scene painted
// at a view. The one painting rule of the window's sheet and of the PNG
// pictures q9host writes in place of q9run.
#pragma once
#include <QFont>
#include <set>

#include "scene.h"
#include "sheet_view.h"

class QImage;
class QPainter;
class QRect;

namespace q9hostwin {

// The paper before a drawing is there: A3, in mm.
inline constexpr double kBarePaperW = 420, kBarePaperH = 297;

// What is drawn besides the drawing itself.
struct SheetLook {
    bool grid = true;       // the paper's grid lines: an aid on the screen
    bool selection = true;  // what the macro selected, in the highlight colour
};

struct SheetPaint {
    SheetView view;                        // pixels of the image or widget
    const Scene* scene = nullptr;          // none: the bare paper (420 x 297 mm)
    const std::set<int>* hidden = nullptr; // layers left out; none: all shown
    QFont font;                            // the texts' face (their size is the drawing's)
    SheetLook look;
};

// The paper's size in mm as painted: the scene's, or A3 without one.
double paper_width(const SheetPaint& s);
double paper_height(const SheetPaint& s);

// Paints the part of the sheet in `area` (pixels of the view).
void paint_sheet(QPainter& p, const QRect& area, const SheetPaint& s);

// Draws the whole sheet into the image (of the view's size): in bands side
// by side on a large sheet.
void render_sheet(QImage& image, const SheetPaint& s);

}  // namespace q9hostwin
