// The reference for the game's start-up and idle load: a bare Qt Widgets program whose window shows
// one 492 × 433 image; with --timer it also runs a 55 ms timer that does nothing, as the game's
// tick does when idle. measure.py sees its first frame, as the game's, in the toolkit's log.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class TBareWindow : public QWidget {
public:
    TBareWindow() : Picture(492, 433, QImage::Format_RGB32) {
        // Bands of colour, so that the picture is not one the toolkit could fill in one go.
        for (int y = 0; y < Picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(Picture.scanLine(y));
            for (int x = 0; x < Picture.width(); ++x) {
                line[x] = qRgb(x % 256, y % 256, (x + y) % 256);
            }
        }
        setFixedSize(Picture.size());
        setWindowTitle(QStringLiteral("Bare"));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, Picture); }

private:
    QImage Picture;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TBareWindow window;
    QTimer tick;
    tick.setInterval(55);
    tick.setTimerType(Qt::PreciseTimer);
    if (argc > 1 && QByteArray(argv[1]) == "--timer") {
        tick.start();
    }
    window.show();
    return app.exec();
}
