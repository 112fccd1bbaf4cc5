#include "window/AppIdentity.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>

namespace {

// The sizes that title bars, task bars and switchers show; the larger icon files are for menus and
// software centres and would make the window's icon property megabytes long.
constexpr int WindowIconSizes[] = {16, 24, 32, 48, 64, 128};

} // namespace

void SetAppIdentity(const std::string& iconDir) {
    // Before the first window: the toolkit reads the class of WM_CLASS once, for that window.
    QGuiApplication::setApplicationName(QStringLiteral(PELTA_WM_CLASS));
    QGuiApplication::setDesktopFileName(QStringLiteral(PELTA_APP_ID));

    // The files themselves rather than a theme lookup, which finds nothing in an installation
    // outside the theme search path (and nothing at all for a program run from its build).
    const QDir hicolor(QDir(QString::fromStdString(iconDir)).filePath(QStringLiteral("hicolor")));
    const QString fileName = QStringLiteral("apps/" PELTA_APP_ID ".png");
    QIcon icon;
    for (int n : WindowIconSizes) {
        const QString file = hicolor.filePath(QStringLiteral("%1x%1/").arg(n) + fileName);
        if (QFileInfo::exists(file)) {
            icon.addFile(file, QSize(n, n));
        }
    }
    if (!icon.isNull()) {
        QGuiApplication::setWindowIcon(icon);
    }
}
