#include "platform/qt/ScaleFit.h"

#include "platform/qt/Application.h"

#include <QByteArray>
#include <QRect>
#include <QScreen>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {

QString FactorText(double factor) {
    return QString::number(factor, 'g', 4);
}

} // namespace

double FittingScaleFactor(double requested, QSize clientSize, QSize available, QSize frame) {
    if (requested <= 1.0 || clientSize.isEmpty()) {
        return requested;
    }
    const double across = double(available.width() - frame.width()) / clientSize.width();
    const double down = double(available.height() - frame.height()) / clientSize.height();
    const double room = std::min(across, down);
    if (requested <= room) {
        return requested;
    }
    // A hair above a step counts as the step: the room is a ratio of whole pixels.
    const double steps = std::floor(room / ScaleStep + 1e-9);
    return std::clamp(steps * ScaleStep, 1.0, requested);
}

std::string ScaleFitMessage(double requested, double used, QSize available) {
    return QStringLiteral("pelta: at scale factor %1 the window does not fit the screen's %2x%3 "
                          "pixels; scale factor %4 is used")
        .arg(FactorText(requested))
        .arg(available.width())
        .arg(available.height())
        .arg(FactorText(used))
        .toStdString();
}

std::unique_ptr<TApplication> MakeFittingApplication(int& argc, char** argv, QSize clientSize) {
    auto app = std::make_unique<TApplication>(argc, argv);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return app;
    }
    const double ratio = screen->devicePixelRatio();
    // Whole device pixels: the toolkit rounds the area to whole units of its own.
    const QSize area = screen->availableGeometry().size();
    const QSize available(int(std::floor(area.width() * ratio + 1e-6)),
                          int(std::floor(area.height() * ratio + 1e-6)));
    const double used = FittingScaleFactor(ratio, clientSize, available);
    if (used >= ratio) {
        return app;
    }
    // The toolkit reads its scale factor once, as the application object is made: the factor
    // given multiplies the desktop's own, so it is changed by the ratio of used to the present.
    bool given = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&given);
    const double base = given && factor > 0 ? factor : 1.0;
    app.reset();
    qputenv("QT_SCALE_FACTOR", QByteArray::number(base * used / ratio, 'g', 12));
    std::fprintf(stderr, "%s\n", ScaleFitMessage(ratio, used, available).c_str());
    return std::make_unique<TApplication>(argc, argv);
}

} // namespace platform
