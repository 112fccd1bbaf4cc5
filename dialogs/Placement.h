// Where the rules window goes: beside the main window, worked out on the windows' frames (the
// window manager's border and title bar included), so that the windows the player sees are placed,
// not only their insides.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The top-left corner of a frame of frameSize beside the frame other: to its right when it fits
// there, else to its left when it fits there, top edges aligned; when it fits on neither side,
// against the edge of area on the side with more room, so that it covers as little of other as it
// can. Kept inside area as far as its size allows.
QPoint FrameBeside(const QRect& area, const QRect& other, QSize frameSize);

// The frame margins the window manager gives form: its own once it has been on the screen, else
// those of another window on the screen (the main window), which it decorates alike.
QMargins FrameMargins(const QWidget& form);
