// The main window under the offscreen platform with the game's own library file: its geometry and
// controls, the first screen and the image buttons on it, clicks on the board, the commands, the
// keyboard reaching the hidden debug panel, whole games by clicks and by computers, the player
// setup, rules and About commands, commands given during a deep search, a damaged library file,
// settings that cannot all be stored, and the picture on a high-density screen.
#include "UiFixtures.h"

#include "display/BX4Btn.h"
#include "imagelib/BX4Lib.h"
#include "platform/core/Clock.h"
#include "platform/core/Graphics.h"
#include "platform/core/Random.h"
#include "platform/qt/Application.h"
#include "platform/qt/SurfaceWidget.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <cmath>
#include <functional>
#include <tuple>

using namespace platform;
using namespace uitest;

namespace {

void ClickButton(TBX4Button& button) {
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(3, 3));
}

// The colour of a palette index of the open library.
QRgb PaletteColour(TBX4Library& library, uint8_t index) {
    TPaletteEntry entry;
    GetPaletteEntries(library.GetHPal(), index, 1, &entry);
    return qRgb(entry.Red, entry.Green, entry.Blue);
}

// The picture of a library image as the window shows it.
QImage ImageOf(TBX4Library& library, const std::string& name) {
    TImageNode* node = library.GetImage(name);
    uint16_t w = 0;
    uint16_t h = 0;
    library.GetImageSize(node, w, h);
    TDC dc(w, h);
    SelectPalette(&dc, library.GetHPal(), false);
    library.DrawImage(&dc, node);
    library.ReleaseImage(node);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image.setPixel(x, y, dc.Pixel(x, y));
        }
    }
    return image;
}

QImage Region(const QImage& image, const QRect& r) {
    return image.copy(r);
}

// A window that records the texts of its status line and the moves it scripts.
class TRecordingForm : public TTestForm {
public:
    void DrawStatusLine(const std::string& text) override {
        StatusTexts.push_back(text);
        TTestForm::DrawStatusLine(text);
    }
    void MovePiece(uint8_t steps) override {
        Log.push_back("move " + std::to_string(State.Turn));
        TTestForm::MovePiece(steps);
    }
    std::vector<std::string> StatusTexts;
    std::vector<std::string> Log;
};

// Player 2's moves, each with the solution's best step for the offer it was made from.
class TPerfectCheckForm : public TTestForm {
public:
    void MovePiece(uint8_t steps) override {
        const TGameState& s = GameState();
        if (s.Turn == 2) {
            const uint8_t offered = static_cast<uint8_t>(
                (1 << s.FirstOption) | (s.Caret[2].X != 0 ? 1 << (s.FirstOption + 1) : 0));
            PerfectMoves.emplace_back(
                steps, Solution().BestStep(s.PiecePos[1], s.PiecePos[2], 2, offered));
        }
        TTestForm::MovePiece(steps);
    }
    std::vector<std::pair<uint8_t, uint8_t>> PerfectMoves;
};

// Fills in the player setup dialog: the names and levels given (0: a person).
std::function<int(QDialog&)> SetPlayers(const QString& name1, int level1, const QString& name2,
                                        int level2) {
    return [=](QDialog& dialog) {
        auto* players = dynamic_cast<TDlgPlayers*>(&dialog);
        if (players == nullptr) {
            return int(QDialog::Rejected);
        }
        players->txtPlayer1->setText(name1);
        players->txtPlayer2->setText(name2);
        players->chkAuto1->setChecked(level1 > 0);
        players->chkAuto2->setChecked(level2 > 0);
        if (level1 > 0) {
            players->scrLevel1->setValue(level1);
        }
        if (level2 > 0) {
            players->scrLevel2->setValue(level2);
        }
        return int(QDialog::Accepted);
    };
}

const QRect StatusRect(52, 409, 387, 20);
const QRect ScorePanelRect(218, 50, 225, 43);

} // namespace

class TFormTest : public QObject {
    Q_OBJECT

private slots:
    void windowControlsAndFirstScreen() {
        TTestGame<TDebugForm> game;
        auto& form = game.Form;

        QCOMPARE(form.windowTitle(), QStringLiteral("Pelta 1.0"));
        QCOMPARE(form.minimumSize(), QSize(492, 433));
        QCOMPARE(form.maximumSize(), QSize(492, 433));
        QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        const QPoint centre = form.screen()->availableGeometry().center();
        QVERIFY(std::abs(form.frameGeometry().center().x() - centre.x()) <= 1);
        QVERIFY(std::abs(form.frameGeometry().center().y() - centre.y()) <= 1);
        QCOMPARE(form.pbxPelta->geometry(), QRect(0, 0, 492, 433));
        QCOMPARE(form.tmrTick->interval(), 55);
        QVERIFY(form.tmrTick->isActive());
        QCOMPARE(form.Panel1->geometry(), QRect(4, 464, 485, 37));
        QVERIFY(form.optPlayer1->isChecked());
        QCOMPARE(form.optPlayer2->pos(), QPoint(76, 11));
        QCOMPARE(form.cmdD10->geometry(), QRect(156 + 28 * 9, 8, 25, 21));
        QCOMPARE(form.cmdD10->text(), QStringLiteral("10"));
        QCOMPARE(form.DebugPlayer, uint8_t(1));
        QVERIFY(game.Seam.Script->Boxes.empty());
        QCOMPARE(game.Seam.Script->Dialogs, std::vector<std::string>{"About Pelta"});

        // The buttons at their points, sized by their faces, clear of the board and each other.
        struct TCase {
            TBX4Button* Button;
            QPoint At;
            const char* Hint;
            const char* Face; // shown now: sound is on, so its button is down
        };
        const TCase buttons[] = {
            {form.NamesButton.get(), {5, 211}, "Set player names and auto-play mode", "name_up"},
            {form.NewGameButton.get(), {5, 308}, "Abandon this game, start a new one", "game_up"},
            {form.RulesButton.get(), {37, 98}, "Explain the rules", "help_up"},
            {form.AboutButton.get(), {37, 135}, "Display the About dialog", "abt_up"},
            {form.ResetButton.get(), {37, 172}, "Reset scores to 0", "res_up"},
            {form.SoundButton.get(), {454, 3}, "Toggle sound effects", "snd_dn"},
        };
        const QImage shown = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (const TCase& c : buttons) {
            QCOMPARE(c.Button->pos(), c.At);
            QCOMPARE(c.Button->toolTip(), QString::fromLatin1(c.Hint));
            const QImage face = ImageOf(*form.Library, c.Face);
            QCOMPARE(c.Button->size(), face.size());
            QVERIFY2(c.Button->geometry().right() < 101 || c.Button->x() >= 450, c.Face);
            QCOMPARE(Region(shown, c.Button->geometry()), face);
        }

        // The first screen: the frame around the board and the background beside it.
        QCOMPARE(shown.pixel(102, 99) & 0xFFFFFF, PaletteColour(*form.Library, 88) & 0xFFFFFF);
        QCOMPARE(shown.pixel(490, 200) & 0xFFFFFF, PaletteColour(*form.Library, 127) & 0xFFFFFF);
    }

    void boardClicks() {
        TTestGame game;
        auto& form = game.Form;
        QVERIFY(WaitingForClick(form));
        const uint8_t p = form.GameState().Turn;
        const TPoint before = form.GameState().PiecePos[p];

        // The title, a square not on offer, the frame: nothing happens.
        for (QPoint at : {QPoint(250, 30), SquareCentre(Point(4, 4)), QPoint(103, 100)}) {
            if (form.GameState().Caret[1] == Point(4, 4) ||
                form.GameState().Caret[2] == Point(4, 4)) {
                continue;
            }
            ClickBoard(form, at);
            QVERIFY(!form.GameState().Animating);
            QCOMPARE(form.GameState().PiecePos[p], before);
            QCOMPARE(form.GameState().Turn, p);
        }

        // The first option's square: the piece moves and the turn passes.
        const TPoint target = form.GameState().Caret[1];
        ClickBoard(form, SquareCentre(target));
        QVERIFY(form.GameState().Animating);
        QVERIFY(form.GameState().PiecePos[p] != before);
        QCOMPARE(form.GameState().Turn, uint8_t(3 - p));
        QCOMPARE(form.GameState().Caret[1].X, int16_t(0)); // nothing more on offer while it moves
    }

    void pointingHandOverOfferedSquares() {
        TTestGame game;
        auto& form = game.Form;
        QVERIFY(WaitingForClick(form));
        auto shapeAt = [&](QPoint at) {
            QTest::mouseMove(form.pbxPelta, at);
            return form.pbxPelta->cursor().shape();
        };
        QCOMPARE(shapeAt(SquareCentre(form.GameState().Caret[1])), Qt::PointingHandCursor);
        QCOMPARE(shapeAt(QPoint(250, 30)), Qt::ArrowCursor); // the title
        const TPoint other =
            form.GameState().Caret[1] == Point(4, 4) || form.GameState().Caret[2] == Point(4, 4)
                ? Point(5, 5)
                : Point(4, 4);
        QCOMPARE(shapeAt(SquareCentre(other)), Qt::ArrowCursor);

        // The pointer rests on the square it played: once the move takes the offer away, the
        // arrow is back without the pointer moving.
        const QPoint played = SquareCentre(form.GameState().Caret[1]);
        QCursor::setPos(form.pbxPelta->mapToGlobal(played));
        QCOMPARE(shapeAt(played), Qt::PointingHandCursor);
        ClickBoard(form, played);
        QTRY_COMPARE(form.pbxPelta->cursor().shape(), Qt::ArrowCursor);
    }

    void resetAndSoundButtons() {
        TTestGame game;
        auto& form = game.Form;
        const QImage zero = Region(form.pbxPelta->Surface(), ScorePanelRect);

        form.State.Score[1] = 145;
        form.State.Score[2] = 10000;
        form.DrawScorePanel();
        QVERIFY(Region(form.pbxPelta->Surface(), ScorePanelRect) != zero);
        const QImage status = Region(form.pbxPelta->Surface(), StatusRect);
        ClickButton(*form.ResetButton);
        QCOMPARE(form.GameState().Score[1], uint32_t(0));
        QCOMPARE(form.GameState().Score[2], uint32_t(0));
        QCoreApplication::processEvents();
        QCOMPARE(Region(form.pbxPelta->Surface(), ScorePanelRect), zero);
        QCOMPARE(Region(form.pbxPelta->Surface(), StatusRect), status);

        // Sound is on at first (no settings file): its button is down. One press turns it off.
        TRecordingSound* sound = static_cast<TRecordingSound*>(SoundBackend());
        QVERIFY(form.SoundOn);
        QVERIFY(!form.SoundButton->IsUp);
        ClickButton(*form.SoundButton);
        QVERIFY(!form.SoundOn);
        QVERIFY(form.SoundButton->IsUp);
        sound->Played.clear();
        form.PlaySoundEffect("chord");
        QVERIFY(sound->Played.empty());
        ClickButton(*form.SoundButton);
        QVERIFY(form.SoundOn);
        form.PlaySoundEffect("chord");
        QCOMPARE(sound->Played, std::vector<std::string>{"chord.wav"});
        ClickButton(*form.SoundButton);

        // The new state reaches the settings file when the window goes.
        QVERIFY(!std::filesystem::exists(SettingsFile()));
        game.Window.Close();
        QVERIFY(ReadSettings().find("Sound On=0") != std::string::npos);
    }

    // Without --debug-moves there is no debug panel: the keyboard reaches no control, and Tab
    // leaves the board as it is (Space reaches the board and plays, as keyboard play has it).
    void withoutTheDebugPanelTabReachesNoControl() {
        TTestGame game;
        auto& form = game.Form;
        QVERIFY(WaitingForClick(form));
        QVERIFY(form.Panel1 == nullptr && form.optPlayer1 == nullptr && form.cmdD01 == nullptr);
        for (const QWidget* child : form.findChildren<QWidget*>()) {
            QVERIFY(child->window() != &form || child->focusPolicy() == Qt::NoFocus);
        }
        const auto before = form.GameState().PiecePos;
        const uint8_t turn = form.GameState().Turn;
        QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                                 : static_cast<QWidget*>(&form);
        for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab}) {
            QTest::keyClick(target, key);
        }
        QVERIFY(!form.GameState().Animating);
        QCOMPARE(form.GameState().PiecePos, before);
        QCOMPARE(form.GameState().Turn, turn);
    }

    void tabThenSpaceMovesTheDebugPlayersPiece() {
        TTestGame<TDebugForm> game;
        auto& form = game.Form;
        QVERIFY(WaitingForClick(form));
        const uint8_t turn = form.GameState().Turn;
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.optPlayer1));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.cmdD01));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // Player 1 moved one step, whoever was to move.
        QCOMPARE(form.GameState().PiecePos[1], NextSquare(HomeSquare(1), 1));
        QCOMPARE(form.GameState().PiecePos[2], Point(8, 1));
        QVERIFY(form.GameState().Animating);
        QCOMPARE(form.GameState().Turn, turn);

        // Back to the radio button, on to player 2, and its piece moves three steps.
        TFakeClock clock;
        QVERIFY(TickUntil(form, clock, [&] { return !form.GameState().Animating; }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.optPlayer1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QVERIFY(form.optPlayer2->isChecked());
        QCOMPARE(form.DebugPlayer, uint8_t(2));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.optPlayer2));
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.cmdD03));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // Player 2 moved, where the valves that player 1 opened may have diverted it.
        QVERIFY(form.GameState().Animating);
        QVERIFY(form.GameState().PiecePos[2] != HomeSquare(2));
        QCOMPARE(form.GameState().PiecePos[1], NextSquare(HomeSquare(1), 1));
        QCOMPARE(form.GameState().Turn, turn);
    }

    void aPersonAgainstALevel3ComputerToTheEnd() {
        TTestGame game("[Options]\nAutolevel 2=3\n");
        auto& form = game.Form;
        TFakeClock clock;
        int clicks = 0;
        while (!GameOver(form)) {
            QVERIFY(TickUntil(form, clock, [&] {
                return GameOver(form) || (WaitingForClick(form) && form.GameState().Turn == 1);
            }));
            if (GameOver(form)) {
                break;
            }
            // Either option, now and then the farther one.
            const bool second = clicks % 3 == 2 && form.GameState().Caret[2].X != 0;
            ClickBoard(
                form, SquareCentre(second ? form.GameState().Caret[2] : form.GameState().Caret[1]));
            QVERIFY(form.GameState().Animating);
            QVERIFY(++clicks < 300);
        }
        QVERIFY(clicks > 0);
        QVERIFY(form.GameState().PiecePos[2] != HomeSquare(2)); // the computer moved by itself
        const TGameEnding& ending = form.GameState().Ending;
        QVERIFY(ending.Kind == TGameEndKind::Win || ending.Kind == TGameEndKind::BlockedDraw);
        if (ending.Kind == TGameEndKind::Win) {
            QVERIFY(form.GameState().Score[ending.Gainer] >= 100);
            QCOMPARE(form.GameState().PiecePos[ending.Gainer], GoalSquare(ending.Gainer));
        }
        QVERIFY(game.Seam.Script->Boxes.empty());
    }

    // The Perfect seat from the settings file: each of its moves is the solution's best step for
    // the offered pair, made after the computer's delay.
    void aPersonAgainstPerfectToTheEnd() {
        TTestGame<TPerfectCheckForm> game("[Options]\nAutolevel 2=6\nPerfect 2=1\n"
                                          "PlayerName 2=Pat\n");
        auto& form = game.Form;
        QCOMPARE(form.Levels()[2], PerfectLevel);
        TFakeClock clock;
        int moves = 0;
        while (!GameOver(form)) {
            QVERIFY(TickUntil(form, clock, [&] {
                return GameOver(form) || (WaitingForClick(form) && form.GameState().Turn == 1) ||
                       form.GameState().ComputerWaiting;
            }));
            if (form.GameState().ComputerWaiting) {
                const size_t before = form.PerfectMoves.size();
                int ticks = 0;
                // After the delay it moves, unless the pieces block each other then.
                QVERIFY(TickUntil(form, clock, [&] {
                    ++ticks;
                    return form.PerfectMoves.size() > before || GameOver(form);
                }));
                QCOMPARE(ticks - 1, int(ComputerDelayTicks));
                continue;
            }
            if (GameOver(form)) {
                break;
            }
            QTest::keyClick(&form, Qt::Key_Return);
            QVERIFY(++moves < 300);
        }
        QVERIFY(!form.PerfectMoves.empty());
        for (const auto& [chosen, best] : form.PerfectMoves) {
            QCOMPARE(chosen, best);
        }
        QVERIFY(game.Seam.Script->Boxes.empty());
    }

    void twoComputersPlayASeries() {
        TTestGame game("[Options]\nAutolevel 1=2\nAutolevel 2=1\n");
        auto& form = game.Form;
        TFakeClock clock;
        int total = 0;
        for (int game = 0; game < 3; ++game) {
            QVERIFY(TickUntil(form, clock, [&] { return GameOver(form); }));
            const int now = form.GameState().Score[1] + form.GameState().Score[2];
            QVERIFY(now >= total);
            QVERIFY(now > total ||
                    form.GameState().Ending.Kind != TGameEndKind::Win); // a win scores
            total = now;
            // Nothing more happens until a new game is started.
            QVERIFY(!TickUntil(
                form, clock, [&] { return !GameOver(form); }, 30));
            const uint8_t starter = form.GameState().NextStarter;
            ClickButton(*form.NewGameButton);
            QCOMPARE(form.GameState().NextStarter, uint8_t(3 - starter));
        }
        QVERIFY(total > 0);
        QVERIFY(game.Seam.Script->Boxes.empty());
    }

    void aDamagedLibraryGivesTheErrorBoxAndTheWindowStillCloses() {
        TTestGame game("[Options]\nPlayerName 1=Ann\n", TGameDir::TLibrary::Damaged);
        auto& form = game.Form;
        QCOMPARE(game.Seam.Script->Boxes.size(), size_t(1));
        QCOMPARE(game.Seam.Script->Boxes[0].Caption, std::string("Pelta"));
        QVERIFY(!game.Seam.Script->Boxes[0].Text.empty());
        QCOMPARE(game.Seam.Script->Boxes[0].Flags, MB_OK | MB_ICONERROR);
        // The set-up stopped there: no buttons, no game, no timer; the window runs all the same.
        QVERIFY(!form.NamesButton && !form.SoundButton);
        QVERIFY(!form.tmrTick->isActive());
        QCOMPARE(game.Seam.Script->Dialogs, std::vector<std::string>{"About Pelta"});
        form.repaint();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        ClickBoard(form, QPoint(200, 200));
        FlushEvents();
        QCOMPARE(game.Seam.Script->Boxes.size(), size_t(1));

        game.Window.Close();
        QCOMPARE(game.Seam.CountDialogs("About Pelta"), size_t(2));
        QCOMPARE(game.Seam.Script->Boxes.size(), size_t(1));
        // The stored settings are not replaced by ones that were never read.
        QCOMPARE(ReadSettings(), std::string("[Options]\nPlayerName 1=Ann\n"));
    }

    void aSetUpThatStoppedLeavesABoardAndCommandsThatDoNothing() {
        const std::string settings = "[Options]\nPlayerName 1=Alice\n";
        TTestGame<TDebugForm> game(settings, TGameDir::TLibrary::WithoutFont);
        auto& form = game.Form;
        QCOMPARE(game.Seam.Script->Boxes.size(), size_t(1));
        QVERIFY(game.Seam.Script->Boxes[0].Text.find("0116brn") != std::string::npos);
        QVERIFY(!form.tmrTick->isActive());
        TBX4Button* buttons[] = {form.NamesButton.get(), form.NewGameButton.get(),
                                 form.RulesButton.get(), form.AboutButton.get(),
                                 form.ResetButton.get(), form.SoundButton.get()};
        for (TBX4Button* button : buttons) {
            QVERIFY(button != nullptr && !button->isEnabled()); // the greyed face
        }
        const QImage before = form.pbxPelta->Surface();
        for (const QPoint at : {QPoint(300, 105), QPoint(10, 300), QPoint(480, 420)}) {
            QCOMPARE(before.pixel(at),
                     PaletteColour(*form.Library, BackgroundIndex)); // a plain board
        }
        const bool soundOn = form.SoundOn;

        for (TBX4Button* button : buttons) {
            ClickButton(*button);
        }
        // The handlers themselves, as other ways in than the buttons reach them.
        form.NamesClick(nullptr);
        form.NewGameClick(nullptr);
        form.RulesClick(nullptr);
        form.AboutClick(nullptr);
        form.ResetClick(nullptr);
        form.SoundClick(nullptr);
        form.optPlayerClick(form.optPlayer2);
        form.DbgMoveButtonClick(form.cmdD03);
        ClickBoard(form, QPoint(200, 200));
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        FlushEvents();

        QCOMPARE(form.GameState().Turn, uint8_t(0));
        QCOMPARE(form.GameState().StepCount, uint8_t(0));
        QCOMPARE(form.GameState().PiecePos[1], TPoint{});
        QCOMPARE(form.SoundOn, soundOn);
        QCOMPARE(form.DebugPlayer, uint8_t(0));
        QCOMPARE(form.pbxPelta->Surface(), before);
        QCOMPARE(game.Seam.Script->Dialogs, std::vector<std::string>{"About Pelta"});
        QCOMPARE(game.Seam.Script->Boxes.size(), size_t(1));
        // The settings were read before the set-up stopped, and are written back as they were.
        game.Window.Close();
        QVERIFY(ReadSettings().find("PlayerName 1=Alice\n") != std::string::npos);
        QVERIFY(ReadSettings().find("Sound On=" + std::to_string(soundOn ? 1 : 0)) !=
                std::string::npos);
    }

    // What cannot be stored never keeps the rest of the settings from the file: a name pasted or
    // typed with line breaks and other control characters loses them, and a statistics entry with
    // a NUL byte is dropped; the sound turned off by its key reaches the file either way.
    void settingsThatCannotBeStoredKeepNoOtherFromTheFile() {
        {
            TTestGame game("[Options]\nSound On=1\n");
            QGuiApplication::clipboard()->setText(QStringLiteral("Ann\nBob"));
            game.Seam.Script->OnShowModal = [](QDialog& dialog) {
                auto& players = dynamic_cast<TDlgPlayers&>(dialog);
                players.txtPlayer1->selectAll();
                players.txtPlayer1->paste();
                players.txtPlayer2->clear();
                players.txtPlayer2->insert(QStringLiteral("C\tD\x7f\r\n"));
                return int(QDialog::Accepted);
            };
            ClickButton(*game.Form.NamesButton);
            QCOMPARE(game.Form.PlayerName[1], std::string("AnnBob"));
            QCOMPARE(game.Form.PlayerName[2], std::string("CD"));
            QTest::keyClick(&game.Form, Qt::Key_M);
            game.Window.Close();
            QCOMPARE(
                ReadSettings(),
                std::string("[Options]\nSound On=0\nPlayerName 1=AnnBob\n"
                            "PlayerName 2=CD\nAutolevel 1=0\n"
                            "Autolevel 2=0\nPerfect 1=0\nPerfect 2=0\nAnimation=normal\nTutor=0\n"
                            "Sound cues=0\n"));
        }
        {
            TTestGame game("[Statistics]\nCount=1\n" +
                           std::string("Entry 1=A\0B,0,1,1,0,0,1,0\n", 26));
            QTest::keyClick(&game.Form, Qt::Key_M);
            game.Window.Close();
            QCOMPARE(ReadSettings(),
                     std::string("[Statistics]\nCount=0\nEntry 1=\n\n[Options]\n"
                                 "PlayerName 1=Player 1\nPlayerName 2=Player 2\nSound On=0\n"
                                 "Autolevel 1=0\nAutolevel 2=0\nPerfect 1=0\nPerfect "
                                 "2=0\nAnimation=normal\nTutor=0\nSound cues=0\n"));
        }
    }

    void switchingThePlayerToMoveToTheComputerMovesAtOnce() {
        TTestGame game;
        auto& form = game.Form;
        QVERIFY(WaitingForClick(form));
        const uint8_t p = form.GameState().Turn;
        game.Seam.Script->OnShowModal =
            SetPlayers("Player 1", p == 1 ? 2 : 0, "Player 2", p == 2 ? 2 : 0);
        ClickButton(*form.NamesButton);
        QCOMPARE(game.Seam.CountDialogs("Set Player Names"), size_t(1));
        QCOMPARE(form.Levels()[p], uint8_t(2));
        QVERIFY(form.GameState().Animating);
        QCOMPARE(form.GameState().Turn, uint8_t(3 - p));
        QVERIFY(form.GameState().PiecePos[p] != HomeSquare(p));
    }

    void switchingTheOtherPlayerWaitsForItsTurn() {
        TTestGame game;
        auto& form = game.Form;
        QVERIFY(WaitingForClick(form));
        const uint8_t p = form.GameState().Turn;
        const uint8_t other = uint8_t(3 - p);
        game.Seam.Script->OnShowModal =
            SetPlayers("Player 1", other == 1 ? 3 : 0, "Player 2", other == 2 ? 3 : 0);
        ClickButton(*form.NamesButton);
        QCOMPARE(form.Levels()[other], uint8_t(3));
        QVERIFY(WaitingForClick(form));
        QCOMPARE(form.GameState().Turn, p);
        QCOMPARE(form.GameState().PiecePos[other], HomeSquare(other));

        // The person moves; then the computer moves by itself, and the person is to move again.
        ClickBoard(form, SquareCentre(form.GameState().Caret[1]));
        TFakeClock clock;
        QVERIFY(TickUntil(form, clock, [&] {
            return GameOver(form) || (WaitingForClick(form) && form.GameState().Turn == p);
        }));
        QVERIFY(form.GameState().PiecePos[other] != HomeSquare(other));
    }

    // Two computers whose game would go round for ever: the window shows the draw at the first
    // repeated position and then stays still, as after any other end.
    void anEndlessGameOfTwoComputersIsDrawnAndStaysStill() {
        TTestGame<TRecordingForm> game;
        TRecordingForm& form = game.Form;
        TFakeClock clock;
        const std::array<uint32_t, 3> score = form.GameState().Score;
        form.AutoLevel = {0, 5, 5};
        form.State.NextStarter = 2;
        SetRandSeed(1358571564); // the board and offers of such a game
        ClickButton(*form.NewGameButton);
        QVERIFY(TickUntil(form, clock, [&] { return GameOver(form); }));
        QVERIFY(form.GameState().Ending.Kind == TGameEndKind::EndlessDraw);
        QCOMPARE(form.Log.size(), size_t(19));
        QCOMPARE(form.StatusTexts.back(), std::string("It's a draw!"));
        QCOMPARE(form.GameState().Score, score);
        const auto never = [] { return false; };
        TickUntil(form, clock, never, 300);
        QCOMPARE(form.Log.size(), size_t(19));
        QCOMPARE(form.StatusTexts.back(), std::string("It's a draw!"));
    }

    // Other players play another game from here on: the positions met so far no longer count as
    // repeated. Cancelling keeps them.
    void confirmingThePlayerSetupForgetsThePositionsOfTheGame() {
        TTestGame game;
        auto& form = game.Form;
        const TSearchPos here{form.GameState().PiecePos[1], form.GameState().PiecePos[2]};
        form.State.PositionHistory.Repeats(here, form.State.Turn);
        ClickButton(*form.NamesButton);
        QVERIFY(form.State.PositionHistory.Repeats(here, form.State.Turn));
        game.Seam.Script->OnShowModal = SetPlayers("Player 1", 0, "Player 2", 0);
        ClickButton(*form.NamesButton);
        QVERIFY(!form.State.PositionHistory.Repeats(here, form.State.Turn));
    }

    void aChangedNameShowsInTheStatusLineAndScorePanel() {
        TTestGame<TRecordingForm> game;
        TRecordingForm& form = game.Form;
        const uint8_t p = form.GameState().Turn;
        const QImage panel = Region(form.pbxPelta->Surface(), ScorePanelRect);
        const QImage status = Region(form.pbxPelta->Surface(), StatusRect);
        TFakeClock clock;

        // Cancel changes nothing, but the step in progress is timed afresh.
        form.State.StepStart = 5;
        ClickButton(*form.NamesButton);
        QCOMPARE(form.GameState().StepStart, int32_t(clock.Now));
        QVERIFY(form.StatusTexts.empty());

        game.Seam.Script->OnShowModal =
            SetPlayers(p == 1 ? "Zed" : "Player 1", 0, p == 2 ? "Zed" : "Player 2", 0);
        clock.Advance(1000);
        ClickButton(*form.NamesButton);
        QCOMPARE(form.Names()[p], std::string("Zed"));
        QCOMPARE(form.StatusTexts, std::vector<std::string>{"Zed to move"});
        QCOMPARE(form.GameState().StepStart, int32_t(clock.Now));
        QCoreApplication::processEvents();
        QVERIFY(Region(form.pbxPelta->Surface(), ScorePanelRect) != panel);
        QVERIFY(Region(form.pbxPelta->Surface(), StatusRect) != status);

        // Confirming the same values again redraws nothing.
        ClickButton(*form.NamesButton);
        QCOMPARE(form.StatusTexts.size(), size_t(1));
    }

    void aMaxPlyOfZeroGivesTheErrorBoxAndNoDialog() {
        TTestGame game("[Options]\nMaxPly=0\n");
        ClickButton(*game.Form.NamesButton);
        QCOMPARE(game.Seam.CountDialogs("Set Player Names"), size_t(0));
        QCOMPARE(game.Seam.Script->Boxes.size(), size_t(1));
        QCOMPARE(game.Seam.Script->Boxes[0].Text, std::string("Scrollbar property out of range"));
        QCOMPARE(game.Seam.Script->Boxes[0].Caption, std::string("Pelta"));
        QVERIFY(game.Form.NamesButton->IsUp);
    }

    void theRulesWindowIsBroughtForwardInsteadOfOpenedTwice() {
        TTestGame game;
        auto& form = game.Form;
        ClickButton(*form.RulesButton);
        QVERIFY(QTest::qWaitForWindowActive(DlgHelp));
        QVERIFY(game.Seam.Script->Dialogs.size() == 1); // modeless: not through the modal seam

        // The game goes on beside it.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QVERIFY(DlgHelp->isVisible());
        ClickBoard(form, SquareCentre(form.GameState().Caret[1]));
        QVERIFY(form.GameState().Animating);

        ClickButton(*form.RulesButton);
        QVERIFY(QTest::qWaitForWindowActive(DlgHelp));
        int rulesWindows = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            rulesWindows += dynamic_cast<TDlgHelp*>(w) != nullptr && w->isVisible() ? 1 : 0;
        }
        QCOMPARE(rulesWindows, 1);
    }

    void theAboutBoxAtStartOnItsCommandAndAtClose() {
        TTestGame game;
        QCOMPARE(game.Seam.CountDialogs("About Pelta"), size_t(1));
        TFakeClock clock;
        game.Form.State.StepStart = 5;
        ClickButton(*game.Form.AboutButton);
        QCOMPARE(game.Seam.CountDialogs("About Pelta"), size_t(2));
        QCOMPARE(game.Form.GameState().StepStart, int32_t(clock.Now));
        game.Window.Close();
        QCOMPARE(game.Seam.CountDialogs("About Pelta"), size_t(3));
        QCOMPARE(game.Seam.Script->Dialogs.size(), size_t(3));
    }

    void commandsDuringADeepSearchWaitForTheComputersMove() {
        TTestGame<TRecordingForm> game("[Options]\nMaxPly=10\n");
        TRecordingForm& form = game.Form;
        QVERIFY(WaitingForClick(form));
        const uint8_t p = form.GameState().Turn;
        std::vector<std::string>& log = form.Log;

        int setups = 0;
        game.Seam.Script->OnShowModal = [&](QDialog& dialog) {
            if (++setups == 1) {
                log.push_back("setup");
                return SetPlayers("Player 1", p == 1 ? 9 : 0, "Player 2", p == 2 ? 9 : 0)(dialog);
            }
            // The deferred commands: a new game first (the person starts it), then this dialog.
            log.push_back(
                std::string("setup again") + (form.IsSearching() ? " searching" : "") +
                (form.GameState().PiecePos[p] == HomeSquare(p) && form.GameState().Turn == 3 - p
                     ? " new game"
                     : ""));
            return int(QDialog::Rejected);
        };
        // While the level-9 search lets the window handle its messages: a click on the computer's
        // own offered square, the new-game and the player-setup commands.
        QTimer::singleShot(0, &form, [&] {
            std::string what = form.IsSearching() ? "during search:" : "not searching:";
            const TPoint before = form.GameState().PiecePos[p];
            ClickBoard(form, SquareCentre(form.GameState().Caret[1]));
            if (form.GameState().PiecePos[p] == before && !form.GameState().Animating) {
                what += " click ignored";
            }
            ClickButton(*form.NewGameButton);
            ClickButton(*form.NamesButton);
            if (form.NewGamePending && form.NamesPending && setups == 1) {
                what += ", commands deferred";
            }
            log.push_back(what);
        });
        ClickButton(*form.NamesButton);
        QTRY_COMPARE(setups, 2);
        const std::vector<std::string> expected{
            "setup", "during search: click ignored, commands deferred", "move " + std::to_string(p),
            "setup again new game"};
        QCOMPARE(log, expected);
        QVERIFY(!form.NewGamePending && !form.NamesPending);
        QVERIFY(!form.GameState().Animating);
    }

    // Run with QT_SCALE_FACTOR 1.25 to 2 as well: the client area has the size Qt gives a window
    // of 492 × 433 and every device pixel of it shows the game's picture, the button faces where
    // they sit at factor 1: a device pixel inside one pixel of the picture shows exactly that
    // pixel, one that straddles pixels a colour between theirs. The frame opens inside the
    // screen's available area.
    void everyScaleShowsTheWholePicture() {
        TTestGame game;
        auto& form = game.Form;
        const double f = form.devicePixelRatioF();
        QCOMPARE(form.size(), QSize(492, 433));
        QCOMPARE(form.pbxPelta->geometry(), QRect(0, 0, 492, 433));
        QCoreApplication::processEvents();

        // The picture at factor 1: the paint box's surface with the buttons' on top.
        QImage picture = form.pbxPelta->Surface();
        QCOMPARE(picture.size(), QSize(492, 433));
        {
            QPainter painter(&picture);
            const TBX4Button* buttons[] = {form.NamesButton.get(), form.NewGameButton.get(),
                                           form.RulesButton.get(), form.AboutButton.get(),
                                           form.ResetButton.get(), form.SoundButton.get()};
            for (const TBX4Button* button : buttons) {
                painter.drawImage(button->pos(), button->Surface());
            }
        }
        picture = picture.convertToFormat(QImage::Format_RGB32);
        const QImage shown = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), QSize(qRound(492 * f), qRound(433 * f)));
        int blended = 0;
        for (int y = 0; y < shown.height(); ++y) {
            const int sy0 = std::min(432, int(std::floor(y / f + 1e-9)));
            const int sy1 = std::min(432, int(std::ceil((y + 1) / f - 1e-9)) - 1);
            for (int x = 0; x < shown.width(); ++x) {
                const int sx0 = std::min(491, int(std::floor(x / f + 1e-9)));
                const int sx1 = std::min(491, int(std::ceil((x + 1) / f - 1e-9)) - 1);
                const QRgb c = shown.pixel(x, y);
                if (sx0 == sx1 && sy0 == sy1) {
                    if (c != picture.pixel(sx0, sy0)) {
                        QFAIL(qPrintable(QStringLiteral("device pixel %1,%2").arg(x).arg(y)));
                    }
                    continue;
                }
                ++blended;
                for (int shift : {0, 8, 16}) {
                    int low = 255;
                    int high = 0;
                    for (QRgb p : {picture.pixel(sx0, sy0), picture.pixel(sx1, sy0),
                                   picture.pixel(sx0, sy1), picture.pixel(sx1, sy1)}) {
                        low = std::min(low, int(p >> shift) & 0xFF);
                        high = std::max(high, int(p >> shift) & 0xFF);
                    }
                    const int v = int(c >> shift) & 0xFF;
                    if (v < low - 1 || v > high + 1) {
                        QFAIL(qPrintable(QStringLiteral("blend at %1,%2").arg(x).arg(y)));
                    }
                }
            }
        }
        QCOMPARE(blended > 0, std::abs(f - std::round(f)) > 1e-6);

        // Inside the available area: centred where the frame fits, else from its top-left.
        const QRect area = form.screen()->availableGeometry();
        const QRect frame = form.frameGeometry();
        QVERIFY(area.contains(frame.topLeft()));
        for (auto [start, room, at, length] :
             {std::tuple(area.x(), area.width(), frame.x(), frame.width()),
              std::tuple(area.y(), area.height(), frame.y(), frame.height())}) {
            QCOMPARE(at, length <= room ? start + (room - length) / 2 : start);
        }
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TFormTest>(argc, argv);
}

#include "FormTest.moc"
