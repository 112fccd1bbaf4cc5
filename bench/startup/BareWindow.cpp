// The reference for the game's start-up and idle load: a bare Qt Widgets program whose window shows
// one 492 × 433 image and says "first-frame" on standard error once that image has been painted;
// with --timer it also runs a 55 ms timer that does nothing, as the game's tick does when idle.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>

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
    void paintEvent(QPaintEvent*) override {
        QPainter(this).drawImage(0, 0, Picture);
        if (!Reported) {
            Reported = true;
            // After this event the frame reaches the screen.
            QTimer::singleShot(0, [] {
                std::fputs("first-frame\n", stderr);
                std::fflush(stderr);
            });
        }
    }

private:
    QImage Picture;
    bool Reported = false;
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
