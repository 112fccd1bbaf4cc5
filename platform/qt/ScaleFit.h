// A window that fits the screen: when the desktop's scale factor (or QT_SCALE_FACTOR) would make
// the game's fixed client area larger than the screen's available area, the program runs at the
// largest factor at which it fits, and says so in one line on standard error.
#pragma once

#include <QSize>

#include <memory>
#include <string>

namespace platform {

class TApplication;

// The steps in which a fitted factor is chosen: fine enough to lose little of the size, coarse
// enough to be named in a short line (and given again with QT_SCALE_FACTOR).
inline constexpr double ScaleStep = 0.05;

// What the frame of a window that has not been shown yet is taken to add, in device pixels: the
// window manager's title bar and borders, which are not known before the first showing.
inline constexpr QSize FrameAllowance{16, 48};

// The largest multiple of ScaleStep, at least 1 and below requested, at which clientSize (in
// pixels at factor 1) grown by frame (device pixels) fits available (device pixels); requested
// itself when it fits already or is 1 or less.
double FittingScaleFactor(double requested, QSize clientSize, QSize available,
                          QSize frame = FrameAllowance);

// The line for standard error when the requested factor is replaced by the used one.
std::string ScaleFitMessage(double requested, double used, QSize available);

// Makes the application object. When a window of clientSize would not fit the primary screen at
// the scale factor the toolkit gives, the object is made again with QT_SCALE_FACTOR set so that
// the factor becomes the fitting one, and the line is printed.
std::unique_ptr<TApplication> MakeFittingApplication(int& argc, char** argv, QSize clientSize);

} // namespace platform
