// The window's record of the games it plays: the moves as they were played and the end, read back
// equal from the trace it writes; a move shown only once its playback ends; undo taking moves back
// out; a debug move cutting the record short; the series kept within bounds; the picture of a
// recorded position; and the tutor, which asks before a costly choice of a person only.
#include "tests/window/ScreenTestBase.h"

#include "display/BX4ImageData.h"
#include "platform/core/Messages.h"
#include "platform/core/Random.h"
#include "records/Review.h"
#include "records/TraceReader.h"
#include "records/TraceWriter.h"

#include <cmath>
#include <sstream>

using namespace platform;

namespace {

std::string Trace(const TGameRecord& game) {
    std::ostringstream out;
    WriteTrace(out, game);
    return out.str();
}

// The record written and read back strictly: the reader checks every move against the rules.
TGameRecord ReadBack(const TGameRecord& game) {
    std::istringstream in(Trace(game));
    std::vector<TGameRecord> games = ReadTrace(in);
    EXPECT_EQ(games.size(), 1u);
    return games.empty() ? TGameRecord{} : games.front();
}

// A screen that notes every move the game makes, with where both pieces stood before it.
class TNotingScreen : public TTestScreen {
public:
    struct TMade {
        uint8_t Player;
        uint8_t Steps;
        TPoint P1;
        TPoint P2;
        TBoard Board; // the valves as the board showed them
    };
    std::vector<TMade> Made;
    void MovePiece(uint8_t steps) override {
        Made.push_back({State.Turn, steps, State.PiecePos[1], State.PiecePos[2], State.Board});
        TTestScreen::MovePiece(steps);
    }
    // The board's solutions are taken as unproven.
    bool Unproven = false;
    bool IsProven(const TExactSolution& solution) const override {
        return !Unproven && solution.Proven();
    }
};

class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        MaxPly = 6;
        WriteTestLibrary(LibraryFileName);
        Screen.CreateDisplay();
        IniFileName = (Dir.Path / "pelta.ini").string();
        Screen.PlayerName = {"", "Ann", "Bob"};
        Screen.DrawScreen();
        SetRandSeed(5);
        Screen.State.NextStarter = 1;
    }
    void TearDown() override { SetFakeTickCount(std::nullopt); }

    void Tick() {
        Now += 55;
        Screen.TickAt(Now);
    }
    // Ticks until a person may choose or the game is over and shown; false at the tick limit.
    bool PlayOn() {
        for (int i = 0; i < 20000; ++i) {
            if (Screen.PersonToMove() && !Screen.State.Animating) {
                return true;
            }
            if (Screen.State.Turn == 0 && !Screen.State.Animating) {
                return true;
            }
            Tick();
        }
        return false;
    }
    // The better of the two offered options for the player to move.
    uint8_t BetterOption() const { return Screen.OptionLoss(1) <= Screen.OptionLoss(2) ? 1 : 2; }
    // Plays the better option at each offer until one of them loses at least TutorLoss.
    bool PlayToACostlyOffer() {
        for (int moves = 0; moves < 400; ++moves) {
            if (!PlayOn()) {
                return false;
            }
            if (Screen.State.Turn == 0) {
                Screen.NewGame();
                continue;
            }
            if (std::max(Screen.OptionLoss(1), Screen.OptionLoss(2)) >= TPeltaScreen::TutorLoss) {
                return true;
            }
            Screen.PickOption(BetterOption());
            Screen.PlayChosenOption();
        }
        return false;
    }
    const TGameRecord& Record() const { return Screen.PlayedGames.Current()->Record; }

    TScratchDir Dir;
    TNotingScreen Screen;
    uint32_t Now = 10000;
};

} // namespace

TEST_F(RecordingTest, AGameOfTwoComputersIsRecordedAsItWasPlayed) {
    for (TAnimationSpeed speed : {TAnimationSpeed::Normal, TAnimationSpeed::Instant}) {
        SCOPED_TRACE(static_cast<int>(speed));
        Screen.Made.clear();
        Screen.AnimationSpeed = speed;
        Screen.AutoLevel = {0, 1, 3};
        const uint32_t before[2] = {Screen.State.Score[1], Screen.State.Score[2]};
        SetFakeTickCount(Now);
        Screen.NewGame();
        const TBoard board = Screen.State.Board;
        ASSERT_TRUE(PlayOn());
        ASSERT_EQ(Screen.State.Turn, 0);

        const TGameRecord& game = Record();
        EXPECT_FALSE(game.InProgress);
        EXPECT_EQ(game.Starter, Screen.Made.front().Player);
        for (int x = 1; x <= LaneCount; ++x) {
            for (int y = 1; y <= RowCount; ++y) {
                EXPECT_EQ(game.Board[x][y].Colour, board[x][y].Colour);
                EXPECT_EQ(game.Board[x][y].RightValve, board[x][y].RightValve);
            }
        }
        ASSERT_EQ(game.Moves.size(), Screen.Made.size());
        for (std::size_t i = 0; i < game.Moves.size(); ++i) {
            const TMoveRecord& m = game.Moves[i];
            EXPECT_EQ(m.Player, Screen.Made[i].Player);
            EXPECT_EQ(m.Chosen, Screen.Made[i].Steps);
            EXPECT_EQ(m.From[0], Screen.Made[i].P1);
            EXPECT_EQ(m.From[1], Screen.Made[i].P2);
        }
        EXPECT_EQ(game.Moves.back().Rest, Screen.State.PiecePos[game.Moves.back().Player]);
        EXPECT_EQ(game.Score[0], Screen.State.Score[1]);
        EXPECT_EQ(game.Score[1], Screen.State.Score[2]);
        EXPECT_EQ(game.Points[0] + game.Points[1],
                  Screen.State.Score[1] + Screen.State.Score[2] - before[0] - before[1]);
        EXPECT_EQ(game.Status, Screen.StatusText);
        EXPECT_EQ(Trace(ReadBack(game)), Trace(game));
    }
    // One record a game, numbered in turn.
    ASSERT_EQ(Screen.PlayedGames.All().size(), 2u);
    EXPECT_EQ(Screen.PlayedGames.All()[0].Record.Number, 1);
    EXPECT_EQ(Screen.PlayedGames.All()[1].Record.Number, 2);
}

TEST_F(RecordingTest, AMoveIsShownOnlyOnceItsPlaybackHasEnded) {
    SetFakeTickCount(Now);
    Screen.NewGame();
    ASSERT_TRUE(Screen.PersonToMove());
    Screen.PlayChosenOption();
    ASSERT_TRUE(Screen.State.Animating);
    EXPECT_EQ(Record().Moves.size(), 1u);
    EXPECT_TRUE(Screen.PlayedGames.Shown().Moves.empty());
    ASSERT_TRUE(PlayOn());
    EXPECT_EQ(Screen.PlayedGames.Shown().Moves.size(), 1u);
}

TEST_F(RecordingTest, UndoTakesTheMovesBackOutOfTheRecord) {
    Screen.AnimationSpeed = TAnimationSpeed::Instant;
    Screen.AutoLevel = {0, 0, 2};
    SetFakeTickCount(Now);
    Screen.NewGame();
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(PlayOn());
        ASSERT_EQ(Screen.State.Turn, 1);
        Screen.PlayChosenOption();
    }
    ASSERT_TRUE(PlayOn());
    const std::size_t made = Record().Moves.size();
    ASSERT_GE(made, 6u);
    const TMoveRecord third = Record().Moves[made - 2];
    Screen.Undo();
    // Back at the person's third offer: that move and the computer's reply are gone.
    ASSERT_EQ(Record().Moves.size(), made - 2);
    EXPECT_EQ(Screen.State.PiecePos[1], third.From[0]);
    EXPECT_EQ(Screen.State.PiecePos[2], third.From[1]);
    EXPECT_EQ(Screen.PlayedGames.Shown().Moves.size(), made - 2);
    Screen.Undo();
    EXPECT_EQ(Record().Moves.size(), made - 4);
    // Played on from there, the record still follows the rules move by move.
    Screen.PlayChosenOption();
    ASSERT_TRUE(PlayOn());
    EXPECT_EQ(Record().Moves.size(), made - 2);
    EXPECT_EQ(Trace(ReadBack(Record())), Trace(Record()));
}

TEST_F(RecordingTest, ADebugMoveCutsTheRecordShortUntilUndoTakesItBack) {
    Screen.AnimationSpeed = TAnimationSpeed::Instant;
    SetFakeTickCount(Now);
    Screen.NewGame();
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(PlayOn());
        Screen.PlayChosenOption();
    }
    ASSERT_TRUE(PlayOn());
    const uint8_t player = Screen.State.Turn;
    Screen.DebugMove(player, 3);
    ASSERT_TRUE(PlayOn());
    EXPECT_EQ(Record().Moves.size(), 2u);
    EXPECT_TRUE(Screen.PlayedGames.Current()->DebugMoved);
    Screen.PlayChosenOption();
    ASSERT_TRUE(PlayOn());
    EXPECT_EQ(Record().Moves.size(), 2u);

    // Undo to the offer before the debug move: the game is its record's again.
    Screen.Undo();
    Screen.Undo();
    EXPECT_FALSE(Screen.PlayedGames.Current()->DebugMoved);
    Screen.PlayChosenOption();
    ASSERT_TRUE(PlayOn());
    EXPECT_EQ(Record().Moves.size(), 3u);
    EXPECT_EQ(Trace(ReadBack(Record())), Trace(Record()));

    // Debug moves to the goal end the game, but the record stays cut short, without its end.
    for (int k = 0; k < 20 && Screen.State.Turn != 0; ++k) {
        ASSERT_TRUE(PlayOn());
        Screen.DebugMove(Screen.State.Turn, 10);
        ASSERT_TRUE(PlayOn());
    }
    ASSERT_EQ(Screen.State.Turn, 0);
    EXPECT_TRUE(Record().InProgress);
    EXPECT_EQ(Record().Moves.size(), 3u);
}

TEST_F(RecordingTest, ANewSeriesKeepsTheGameOnTheBoardAndTheSeriesIsBounded) {
    TPlayedGames games;
    TGameState state;
    state.Turn = 1;
    for (std::size_t k = 0; k < TPlayedGames::MaxGames + 5; ++k) {
        games.Begin(state);
    }
    ASSERT_EQ(games.All().size(), TPlayedGames::MaxGames);
    EXPECT_EQ(games.All().front().Record.Number, 6);
    EXPECT_EQ(games.Current()->Record.Number, int(TPlayedGames::MaxGames + 5));
    games.NewSeries();
    ASSERT_EQ(games.All().size(), 1u);
    EXPECT_EQ(games.Current()->Record.Number, int(TPlayedGames::MaxGames + 5));
}

// The picture shows the recorded board, not the one on screen, with both pieces where they stood
// in their frames and the offered squares' piece boxes placed on it.
TEST_F(RecordingTest, ThePictureOfAMoveShowsItsBoardAndPieces) {
    SetFakeTickCount(Now);
    Screen.NewGame();
    TBoard board = Screen.State.Board;
    board[3][4].Colour = static_cast<uint8_t>((board[3][4].Colour + 1) % 4);
    TMoveRecord move;
    move.Player = 2;
    move.From[0] = {2, 5};
    move.From[1] = {7, 3};
    move.Frames[0] = 4;
    move.Frames[1] = 9;
    move.Offered = {1, 2};
    const int w = BoardFrameRect.Width();
    const int h = BoardFrameRect.Height();
    TDC picture(w, h);
    ASSERT_TRUE(Screen.DrawBoardPicture(board, move, picture));
    const auto at = [&](TPoint screenPoint) {
        return picture.Pixel(screenPoint.X - BoardFrameRect.Left,
                             screenPoint.Y - BoardFrameRect.Top);
    };
    const TPoint square = SquareOrigin(3, 4);
    EXPECT_EQ(at(Point(square.X + 23, square.Y + 20)),
              Screen.ColourOf(SquareIndex[board[3][4].Colour]));
    const TPoint piece1 = PiecePoint(move.From[0]);
    EXPECT_EQ(at(Point(piece1.X + 17, piece1.Y + 17)), Screen.ColourOf(PieceCellIndex(4, 0)));
    const TPoint piece2 = PiecePoint(move.From[1]);
    EXPECT_EQ(at(Point(piece2.X + 17, piece2.Y + 17)), Screen.ColourOf(PieceCellIndex(9, 1)));
    EXPECT_EQ(at(Point(BoardFrameRect.Left + 1, BoardFrameRect.Top + 1)),
              Screen.ColourOf(FrameOuterIndex));
    // The board on screen is left as it was.
    EXPECT_EQ(Screen.IndexAt(square.X + 23, square.Y + 20),
              SquareIndex[Screen.State.Board[3][4].Colour]);

    // The offered squares are one and two steps along player 2's path.
    const std::vector<TRect> boxes = TPeltaScreen::OfferedBoxes(move);
    ASSERT_EQ(boxes.size(), 2u);
    TPoint square2 = move.From[1];
    for (int k = 0; k < 2; ++k) {
        square2 = NextSquare(square2, 2);
        const TPoint p = PiecePoint(square2);
        EXPECT_EQ(boxes[k], Bounds(p.X - BoardFrameRect.Left, p.Y - BoardFrameRect.Top,
                                   PieceBoxSize, PieceBoxSize));
    }
}

// A warning the tutor cannot stand by is none: on an unproven board it says nothing.
// Each move's picture shows the valves as the board showed them when the move was offered: the
// record keeps no valve states, so they are worked out from where the last piece came to rest.
TEST_F(RecordingTest, ThePictureOfAMoveShowsTheValvesAsTheyStood) {
    Screen.AnimationSpeed = TAnimationSpeed::Instant;
    Screen.AutoLevel = {0, 2, 3};
    SetFakeTickCount(Now);
    Screen.NewGame();
    ASSERT_TRUE(PlayOn());
    const TGameRecord& game = Record();
    ASSERT_EQ(game.Moves.size(), Screen.Made.size());
    TDC picture(BoardFrameRect.Width(), BoardFrameRect.Height());
    int open = 0;
    for (std::size_t i = 0; i < game.Moves.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(Screen.DrawBoardPicture(game.Board, game.Moves[i], picture));
        const TBoard& shown = Screen.Made[i].Board;
        for (int x = 1; x < LaneCount; ++x) {
            for (int y = 1; y <= RowCount; ++y) {
                const TSquare& left = shown[x][y];
                // A computer may move while the valves still open and close.
                if (left.RightValve == 0 || left.RightValveState == 1 ||
                    left.RightValveState == 2) {
                    continue;
                }
                open += left.RightValveState == 3 ? 1 : 0;
                const TPoint at = SquareOrigin(x + 1, y);
                EXPECT_EQ(picture.Pixel(at.X - BoardFrameRect.Left, at.Y + 20 - BoardFrameRect.Top),
                          Screen.ColourOf(ValveCellIndex(left.RightValveState, left.RightValve)))
                    << x << "|" << x + 1 << " row " << y;
            }
        }
    }
    EXPECT_GT(open, 0);
}

TEST_F(RecordingTest, TheTutorIsSilentOnAnUnprovenBoard) {
    Screen.AnimationSpeed = TAnimationSpeed::Instant;
    Screen.Tutor = true;
    SetFakeTickCount(Now);
    Screen.NewGame();
    ASSERT_TRUE(PlayToACostlyOffer());
    const uint8_t worse = 3 - BetterOption();
    const std::size_t made = Record().Moves.size();
    Screen.Unproven = true;
    EXPECT_EQ(Screen.OptionLoss(worse), 0);
    Screen.Answers = {IDNO};
    Screen.PickOption(worse);
    Screen.PlayChosenOption();
    EXPECT_TRUE(Screen.Boxes.empty());
    EXPECT_EQ(Record().Moves.size(), made + 1);
    EXPECT_TRUE(Screen.PlayedGames.Current()->AgainstTutor.empty());
}

TEST_F(RecordingTest, TheTutorAsksBeforeACostlyChoiceOfAPerson) {
    Screen.AnimationSpeed = TAnimationSpeed::Instant;
    Screen.Tutor = true;
    SetFakeTickCount(Now);
    Screen.NewGame();
    ASSERT_TRUE(PlayToACostlyOffer());
    EXPECT_TRUE(Screen.Boxes.empty()); // the better choices are never asked about
    const uint8_t better = BetterOption();
    const uint8_t worse = 3 - better;
    const double loss = Screen.OptionLoss(worse);
    const auto offer = Screen.State.Caret;
    const auto worseSteps = static_cast<uint8_t>(Screen.State.FirstOption + worse - 1);
    const std::size_t made = Record().Moves.size();

    // No, by Enter on the worse square: nothing moves, and the keyboard's choice is the better.
    Screen.Answers = {IDNO, IDYES};
    Screen.PickOption(worse);
    Screen.PlayChosenOption();
    ASSERT_EQ(Screen.Boxes.size(), 1u);
    EXPECT_EQ(Screen.Boxes[0].Text, "This move is expected to lose about " +
                                        std::to_string(std::lround(loss)) +
                                        " points against the other square. Play it anyway?");
    EXPECT_EQ(Screen.Boxes[0].Caption, "Pelta");
    EXPECT_EQ(Screen.Boxes[0].Flags & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(Screen.State.Caret, offer);
    EXPECT_FALSE(Screen.State.Animating);
    EXPECT_EQ(Screen.ChosenOption, better);
    EXPECT_EQ(Record().Moves.size(), made);

    // Yes, by a press on the worse square: it is played, and marked as against the advice.
    const TPoint p = PiecePoint(offer[worse]);
    Screen.pbxPeltaMouseDown(p.X + 17, p.Y + 17);
    ASSERT_EQ(Screen.Boxes.size(), 2u);
    ASSERT_EQ(Record().Moves.size(), made + 1);
    EXPECT_EQ(Record().Moves.back().Chosen, worseSteps);
    EXPECT_EQ(Screen.PlayedGames.Current()->AgainstTutor, std::set<int>{int(made)});

    // Undo takes the move and its mark back out.
    ASSERT_TRUE(PlayOn());
    Screen.Undo();
    EXPECT_EQ(Record().Moves.size(), made);
    EXPECT_TRUE(Screen.PlayedGames.Current()->AgainstTutor.empty());

    // With the tutor off, no question.
    Screen.Tutor = false;
    Screen.PickOption(worse);
    Screen.PlayChosenOption();
    EXPECT_EQ(Screen.Boxes.size(), 2u);
    EXPECT_EQ(Record().Moves.size(), made + 1);
}

TEST_F(RecordingTest, TheTutorNeverAsksAboutAComputersMove) {
    Screen.AnimationSpeed = TAnimationSpeed::Instant;
    Screen.Tutor = true;
    Screen.AutoLevel = {0, 1, 1};
    // Games of two weak computers until one of them has made a choice the tutor would ask about.
    bool costly = false;
    for (int game = 0; game < 20 && !costly; ++game) {
        SetFakeTickCount(Now);
        Screen.NewGame();
        ASSERT_TRUE(PlayOn());
        for (const TMoveReview& m : ReviewGame(Record(), Screen.Solution()).Moves) {
            costly = costly || m.Cost >= TPeltaScreen::TutorLoss;
        }
        EXPECT_TRUE(Screen.PlayedGames.Current()->AgainstTutor.empty());
    }
    EXPECT_TRUE(costly);
    EXPECT_TRUE(Screen.Boxes.empty());
}
