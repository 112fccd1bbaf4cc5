// Where the program's windows open. Each is placed by its frame (the window manager's border and
// title bar included), so that the windows the player sees are placed, not only their insides,
// and each is positioned through its client area, which the toolkit places alike whether the
// window is shown for the first time or again.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

// The top-left corner of a frame of frameSize in area: centred on each axis where it fits, and
// where it does not, at the area's start, so that the title bar stays on the screen.
QPoint CentredFrame(const QRect& area, QSize frameSize);

// The top-left corner of a frame of frameSize beside the frame other: to its right when it fits
// there, else to its left when it fits there, top edges aligned; when it fits on neither side,
// against the edge of area on the side with more room, so that it covers as little of other as it
// can. Kept inside area as far as its size allows.
QPoint FrameBeside(const QRect& area, const QRect& other, QSize frameSize);

// Where a window whose frame is other and a second one that would like wanted place themselves
// so that neither covers the other: the second beside other where it fits (FrameBeside); else
// the two side by side, centred as a pair, other moved along its row; and where the area is too
// narrow for that, other at the area's left and the second in all the room to its right, no
// wider or higher than the area leaves. The second is never larger than wanted.
struct TFramePair {
    QRect Other;
    QRect Second;
};
TFramePair FramesSideBySide(const QRect& area, const QRect& other, QSize wanted);

// The frame margins the window manager gives form: its own once it has been on the screen, else
// those of another window on the screen (the main window), which it decorates alike.
QMargins FrameMargins(const QWidget& form);

// Gives the top-level form the frame rectangle frame: its client area is frame less the margins.
void SetFrameGeometry(QWidget& form, const QRect& frame);

// Centres the form's frame in its screen's available area (see CentredFrame).
void CentreOnScreen(QWidget& form);

} // namespace platform
