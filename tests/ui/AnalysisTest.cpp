// The main window with its Analysis window and game records: the command opens the window beside
// the game, which follows every move once the board has shown it and does no work while closed;
// a game saved and opened again reads back equal and is shown until the next move; a damaged file
// or a failed save is named in a message box and changes nothing; the tutor asks through the
// window's message box; a row of the review shows its board.
#include "UiFixtures.h"

#include "dialogs/Analysis.h"
#include "dialogs/ChooseGame.h"
#include "platform/core/Random.h"
#include "records/TraceReader.h"
#include "records/TraceWriter.h"
#include "tests/platform/FileSizeLimit.h"
#include "tests/records/LoopingGame.h"
#include "tools/SelfPlay.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>

#include <cmath>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using namespace uitest;

namespace {

// A window that counts the times it draws the Analysis window.
class TCountingForm : public TTestForm {
public:
    using TTestForm::TTestForm;
    int Follows = 0;

protected:
    void FollowAnalysis() override {
        ++Follows;
        TTestForm::FollowAnalysis();
    }
};

// A window whose board's solutions are unproven.
class TUnprovenForm : public TTestForm {
public:
    using TTestForm::TTestForm;

protected:
    bool IsProven(const TExactSolution& /*solution*/) const override { return false; }
};

QString ObjectiveShown(const TFormPelta2& form) {
    return form.DlgAnalysis->lblObjective->text();
}

std::string Trace(const TGameRecord& game) {
    std::ostringstream out;
    WriteTrace(out, game);
    return out.str();
}

std::string ReadFile(const QString& name) {
    QFile file(name);
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

void WriteFile(const QString& name, const std::string& text) {
    QFile file(name);
    file.open(QIODevice::WriteOnly);
    file.write(text.data(), static_cast<qint64>(text.size()));
}

// What saving the game on the board writes: its record with the players' names.
std::string SavedTrace(const TTestForm& form) {
    TGameRecord game = form.PlayedGames.Current()->Record;
    game.Names = {form.PlayerName[1], form.PlayerName[2]};
    return Trace(game);
}

int ReviewRows(const TFormPelta2& form) {
    return form.DlgAnalysis->tblReview->rowCount();
}

// Two options are on offer, so that either can be picked.
bool CanChoose(const TFormPelta2& form) {
    return form.GameState().Caret[2].X != 0;
}

// The player to move chooses the option the tutor finds no fault with.
uint8_t BetterOption(const TFormPelta2& form) {
    return form.OptionLoss(1) <= form.OptionLoss(2) ? 1 : 2;
}

} // namespace

class TAnalysisTest : public QObject {
    Q_OBJECT

private slots:
    // At Normal speed against a computer: the review holds the moves the board has shown, never
    // the computer's move while it is still being played.
    void theWindowFollowsEachMoveOnceTheBoardShowsIt() {
        TTestGame game("[Options]\nAutolevel 2=1\nPlayerName 1=Ann\nPlayerName 2=Bob\n");
        auto& form = game.Form;
        TFakeClock clock;
        // A board of the clock's choosing may block both pieces within the six turns, leaving no
        // move to follow: this board's game goes on past them.
        SetRandSeed(1);
        form.NewGameClick(nullptr);
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
        QTest::keyClick(&form, Qt::Key_A);
        QVERIFY(form.DlgAnalysis != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(form.DlgAnalysis));
        QCOMPARE(form.DlgAnalysis->windowTitle(), QStringLiteral("Pelta Analysis"));
        const QRect area = form.screen()->availableGeometry();
        if (area.width() >=
            form.frameGeometry().width() + form.DlgAnalysis->frameGeometry().width()) {
            QVERIFY(!form.DlgAnalysis->frameGeometry().intersects(form.frameGeometry()));
        }
        const int shownBefore = static_cast<int>(form.PlayedGames.Shown().Moves.size());
        QCOMPARE(ReviewRows(form), shownBefore);
        QVERIFY(form.DlgAnalysis->lblOffered->text().contains(QStringLiteral("step")));

        for (int turn = 0; turn < 6; ++turn) {
            QVERIFY(TickUntil(form, clock, [&] {
                return GameOver(form) || form.GameState().Animating || WaitingForClick(form);
            }));
            if (WaitingForClick(form)) {
                QTest::keyClick(&form, Qt::Key_Return);
            }
            QCoreApplication::processEvents();
            // While a move is played the review leaves it out.
            const std::size_t made = form.PlayedGames.Current()->Record.Moves.size();
            QVERIFY(form.GameState().Animating);
            QCOMPARE(ReviewRows(form), int(made) - 1);
            QVERIFY(TickUntil(form, clock, [&] { return !form.GameState().Animating; }));
            QCoreApplication::processEvents();
            QCOMPARE(ReviewRows(form), int(made));
            QCOMPARE(form.DlgAnalysis->Chart->Series().size(), made + 1);
        }
        QVERIFY(form.DlgAnalysis->lblSummary[0]->text().startsWith(QStringLiteral("Ann: ")));
        QVERIFY(form.DlgAnalysis->lblSummary[1]->text().startsWith(QStringLiteral("Bob: ")));
    }

    // A person's finished game is reviewed once: its choices go to the person's statistics and
    // to the series, which the Analysis window rates; the computer keeps no figures.
    void aFinishedGameCountsForThePersonsPlayAndTheSeries() {
        TTestGame game("[Options]\nAutolevel 2=3\nPlayerName 1=Ann\nAnimation=instant\n");
        auto& form = game.Form;
        TFakeClock clock;
        SetRandSeed(1);
        form.NewGameClick(nullptr);
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form) || GameOver(form); }));
        form.mnuAnalysis->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(form.DlgAnalysis->lblSeries->text(),
                 QStringLiteral("Series of 1 game: Ann: not enough choices yet; Player 2: not "
                                "enough choices yet"));
        while (!GameOver(form)) {
            if (WaitingForClick(form)) {
                QTest::keyClick(&form, Qt::Key_Return);
            }
            QVERIFY(
                TickUntil(form, clock, [&] { return WaitingForClick(form) || GameOver(form); }));
        }
        QCoreApplication::processEvents();
        const TGameRecord& played = form.PlayedGames.Current()->Record;
        const TGameReview review = ReviewGame(played, *form.ProvenSolution(TObjective::Points));
        const std::vector<TPlayRow> rows = form.Statistics.PlayRows().Rows();
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows[0].Name, std::string("Ann"));
        QCOMPARE(rows[0].Games, 1u);
        QVERIFY(rows[0].Choices == ChoiceTally(review, 1));
        QVERIFY(std::fabs(rows[0].Luck - review.Luck[0]) < 1e-9);
        // The next game's series holds the finished one and the one on the board.
        form.NewGameClick(nullptr);
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form) || GameOver(form); }));
        QCoreApplication::processEvents();
        QVERIFY(form.DlgAnalysis->lblSeries->text().startsWith(
            QStringLiteral("Series of 2 games: Ann: ")));
    }

    // A person against Perfect for wins: the figures are for points while the person is to move,
    // for wins while the Perfect seat is; on an unproven board there are none.
    void theFiguresAreForWhatThePlayerToMovePlaysFor() {
        const std::string settings = "[Options]\nAutolevel 2=6\nPerfect 2=2\n";
        TTestGame game(settings);
        auto& form = game.Form;
        TFakeClock clock;
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
        form.mnuAnalysis->trigger();
        QCoreApplication::processEvents();
        QVERIFY(ObjectiveShown(form).startsWith(QStringLiteral("Perfect play for points:")));
        QVERIFY(form.DlgAnalysis->lblMargin->text().contains(QStringLiteral("points")));
        QTest::keyClick(&form, Qt::Key_Return);
        QVERIFY(TickUntil(form, clock, [&] { return form.GameState().ComputerWaiting; }));
        QCoreApplication::processEvents();
        QVERIFY(ObjectiveShown(form).startsWith(QStringLiteral("Perfect play for wins:")));
        QVERIFY(form.DlgAnalysis->lblOffered->text().isEmpty() ||
                form.DlgAnalysis->lblOffered->text().contains(QLatin1Char('%')));
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form) || GameOver(form); }));
        QCoreApplication::processEvents();
        if (!GameOver(form)) {
            QVERIFY(ObjectiveShown(form).startsWith(QStringLiteral("Perfect play for points:")));
        }

        TTestGame<TUnprovenForm> unproven(settings);
        auto& other = unproven.Form;
        QVERIFY(TickUntil(other, clock, [&] { return WaitingForClick(other); }));
        other.mnuAnalysis->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(ObjectiveShown(other),
                 QStringLiteral("Perfect play for points: not proven on this board, so no figures "
                                "are shown."));
        QCOMPARE(other.DlgAnalysis->tblReview->rowCount(), 0);
        QVERIFY(other.DlgAnalysis->Chart->Series().empty());
    }

    // Two computers at Instant: the window follows to the end of the game and says how it ended.
    void theWindowFollowsAGameToItsEndAtInstantSpeed() {
        TTestGame game("[Options]\nAutolevel 1=2\nAutolevel 2=4\nAnimation=instant\n"
                       "PlayerName 1=Ann\nPlayerName 2=Bob\n");
        auto& form = game.Form;
        TFakeClock clock;
        form.mnuAnalysis->trigger();
        QVERIFY(form.DlgAnalysis->isVisible());
        QVERIFY(TickUntil(form, clock, [&] { return GameOver(form); }));
        QCoreApplication::processEvents();
        const TGameRecord& record = form.PlayedGames.Current()->Record;
        QVERIFY(!record.InProgress);
        QCOMPARE(ReviewRows(form), int(record.Moves.size()));
        QCOMPARE(form.DlgAnalysis->lblMargin->text(),
                 QString::fromStdString(EndText(record, {"Ann", "Bob"})));
        QVERIFY(form.DlgAnalysis->lblOffered->text().isEmpty());

        // A new game starts the window afresh.
        form.mnuNewGame->trigger();
        QCoreApplication::processEvents();
        QVERIFY(ReviewRows(form) <= 1);
        QVERIFY(form.DlgAnalysis->lblMargin->text().contains(QStringLiteral("expected")));
    }

    // With the Analysis window the active one, the game's keys still reach the game: H and
    // Ctrl+N by their shortcuts, Enter through the window; the review keeps its arrows.
    void theGamesKeysWorkInTheAnalysisWindow() {
        TTestGame game;
        auto& form = game.Form;
        TFakeClock clock;
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
        QTest::keyClick(&form, Qt::Key_A);
        TDlgAnalysis& dialog = *form.DlgAnalysis;
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.tblReview->setFocus();

        QCOMPARE(form.HintOption, uint8_t(0));
        QTest::keyClick(dialog.tblReview, 'h'); // with its text, as the review would search for it
        QVERIFY(form.HintOption == 1 || form.HintOption == 2);
        QTest::keyClick(dialog.tblReview, Qt::Key_Return);
        QVERIFY(form.GameState().Animating);
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
        FlushEvents();
        QCOMPARE(ReviewRows(form), 1);

        // Down chooses the review's row and leaves the game's offer as it was.
        const auto offer = form.GameState().Caret;
        QTest::keyClick(dialog.tblReview, Qt::Key_Down);
        QCOMPARE(dialog.tblReview->currentRow(), 0);
        QCOMPARE(form.GameState().Caret, offer);
        QVERIFY(!dialog.Picture->Picture().Image.isNull());

        QTest::keyClick(dialog.tblReview, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(form.GameState().PiecePos[1], HomeSquare(1));
        QCOMPARE(form.GameState().PiecePos[2], HomeSquare(2));
        QVERIFY(QApplication::activeWindow() == &dialog);
    }

    // Opening the window takes none of the game's keys: 1, 2, the arrows and Space reach the game
    // until the person clicks in the review; even then the digits and H are the game's, never a
    // search of the rows. F1 and the button explain the terms.
    void openingTheWindowLeavesTheGamesKeysToTheGame() {
        TTestGame game;
        auto& form = game.Form;
        TFakeClock clock;
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form) && CanChoose(form); }));
        QTest::keyClick(&form, Qt::Key_A);
        TDlgAnalysis& dialog = *form.DlgAnalysis;
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        FlushEvents();
        QCOMPARE(QApplication::focusWidget(), &dialog);
        const struct {
            Qt::Key Key;
            uint8_t Chosen;
        } picks[] = {{Qt::Key_2, 2}, {Qt::Key_1, 1}, {Qt::Key_Right, 2}, {Qt::Key_Up, 1}};
        for (const auto& pick : picks) {
            QTest::keyClick(QApplication::focusWidget(), pick.Key);
            QCOMPARE(form.ChosenOption, pick.Chosen);
            QCOMPARE(dialog.tblReview->currentRow(), -1);
        }
        // A click on a button leaves the keys where they were.
        dialog.cmdHelp->click();
        QTest::mouseClick(dialog.cmdHelp, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), &dialog);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QCOMPARE(game.Seam.Script->Boxes.size(), std::size_t(3));
        for (const auto& box : game.Seam.Script->Boxes) {
            QCOMPARE(box.Caption, std::string("What these figures mean"));
            QCOMPARE(box.Text, TDlgAnalysis::HelpText());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(form.GameState().Animating);
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form) && CanChoose(form); }));
        FlushEvents();

        // Clicked, the review has the arrows; the digits still go to the game.
        QTableWidget& table = *dialog.tblReview;
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                          table.visualItemRect(table.item(0, 2)).center());
        QVERIFY(table.hasFocus());
        QCOMPARE(table.currentRow(), 0);
        QTest::keyClick(&table, Qt::Key_2);
        QCOMPARE(form.ChosenOption, uint8_t(2));
        QTest::keyClick(&table, Qt::Key_1);
        QCOMPARE(form.ChosenOption, uint8_t(1));
        QCOMPARE(table.currentRow(), 0);
    }

    // On every screen and factor it is run with (QT_QPA_PLATFORM's screen, QT_SCALE_FACTOR), the
    // Analysis window opens wholly on the screen and covers no part of the game.
    void theWindowFitsBesideTheGame() {
        TTestGame game;
        auto& form = game.Form;
        TFakeClock clock;
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
        form.mnuAnalysis->trigger();
        TDlgAnalysis& dialog = *form.DlgAnalysis;
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QRect area = form.screen()->availableGeometry();
        const QString where = QStringLiteral("screen %1x%2, game %3, analysis %4")
                                  .arg(area.width())
                                  .arg(area.height())
                                  .arg(QDebug::toString(form.frameGeometry()))
                                  .arg(QDebug::toString(dialog.frameGeometry()));
        QVERIFY2(area.contains(dialog.frameGeometry()), qPrintable(where));
        QVERIFY2(area.contains(form.frameGeometry()), qPrintable(where));
        QVERIFY2(!dialog.frameGeometry().intersects(form.frameGeometry()), qPrintable(where));
        // Where the whole window fits beside the game it has it whole; where it is only a little
        // too wide for the room, it keeps its layout, a little narrower.
        const int room = area.width() - form.frameGeometry().width();
        if (room >=
            dialog.frameGeometry().width() - dialog.width() + dialog.PreferredSize().width()) {
            QVERIFY(!dialog.Narrow());
            QCOMPARE(dialog.size(), dialog.PreferredSize().boundedTo(QSize(room, area.height())));
        }
        if (room >= dialog.PreferredSize().width() * 9 / 10) {
            QVERIFY(!dialog.Narrow());
        }
        // Every button can be reached: on the window, or scrolled into sight in the narrow layout.
        for (QPushButton* button :
             {dialog.cmdSave, dialog.cmdOpen, dialog.cmdHelp, dialog.cmdClose}) {
            dialog.Scroll->ensureWidgetVisible(button);
            QCoreApplication::processEvents();
            const QRect onDialog(button->mapTo(&dialog, QPoint(0, 0)), button->size());
            QVERIFY2(dialog.rect().contains(onDialog), qPrintable(button->text()));
        }
    }

    void closedTheWindowCostsNothing() {
        TTestGame<TCountingForm> game("[Options]\nAutolevel 1=1\nAutolevel 2=1\n"
                                      "Animation=fast\n");
        auto& form = game.Form;
        TFakeClock clock;
        form.mnuAnalysis->trigger();
        QCoreApplication::processEvents();
        form.DlgAnalysis->cmdClose->click();
        QVERIFY(!form.DlgAnalysis->isVisible());
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const int rows = ReviewRows(form);
        form.Follows = 0;
        QVERIFY(TickUntil(form, clock, [&] { return GameOver(form); }));
        FlushEvents();
        QCOMPARE(form.Follows, 0);
        QCOMPARE(ReviewRows(form), rows);
        // Opened again, it shows the game as it now stands, and follows the next.
        form.mnuAnalysis->trigger();
        QCOMPARE(ReviewRows(form), int(form.PlayedGames.Current()->Record.Moves.size()));
        form.mnuNewGame->trigger();
        QVERIFY(TickUntil(form, clock, [&] {
            const std::size_t shown = form.PlayedGames.Shown().Moves.size();
            return shown >= 2 && ReviewRows(form) == int(shown);
        }));
        QVERIFY(form.Follows > 0);
    }

    // Saved and opened again, the record is the game as it was played, with the players' names;
    // the opened game is shown until the person goes back to the board's game.
    void aSavedGameOpensAgainAsItWasPlayed() {
        TTestGame game("[Options]\nAutolevel 2=3\nPlayerName 1=Ann\nPlayerName 2=Bob\n");
        auto& form = game.Form;
        TFakeClock clock;
        for (int k = 0; k < 3; ++k) {
            QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
            QTest::keyClick(&form, Qt::Key_Return);
        }
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
        const QString file = game.Dir.Dir.filePath(QStringLiteral("saved.jsonl"));
        game.Seam.Script->FileAnswers = {file.toStdString(), file.toStdString()};
        form.mnuSaveRecord->trigger();
        QCOMPARE(game.Seam.Script->FileDialogs.size(), std::size_t(1));
        const auto& asked = game.Seam.Script->FileDialogs[0];
        QVERIFY(asked.Save);
        QCOMPARE(asked.Caption, std::string("Save game record"));
        QVERIFY(
            QString::fromStdString(asked.FileName).endsWith(QStringLiteral("/pelta-game-1.jsonl")));
        QVERIFY(asked.Filter.find("*.jsonl") != std::string::npos);
        QVERIFY(game.Seam.Script->Boxes.empty());

        TGameRecord played = form.PlayedGames.Current()->Record;
        played.Names = {"Ann", "Bob"};
        const int made = static_cast<int>(played.Moves.size());
        QVERIFY(played.InProgress);
        QVERIFY(made >= 6);
        QCOMPARE(ReadFile(file), Trace(played));
        std::istringstream in(ReadFile(file));
        const std::vector<TGameRecord> read = ReadTrace(in);
        QCOMPARE(read.size(), std::size_t(1));
        QCOMPARE(Trace(read.front()), Trace(played));

        // A new game on another board, then the saved one opened: it is shown, solved for its
        // own board, and the board's game comes back with the next move.
        form.mnuNewGame->trigger();
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
        form.mnuOpenRecord->trigger();
        QVERIFY(!game.Seam.Script->FileDialogs.back().Save);
        QVERIFY(game.Seam.Script->Boxes.empty());
        QVERIFY(form.DlgAnalysis->isVisible());
        QCOMPARE(ReviewRows(form), made);
        QCOMPARE(form.DlgAnalysis->tblReview->item(0, 1)->text(),
                 played.Moves[0].Player == 1 ? QStringLiteral("Ann") : QStringLiteral("Bob"));
        QCOMPARE(form.DlgAnalysis->lblRecord->text(),
                 QStringLiteral("saved.jsonl \u2014 game 1 of 1"));
        QVERIFY(form.DlgAnalysis->cmdBack->isVisibleTo(form.DlgAnalysis));
        const TGameReview review = [&] {
            TExactSolution solution;
            solution.Solve(played.Board);
            return ReviewGame(played, solution);
        }();
        for (int row = 0; row < made; ++row) {
            QCOMPARE(form.DlgAnalysis->tblReview->item(row, 4)->text(),
                     review.Moves[row].Choice ? QString::number(review.Moves[row].Best)
                                              : QStringLiteral("\u2014"));
        }
        QTest::keyClick(&form, Qt::Key_Return);
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
        FlushEvents();
        QCOMPARE(ReviewRows(form), made);
        form.DlgAnalysis->cmdBack->click();
        QCOMPARE(ReviewRows(form), int(form.PlayedGames.Current()->Record.Moves.size()));
        QVERIFY(!form.DlgAnalysis->cmdBack->isVisibleTo(form.DlgAnalysis));
        QVERIFY(!form.DlgAnalysis->lblRecord->isVisibleTo(form.DlgAnalysis));

        // Between games, the last one is saved whole, with its end.
        while (!GameOver(form)) {
            QVERIFY(
                TickUntil(form, clock, [&] { return GameOver(form) || WaitingForClick(form); }));
            if (!GameOver(form)) {
                QTest::keyClick(&form, Qt::Key_Return);
            }
        }
        game.Seam.Script->FileAnswers.push_back(file.toStdString());
        form.mnuSaveRecord->trigger();
        QVERIFY(ReadFile(file).find("\"type\":\"end\"") != std::string::npos);
        QCOMPARE(ReadFile(file), SavedTrace(form));
    }

    // A record of several games lists them to choose from, and shows the one chosen; a record
    // written without names shows "Player 1" and "Player 2".
    void aRecordOfSeveralGamesLetsThePersonChoose() {
        TTestGame game;
        auto& form = game.Form;
        TFakeClock clock;
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
        SetRandSeed(21);
        THeadlessGame headless(2, 4, "Ann", "Bob");
        std::vector<TGameRecord> games;
        std::string text;
        for (int g = 1; g <= 3; ++g) {
            games.push_back(headless.PlayGame(g));
            if (g != 3) {
                games.back().Names = {"Ann", "Bob"};
            }
            text += Trace(games.back());
        }
        const QString file = game.Dir.Dir.filePath(QStringLiteral("three.jsonl"));
        WriteFile(file, text);
        for (int pick : {1, 2}) {
            QStringList listed;
            game.Seam.Script->FileAnswers.push_back(file.toStdString());
            game.Seam.Script->OnShowModal = [&](QDialog& dialog) {
                auto& chooser = dynamic_cast<TDlgChooseGame&>(dialog);
                for (int row = 0; row < chooser.lstGames->count(); ++row) {
                    listed << chooser.lstGames->item(row)->text();
                }
                chooser.lstGames->setCurrentRow(pick);
                return int(QDialog::Accepted);
            };
            form.mnuOpenRecord->trigger();
            QVERIFY(game.Seam.Script->Boxes.empty());
            QCOMPARE(listed.size(), 3);
            QVERIFY(listed[0].startsWith(QStringLiteral("Game 1: Ann against Bob \u2014 ")));
            QVERIFY(
                listed[2].startsWith(QStringLiteral("Game 3: Player 1 against Player 2 \u2014 ")));
            QCOMPARE(form.DlgAnalysis->lblRecord->text(),
                     QStringLiteral("three.jsonl \u2014 game %1 of 3").arg(pick + 1));
            QCOMPARE(ReviewRows(form), int(games[pick].Moves.size()));
            const QString first =
                games[pick].Moves[0].Player == 1 ? QStringLiteral("Ann") : QStringLiteral("Bob");
            QCOMPARE(form.DlgAnalysis->tblReview->item(0, 1)->text(),
                     pick == 2 ? QStringLiteral("Player %1").arg(games[pick].Moves[0].Player)
                               : first);
        }
        // Cancelled, the list changes nothing.
        game.Seam.Script->FileAnswers.push_back(file.toStdString());
        game.Seam.Script->OnShowModal = [](QDialog&) { return int(QDialog::Rejected); };
        form.mnuOpenRecord->trigger();
        QCOMPARE(ReviewRows(form), int(games[2].Moves.size()));
    }

    void aFileThatCannotBeReadChangesNothingAndIsNamed() {
        TTestGame game("[Options]\nAutolevel 2=3\n");
        auto& form = game.Form;
        TFakeClock clock;
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
        QTest::keyClick(&form, Qt::Key_Return);
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
        form.mnuAnalysis->trigger();
        const int rows = ReviewRows(form);
        const QString margin = form.DlgAnalysis->lblMargin->text();

        std::string good = SavedTrace(form);
        std::string damaged = good;
        const std::size_t chosen = damaged.find("\"chosen\":", damaged.find('\n'));
        damaged[chosen + 9] = '9';
        const QDir dir(game.Dir.Dir.path());
        const struct {
            QString Name;
            std::string Text;
            const char* Why;
        } cases[] = {
            {dir.filePath(QStringLiteral("damaged.jsonl")), damaged, "line 2: \"chosen\""},
            {dir.filePath(QStringLiteral("empty.jsonl")), "", "it holds no game"},
            {dir.filePath(QStringLiteral("binary.jsonl")), std::string("\x89PNG\0\x01", 6),
             "line 1: column 1"},
            {dir.path(), "", "it is not a file"},
            {dir.filePath(QStringLiteral("pipe.jsonl")), "", "it is not a file"},
            {dir.filePath(QStringLiteral("pipe-link.jsonl")), "", "it is not a file"},
            {QStringLiteral("/dev/zero"), "", "it is not a file"},
            {dir.filePath(QStringLiteral("huge.jsonl")), "", "it is larger than 64 MiB"},
            {dir.filePath(QStringLiteral("missing.jsonl")), "", "No such file or directory"},
            {dir.filePath(QStringLiteral("<b>bold.jsonl")), damaged, "line 2: \"chosen\""},
            {dir.filePath(QStringLiteral("endless.jsonl")),
             Trace(looping::LoopingGame(MaxGameMoves + 1)),
             "line 10002: a game of more than 10000 moves"},
        };
        // An empty file, a pipe without writer (read, it would never end), a link to it, a sparse
        // file larger than any record.
        WriteFile(cases[1].Name, "");
        QCOMPARE(mkfifo(QFile::encodeName(cases[4].Name).constData(), 0600), 0);
        QCOMPARE(symlink(QFile::encodeName(cases[4].Name).constData(),
                         QFile::encodeName(cases[5].Name).constData()),
                 0);
        QFile huge(cases[7].Name);
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(65 * 1024 * 1024));
        huge.close();
        for (const auto& c : cases) {
            if (!c.Text.empty()) {
                WriteFile(c.Name, c.Text);
            }
            game.Seam.Script->Boxes.clear();
            game.Seam.Script->FileAnswers.push_back(c.Name.toStdString());
            form.mnuOpenRecord->trigger();
            QCOMPARE(game.Seam.Script->Boxes.size(), std::size_t(1));
            const std::string text = game.Seam.Script->Boxes[0].Text;
            QVERIFY2(text.rfind("The game record " + c.Name.toStdString() + " cannot be opened: ",
                                0) == 0,
                     text.c_str());
            QVERIFY2(text.find(c.Why) != std::string::npos, text.c_str());
            QVERIFY(game.Seam.Script->Boxes[0].Flags & MB_ICONERROR);
            QCOMPARE(ReviewRows(form), rows);
            QCOMPARE(form.DlgAnalysis->lblMargin->text(), margin);
        }
        // The window still follows the game on the board.
        QTest::keyClick(&form, Qt::Key_Return);
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
        QCoreApplication::processEvents();
        QCOMPARE(ReviewRows(form), rows + 2);
    }

    void aSaveThatFailsSaysWhereAndWhy() {
        TTestGame game;
        auto& form = game.Form;
        const std::string file =
            game.Dir.Dir.filePath(QStringLiteral("no/such/folder/g.jsonl")).toStdString();
        game.Seam.Script->FileAnswers = {file};
        form.mnuSaveRecord->trigger();
        QCOMPARE(game.Seam.Script->Boxes.size(), std::size_t(1));
        const std::string text = game.Seam.Script->Boxes[0].Text;
        QVERIFY2(text.rfind("The game record could not be saved to " + file + ": ", 0) == 0,
                 text.c_str());
        QVERIFY(text.size() > ("The game record could not be saved to " + file + ": ").size());
        // A dialog cancelled saves nothing and says nothing.
        form.mnuSaveRecord->trigger();
        QCOMPARE(game.Seam.Script->Boxes.size(), std::size_t(1));
    }

    // A save over a name that is no plain file of the user's, or one that fails on the way,
    // changes nothing and says why; what a link names keeps what it held.
    void aSaveNeverWritesThroughALinkNorLosesTheOldFile() {
        TTestGame game("[Options]\nAutolevel 2=3\n");
        auto& form = game.Form;
        TFakeClock clock;
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
        const QDir dir(game.Dir.Dir.path());
        const QString precious = dir.filePath(QStringLiteral("precious.txt"));
        const QString old = dir.filePath(QStringLiteral("old.jsonl"));
        const std::string oldText = "{\"type\":\"board\",\"x\":1}\n"; // 24 bytes
        WriteFile(precious, "mine");
        QVERIFY(QFile::link(precious, dir.filePath(QStringLiteral("pelta-game-1.jsonl"))));
        QCOMPARE(
            mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.jsonl"))).constData(), 0600),
            0);
        const struct {
            QString Name;
            rlim_t SizeLimit; // the kernel's file size limit during the save: a disk that is full
            const char* Why;  // nullptr for a save that succeeds
        } cases[] = {
            {dir.filePath(QStringLiteral("pelta-game-1.jsonl")), RLIM_INFINITY,
             "it is a symbolic link"},
            {dir.filePath(QStringLiteral("pipe.jsonl")), RLIM_INFINITY, "it is not a file"},
            {dir.path(), RLIM_INFINITY, "it is not a file"},
            {old, 100, "File too large"},
            {dir.filePath(QStringLiteral("<b>bold.jsonl")), RLIM_INFINITY, nullptr},
            {old, RLIM_INFINITY, nullptr},
        };
        for (const auto& c : cases) {
            WriteFile(old, oldText);
            game.Seam.Script->Boxes.clear();
            game.Seam.Script->FileAnswers.push_back(QFile::encodeName(c.Name).toStdString());
            {
                const TFileSizeLimit limit(c.SizeLimit);
                form.mnuSaveRecord->trigger();
            }
            const std::string name = QFile::encodeName(c.Name).toStdString();
            if (c.Why == nullptr) {
                QVERIFY(game.Seam.Script->Boxes.empty());
                QCOMPARE(ReadFile(c.Name), SavedTrace(form));
                continue;
            }
            QCOMPARE(game.Seam.Script->Boxes.size(), std::size_t(1));
            const std::string text = game.Seam.Script->Boxes[0].Text;
            QCOMPARE(text, "The game record could not be saved to " + name + ": " + c.Why);
            QCOMPARE(ReadFile(old), oldText);
        }
        QCOMPARE(ReadFile(precious), std::string("mine"));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("pelta-game-1.jsonl"))).isSymLink());
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("pipe.jsonl"))).isFile() == false);
        // No new file of a save left beside the names (old.jsonl.XXXXXX).
        QCOMPARE(dir.entryList({QStringLiteral("*.jsonl.*")}, QDir::AllEntries | QDir::System),
                 QStringList());
    }

    // The tutor through the window: the menu item turns it on, a click on the costly square asks
    // through the message box; No keeps the offer with the better square chosen, Yes plays, and
    // the review marks the move.
    void theTutorAsksThroughTheWindow() {
        TTestGame game("[Options]\nAnimation=instant\n");
        auto& form = game.Form;
        TFakeClock clock;
        form.mnuTutor->trigger();
        QVERIFY(form.Tutor);
        QVERIFY(form.mnuTutor->isChecked());
        uint8_t worse = 0;
        for (int moves = 0; moves < 400 && worse == 0; ++moves) {
            QVERIFY(
                TickUntil(form, clock, [&] { return WaitingForClick(form) || GameOver(form); }));
            if (GameOver(form)) {
                form.mnuNewGame->trigger();
                continue;
            }
            const uint8_t better = BetterOption(form);
            if (form.OptionLoss(3 - better) >= TPeltaScreen::TutorLoss) {
                worse = 3 - better;
            } else {
                ClickBoard(form, SquareCentre(form.GameState().Caret[better]));
            }
        }
        QVERIFY(worse != 0);
        QVERIFY(game.Seam.Script->Boxes.empty());
        form.mnuAnalysis->trigger();
        const auto offer = form.GameState().Caret;
        const long loss = std::lround(form.OptionLoss(worse));
        game.Seam.Script->Answers = {IDNO, IDYES};
        ClickBoard(form, SquareCentre(offer[worse]));
        QCOMPARE(game.Seam.Script->Boxes.size(), std::size_t(1));
        QCOMPARE(game.Seam.Script->Boxes[0].Text,
                 "This move is expected to lose about " + std::to_string(loss) +
                     " points against the other square. Play it anyway?");
        QVERIFY(WaitingForClick(form));
        QCOMPARE(form.GameState().Caret, offer);
        QCOMPARE(form.ChosenOption, uint8_t(3 - worse));
        ClickBoard(form, SquareCentre(offer[worse]));
        QCOMPARE(game.Seam.Script->Boxes.size(), std::size_t(2));
        QVERIFY(form.GameState().Animating);
        QVERIFY(TickUntil(form, clock, [&] { return !form.GameState().Animating; }));
        QCoreApplication::processEvents();
        const int row = ReviewRows(form) - 1;
        QVERIFY(form.DlgAnalysis->tblReview->item(row, 7)->text().endsWith(
            QStringLiteral("against the tutor")));
        game.Window.Close();
        QVERIFY(ReadSettings().find("Tutor=1") != std::string::npos);
    }

    // A row chosen shows the board before that move, drawn by the game, with its offered squares.
    void aRowOfTheReviewShowsItsBoard() {
        TTestGame game("[Options]\nAutolevel 2=2\n");
        auto& form = game.Form;
        TFakeClock clock;
        for (int k = 0; k < 2; ++k) {
            QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
            QTest::keyClick(&form, Qt::Key_Return);
        }
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
        form.mnuAnalysis->trigger();
        QVERIFY(ReviewRows(form) >= 3);
        form.DlgAnalysis->tblReview->selectRow(2);
        const TBoardPicture& picture = form.DlgAnalysis->Picture->Picture();
        QCOMPARE(picture.Image.size(), QSize(BoardFrameRect.Width(), BoardFrameRect.Height()));
        const TMoveRecord& move = form.PlayedGames.Current()->Record.Moves[2];
        QCOMPARE(picture.Offered.size(), move.Offered.size());
        // The mover's piece where it stood, as the board draws it: the picture holds the board's
        // pixels there.
        const TPoint from = PiecePoint(move.From[move.Player - 1]);
        const QImage& image = picture.Image;
        bool drawn = false;
        for (int dy = 8; dy < 28 && !drawn; ++dy) {
            const QRgb pixel =
                image.pixel(from.X - BoardFrameRect.Left + 17, from.Y - BoardFrameRect.Top + dy);
            const QRgb square =
                image.pixel(from.X - BoardFrameRect.Left + 1, from.Y - BoardFrameRect.Top + 1);
            drawn = pixel != square;
        }
        QVERIFY(drawn);
    }

    // Debug moves are none of the game's: the window says where its review ends.
    void afterADebugMoveTheReviewEndsThere() {
        TTestGame<TDebugForm> game;
        auto& form = game.Form;
        TFakeClock clock;
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
        QTest::keyClick(&form, Qt::Key_Return);
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
        form.mnuAnalysis->trigger();
        form.cmdD03->click();
        QVERIFY(TickUntil(form, clock, [&] { return WaitingForClick(form); }));
        QCoreApplication::processEvents();
        QCOMPARE(form.DlgAnalysis->lblMargin->text(),
                 QStringLiteral("Debug moves were made after move 1: the review ends there."));
        QCOMPARE(ReviewRows(form), 1);
    }
};

int main(int argc, char** argv) {
    return RunWindowTests<TAnalysisTest>(argc, argv);
}

#include "AnalysisTest.moc"
