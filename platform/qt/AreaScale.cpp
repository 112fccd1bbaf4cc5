/*
 * Scales part of a picture to device pixels by averaging the picture pixels that each device pixel
 * covers. Taps works out the source pixels and weights once per column and once per row, and
 * AreaScale multiplies them together for each output pixel. Two source pixels per axis are enough
 * for factors of 1 and more, where a device pixel is no wider than a picture pixel.
 */
#include "platform/qt/AreaScale.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// One device column (or row): its first picture pixel, relative to the part, and the weights out
// of 256 of that pixel and the next.
struct TTap {
    int First = 0;
    int Weight0 = 256;
    int Weight1 = 0;
};

// The taps of device pixels from..to-1 over part pixels 0..count-1 starting at picture pixel at.
std::vector<TTap> Taps(int from, int to, double factor, int at, int count) {
    std::vector<TTap> taps;
    taps.reserve(size_t(std::max(0, to - from)));
    for (int d = from; d < to; ++d) {
        // At factor 1.5, device pixel 1 covers 0.667 to 1.333 of the picture, half in pixel 0 and
        // half in pixel 1, so both weights are 128.
        const double a = d / factor;
        const double b = (d + 1) / factor;
        // The small term lets a quotient that rounding left just under a whole number count as
        // that number.
        const int first = int(std::floor(a + 1e-9));
        TTap tap;
        // A device pixel outside the part takes the nearest edge pixel. This needs a count of at
        // least 1, which AreaScale ensures by returning early for a null part.
        tap.First = std::clamp(first - at, 0, count - 1);
        const double boundary = first + 1;
        // The second pixel counts where the device pixel reaches into it and it is in the picture.
        if (b > boundary + 1e-9 && first + 1 - at < count) {
            tap.Weight1 = int(std::lround(256 * (b - boundary) / (b - a)));
            // Taken as the remainder, so that the two weights add up to exactly 256 after
            // rounding.
            tap.Weight0 = 256 - tap.Weight1;
        }
        taps.push_back(tap);
    }
    return taps;
}

} // namespace

QRect PicturePixelsUnder(const QRect& deviceRect, double factor, const QRect& bounds) {
    const int left = int(std::floor(deviceRect.left() / factor + 1e-9));
    const int top = int(std::floor(deviceRect.top() / factor + 1e-9));
    // QRect's right edge is inclusive, hence the 1 added here and taken off below. At factor 1.5,
    // device pixels 0 to 2 give picture pixels 0 to 1.
    const int right = int(std::ceil((deviceRect.right() + 1) / factor - 1e-9));
    const int bottom = int(std::ceil((deviceRect.bottom() + 1) / factor - 1e-9));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(bounds);
}

// Both partAt and deviceRect count from the origin of the whole picture, not of the part. The part
// must have 32 bits per pixel, as its lines are read as QRgb.
QImage AreaScale(const QImage& part, QPoint partAt, double factor, const QRect& deviceRect) {
    QImage out(deviceRect.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    if (part.isNull() || deviceRect.isEmpty()) {
        return out;
    }
    const std::vector<TTap> columns =
        Taps(deviceRect.left(), deviceRect.right() + 1, factor, partAt.x(), part.width());
    const std::vector<TTap> rows =
        Taps(deviceRect.top(), deviceRect.bottom() + 1, factor, partAt.y(), part.height());
    const int lastColumn = part.width() - 1;
    const int lastRow = part.height() - 1;
    for (int y = 0; y < out.height(); ++y) {
        const TTap& row = rows[size_t(y)];
        const auto* line0 = reinterpret_cast<const QRgb*>(part.constScanLine(row.First));
        // The minimum keeps the second line inside the part when the first is already its last
        // row.
        const auto* line1 =
            reinterpret_cast<const QRgb*>(part.constScanLine(std::min(row.First + 1, lastRow)));
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const TTap& column = columns[size_t(x)];
            const int c0 = column.First;
            const int c1 = std::min(c0 + 1, lastColumn);
            // The four weights add up to 65536, so a channel's sum is at most 255 * 65536 and fits
            // 32 bits even with the rounding term.
            const uint32_t w00 = uint32_t(column.Weight0 * row.Weight0);
            const uint32_t w01 = uint32_t(column.Weight1 * row.Weight0);
            const uint32_t w10 = uint32_t(column.Weight0 * row.Weight1);
            const uint32_t w11 = uint32_t(column.Weight1 * row.Weight1);
            const QRgb p00 = line0[c0];
            const QRgb p01 = line0[c1];
            const QRgb p10 = line1[c0];
            const QRgb p11 = line1[c1];
            QRgb result = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t sum = ((p00 >> shift) & 0xFF) * w00 + ((p01 >> shift) & 0xFF) * w01 +
                                     ((p10 >> shift) & 0xFF) * w10 + ((p11 >> shift) & 0xFF) * w11;
                // Adding half of 65536 rounds to nearest: two channels of 255 and two of 0, each
                // weighted 16384, give 128.
                result |= ((sum + 32768) >> 16) << shift;
            }
            to[x] = result;
        }
    }
    return out;
}

} // namespace platform
