/*
 * Works out a window's corner by applying one rule to each axis separately.
 */
#include "window/WindowPlacement.h"

namespace {

int Place(int start, int room, int length) {
    // Start 10, room 100, length 41 give 39; the odd pixel falls after the frame.
    return length <= room ? start + (room - length) / 2 : start;
}

} // namespace

QPoint FramePosition(const QRect& available, const QSize& frame) {
    return QPoint(Place(available.x(), available.width(), frame.width()),
                  Place(available.y(), available.height(), frame.height()));
}
