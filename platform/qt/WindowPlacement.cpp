/*
 * Works out window frame positions by plain rectangle arithmetic and applies them through the
 * client area. Centring goes out and back: the client size is grown by the frame margins, the
 * frame is placed, and the same margins are taken off again, so the client area keeps its size.
 * Placing a pair first tries the spot beside the first window, and moves that window only when the
 * spot fails.
 */
#include "platform/qt/WindowPlacement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace platform {

namespace {

// Where a span of length size that should start at want starts when it is kept inside
// [low, high); a span longer than the room starts at low.
int Inside(int want, int size, int low, int high) {
    // The upper limit is applied first so that low wins when both cannot hold: in [0, 1000) a size
    // of 300 wanted at 900 starts at 700, while a size of 1200 gives -200, raised to 0.
    return std::max(low, std::min(want, high - size));
}

int Centred(int start, int room, int length) {
    return length <= room ? start + (room - length) / 2 : start;
}

QMargins OwnFrameMargins(const QWidget& form) {
    const QWindow* window = form.windowHandle();
    return window != nullptr ? window->frameMargins() : QMargins();
}

} // namespace

QPoint CentredFrame(const QRect& area, QSize frameSize) {
    return {Centred(area.x(), area.width(), frameSize.width()),
            Centred(area.y(), area.height(), frameSize.height())};
}

QPoint FrameBeside(const QRect& area, const QRect& other, QSize frameSize) {
    const int areaRight = area.x() + area.width();
    const int otherRight = other.x() + other.width();
    const int roomRight = areaRight - otherRight;
    const int roomLeft = other.x() - area.x();
    int x = 0;
    if (frameSize.width() <= roomRight) {
        x = otherRight;
    } else if (frameSize.width() <= roomLeft) {
        x = other.x() - frameSize.width();
    } else if (roomRight >= roomLeft) {
        x = areaRight - frameSize.width();
    } else {
        x = area.x();
    }
    return {Inside(x, frameSize.width(), area.x(), areaRight),
            Inside(other.y(), frameSize.height(), area.y(), area.y() + area.height())};
}

TFramePair FramesSideBySide(const QRect& area, const QRect& other, QSize wanted) {
    const QSize fitted(wanted.width(), std::min(wanted.height(), area.height()));
    const QRect beside(FrameBeside(area, other, fitted), fitted);
    // FrameBeside gives a corner even when neither side has room, so the result must still be
    // tested for overlap and for leaving the area.
    if (!beside.intersects(other) && area.contains(beside)) {
        return {other, beside};
    }
    // In an area 1000 wide at 0, with other 500 wide at 250 and 400 wanted, neither side's 250 is
    // enough: the pair starts at 50 and the second at 550. An other wider than the area makes this
    // negative, hence the clamp to 0 below.
    const int width = std::min(fitted.width(), area.width() - other.width());
    const int left = Centred(area.x(), area.width(), other.width() + width);
    const int top = Inside(other.y(), other.height(), area.y(), area.y() + area.height());
    const QRect moved(QPoint(left, top), other.size());
    const QSize size(std::max(0, width), fitted.height());
    return {moved, QRect(QPoint(left + other.width(),
                                Inside(top, size.height(), area.y(), area.y() + area.height())),
                         size)};
}

QMargins FrameMargins(const QWidget& form) {
    const QMargins own = OwnFrameMargins(form);
    // Margins of zero on all four sides count as not known yet, and another visible window's are
    // borrowed.
    if (!own.isNull()) {
        return own;
    }
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != &form && other->isVisible() && !OwnFrameMargins(*other).isNull()) {
            return OwnFrameMargins(*other);
        }
    }
    return own;
}

void SetFrameGeometry(QWidget& form, const QRect& frame) {
    // Not move(): a position given with move() is taken as the frame's on the first showing but
    // as the client area's when a hidden window is shown again.
    form.setGeometry(frame.marginsRemoved(FrameMargins(form)));
}

void CentreOnScreen(QWidget& form) {
    if (const QScreen* screen = form.screen()) {
        const QSize frameSize = form.size().grownBy(FrameMargins(form));
        SetFrameGeometry(form,
                         QRect(CentredFrame(screen->availableGeometry(), frameSize), frameSize));
    }
}

} // namespace platform
