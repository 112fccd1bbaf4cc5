// Points and rectangles of the platform: 16-bit signed members, right and bottom exclusive.
// Board squares and pixel positions both use them.
#pragma once

#include <cstdint>

namespace platform {

struct TPoint {
    int16_t X = 0;
    int16_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    int16_t Left = 0;
    int16_t Top = 0;
    int16_t Right = 0;
    int16_t Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

TPoint Point(int x, int y);
TRect Rect(int left, int top, int right, int bottom);
// The rectangle of the given size with its top left corner at (left, top).
TRect Bounds(int left, int top, int width, int height);

// Sets dst to the overlap of a and b; an empty overlap gives all zeros. Returns whether it is
// non-empty.
bool IntersectRect(TRect& dst, const TRect& a, const TRect& b);
// Sets dst to the smallest rectangle holding both; an empty rectangle adds nothing.
bool UnionRect(TRect& dst, const TRect& a, const TRect& b);
bool EqualRect(const TRect& a, const TRect& b);
bool IsRectEmpty(const TRect& r);
// The left and top edges are inside, the right and bottom edges outside.
bool PtInRect(const TRect& r, const TPoint& p);
void OffsetRect(TRect& r, int dx, int dy);

} // namespace platform
