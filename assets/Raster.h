// Drawing surfaces for the artwork and their conversion into library images: everything is painted
// antialiased into 32-bit ARGB images and then mapped onto the palette's 8-bit indices.
#pragma once

#include "assets/Palette.h"
#include "imagelib/BX4Writer.h"

#include <QImage>
#include <QPainter>
#include <optional>

// A premultiplied ARGB canvas of the given size, filled with fill (transparent by default).
QImage MakeCanvas(int width, int height, const QColor& fill = Qt::transparent);

// A painter on canvas with antialiasing for shapes and text switched on.
void PrepareSmooth(QPainter& painter);

// The image as palette indices. Opaque images map every pixel to its nearest colour; transparent
// images turn pixels of less than half coverage into the reserved transparent index and map the
// rest by their own colour, or, with a matte, by their colour laid over that matte (for images
// that are always drawn on one known background).
TBX4WriterImage ToLibraryImage(const QImage& canvas, const TAssetPalette& palette,
                               const BX4ImageName& name, bool transparent,
                               std::optional<QColor> matte = std::nullopt);
