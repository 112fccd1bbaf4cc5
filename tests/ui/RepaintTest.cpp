// The window repaints what changed, once: after a finished game and after a repaint that cuts the
// image buttons, hundreds of ticks paint nothing; while options are on offer, only the carets'
// squares are painted, once per caret frame. Run on boards of several seeds.
#include "UiFixtures.h"
#include "tests/ui/PaintCounter.h"

#include "display/BX4Btn.h"
#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "platform/qt/Application.h"
#include "platform/qt/SurfaceWidget.h"

using namespace platform;
using namespace uitest;

namespace {

// The clock by hand and the window's ticks by hand (its timer stopped).
class TTicker {
public:
    explicit TTicker(TFormPelta2& form) : Form(form), Now(GetTickCount()) {
        Form.tmrTick->stop();
        SetFakeTickCount(Now);
    }
    ~TTicker() { SetFakeTickCount(std::nullopt); }
    TTicker(const TTicker&) = delete;
    TTicker& operator=(const TTicker&) = delete;

    void Tick(uint32_t ms = 55) {
        Now += ms;
        SetFakeTickCount(Now);
        Form.tmrTickTimer();
        QCoreApplication::processEvents();
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            Tick();
        }
    }
    // Plays the game of two computers to its end and lets the valves settle and what the last
    // move drew reach the screen; false when it does not end.
    bool PlayToTheEnd() {
        if (!Until([this] { return Form.GameState().Turn == 0 && !Form.GameState().Animating; })) {
            return false;
        }
        Ticks(20);
        return true;
    }
    // Ticks a slide's time each until done(); false after the limit.
    template <class F> bool Until(F done, int limit = 5000) {
        for (int i = 0; i < limit && !done(); ++i) {
            Tick(SlideTime);
        }
        return done();
    }

private:
    TFormPelta2& Form;
    uint32_t Now;
};

// The window on a board of the seed given, with the players of the settings text.
struct TBoardGame {
    TBoardGame(uint32_t seed, const std::string& settings)
        : Dir(TGameDir::TLibrary::Real, settings) {
        SetRandSeed(seed);
        Window->NewGame();
        QCoreApplication::processEvents();
    }
    TGameDir Dir;
    TScriptedSeam Seam;
    TGameWindow<> Window;
};

// The outline of a square with the valves that reach into it from both sides.
QRect SquareArea(TPoint square) {
    const TPoint o = SquareOrigin(square.X, square.Y);
    return QRect(o.X - 5, o.Y - 1, 58, 44);
}

const uint32_t Seeds[] = {1, 7, 42, 1234, 99991};

} // namespace

class TRepaintTest : public QObject {
    Q_OBJECT

private slots:
    void aFinishedGamePaintsNothing_data() {
        QTest::addColumn<uint32_t>("seed");
        for (uint32_t seed : Seeds) {
            QTest::addRow("seed %u", seed) << seed;
        }
    }
    void aFinishedGamePaintsNothing() {
        QFETCH(uint32_t, seed);
        TBoardGame game(seed, "[Options]\nAutolevel 1=1\nAutolevel 2=2\n");
        auto& form = *game.Window;
        TTicker ticker(form);
        QVERIFY(ticker.PlayToTheEnd());
        TPaintCounter paints(form);
        ticker.Ticks(300);
        QCOMPARE(paints.Total(), 0);
    }

    // A repaint of the window's middle cuts the five left buttons part of their width: each widget
    // under it paints once, and after that nothing paints again.
    void aRepaintThatCutsTheButtonsEnds_data() { aFinishedGamePaintsNothing_data(); }
    void aRepaintThatCutsTheButtonsEnds() {
        QFETCH(uint32_t, seed);
        TBoardGame game(seed, "[Options]\nAutolevel 1=1\nAutolevel 2=2\n");
        auto& form = *game.Window;
        TTicker ticker(form);
        QVERIFY(ticker.PlayToTheEnd());
        TPaintCounter paints(form);
        const QRect cut(QPoint(52, 90), QPoint(299, 379));
        const TRect invalid = Rect(52, 90, 300, 380);
        InvalidateRect(form.pbxPelta, &invalid, false);
        QCoreApplication::processEvents();
        QVERIFY(paints.Counts[form.pbxPelta] == 1);
        for (const TBX4Button* button :
             {form.NamesButton.get(), form.NewGameButton.get(), form.RulesButton.get(),
              form.AboutButton.get(), form.ResetButton.get()}) {
            QVERIFY(cut.intersects(button->geometry()) && !cut.contains(button->geometry()));
            QCOMPARE(paints.Counts[button], 1);
        }
        QCOMPARE(paints.Counts[form.SoundButton.get()], 0);
        paints.Clear();
        ticker.Ticks(300);
        QCOMPARE(paints.Total(), 0);
    }

    // A person to move after a move has played: each caret frame paints the two offered squares,
    // and nothing else paints.
    void onlyTheCaretsPulse_data() { aFinishedGamePaintsNothing_data(); }
    void onlyTheCaretsPulse() {
        QFETCH(uint32_t, seed);
        TBoardGame game(seed, "[Options]\nAutolevel 2=1\n");
        auto& form = *game.Window;
        TTicker ticker(form);
        auto personToMove = [&] {
            return form.GameState().Turn == 1 && form.GameState().Caret[1].X != 0 &&
                   !form.GameState().Animating && !form.GameState().ValveAnimating;
        };
        QVERIFY(ticker.Until([&] { return personToMove() || form.GameState().Turn == 0; }));
        if (form.GameState().Turn == 0) {
            QSKIP("the computer's first move ended the game");
        }
        QTest::mouseClick(form.pbxPelta, Qt::LeftButton, {},
                          QPoint(PiecePoint(form.GameState().Caret[1]).X + 17,
                                 PiecePoint(form.GameState().Caret[1]).Y + 17));
        QVERIFY(ticker.Until(
            [&] { return (personToMove() && form.CaretTick == 0) || form.GameState().Turn == 0; }));
        if (form.GameState().Turn == 0) {
            QSKIP("the game ended");
        }
        TPaintCounter paints(form);
        constexpr int Ticks = 300;
        ticker.Ticks(Ticks);
        QCOMPARE(paints.Counts.size(), size_t(1));
        QCOMPARE(paints.Counts[form.pbxPelta], Ticks / CaretFrameTicks);
        QRegion carets(SquareArea(form.GameState().Caret[1]));
        if (form.GameState().Caret[2].X != 0) {
            carets += SquareArea(form.GameState().Caret[2]);
        }
        QCOMPARE(paints.Shown[form.pbxPelta] - carets, QRegion());
    }
};

int main(int argc, char** argv) {
    SetSoundBackend(std::make_unique<TRecordingSound>());
    TApplication app(argc, argv);
    app.SetTitle("Pelta");
    TRepaintTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "RepaintTest.moc"
