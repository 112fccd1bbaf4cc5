// The image buttons on a library built in the test: sizes from the faces, the face shown in each
// state, the press, click and release order of plain and sticky buttons (inside, outside, other
// buttons, double-clicks), faces given back on a change of bounds, and realising the palette.
#include "display/BX4Btn.h"
#include "imagelib/BX4Lib.h"
#include "imagelib/BX4Writer.h"
#include "platform/qt/Application.h"
#include "platform/qt/Dialogs.h"
#include "tests/platform/QtTestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace platform;

namespace {

// Palette indices of the three faces, away from the static colours at both ends.
constexpr uint8_t UpIndex = 100;
constexpr uint8_t DownIndex = 150;
constexpr uint8_t DisabledIndex = 200;

TBX4ColourTable Colours() {
    TBX4ColourTable table{};
    for (int i = 0; i < 256; ++i) {
        table[size_t(i)] = TBX4Colour{uint8_t(255 - i), uint8_t(i * 3), uint8_t(i), 0};
    }
    return table;
}

QRgb ColourOf(uint8_t index) {
    const TBX4Colour c = Colours()[index];
    return qRgb(c.Red, c.Green, c.Blue);
}

TBX4WriterImage Face(const std::string& name, uint16_t w, uint16_t h, uint8_t index) {
    TBX4WriterImage image;
    image.Name = name;
    image.Width = w;
    image.Height = h;
    image.Pixels.assign(size_t(w) * h, index);
    return image;
}

// A library of faces: "up" 40 × 30, "dn" 42 × 28, "dis" 40 × 30 and "longname" 12 × 10.
class TFaceLibrary {
public:
    TFaceLibrary() {
        const std::string file = Dir.filePath("faces.bx4").toStdString();
        WriteBX4Library(file, Colours(),
                        {Face("up", 40, 30, UpIndex), Face("dn", 42, 28, DownIndex),
                         Face("dis", 40, 30, DisabledIndex), Face("longname", 12, 10, UpIndex)});
        Library.Open(file);
    }
    QTemporaryDir Dir;
    TBX4Library Library;
};

// A shown parent with one button at (10, 20).
template <class TButton> struct TButtonWindow {
    TButtonWindow(TBX4Library& library, const std::string& disabledName = "dis") {
        Parent.resize(200, 120);
        Button = std::make_unique<TButton>(&Parent, Point(10, 20), &library, "up", "dn",
                                           disabledName, [this](QObject* sender) {
                                               ++Clicks;
                                               Sender = sender;
                                           });
        Parent.show();
        if (!QTest::qWaitForWindowExposed(&Parent)) {
            qFatal("window not exposed");
        }
    }
    // The colour of the button's face as it shows now.
    QRgb Shown() {
        QCoreApplication::processEvents();
        return Button->grab().toImage().pixel(5, 5);
    }
    QWidget Parent;
    std::unique_ptr<TButton> Button;
    int Clicks = 0;
    QObject* Sender = nullptr;
};

const QPoint Inside(5, 5);

// A double-click as the window system delivers it: press, release, the second press as a
// double-click, release.
void DoubleClick(QWidget* w, QPoint at) {
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

const QPoint Outside(150, 100); // in the button's co-ordinates: beyond its 42 × 30

} // namespace

class TButtonsTest : public QObject {
    Q_OBJECT

private slots:
    void sizeIsTheLargestOfTheThreeFaces() {
        TFaceLibrary faces;
        QWidget parent;
        TBX4Button button(&parent, Point(7, 9), &faces.Library, "up", "dn", "", nullptr);
        QCOMPARE(button.Width(), int16_t(42));
        QCOMPARE(button.Height(), int16_t(30));
        QCOMPARE(button.geometry(), QRect(7, 9, 42, 30));
        // The sizes were read with references given back at once: no face is held yet.
        QVERIFY(button.UpFace == nullptr && button.DownFace == nullptr);
        QVERIFY(faces.Library.FindNode("up") == nullptr);
        // A state whose name is cleared no longer counts.
        button.SetDownImage("");
        QCOMPARE(button.Width(), int16_t(40));
        QCOMPARE(button.DownImage(), std::string());
    }

    void namesAreCutToEightCharacters() {
        TFaceLibrary faces;
        QWidget parent;
        TBX4Button button(&parent, Point(0, 0), &faces.Library, "longnameXY", "", "", nullptr);
        QCOMPARE(button.UpImage(), std::string("longname"));
        QCOMPARE(button.Width(), int16_t(12));
        QCOMPARE(button.Height(), int16_t(10));
    }

    void anUnknownImageOrAnOwnerThatIsNoWidgetRaises() {
        TFaceLibrary faces;
        QWidget parent;
        try {
            TBX4Button button(&parent, Point(0, 0), &faces.Library, "up", "nothere", "", nullptr);
            QFAIL("no error");
        } catch (const BX4Exception& e) {
            QCOMPARE(QString(e.what()), QStringLiteral("Image \"nothere\" does not exist"));
        }
        QVERIFY(faces.Library.FindNode("up") == nullptr); // nothing is left held
        QObject notAWidget;
        QVERIFY_THROWS_EXCEPTION(EInvalidCast, TBX4Button(&notAWidget, Point(0, 0), &faces.Library,
                                                          "up", "", "", nullptr));
    }

    void facesByState() {
        TFaceLibrary faces;
        TButtonWindow<TBX4StickyButton> w(faces.Library);
        QCOMPARE(w.Shown(), ColourOf(UpIndex));
        w.Button->SetUpState(false);
        QCOMPARE(w.Shown(), ColourOf(DownIndex));
        w.Button->setEnabled(false);
        QCOMPARE(w.Shown(), ColourOf(DisabledIndex));
        // Without a disabled face a disabled button shows its up or down face.
        w.Button->SetDisabledImage("");
        QCOMPARE(w.Shown(), ColourOf(DownIndex));
        w.Button->SetUpState(true);
        QCOMPARE(w.Shown(), ColourOf(UpIndex));
        QCOMPARE(w.Clicks, 0);
        // Where the 42 × 28 down face leaves the 30-pixel button's bottom lines, the parent
        // shows through instead of what the 40 × 30 up face left there.
        w.Button->setEnabled(true);
        w.Button->SetUpState(false);
        QCoreApplication::processEvents();
        const QImage shown = w.Button->grab().toImage();
        QCOMPARE(shown.pixel(41, 27), ColourOf(DownIndex));
        QVERIFY(shown.pixel(5, 29) != ColourOf(UpIndex));
        QVERIFY(shown.pixel(5, 29) != ColourOf(DownIndex));
    }

    void plainButtonPresses() {
        TFaceLibrary faces;
        TButtonWindow<TBX4Button> w(faces.Library);
        TBX4Button& b = *w.Button;

        // Press and release inside: down while held, one click with the button as sender.
        QTest::mousePress(&b, Qt::LeftButton, {}, Inside);
        QVERIFY(!b.IsUp);
        QCOMPARE(w.Shown(), ColourOf(DownIndex));
        QCOMPARE(w.Clicks, 0);
        QTest::mouseRelease(&b, Qt::LeftButton, {}, Inside);
        QCOMPARE(w.Clicks, 1);
        QCOMPARE(w.Sender, static_cast<QObject*>(&b));
        QVERIFY(b.IsUp);
        QCOMPARE(w.Shown(), ColourOf(UpIndex));

        // Released outside: the mouse stayed captured, no click, up again.
        QTest::mousePress(&b, Qt::LeftButton, {}, Inside);
        QTest::mouseRelease(&b, Qt::LeftButton, {}, Outside);
        QCOMPARE(w.Clicks, 1);
        QVERIFY(b.IsUp);
        QCOMPARE(w.Shown(), ColourOf(UpIndex));

        // The right button changes nothing.
        QTest::mousePress(&b, Qt::RightButton, {}, Inside);
        QVERIFY(b.IsUp);
        QTest::mouseRelease(&b, Qt::RightButton, {}, Inside);
        QCOMPARE(w.Clicks, 1);

        // A double-click clicks once.
        DoubleClick(&b, Inside);
        QCOMPARE(w.Clicks, 2);
        QVERIFY(b.IsUp);

        // SetUpState means nothing to a plain button.
        b.SetUpState(false);
        QVERIFY(b.IsUp);
    }

    void stickyButtonPresses() {
        TFaceLibrary faces;
        TButtonWindow<TBX4StickyButton> w(faces.Library);
        TBX4StickyButton& b = *w.Button;

        QTest::mouseClick(&b, Qt::LeftButton, {}, Inside);
        QVERIFY(!b.IsUp);
        QCOMPARE(w.Clicks, 1);
        QCOMPARE(w.Shown(), ColourOf(DownIndex));
        QTest::mouseClick(&b, Qt::LeftButton, {}, Inside);
        QVERIFY(b.IsUp);
        QCOMPARE(w.Clicks, 2);

        // Released outside: flipped while held, back afterwards, no click.
        QTest::mousePress(&b, Qt::LeftButton, {}, Inside);
        QVERIFY(!b.IsUp);
        QCOMPARE(w.Shown(), ColourOf(DownIndex));
        QTest::mouseRelease(&b, Qt::LeftButton, {}, Outside);
        QVERIFY(b.IsUp);
        QCOMPARE(w.Shown(), ColourOf(UpIndex));
        QCOMPARE(w.Clicks, 2);

        // The right button neither flips nor clicks.
        QTest::mouseClick(&b, Qt::RightButton, {}, Inside);
        QVERIFY(b.IsUp);
        QCOMPARE(w.Clicks, 2);

        // A double-click flips once and clicks once.
        DoubleClick(&b, Inside);
        QVERIFY(!b.IsUp);
        QCOMPARE(w.Clicks, 3);

        // SetUpState shows a state without a click.
        b.SetUpState(true);
        QVERIFY(b.IsUp);
        QCOMPARE(w.Shown(), ColourOf(UpIndex));
        QCOMPARE(w.Clicks, 3);
    }

    void stickyButtonWithoutHandlerFlipsBack() {
        TFaceLibrary faces;
        QWidget parent;
        TBX4StickyButton b(&parent, Point(0, 0), &faces.Library, "up", "dn", "", nullptr);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QTest::mouseClick(&b, Qt::LeftButton, {}, Inside);
        QVERIFY(b.IsUp);
    }

    void aFailingClickHandlerIsReportedAndTheButtonComesUp() {
        TFaceLibrary faces;
        TScriptedSeam seam;
        QWidget parent;
        TBX4Button b(&parent, Point(0, 0), &faces.Library, "up", "dn", "",
                     [](QObject*) { throw Exception("Cannot open file gone.bx4"); });
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        TApplication::Instance()->SetTitle("Pelta");
        QTest::mouseClick(&b, Qt::LeftButton, {}, Inside);
        QCOMPARE(seam.Script->Boxes.size(), size_t(1));
        QCOMPARE(seam.Script->Boxes[0].Text, std::string("Cannot open file gone.bx4"));
        QCOMPARE(seam.Script->Boxes[0].Caption, std::string("Pelta"));
        QVERIFY(b.IsUp);
    }

    void boundsChangesGiveBackTheFaces() {
        TFaceLibrary faces;
        TButtonWindow<TBX4Button> w(faces.Library);
        TBX4Button& b = *w.Button;
        w.Shown();
        QVERIFY(b.UpFace != nullptr && b.DownFace != nullptr && b.DisabledFace != nullptr);
        QCOMPARE(faces.Library.FindNode("up")->RefCount, int16_t(1));

        // The same bounds: nothing happens.
        b.SetBounds(10, 20, 42, 30);
        QVERIFY(b.UpFace != nullptr);

        b.SetBounds(12, 20, 42, 30);
        QCOMPARE(b.geometry(), QRect(12, 20, 42, 30));
        QVERIFY(b.UpFace == nullptr && b.DownFace == nullptr && b.DisabledFace == nullptr);
        QVERIFY(faces.Library.FindNode("up") == nullptr);

        // The next paint takes them again.
        QCOMPARE(w.Shown(), ColourOf(UpIndex));
        QVERIFY(b.UpFace != nullptr);
        QCOMPARE(faces.Library.FindNode("dn")->RefCount, int16_t(1));

        // A renamed state gives its face back at once and paints the new one next time.
        b.SetUpImage("longname");
        QVERIFY(faces.Library.FindNode("up") == nullptr);
        QCOMPARE(w.Shown(), ColourOf(UpIndex));
        QVERIFY(faces.Library.FindNode("longname") != nullptr);

        w.Button.reset();
        QVERIFY(faces.Library.FindNode("longname") == nullptr);
        QVERIFY(faces.Library.FindNode("dn") == nullptr);
    }

    void hintsAreTooltips() {
        TFaceLibrary faces;
        QWidget parent;
        TBX4Button b(&parent, Point(0, 0), &faces.Library, "up", "", "", nullptr);
        b.SetHint("Reset scores to 0");
        QCOMPARE(b.toolTip(), QString());
        b.SetShowHint(true);
        QCOMPARE(b.toolTip(), QStringLiteral("Reset scores to 0"));
        QCOMPARE(b.focusPolicy(), Qt::NoFocus);
    }

    void realizingTheLibraryPalette() {
        TFaceLibrary faces;
        QWidget form;
        QCOMPARE(RealizeLibraryPalette(&form, nullptr), uint16_t(0));
        TBX4Library closed;
        QCOMPARE(RealizeLibraryPalette(&form, &closed), uint16_t(0));

        ResetSystemPalette();
        // The first realisation takes system entries and repaints the form; the next one changes
        // nothing and repaints nothing.
        form.resize(50, 50);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCoreApplication::processEvents();
        int paints = 0;
        struct TPaintCounter : QObject {
            int* Count;
            explicit TPaintCounter(int* count) : Count(count) {}
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint) {
                    ++*Count;
                }
                return false;
            }
        } counter(&paints);
        form.installEventFilter(&counter);
        QVERIFY(RealizeLibraryPalette(&form, &faces.Library) > 0);
        QTRY_VERIFY(paints > 0);
        paints = 0;
        QCOMPARE(RealizeLibraryPalette(&form, &faces.Library), uint16_t(0));
        FlushEvents();
        QCOMPARE(paints, 0);
    }
};

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    TButtonsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ButtonsTest.moc"
