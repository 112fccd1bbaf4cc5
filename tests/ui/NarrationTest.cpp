// The game as a screen reader hears it: every text the window moves the accessible focus to, over
// a whole game played with the keyboard, and a diversion told before and after it happens.
#include "tests/ui/UiFixtures.h"

#include <QAccessible>
#include <QtTest>

#include <algorithm>

using namespace platform;
using namespace uitest;

namespace {

// Records what the window tells: the name of each new object that takes the board's accessible
// focus. (Under the offscreen platform the toolkit sends no accessibility events, so the board is
// asked after each step.)
class TListener {
public:
    explicit TListener(TFormPelta2& form)
        : Board(QAccessible::queryAccessibleInterface(form.pbxPelta)) {}
    // What has been told since the last call.
    QStringList Take() {
        Poll();
        return std::exchange(Texts, {});
    }
    // Notes the object that has the focus now, if it is a new one.
    void Poll() {
        for (int k = 0; k < Board->childCount(); ++k) {
            QAccessibleInterface* part = Board->child(k);
            const QAccessible::Id id = QAccessible::uniqueId(part);
            if (part->state().focused && id != Last) {
                Last = id;
                Texts.append(part->text(QAccessible::Name));
            }
        }
    }

private:
    QAccessibleInterface* Board;
    QAccessible::Id Last = 0;
    QStringList Texts;
};

int Count(const QStringList& texts, const QString& part) {
    return static_cast<int>(std::count_if(texts.begin(), texts.end(),
                                          [&](const QString& t) { return t.contains(part); }));
}

} // namespace

class TNarrationTest : public QObject {
    Q_OBJECT

private slots:
    void aGameAgainstTheComputerIsToldOnceAMove() {
        TTestGame game("[Options]\nPlayerName 1=Ann\nPlayerName 2=Cy\nAutolevel 2=1\n");
        TTestForm& form = game.Form;
        TListener listener(form);
        TFakeClock clock;
        const auto untilAnnChooses = [&] {
            return TickUntil(form, clock,
                             [&] { return WaitingForClick(form) && form.GameState().Turn == 1; });
        };
        QVERIFY(untilAnnChooses());
        form.Narrate();
        QStringList told = listener.Take();
        const QStringList first = told;
        // The offer, once, led by the news and whose turn it is.
        QCOMPARE(Count(told, QStringLiteral("Ann to move. ")), 1);
        QVERIFY2(told.last().startsWith(QStringLiteral("New game. ")), qPrintable(told.last()));
        QVERIFY(told.last().contains(
            QRegularExpression(QStringLiteral("Ann to move\\. \\d steps?: "))));

        // While Ann chooses, the valves settle and the caret pulses: nothing more is told.
        const auto tellsNothing = [&](int ticks) {
            for (int i = 0; i < ticks; ++i) {
                clock.Advance(SlideTime);
                form.tmrTickTimer();
                form.Narrate();
                listener.Poll();
            }
            return listener.Take().isEmpty();
        };
        QVERIFY(tellsNothing(40));

        // The arrows tell the square chosen, without the news.
        QTest::keyClick(&form, Qt::Key_2);
        told = listener.Take();
        QCOMPARE(told.size(), 1);
        QVERIFY2(
            told[0].startsWith(QStringLiteral("%1 steps: ").arg(form.GameState().FirstOption + 1)),
            qPrintable(told[0]));

        // The reading keys each tell their answer; they move nothing.
        const auto before = form.GameState();
        // Cy moves first in one game of two.
        const bool cyMoved = !form.PlayedGames.Current()->Record.Moves.empty();
        const struct {
            Qt::Key Key;
            const char* Begins;
        } keys[] = {{Qt::Key_W, "Ann's piece on lane 1 row 1, 55 squares to go. Cy's piece on "},
                    {Qt::Key_L, cyMoved ? "Last move: Cy: " : "No move yet."},
                    {Qt::Key_S, "Scores: Ann 0, Cy 0."},
                    {Qt::Key_O, "Ann to move. "},
                    {Qt::Key_V, cyMoved ? "The " : "No valves are open."},
                    {Qt::Key_T, "Walk: lane 1 row 1, home square"},
                    {Qt::Key_Down, "lane 1 row 2, "},
                    {Qt::Key_Left, "Edge of the board."},
                    {Qt::Key_Escape, "Walk ended."}};
        for (const auto& k : keys) {
            QTest::keyClick(&form, k.Key);
            told = listener.Take();
            QCOMPARE(told.size(), 1);
            QVERIFY2(told[0].startsWith(QLatin1String(k.Begins)), qPrintable(told[0]));
        }
        QCOMPARE(form.GameState().PiecePos, before.PiecePos);
        // Reset scores changes nothing else on the board: the scores are told.
        form.State.Score = {0, 7, 9};
        QTest::keyClick(&form, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(listener.Take(), QStringList{QStringLiteral("Scores: Ann 0, Cy 0.")});
        QCOMPARE(form.ChosenOption, uint8_t(2));

        // Each move of the game is told once, in the offer that follows it or at the end.
        QStringList all;
        int moves = 0;
        while (!GameOver(form)) {
            QTest::keyClick(&form, Qt::Key_Return);
            ++moves;
            QVERIFY(TickUntil(form, clock, [&] {
                form.Narrate();
                listener.Poll();
                return GameOver(form) || (WaitingForClick(form) && form.GameState().Turn == 1);
            }));
            form.Narrate();
            all += listener.Take();
        }
        const TPlayedGame* played = form.PlayedGames.Current();
        QVERIFY(played != nullptr);
        QCOMPARE(Count(all, QStringLiteral("Ann: ")), moves);
        int cyMoves = 0;
        for (const TMoveRecord& move : played->Record.Moves) {
            cyMoves += move.Player == 2 ? 1 : 0;
        }
        // Cy may have moved first, told with the first offer.
        QCOMPARE(Count(first, QStringLiteral("Cy: ")) + Count(all, QStringLiteral("Cy: ")),
                 cyMoves);
        // The end: the status line, what was gained and both totals, told once.
        QVERIFY2(all.last().contains(QString::fromStdString(form.StatusText)),
                 qPrintable(all.last()));
        QVERIFY(all.last().contains(QStringLiteral("Scores: Ann %1, Cy %2.")
                                        .arg(form.GameState().Score[1])
                                        .arg(form.GameState().Score[2])));
        QVERIFY(tellsNothing(20));
        // O tells the end as the status line has it.
        QTest::keyClick(&form, Qt::Key_O);
        QCOMPARE(listener.Take(), QStringList{QString::fromStdString(form.StatusText)});
    }

    void aDiversionIsToldWithTheMove() {
        // The offer and the move name the diversion: a red square beside an open red valve. The
        // sound cues are on and the game's sound effects off: the cues sound all the same.
        TTestGame game("[Options]\nPlayerName 1=Ann\nPlayerName 2=Bo\nAnimation=instant\n"
                       "Sound On=0\nSound cues=1\n");
        TTestForm& form = game.Form;
        TListener listener(form);
        TFakeClock clock;
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
        // Ann on (1,1) to move 1 or 2; Bo on a red square, so that red valves are open; the
        // square (1,2) red with an open red valve to lane 2.
        TGameState& s = form.State;
        for (auto& lane : s.Board) {
            for (TSquare& square : lane) {
                square.Colour = 1;
                square.LeftValve = square.RightValve = 0;
            }
        }
        s.Board[1][1].Colour = Home1Colour;
        s.Board[8][1].Colour = Home2Colour;
        s.Board[1][2].Colour = 0;
        s.Board[1][2].RightValve = 1;
        s.Board[2][2].LeftValve = 1;
        s.Board[8][4].Colour = 0;
        s.PiecePos[2] = Point(8, 4);
        s.Turn = 1;
        s.FirstOption = 1;
        s.Caret[1] = Point(1, 2);
        s.Caret[2] = Point(1, 3);
        form.ChosenOption = 1;
        auto& sounds = static_cast<TRecordingSound*>(SoundBackend())->Played;
        sounds.clear();
        form.TellOfferAgain();
        form.Narrate();
        // A new offer's cue.
        QCOMPARE(sounds, std::vector<std::string>{"chord.wav"});
        QStringList told = listener.Take();
        QCOMPARE(told.size(), 1);
        QVERIFY2(
            told[0].endsWith(QStringLiteral(
                "1 step: lands on lane 1 row 2, red square; diverted forward to lane 2 row 2, 43 "
                "squares to go")),
            qPrintable(told[0]));
        QTest::keyClick(&form, Qt::Key_Return);
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
        form.Narrate();
        told = listener.Take();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(QStringLiteral(
                     "Ann: 1 step to lane 1 row 2, diverted forward to lane 2 row 2. The blue "
                     "valves open. Bo to move. ")),
                 qPrintable(told[0]));
        // The diversion's cue as the move is shown stands in for the offer's that follows it.
        QCOMPARE(sounds, (std::vector<std::string>{"chord.wav", "bugle.wav"}));

        // Off, there are none.
        form.SoundCues = false;
        QTest::keyClick(&form, Qt::Key_Return);
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
        form.Narrate();
        QCOMPARE(listener.Take().size(), 1);
        QCOMPARE(sounds.size(), size_t(2));
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TNarrationTest>(argc, argv);
}
#include "NarrationTest.moc"
