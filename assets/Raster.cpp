// Conversion of painted ARGB canvases into the library's indexed images.
#include "assets/Raster.h"

// Artwork is painted on a premultiplied canvas, through a painter set up for smooth edges, and
// then reduced to one palette index per pixel, row by row from the top.
QImage MakeCanvas(int width, int height, const QColor& fill) {
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(fill);
    return canvas;
}

void PrepareSmooth(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

TBX4WriterImage ToLibraryImage(const QImage& canvas, const TAssetPalette& palette,
                               const BX4ImageName& name, bool transparent,
                               std::optional<QColor> matte) {
    // Undoes the premultiplication, so a partly covered pixel is matched by its full ink colour
    // and not a darkened one; it also gives the 32-bit layout that the QRgb cast below relies on.
    const QImage plain = canvas.convertToFormat(QImage::Format_ARGB32);
    TBX4WriterImage image;
    image.Name = name;
    image.Width = static_cast<uint16_t>(plain.width());
    image.Height = static_cast<uint16_t>(plain.height());
    image.Transparent = transparent;
    image.TransColour = transparent ? IdxTransparent : 0;
    image.Pixels.reserve(static_cast<size_t>(plain.width()) * static_cast<size_t>(plain.height()));
    for (int y = 0; y < plain.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
        for (int x = 0; x < plain.width(); ++x) {
            QRgb c = line[x];
            const int alpha = qAlpha(c);
            // Alpha 127 becomes a hole and 128 stays; this comes before the matte, which therefore
            // never fills a hole.
            if (transparent && alpha < 128) {
                image.Pixels.push_back(IdxTransparent);
                continue;
            }
            if (matte && alpha < 255) {
                auto over = [alpha](int ink, int under) {
                    // Adding 127 rounds to nearest: ink 200 at alpha 128 over 100 gives 38427 /
                    // 255 = 150.
                    return (ink * alpha + under * (255 - alpha) + 127) / 255;
                };
                c = qRgb(over(qRed(c), matte->red()), over(qGreen(c), matte->green()),
                         over(qBlue(c), matte->blue()));
            }
            // Nearest skips IdxTransparent, so a kept pixel cannot turn into a hole.
            image.Pixels.push_back(palette.Nearest(c));
        }
    }
    return image;
}
