// A surface widget on a high-density screen (QT_SCALE_FACTOR set by the test runner): every
// surface pixel becomes a block of whole device pixels of exactly its colour, and widget positions
// map back to the surface pixel under them.
#include "platform/core/Graphics.h"
#include "platform/qt/Application.h"
#include "platform/qt/SurfaceWidget.h"

#include <QtTest>

#include <cmath>

using namespace platform;

class HiDpiTest : public QObject {
    Q_OBJECT

private slots:
    void picturesScaleByWholeFactorsWithoutSmoothing() {
        const double ratio = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
        const int factor = std::max(1, int(std::floor(ratio)));
        TSurfaceWidget widget;
        QCOMPARE(widget.PixelScale(), factor);
        const QSize logical = widget.LogicalSize(8, 6);
        widget.resize(logical);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QCOMPARE(widget.devicePixelRatioF(), ratio);

        // A checkerboard of two colours, one pixel per square: any smoothing would mix them.
        std::vector<uint8_t> bits(8 * 6);
        for (int m = 0; m < 6; ++m) {
            for (int x = 0; x < 8; ++x) {
                bits[m * 8 + x] = uint8_t((x + (5 - m)) % 2 + 1);
            }
        }
        TBitmapInfo info;
        info.Header.Width = 8;
        info.Header.Height = 6;
        for (int i = 0; i < 256; ++i) {
            info.Colors[i] = uint16_t(i);
        }
        TLogPalette log;
        log.NumEntries = 3;
        log.Entries[1] = {255, 255, 255, 0};
        log.Entries[2] = {0, 0, 0, 0};
        const HPALETTE pal = CreatePalette(log);
        {
            TWidgetDC dc(&widget);
            QVERIFY(dc.Get()->Width() >= 8 && dc.Get()->Height() >= 6);
            SelectPalette(dc.Get(), pal, false);
            StretchDIBits(dc.Get(), 0, 0, 8, 6, 0, 0, 8, 6, bits.data(), &info, DIB_PAL_COLORS,
                          SRCCOPY);
            SelectPalette(dc.Get(), DEFAULT_PALETTE, false);
        }
        QTest::qWait(50);
        const QImage shown = widget.grab().toImage();
        for (int y = 0; y < 6 * factor; ++y) {
            for (int x = 0; x < 8 * factor; ++x) {
                const bool white = (x / factor + y / factor) % 2 == 0;
                QCOMPARE(shown.pixel(x, y), white ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
            }
        }
        // The widget position of surface pixel (5, 3)'s centre maps back to it.
        const double unit = double(factor) / ratio;
        QCOMPARE(widget.SurfacePoint(QPointF((5 + 0.5) * unit, (3 + 0.5) * unit)), Point(5, 3));
        DeleteObject(pal);
    }
};

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    HiDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HiDpiTest.moc"
