// The main window's commands beside its buttons: the commands menu with its items and shortcuts,
// each shortcut reaching its command, the right click that opens the menu where the other buttons
// play, keyboard play, and the items greyed while they cannot run.
#include "UiFixtures.h"

#include "dialogs/Analysis.h"
#include "display/BX4Btn.h"
#include "imagelib/BX4Lib.h"
#include "platform/core/Graphics.h"

#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

using namespace platform;
using namespace uitest;

namespace {

// The items of the menu in order, separators left out.
std::vector<QAction*> Items(QMenu& menu) {
    std::vector<QAction*> items;
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator()) {
            items.push_back(action);
        }
    }
    return items;
}

// A right click as the window system gives it: the press and release, and the context menu event
// for the widget under the pointer, passed on to its parents while they ignore it.
void RightClick(QWidget& widget, QPoint at) {
    QTest::mouseClick(&widget, Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &event);
}

// Whether option k's square shows the hint's yellow ring: on its row through the caret's centre,
// between the caret and the frame.
bool HintRinged(TFormPelta2& form, int k) {
    const TPoint caret = CaretPoint(form.GameState().Caret[k]);
    const QImage surface = form.pbxPelta->Surface();
    TPaletteEntry entry;
    GetPaletteEntries(form.Library->GetHPal(), HintIndex, 1, &entry);
    const QRgb yellow = qRgb(entry.Red, entry.Green, entry.Blue);
    for (int dx = 11; dx <= 13; ++dx) {
        if ((surface.pixel(caret.X + 10 + dx, caret.Y + 10) & 0xFFFFFF) == (yellow & 0xFFFFFF)) {
            return true;
        }
    }
    return false;
}

// A window that records the step counts it is asked to play.
class TStepsForm : public TTestForm {
public:
    void MovePiece(uint8_t steps) override {
        Played.push_back(steps);
        TTestForm::MovePiece(steps);
    }
    std::vector<uint8_t> Played;
};

// The player to move has moved: the piece is under way and the turn has passed.
bool Moved(const TFormPelta2& form, uint8_t player, TPoint from) {
    return form.GameState().Animating && form.GameState().PiecePos[player] != from &&
           form.GameState().Turn == 3 - player;
}

} // namespace

class TCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void theMenuHoldsEveryCommandWithItsShortcut() {
        TTestGame game;
        auto& form = game.Form;
        const struct {
            QAction* Item;
            const char* Text;
            const char* Shortcut;
        } expected[] = {
            {form.mnuNewGame, "New game", "Ctrl+N"},
            {form.mnuUndo, "Undo", "Ctrl+Z"},
            {form.mnuHint, "Hint (exact)", "H"},
            {form.mnuPlayers, "Players\u2026", "Ctrl+P"},
            {form.mnuResetScores, "Reset scores", "Ctrl+R"},
            {form.mnuSound, "Sound on/off", "M"},
            {form.mnuCues, "Sound cues", ""},
            {form.mnuSpeed->menuAction(), "Animation speed", ""},
            {form.mnuNetPlay, "Play over the network\u2026", "Ctrl+Shift+N"},
            {form.mnuStatistics, "Statistics\u2026", ""},
            {form.mnuAnalysis, "Analysis", "A"},
            {form.mnuTutor, "Tutor", ""},
            {form.mnuSaveRecord, "Save game record\u2026", "Ctrl+S"},
            {form.mnuOpenRecord, "Open game record\u2026", "Ctrl+O"},
            {form.mnuPractice, "Practice mistakes\u2026", ""},
            {form.mnuRules, "Rules", "F1"},
            {form.mnuAbout, "About", ""},
            {form.mnuQuit, "Quit", "Ctrl+Q"},
        };
        const std::vector<QAction*> items = Items(*form.mnuCommands);
        QCOMPARE(items.size(), std::size(expected));
        for (size_t i = 0; i < items.size(); ++i) {
            QCOMPARE(items[i], expected[i].Item);
            QCOMPARE(items[i]->text(), QString::fromUtf8(expected[i].Text));
            QCOMPARE(items[i]->shortcut().toString(), QString::fromLatin1(expected[i].Shortcut));
            // On the window too, so that the key works while the menu is shut.
            QVERIFY(items[i] == form.mnuSpeed->menuAction() || form.actions().contains(items[i]));
            QCOMPARE(items[i]->shortcutContext(), Qt::WindowShortcut);
        }
        QVERIFY(form.mnuSound->isCheckable());
        QVERIFY(form.mnuSound->isChecked()); // sound is on at first
        QVERIFY(form.mnuTutor->isCheckable());
        QVERIFY(!form.mnuTutor->isChecked()); // the tutor is off at first
        QVERIFY(form.mnuCues->isCheckable());
        QVERIFY(!form.mnuCues->isChecked()); // and the sound cues

        // The rules window lists every key of the menu.
        const QString help = TDlgHelp::CommandsText().join(QLatin1Char(' '));
        for (QAction* item : items) {
            const QString key = item->shortcut().toString();
            QVERIFY2(key.isEmpty() || help.contains(key + QLatin1Char(' ')), qPrintable(key));
        }

        // The speeds: one checked at a time, the stored one at first.
        const std::vector<QAction*> speeds{form.mnuSpeedNormal, form.mnuSpeedFast,
                                           form.mnuSpeedInstant};
        QCOMPARE(Items(*form.mnuSpeed), speeds);
        const char* const names[] = {"Normal", "Fast", "Instant"};
        for (size_t i = 0; i < speeds.size(); ++i) {
            QCOMPARE(speeds[i]->text(), QString::fromLatin1(names[i]));
            QVERIFY(speeds[i]->isCheckable());
            QCOMPARE(speeds[i]->isChecked(), i == 0);
        }
    }

    void theSpeedItemsSetAndShowTheSpeed() {
        TTestGame game("[Options]\nAnimation=instant\n");
        auto& form = game.Form;
        QCOMPARE(form.AnimationSpeed, TAnimationSpeed::Instant);
        QVERIFY(form.mnuSpeedInstant->isChecked());
        const std::pair<QAction*, TAnimationSpeed> speeds[] = {
            {form.mnuSpeedFast, TAnimationSpeed::Fast},
            {form.mnuSpeedNormal, TAnimationSpeed::Normal},
            {form.mnuSpeedInstant, TAnimationSpeed::Instant}};
        for (const auto& [item, speed] : speeds) {
            item->trigger();
            QCOMPARE(form.AnimationSpeed, speed);
            QVERIFY(item->isChecked());
            QCOMPARE(form.mnuSpeedNormal->isChecked() + form.mnuSpeedFast->isChecked() +
                         form.mnuSpeedInstant->isChecked(),
                     1);
        }
        form.mnuSpeedFast->trigger();
        game.Window.Close();
        QVERIFY(ReadSettings().find("Animation=fast") != std::string::npos);
    }

    void eachShortcutReachesItsCommand() {
        TTestGame game;
        auto& form = game.Form;
        TFakeClock clock;

        // Ctrl+N: a game under way starts afresh.
        QVERIFY(WaitingForClick(form));
        QTest::keyClick(&form, Qt::Key_Return);
        QVERIFY(form.GameState().Animating);
        QTest::keyClick(&form, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(!form.GameState().Animating);
        QCOMPARE(form.GameState().PiecePos[1], HomeSquare(1));
        QCOMPARE(form.GameState().PiecePos[2], HomeSquare(2));
        QVERIFY(WaitingForClick(form));

        // H: the exact advice marks one of the options, ringed on the board; nothing moves.
        const TPoint home = form.GameState().PiecePos[form.GameState().Turn];
        QTest::keyClick(&form, Qt::Key_H);
        QVERIFY(form.HintOption == 1 || form.HintOption == 2);
        QVERIFY(WaitingForClick(form));
        QCOMPARE(form.GameState().PiecePos[form.GameState().Turn], home);
        QVERIFY(HintRinged(form, form.HintOption));
        QVERIFY(!HintRinged(form, 3 - form.HintOption));

        // Ctrl+Z: a move played out and the next person's offer taken back to the same offer.
        const uint8_t first = form.GameState().Turn;
        const auto offer = form.GameState().Caret;
        QTest::keyClick(&form, Qt::Key_Return);
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
        QCOMPARE(form.GameState().Turn, uint8_t(3 - first));
        QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form.GameState().Turn, first);
        QCOMPARE(form.GameState().Caret, offer);
        QCOMPARE(form.GameState().PiecePos[first], home);
        QVERIFY(WaitingForClick(form));

        // Ctrl+P: the player setup dialog.
        QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(game.Seam.CountDialogs("Set Player Names"), size_t(1));

        // M: sound off and on again, the button and the item showing it.
        QTest::keyClick(&form, Qt::Key_M);
        QVERIFY(!form.SoundOn);
        QVERIFY(form.SoundButton->IsUp);
        QVERIFY(!form.mnuSound->isChecked());
        QTest::keyClick(&form, Qt::Key_M);
        QVERIFY(form.SoundOn);
        QVERIFY(!form.SoundButton->IsUp);

        // F1: the rules window, modeless.
        QTest::keyClick(&form, Qt::Key_F1);
        QVERIFY(DlgHelp->isVisible());
        DlgHelp->hide();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        // Ctrl+S and Ctrl+O: the file dialogs of the game records, answered by the seam.
        QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(game.Seam.Script->FileDialogs.size(), std::size_t(2));
        QVERIFY(game.Seam.Script->FileDialogs[0].Save);
        QVERIFY(!game.Seam.Script->FileDialogs[1].Save);

        // A: the Analysis window, modeless, beside the game.
        QTest::keyClick(&form, Qt::Key_A);
        QVERIFY(form.DlgAnalysis != nullptr && form.DlgAnalysis->isVisible());
        form.DlgAnalysis->hide();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        // The items without a key run their button's command.
        form.State.Score = {0, 120, 30};
        form.mnuResetScores->trigger();
        QCOMPARE(form.GameState().Score[1], uint32_t(0));
        QCOMPARE(form.GameState().Score[2], uint32_t(0));
        form.mnuAbout->trigger();
        QCOMPARE(game.Seam.CountDialogs("About Pelta"), size_t(2)); // the opening screen, then this
        form.mnuStatistics->trigger();
        QCOMPARE(game.Seam.CountDialogs("Pelta Statistics"), size_t(1));

        // Ctrl+Q: the window closes as by its close box, with the closing screen.
        QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!form.isVisible());
        QCOMPARE(game.Seam.CountDialogs("About Pelta"), size_t(3));
    }

    void theShortcutsWorkWhereverTheFocusIsInTheWindow() {
        // With --debug-moves the focus lies on the hidden panel's controls.
        TTestGame<TDebugForm> game;
        auto& form = game.Form;
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus != nullptr && focus != &form);
        QTest::keyClick(focus, Qt::Key_M);
        QVERIFY(!form.SoundOn);
        QTest::keyClick(focus, Qt::Key_F1);
        QVERIFY(DlgHelp->isVisible());
    }

    void theRightButtonOpensTheMenuWhereTheOthersPlay() {
        TTestGame game;
        auto& form = game.Form;
        TFakeClock clock;
        QVERIFY(WaitingForClick(form));
        const uint8_t p = form.GameState().Turn;
        const TPoint home = form.GameState().PiecePos[p];

        // On an offered square and on a button: the menu, and nothing played or pressed.
        form.State.Score = {0, 5, 5};
        const std::pair<QWidget*, QPoint> clicks[] = {
            {form.pbxPelta, SquareCentre(form.GameState().Caret[1])},
            {form.ResetButton.get(), QPoint(3, 3)}};
        for (const auto& [widget, at] : clicks) {
            RightClick(*widget, at);
            QVERIFY(form.mnuCommands->isVisible());
            QCOMPARE(form.GameState().PiecePos[p], home);
            QVERIFY(!form.GameState().Animating);
            QCOMPARE(form.GameState().Score[1], uint32_t(5));
            form.mnuCommands->hide();
        }

        // The middle button plays as the left one does.
        QTest::mouseClick(form.pbxPelta, Qt::MiddleButton, {},
                          SquareCentre(form.GameState().Caret[2]));
        QVERIFY(Moved(form, p, home));
    }

    void theMenuKeyAndShiftF10OpenTheMenuEveryTime() {
        TTestGame game;
        TFormPelta2& form = game.Form;
        QVERIFY(WaitingForClick(form));
        QMenu& menu = *form.mnuCommands;
        QWindow* window = form.windowHandle();
        // The keys as the window system gives them: the Menu key comes with a context menu event
        // of the keyboard for the window, sent first; Shift+F10 is a key alone.
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            if (key == Qt::Key_Menu) {
                QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QPoint());
                QApplication::sendEvent(window, &event);
            }
            QTest::keyClick(window, key, modifiers);
        };
        // At the middle of the option's square, or as far left of it and up from it as the
        // screen's edges need.
        const auto menuAt = [&](uint8_t option) {
            const QPoint at =
                form.pbxPelta->mapToGlobal(SquareCentre(form.GameState().Caret[option]));
            const QRect screen = menu.screen()->availableGeometry();
            return QPoint(std::min(at.x(), screen.x() + screen.width() - menu.width()),
                          std::min(at.y(), screen.y() + screen.height() - menu.height()));
        };
        // Each way of closing the menu, Escape and an item run from it, then each key again.
        const struct {
            Qt::Key Key;
            Qt::KeyboardModifiers Modifiers;
            bool ByItem;
        } rounds[] = {{Qt::Key_Menu, Qt::NoModifier, false},
                      {Qt::Key_Menu, Qt::NoModifier, true},
                      {Qt::Key_Menu, Qt::NoModifier, false},
                      {Qt::Key_F10, Qt::ShiftModifier, true},
                      {Qt::Key_F10, Qt::ShiftModifier, false}};
        for (const auto& round : rounds) {
            press(round.Key, round.Modifiers);
            const QString key = QKeySequence(round.Key | round.Modifiers).toString();
            QTRY_VERIFY2(menu.isVisible(), qPrintable(key + QStringLiteral(" opened no menu")));
            QCOMPARE(menu.pos(), menuAt(1));
            if (round.ByItem) {
                menu.setActiveAction(form.mnuSound);
                QTest::keyClick(&menu, Qt::Key_Return);
            } else {
                QTest::keyClick(&menu, Qt::Key_Escape);
            }
            QTRY_VERIFY(!menu.isVisible());
        }
        QVERIFY(form.SoundOn); // turned off and on again by the items

        // At the square the keyboard has chosen, and F10 alone opens nothing.
        QTest::keyClick(window, Qt::Key_Right);
        press(Qt::Key_Menu, Qt::NoModifier);
        QTRY_VERIFY(menu.isVisible());
        QCOMPARE(menu.pos(), menuAt(2));
        QTest::keyClick(&menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu.isVisible());
        QTest::keyClick(window, Qt::Key_F10);
        QCoreApplication::processEvents();
        QVERIFY(!menu.isVisible());
    }

    void theMenuKeyOpensTheMenuInTheMiddleWithoutAnOffer() {
        TTestGame game("[Options]\nAutolevel 1=1\nAutolevel 2=1\n");
        TFormPelta2& form = game.Form;
        QVERIFY(!form.PersonToMove());
        QTest::keyClick(form.windowHandle(), Qt::Key_Menu);
        QTRY_VERIFY(form.mnuCommands->isVisible());
        // At the middle of the window, or as far up from it as the screen's bottom edge needs.
        const QPoint middle =
            form.pbxPelta->mapToGlobal(QPoint(PaintBoxWidth / 2, PaintBoxHeight / 2));
        const QRect screen = form.mnuCommands->screen()->availableGeometry();
        QCOMPARE(form.mnuCommands->pos(),
                 QPoint(middle.x(), std::min(middle.y(), screen.y() + screen.height() -
                                                             form.mnuCommands->height())));
        form.mnuCommands->hide();
    }

    void theBoardAsAScreenReaderSeesIt() {
        TTestGame<TStepsForm> game("[Options]\nPlayerName 1=Ann\nAutolevel 2=3\n");
        TStepsForm& form = game.Form;
        TFakeClock clock;
        QVERIFY(TickUntil(form, clock,
                          [&] { return WaitingForClick(form) && form.GameState().Turn == 1; }));
        QAccessibleInterface* board = QAccessible::queryAccessibleInterface(form.pbxPelta);
        QVERIFY(board != nullptr);
        QCOMPARE(board->role(), QAccessible::Canvas);
        QCOMPARE(board->text(QAccessible::Name), QStringLiteral("Ann to move"));
        // The score panel, the table of squares, then the offered squares, each named with its
        // count and where the piece lands.
        QCOMPARE(board->childCount(), 4);
        QAccessibleInterface* score = board->child(0);
        QCOMPARE(score->role(), QAccessible::StaticText);
        QCOMPARE(score->text(QAccessible::Name),
                 QStringLiteral("Ann 0, Player 2 (computer, level 3) 0"));
        for (int k = 1; k <= 2; ++k) {
            QAccessibleInterface* offer = board->child(k + 1);
            QCOMPARE(offer->role(), QAccessible::Button);
            QCOMPARE(board->indexOfChild(offer), k + 1);
            const int steps = form.GameState().FirstOption + k - 1;
            const QString name = offer->text(QAccessible::Name);
            QVERIFY2(name.contains(QStringLiteral("%1 %2: lands on lane %3 row %4, ")
                                       .arg(steps)
                                       .arg(steps == 1 ? "step" : "steps")
                                       .arg(form.GameState().Caret[k].X)
                                       .arg(form.GameState().Caret[k].Y)),
                     qPrintable(name));
            const QPoint centre = offer->rect().center();
            QCOMPARE(board->childAt(centre.x(), centre.y()), offer);
        }

        // The squares as a table: a row a board row, a column a lane, each cell named.
        QAccessibleInterface* squares = board->child(1);
        QCOMPARE(squares->role(), QAccessible::Table);
        QAccessibleTableInterface* table = squares->tableInterface();
        QVERIFY(table != nullptr);
        QCOMPARE(table->rowCount(), 7);
        QCOMPARE(table->columnCount(), 8);
        QCOMPARE(squares->childCount(), 56);
        QAccessibleInterface* home = table->cellAt(0, 0);
        QVERIFY(home->text(QAccessible::Name).startsWith(QStringLiteral("lane 1 row 1, home")));
        QVERIFY(home->text(QAccessible::Name).contains(QStringLiteral("Ann's piece")));
        QAccessibleInterface* cell = table->cellAt(3, 5);
        QCOMPARE(cell->tableCellInterface()->rowIndex(), 3);
        QCOMPARE(cell->tableCellInterface()->columnIndex(), 5);
        QVERIFY(cell->text(QAccessible::Name).startsWith(QStringLiteral("lane 6 row 4, ")));
        QCOMPARE(squares->indexOfChild(cell), 3 * 8 + 5);

        // Pressed, the second plays as a click on it does, once the press has returned.
        const TPoint from = form.GameState().PiecePos[1];
        board->child(3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(!form.GameState().Animating);
        QTRY_VERIFY(Moved(form, 1, from));
        QCOMPARE(int(form.Played.back()), form.GameState().FirstOption + 1);

        // The image buttons: their captions as names, their hints as descriptions; a press clicks.
        QAccessibleInterface* reset = QAccessible::queryAccessibleInterface(form.ResetButton.get());
        QCOMPARE(reset->role(), QAccessible::Button);
        QCOMPARE(reset->text(QAccessible::Name), QStringLiteral("Reset"));
        QCOMPARE(reset->text(QAccessible::Description), QStringLiteral("Reset scores to 0"));
        form.State.Score = {0, 5, 5};
        reset->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(form.GameState().Score[1], uint32_t(5));
        QTRY_COMPARE(form.GameState().Score[1], uint32_t(0));
        QAccessibleInterface* sound = QAccessible::queryAccessibleInterface(form.SoundButton.get());
        QCOMPARE(sound->text(QAccessible::Name), QStringLiteral("Sound"));
        QVERIFY(sound->state().checkable && sound->state().checked);
        sound->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!form.SoundOn);
        QVERIFY(!sound->state().checked);
    }

    void keyboardPlay() {
        TTestGame<TStepsForm> game;
        TStepsForm& form = game.Form;
        TFakeClock clock;
        QVERIFY(WaitingForClick(form));
        QVERIFY(form.GameState().Caret[2].X != 0);
        QCOMPARE(form.ChosenOption, uint8_t(1)); // the smaller count, as the offer appears

        // Each key of a table, from the other option, chooses its own.
        const struct {
            Qt::Key Key;
            uint8_t Option;
        } keys[] = {{Qt::Key_Right, 2}, {Qt::Key_Left, 1}, {Qt::Key_2, 2}, {Qt::Key_1, 1}};
        for (const auto& k : keys) {
            QTest::keyClick(&form, k.Key);
            QCOMPARE(form.ChosenOption, k.Option);
        }

        // Up and Down choose by where the squares are on the screen: on a lane that runs down, one
        // that runs up, and across the bottom row, where the squares share a row.
        const auto offer = form.GameState().Caret;
        const struct {
            TPoint First, Second;
            uint8_t Up, Down;
        } lanes[] = {{{1, 3}, {1, 4}, 1, 2}, {{2, 5}, {2, 4}, 2, 1}, {{1, 7}, {2, 7}, 1, 2}};
        for (const auto& lane : lanes) {
            form.State.Caret[1] = lane.First;
            form.State.Caret[2] = lane.Second;
            QTest::keyClick(&form, Qt::Key_Up);
            QCOMPARE(form.ChosenOption, lane.Up);
            QTest::keyClick(&form, Qt::Key_Down);
            QCOMPARE(form.ChosenOption, lane.Down);
        }
        form.State.Caret = offer;
        QTest::keyClick(&form, Qt::Key_1);

        // Enter, the keypad's Enter and Space each play the chosen option; a held key plays once.
        for (Qt::Key play : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
            const uint8_t p = form.GameState().Turn;
            const TPoint from = form.GameState().PiecePos[p];
            const int second =
                form.GameState().FirstOption + (form.GameState().Caret[2].X != 0 ? 1 : 0);
            QTest::keyClick(&form, Qt::Key_2);
            QTest::keyEvent(QTest::KeyAction::Press, &form, play, Qt::NoModifier);
            QVERIFY(Moved(form, p, from));
            QCOMPARE(int(form.Played.back()), second);
            QTest::keyEvent(QTest::KeyAction::Release, &form, play, Qt::NoModifier);
            QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
            QKeyEvent repeat(QEvent::KeyPress, play, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(&form, &repeat);
            QVERIFY(!form.GameState().Animating);
        }
    }

    void aComputerTurnTakesNoKeys() {
        TTestGame game("[Options]\nAutolevel 1=1\nAutolevel 2=1\n");
        auto& form = game.Form;
        TFakeClock clock;
        QVERIFY(TickUntil(form, clock, [&] { return form.GameState().ComputerWaiting; }));
        const auto before = form.GameState().PiecePos;
        form.State.Caret[1] = form.State.PiecePos[form.State.Turn]; // even with something on offer
        for (Qt::Key key : {Qt::Key_2, Qt::Key_Return, Qt::Key_Space}) {
            QTest::keyClick(&form, key);
        }
        form.State.Caret[1].X = 0;
        QCOMPARE(form.GameState().PiecePos, before);
        QVERIFY(!form.GameState().Animating);
    }

    void undoAndHintGreyedWhileTheyCannotRun() {
        TTestGame game("[Options]\nAutolevel 2=1\n");
        auto& form = game.Form;
        TFakeClock clock;
        QVERIFY(TickUntil(form, clock,
                          [&] { return WaitingForClick(form) && form.GameState().Turn == 1; }));
        form.Undo(); // to the start of the game, where nothing is left to undo
        // Undo and Hint as the menu shows them when it opens.
        const auto state = [&] {
            RightClick(*form.pbxPelta, QPoint(250, 30));
            form.mnuCommands->hide();
            form.activateWindow(); // the slides wait while the window is not active
            [&] { QVERIFY(QTest::qWaitForWindowActive(&form)); }();
            return std::make_pair(form.mnuUndo->isEnabled(), form.mnuHint->isEnabled());
        };
        // At the start: a hint, but nothing to undo.
        QCOMPARE(state(), std::make_pair(false, true));
        QTest::keyClick(&form, Qt::Key_Return);
        // While the move plays: neither.
        QCOMPARE(state(), std::make_pair(false, false));
        // In the computer's delay before it answers: the move can be taken back, no hint.
        QVERIFY(TickUntil(form, clock, [&] { return form.GameState().ComputerWaiting; }));
        QCOMPARE(state(), std::make_pair(true, false));
        QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(WaitingForClick(form) && form.GameState().Turn == 1);
        QCOMPARE(state(), std::make_pair(false, true));
        // The computer has answered and player 1 is offered a move: both.
        QTest::keyClick(&form, Qt::Key_Return);
        QVERIFY(TickUntil(form, clock,
                          [&] { return WaitingForClick(form) && form.GameState().Turn == 1; }));
        QCOMPARE(state(), std::make_pair(true, true));
    }

    void theHintIsExactAndLetsNoMessageIn() {
        TTestGame<TStepsForm> game("[Options]\nMaxPly=9\n");
        TStepsForm& form = game.Form;
        QVERIFY(WaitingForClick(form));
        const TGameState& state = form.GameState();
        // A message waiting while the hint is worked out is handled only after it.
        bool handledDuring = false;
        bool hinted = false;
        QTimer::singleShot(0, &form, [&] { handledDuring = !hinted; });
        QTest::keyClick(&form, Qt::Key_H);
        hinted = true;
        QVERIFY(!handledDuring);
        QCOMPARE(uint8_t(state.FirstOption + form.HintOption - 1),
                 form.Solution().BestStep(state.PiecePos[1], state.PiecePos[2], state.Turn,
                                          state.Offer().Counts));
        QVERIFY(form.Played.empty());
    }

    void hintThenEnterPlaysTheHint() {
        TTestGame<TStepsForm> game;
        auto& form = game.Form;
        TFakeClock clock;
        bool second = false;
        // Whichever the board, the advice soon falls on the second option; a game that ends
        // first is followed by another.
        for (int move = 0; move < 200 && !second; ++move) {
            QVERIFY(
                TickUntil(form, clock, [&] { return WaitingForClick(form) || GameOver(form); }));
            if (GameOver(form)) {
                QTest::keyClick(&form, Qt::Key_N, Qt::ControlModifier);
                continue;
            }
            const uint8_t firstOption = form.GameState().FirstOption;
            QTest::keyClick(&form, Qt::Key_H);
            const uint8_t hint = form.HintOption;
            QVERIFY(hint == 1 || hint == 2);
            QCOMPARE(form.ChosenOption, hint);
            QTest::keyClick(&form, Qt::Key_Return);
            QCOMPARE(form.Played.back(), uint8_t(firstOption + hint - 1));
            second = hint == 2;
        }
        QVERIFY2(second, "the advice was never the second option");
    }

    void aResetDuringTheComputersSearchWaitsForItsMove() {
        TTestGame<TStepsForm> game("[Options]\nMaxPly=9\n");
        auto& form = game.Form;
        QVERIFY(WaitingForClick(form));
        form.State.Score = {0, 120, 30};
        // The person to move is made a level-9 computer, which searches at once.
        const uint8_t p = form.GameState().Turn;
        std::array<uint8_t, 3> levels{};
        levels[p] = 9;
        form.SetPlayers(levels, form.Names());
        bool deferred = false;
        QTimer::singleShot(0, &form, [&] {
            form.mnuResetScores->trigger();
            deferred = form.IsSearching() && form.ResetPending && form.GameState().Score[1] == 120;
        });
        form.ComputerMove();
        QVERIFY(deferred);
        QCOMPARE(form.Played.size(), size_t(1));
        QTRY_VERIFY(!form.ResetPending);
        QCOMPARE(form.GameState().Score, (std::array<uint32_t, 3>{0, 0, 0}));
    }

    void nothingToUndoBetweenTwoComputers() {
        TTestGame game("[Options]\nAutolevel 1=1\nAutolevel 2=1\n");
        auto& form = game.Form;
        TFakeClock clock;
        form.tmrTick->stop();
        const auto start = form.GameState().PiecePos;
        for (int i = 0; i < 200; ++i) {
            clock.Advance(SlideTime);
            form.tmrTick->timeout({}); // the tick as the timer gives it, with the items' refresh
            QVERIFY(!form.mnuUndo->isEnabled());
            QVERIFY(!form.mnuHint->isEnabled());
        }
        QVERIFY(form.GameState().PiecePos != start); // the computers played meanwhile
    }

    void greyedWhileTheyCannotRun() {
        // A set-up stopped by a damaged library file: only Quit runs, as only the close box does.
        TTestGame game("", TGameDir::TLibrary::Damaged);
        auto& form = game.Form;
        QCoreApplication::processEvents();
        for (QAction* item : Items(*form.mnuCommands)) {
            QVERIFY2(item->isEnabled() == (item == form.mnuQuit), qPrintable(item->text()));
        }
        const size_t dialogs = game.Seam.Script->Dialogs.size();
        for (Qt::Key key : {Qt::Key_P, Qt::Key_N}) {
            QTest::keyClick(&form, key, Qt::ControlModifier);
        }
        QTest::keyClick(&form, Qt::Key_F1);
        QTest::keyClick(&form, Qt::Key_M);
        QCOMPARE(game.Seam.Script->Dialogs.size(), dialogs);
        QVERIFY(!DlgHelp->isVisible());
        QVERIFY(form.SoundButton == nullptr);
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TCommandsTest>(argc, argv);
}
#include "CommandsTest.moc"
