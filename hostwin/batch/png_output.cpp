// Painting the drawing into a picture and writing it as PNG (see png_output.h).
#include "png_output.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QPainter>
#include <cmath>

#include "sheet_painter.h"

namespace q9hostwin {

QSize picture_size(double paper_w, double paper_h, uint32_t width)
{
    const double w = width ? double(width) : std::round(paper_w * kPngPixelsPerMm);
    const double h = std::max(1.0, std::round(w * paper_h / paper_w));
    return QSize(int(w), int(h));
}

QImage paint_picture(const Scene& scene, uint32_t width)
{
    const QSize size = picture_size(scene.paper_w, scene.paper_h, width);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    SheetPaint s;
    s.view.resize(size.width(), size.height());
    // The paper fills the picture, its frame on the outermost pixels: no
    // desk round it, as the margin on the screen would leave.
    const double zoom = (size.width() - 1) / scene.paper_w;
    s.view.set_zoom(zoom);
    s.view.set_centre({size.width() / 2.0 / zoom, scene.paper_h - size.height() / 2.0 / zoom});
    s.scene = &scene;
    s.font = QFont(QString::fromLatin1(kPictureFontFamily));
    s.look.grid = false;
    s.look.selection = false;
    render_sheet(image, s);
    return image;
}

q9::WriteResult write_drawing_png(const q9model::Drawing& d, const q9::PenPalette& palette, const std::string& path,
                                  const std::vector<std::string>& inputs, uint32_t width)
{
    const QImage image = paint_picture(build_scene(d, palette), width);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Opened first, so that a target the picture may not replace is
    // refused before the picture is encoded.
    q9::AtomicOutput out;
    if (!out.open(path, inputs)) return out.result();
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        out.discard();
        return {q9::WriteError::write, 0};
    }
    out.write(bytes.constData(), size_t(bytes.size()));
    out.commit();
    return out.result();
}

}  // namespace q9hostwin
