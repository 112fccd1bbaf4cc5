/*
 * Builds, combines and tests 16-bit points and rectangles. Coordinates are computed as int and
 * narrowed in Point and Rect, which keep the low 16 bits, so callers must stay within -32768 to
 * 32767. Intersection and union share one test for emptiness.
 */
#include "platform/core/Types.h"

#include <algorithm>

namespace platform {

TPoint Point(int x, int y) {
    return TPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

TRect Rect(int left, int top, int right, int bottom) {
    return TRect{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                 static_cast<int16_t>(bottom)};
}

TRect Bounds(int left, int top, int width, int height) {
    return Rect(left, top, left + width, top + height);
}

bool IsRectEmpty(const TRect& r) {
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

bool IntersectRect(TRect& dst, const TRect& a, const TRect& b) {
    TRect r = Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                   std::min(a.Bottom, b.Bottom));
    // The overlap is built in a local first, so dst may be the same object as a or b.
    if (IsRectEmpty(r)) {
        dst = TRect{};
        return false;
    }
    dst = r;
    return true;
}

bool UnionRect(TRect& dst, const TRect& a, const TRect& b) {
    // Without this case an all-zero rectangle would stretch the union to the origin: with (5, 5,
    // 8, 8) the result stays (5, 5, 8, 8).
    if (IsRectEmpty(a)) {
        dst = IsRectEmpty(b) ? TRect{} : b;
    } else if (IsRectEmpty(b)) {
        dst = a;
    } else {
        dst = Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                   std::max(a.Bottom, b.Bottom));
    }
    return !IsRectEmpty(dst);
}

bool EqualRect(const TRect& a, const TRect& b) {
    return a == b;
}

bool PtInRect(const TRect& r, const TPoint& p) {
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

void OffsetRect(TRect& r, int dx, int dy) {
    r = Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy);
}

} // namespace platform
