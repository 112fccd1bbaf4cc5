// Where the main window opens: its frame inside the screen's available area, centred on each axis
// where it fits, and where it does not, with its top-left corner (the title bar) inside.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The top-left corner of a frame of the given size.
QPoint FramePosition(const QRect& available, const QSize& frame);
