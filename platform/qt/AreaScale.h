// Scaling a picture by a fractional factor greater than 1 (a screen scale of 1.25, 1.5 or 1.75):
// each device pixel shows the average of the picture's pixels under it, weighted by how much of it
// each covers. Most device pixels lie inside one picture pixel and show exactly its colour; the
// rest blend the two (or four) they straddle, so every pixel keeps the same width on the screen.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

namespace platform {

// The device pixels of deviceRect (in device pixels of the whole picture, whose pixel (0, 0) has
// its top-left at device (0, 0)) at the given factor. part holds the picture's pixels from partAt
// on, premultiplied ARGB32, and must cover every picture pixel under deviceRect that lies inside
// the picture; a device pixel that reaches past the picture's edge shows the part inside it.
QImage AreaScale(const QImage& part, QPoint partAt, double factor, const QRect& deviceRect);

// The picture pixels under deviceRect at the factor, limited to the picture's bounds.
QRect PicturePixelsUnder(const QRect& deviceRect, double factor, const QRect& bounds);

} // namespace platform
