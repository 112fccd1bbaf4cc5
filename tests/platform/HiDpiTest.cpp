// A surface widget on a high-density screen (QT_SCALE_FACTOR set by the test runner): a widget
// keeps its size in widget units; at whole factors every surface pixel becomes a block of device
// pixels of exactly its colour, at fractional ones every device pixel shows the surface pixels
// under it (exactly the one it lies inside, a blend of those it straddles), the last half-covered
// row and column included.
#include "platform/core/Graphics.h"
#include "platform/qt/Application.h"
#include "platform/qt/SurfaceWidget.h"
#include "tests/platform/QtTestSupport.h"

#include <QtTest>

#include <cmath>

using namespace platform;

class HiDpiTest : public QObject {
    Q_OBJECT

private slots:
    void everyDevicePixelShowsTheSurfacePixelsUnderIt() {
        const double ratio = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
        constexpr int W = 9;
        constexpr int H = 7;
        TSurfaceWidget widget;
        widget.setFixedSize(W, H);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QCOMPARE(widget.devicePixelRatioF(), ratio);

        // A checkerboard of red and blue, one pixel per square: a blend has no green, and
        // anything else shown (the toolkit's grey) has.
        std::vector<uint8_t> bits(12 * H);
        for (int m = 0; m < H; ++m) {
            for (int x = 0; x < W; ++x) {
                bits[m * 12 + x] = uint8_t((x + (H - 1 - m)) % 2 + 1);
            }
        }
        TBitmapInfo info;
        info.Header.Width = W;
        info.Header.Height = H;
        for (int i = 0; i < 256; ++i) {
            info.Colors[i] = uint16_t(i);
        }
        TLogPalette log;
        log.NumEntries = 3;
        log.Entries[1] = {255, 0, 0, 0};
        log.Entries[2] = {0, 0, 255, 0};
        const HPALETTE pal = CreatePalette(log);
        {
            TWidgetDC dc(&widget);
            QCOMPARE(QSize(dc.Get()->Width(), dc.Get()->Height()), QSize(W, H));
            SelectPalette(dc.Get(), pal, false);
            StretchDIBits(dc.Get(), 0, 0, W, H, 0, 0, W, H, bits.data(), &info, DIB_PAL_COLORS,
                          SRCCOPY);
            SelectPalette(dc.Get(), DEFAULT_PALETTE, false);
        }
        FlushEvents();
        const QImage shown = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), QSize(qRound(W * ratio), qRound(H * ratio)));
        auto red = [](int x, int y) { return (x + y) % 2 == 0; };
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb c = shown.pixel(x, y);
                QVERIFY2(qGreen(c) == 0 && std::abs(qRed(c) + qBlue(c) - 255) <= 2,
                         qPrintable(QStringLiteral("device pixel %1,%2").arg(x).arg(y)));
                // Inside one surface pixel: exactly its colour.
                const int sx = int(std::floor(x / ratio + 1e-9));
                const int sy = int(std::floor(y / ratio + 1e-9));
                const bool insideX = std::floor((x + 1) / ratio - 1e-9) == sx || sx == W - 1;
                const bool insideY = std::floor((y + 1) / ratio - 1e-9) == sy || sy == H - 1;
                if (insideX && insideY) {
                    QCOMPARE(c, red(sx, sy) ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
                }
            }
        }
        // A widget position maps to the surface pixel under it.
        QCOMPARE(TSurfaceWidget::SurfacePoint(QPointF(5.5, 3.99)), Point(5, 3));
        DeleteObject(pal);
    }
};

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    HiDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HiDpiTest.moc"
