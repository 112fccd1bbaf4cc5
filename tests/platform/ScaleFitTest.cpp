// The application object made for a window that must fit the screen: on an offscreen screen of
// the size given on the command line, at the scale factor given, the toolkit ends up at the
// factor expected, the one line says so exactly when the factor changed, and a window of the
// game's client area shown then lies on the screen, its frame included.
#include "platform/qt/ScaleFit.h"
#include "platform/qt/Application.h"

#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace platform;

namespace {

const QSize ClientSize(492, 433);

struct TCase {
    QSize Screen;
    QByteArray Requested;
    double Expected = 0;
};

TCase TheCase;
std::unique_ptr<TApplication> App;
QString ErrorOutput;

// Standard error while made, read back from a file.
QString MadeWithErrorOutput(const QString& file, int& argc, char** argv) {
    std::fflush(stderr);
    const int saved = dup(fileno(stderr));
    std::FILE* capture = std::fopen(QFile::encodeName(file).constData(), "w");
    dup2(fileno(capture), fileno(stderr));
    App = MakeFittingApplication(argc, argv, ClientSize);
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    std::fclose(capture);
    QFile read(file);
    read.open(QIODevice::ReadOnly);
    return QString::fromUtf8(read.readAll());
}

} // namespace

class TScaleFitTest : public QObject {
    Q_OBJECT

private slots:
    void theWindowFitsAtTheFactorExpected() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(std::abs(screen->devicePixelRatio() - TheCase.Expected) < 1e-9);
        const bool changed = TheCase.Requested.toDouble() != TheCase.Expected;
        // Only the line of the fit (the toolkit may add its own about the runtime folder).
        const QStringList lines =
            ErrorOutput.split(QLatin1Char('\n')).filter(QStringLiteral("scale factor"));
        const QStringList expected =
            changed ? QStringList{QString::fromStdString(ScaleFitMessage(
                          TheCase.Requested.toDouble(), TheCase.Expected, TheCase.Screen))}
                    : QStringList{};
        QCOMPARE(lines, expected);

        if (TheCase.Expected <= 1.0) {
            return; // too small a screen even at factor 1: the game's size is the least it has
        }
        QWidget window;
        window.setFixedSize(ClientSize);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const double ratio = window.devicePixelRatioF();
        const QSize device = (QSizeF(window.frameGeometry().size()) * ratio).toSize();
        QVERIFY2(device.width() <= TheCase.Screen.width() &&
                     device.height() + FrameAllowance.height() <= TheCase.Screen.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(device.width()).arg(device.height())));
    }
};

// Arguments: the screen's size (WIDTHxHEIGHT), the factor asked for and the factor expected.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s WIDTHxHEIGHT REQUESTED EXPECTED\n", argv[0]);
        return 2;
    }
    const QList<QByteArray> size = QByteArray(argv[1]).split('x');
    TheCase = {QSize(size.value(0).toInt(), size.value(1).toInt()), argv[2],
               QByteArray(argv[3]).toDouble()};
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile json(config);
    json.open(QIODevice::WriteOnly);
    json.write(QStringLiteral("{\"screens\":[{\"name\":\"test\",\"x\":0,\"y\":0,\"width\":%1,"
                              "\"height\":%2}]}")
                   .arg(TheCase.Screen.width())
                   .arg(TheCase.Screen.height())
                   .toUtf8());
    json.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    qputenv("QT_SCALE_FACTOR", TheCase.Requested);
    int toolkitArgc = 1;
    ErrorOutput =
        MadeWithErrorOutput(dir.filePath(QStringLiteral("stderr.txt")), toolkitArgc, argv);
    TScaleFitTest tests;
    const int result = QTest::qExec(&tests, 1, argv);
    App.reset();
    return result;
}

#include "ScaleFitTest.moc"
