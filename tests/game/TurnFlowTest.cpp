// A turn from offer to script: the scripts of whole moves, winning and drawing with their scores,
// a new game and the hidden debug moves.
#include "GameFixture.h"

#include "platform/core/Clock.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A plain board with one row of valves.
TBoard BoardWithValves(int row, std::string_view valves) {
    TBoard board = PlainBoard();
    // Index x stands for the gap between lanes x and x + 1, so eight lanes need seven characters.
    // In ".1....." the 1 is at x = 2 and lies between lanes 2 and 3.
    for (int x = 1; x <= 7; ++x) {
        char v = valves[x - 1];
        auto colour = static_cast<uint8_t>(v == '.' ? 0 : v - '0');
        // A valve is stored on both squares it joins, and the two entries must agree.
        board[x][row].RightValve = colour;
        board[x + 1][row].LeftValve = colour;
    }
    return board;
}

} // namespace

// MovePiece settles the whole move at once and leaves a script for the ticks to play. So the
// piece's position is already the final one here, while its frame and drawn place are still those
// of the start.
TEST(MovePiece, ScriptsOfWholeMoves) {
    struct TCase {
        const char* What;
        TBoard Board;
        uint8_t Player;
        TPoint From;
        uint8_t Steps;
        const char* Script;
        TPoint Rest;
    };
    // In the valve cases the step count covers only the walk; the valve then carries the piece on.
    // With "..11..." one step from (3,2) reaches (3,3), and two valves in a row take it over lane
    // 4 to (5,3), hence two slides after the bugle.
    const TCase cases[] = {
        {"three steps along a lane",
         PlainBoard(),
         1,
         {3, 2},
         3,
         "move,move,move,sound:chord,pause",
         {3, 5}},
        {"a lane end and a crossing, each a quarter turn",
         PlainBoard(),
         1,
         {1, 6},
         2,
         "move,turn_left,move,sound:chord,turn_left,pause",
         {2, 7}},
        {"player 2 turns clockwise on row 7",
         PlainBoard(),
         2,
         {8, 6},
         2,
         "move,turn_right,move,sound:chord,turn_right,pause",
         {7, 7}},
        {"player 2 turns anticlockwise on row 1",
         PlainBoard(),
         2,
         {7, 2},
         2,
         "move,turn_left,move,sound:chord,turn_left,pause",
         {6, 1}},
        {"back through a valve: face west, slide, face north",
         BoardWithValves(3, ".1....."),
         1,
         {3, 2},
         1,
         "move,pause,sound:ouch,turn_right,move,turn_right,pause",
         {2, 3}},
        {"forward across two lanes",
         BoardWithValves(3, "..11..."),
         1,
         {3, 2},
         1,
         "move,pause,sound:bugle,turn_left,move,move,turn_right,pause",
         {5, 3}},
        {"a diversion drops the held-back lane-end turn",
         BoardWithValves(7, ".1....."),
         1,
         {3, 5},
         2,
         "move,move,pause,sound:ouch,turn_right,move,turn_right,pause",
         {2, 7}},
    };
    for (const TCase& c : cases) {
        TRecordingGame game;
        // The piece that is not moving is parked well away, so that it neither blocks the move nor
        // limits its steps.
        game.SetUp(c.Board, c.Player == 1 ? c.From : TPoint{3, 3},
                   c.Player == 2 ? c.From : TPoint{6, 5}, c.Player);
        game.State.PieceFrame[c.Player] = 6;
        // The options are offered first so that there are carets for the move to clear, as checked
        // below.
        game.OfferOptions(Options12);
        game.MovePiece(c.Steps);
        EXPECT_EQ(game.Script(), c.Script) << c.What;
        EXPECT_EQ(game.State.PiecePos[c.Player], c.Rest) << c.What;
        EXPECT_EQ(game.State.PieceFrame[c.Player], 6) << c.What << ": the script does the turning";
        // The piece stays pinned where it started, so it is not drawn at its new square before the
        // first tick plays the script.
        EXPECT_EQ(game.State.PinnedPoint[c.Player], PiecePoint(c.From)) << c.What;
        EXPECT_TRUE(game.State.Pinned[c.Player]) << c.What;
        // 3 minus the player gives the other one: 1 becomes 2 and 2 becomes 1.
        EXPECT_EQ(game.State.Turn, 3 - c.Player) << c.What;
        EXPECT_TRUE(game.State.Animating) << c.What;
        EXPECT_EQ(game.State.Caret[1].X, 0) << c.What;
        EXPECT_EQ(game.State.Caret[2].X, 0) << c.What;
        EXPECT_TRUE(game.Sounds.empty()) << c.What << ": sounds play when the script reaches them";
    }
}

TEST(MovePiece, WinScoresByTheOtherPiecesDistance) {
    struct TCase {
        int Distance;
        TPoint Other;
        uint16_t Points;
    };
    // The points are 100 + d * (d - 1) / 2 for a distance d: 5 gives 100 + 10 = 110, and 20 gives
    // 100 + 190 = 290.
    const TCase cases[] = {
        {1, {1, 2}, 100}, {2, {1, 3}, 101}, {5, {1, 6}, 110}, {10, {2, 4}, 145}, {20, {3, 7}, 290}};
    for (const TCase& c : cases) {
        TRecordingGame game;
        game.SetUp(PlainBoard(), {8, 3}, c.Other, 1);
        // Scores other than zero show that the points are added to the winner's total and that the
        // loser's is left alone.
        game.State.Score = {0, 7, 3};
        game.MovePiece(2);
        EXPECT_EQ(game.State.Score[1], 7 + c.Points) << "distance " << c.Distance;
        EXPECT_EQ(game.State.Score[2], 3);
        // Turn 0 marks a finished game.
        EXPECT_EQ(game.State.Turn, 0);
        EXPECT_EQ(game.Script(), "move,move") << "no diversion, turn or pause after a win";
        EXPECT_EQ(game.StatusTexts.back(), "Ann wins!");
        // The gong has already sounded when MovePiece returns, unlike the chord of an ordinary
        // move, which waits for its place in the script.
        EXPECT_EQ(game.Sounds, (std::vector<std::string>{"gong"})) << "before the animation";
        EXPECT_EQ(game.ScorePanelDraws, 1);
        EXPECT_FALSE(game.State.Pinned[1]);
        EXPECT_TRUE(game.State.Animating);
    }
}

TEST(MovePiece, PlayerTwoWinsAndTheScoreCountsOnPast16Bits) {
    TRecordingGame game;
    game.SetUp(PlainBoard(), {2, 4}, {1, 2}, 2);
    // The total of 66590 is above 65535, so a 16-bit score would wrap round.
    game.State.Score = {0, 0, 65500};
    game.MovePiece(1);
    EXPECT_EQ(game.State.PiecePos[2], (TPoint{1, 1}));
    // Piece 1 on index 10 had 45 squares to go: 100 + 45 * 44 / 2 = 1090.
    EXPECT_EQ(game.State.Score[2], 65500u + 1090u);
    EXPECT_EQ(game.StatusTexts.back(), "Bob wins!");
}

TEST(StartTurn, BlockedPiecesDrawWithTheBonusForTheFartherPiece) {
    struct TCase {
        TPoint P1;
        TPoint P2;
        const char* Status;
        uint16_t Score1;
        uint16_t Score2;
    };
    // The bonuses here equal d * (d - 1) / 5 rounded down, where d is the difference in squares
    // travelled: 4 gives 12 / 5 = 2, 2 gives 0, and 20 gives 380 / 5 = 76. A bonus of 0 is
    // announced as a plain draw.
    const TCase cases[] = {
        {{4, 3}, {4, 2}, "Draw (Bonus = 2)", 0, 2},   // travelled 25 and 29
        {{4, 2}, {4, 1}, "It's a draw!", 0, 0},       // 26 and 28
        {{3, 4}, {3, 5}, "Draw (Bonus = 76)", 0, 76}, // 17 and 37
        {{6, 5}, {6, 4}, "Draw (Bonus = 76)", 76, 0}, // 37 and 17
    };
    // The result must not depend on whose turn it is when the pieces meet.
    for (uint8_t mover = 1; mover <= 2; ++mover) {
        for (const TCase& c : cases) {
            TRecordingGame game;
            game.SetUp(PlainBoard(), c.P1, c.P2, mover);
            // Both players are computers, so a turn that wrongly went on would show up as a move
            // being animated.
            game.AutoLevel = {0, 3, 3};
            game.StartTurn();
            // The turn is announced before the block is found, so the draw is the second message.
            EXPECT_EQ(game.StatusTexts, (std::vector<std::string>{
                                            mover == 1 ? "Ann to move" : "Bob to move", c.Status}));
            EXPECT_EQ(game.State.Score[1], c.Score1) << c.Status;
            EXPECT_EQ(game.State.Score[2], c.Score2) << c.Status;
            // The score panel is redrawn only when a bonus has changed a score.
            EXPECT_EQ(game.ScorePanelDraws, c.Score1 + c.Score2 > 0 ? 1 : 0);
            EXPECT_EQ(game.State.Turn, 0);
            EXPECT_EQ(game.State.Caret[1].X, 0);
            EXPECT_FALSE(game.State.Animating) << "no computer move after the end";
            game.StartTurn();
            EXPECT_EQ(game.StatusTexts.size(), 2u) << "a finished game does nothing";
        }
    }
}

TEST(StartTurn, OffersOnePairOfOptionsAndNeverAllThree) {
    int pairs[2] = {0, 0};
    // Seeded once, before the loop: the run is repeatable, yet the 200 games draw different
    // numbers. Seeding inside the loop would repeat one draw.
    SetRandSeed(3);
    for (int i = 0; i < 200; ++i) {
        TRecordingGame game;
        game.SetUp(PlainBoard(), {3, 2}, {6, 5}, 1);
        game.StartTurn();
        ASSERT_NE(game.State.Caret[1].X, 0);
        ASSERT_NE(game.State.Caret[2].X, 0);
        // FirstOption is the smaller step of the pair: 1 offers steps 1 and 2, and 2 offers steps
        // 2 and 3, counted from (3,2).
        if (game.State.FirstOption == 1) {
            EXPECT_EQ(game.State.Caret[1], (TPoint{3, 3}));
            EXPECT_EQ(game.State.Caret[2], (TPoint{3, 4}));
        } else {
            ASSERT_EQ(game.State.FirstOption, 2);
            EXPECT_EQ(game.State.Caret[1], (TPoint{3, 4}));
            EXPECT_EQ(game.State.Caret[2], (TPoint{3, 5}));
        }
        ++pairs[game.State.FirstOption - 1];
    }
    // At even odds each pair is expected 100 times with a standard deviation of about 7, so 70
    // lies more than four deviations below.
    EXPECT_GT(pairs[0], 70);
    EXPECT_GT(pairs[1], 70);
}

TEST(StartTurn, RestrictedOptionsAreOfferedWithoutDrawingAtRandom) {
    struct TCase {
        TPoint P1;
        TPoint P2;
        uint8_t Player;
        TPoint Caret1;
        TPoint Caret2;
    };
    const TCase cases[] = {
        {{3, 3}, {3, 5}, 1, {3, 4}, {0, 0}}, // gap 2: {1}
        {{3, 3}, {3, 6}, 2, {3, 5}, {3, 4}}, // gap 3: {1, 2}
        {{8, 2}, {2, 2}, 1, {8, 1}, {0, 0}}, // one step from the goal
    };
    for (const TCase& c : cases) {
        TRecordingGame game;
        game.SetUp(PlainBoard(), c.P1, c.P2, c.Player);
        // Set after SetUp, so that only StartTurn could change the seed. Finding it still at 9
        // shows that no random number was drawn.
        SetRandSeed(9);
        game.StartTurn();
        EXPECT_EQ(GetRandSeed(), 9u);
        EXPECT_EQ(game.State.FirstOption, 1);
        EXPECT_EQ(game.State.Caret[1], c.Caret1);
        // X = 0 means that no caret is shown, and Y then has no meaning, so it is compared only
        // for a caret in use.
        EXPECT_EQ(game.State.Caret[2].X, c.Caret2.X);
        if (c.Caret2.X != 0) {
            EXPECT_EQ(game.State.Caret[2], c.Caret2);
        }
    }
}

TEST(NewGame, FreshBoardPiecesHomeStarterAlternatesScoresKept) {
    TRecordingGame game;
    // NewGame takes the starter from here and then switches it for the next game, so the second
    // call below starts with player 1.
    game.State.NextStarter = 2;
    game.State.Score = {0, 40, 50};
    game.NewGame();
    EXPECT_EQ(game.State.PiecePos[1], (TPoint{1, 1}));
    EXPECT_EQ(game.State.PiecePos[2], (TPoint{8, 1}));
    EXPECT_EQ(game.State.PieceFrame[1], 6);
    EXPECT_EQ(game.State.PieceFrame[2], 6);
    EXPECT_EQ(game.State.Turn, 2);
    EXPECT_EQ(game.State.NextStarter, 1);
    EXPECT_EQ(game.StatusTexts, (std::vector<std::string>{"Bob to move"}));
    EXPECT_NE(game.State.Caret[1].X, 0);
    EXPECT_EQ(game.State.Board[8][1].Colour, Home2Colour);
    game.NewGame();
    EXPECT_EQ(game.State.Turn, 1);
    EXPECT_EQ(game.State.Score[1], 40);
    EXPECT_EQ(game.State.Score[2], 50);
}

// A new game while a move is still being shown stops that move: its script never plays over the
// new board, and its end never offers the new game's first turn a second time.
TEST(NewGame, StopsTheMoveStillPlaying) {
    // A fixed clock makes the playback depend only on the times set here.
    SetFakeTickCount(1000);
    TRecordingGame game;
    game.State.NextStarter = 1;
    game.NewGame();
    // The first option on offer is a legal step whichever pair was drawn.
    game.MovePiece(game.State.FirstOption); // a person's move, now animating
    ASSERT_TRUE(game.State.Animating);
    ASSERT_TRUE(game.State.Pinned[1]);
    // One tick gets the script going, so the new game interrupts a move in progress and not just a
    // prepared one.
    game.tmrTickTimer();
    game.NewGame();
    EXPECT_FALSE(game.State.Animating);
    EXPECT_FALSE(game.State.Pinned[1]);
    EXPECT_EQ(game.State.AnimPlayer, 0);
    EXPECT_EQ(game.State.StepCount, 0);
    EXPECT_EQ(game.State.Turn, 2);
    // Taken after the second NewGame, to show later that the ticks neither offer the turn again
    // nor shift its carets.
    TPoint offered = game.State.Caret[1];
    size_t statuses = game.StatusTexts.size();
    // These 90 ticks of 55 ms are far more than a three-step move needs, so leftover steps would
    // have time to play and sound.
    for (uint32_t t = 1055; t < 6000; t += 55) {
        SetFakeTickCount(t);
        game.tmrTickTimer();
    }
    EXPECT_EQ(game.StatusTexts.size(), statuses) << "the first turn is offered once";
    EXPECT_EQ(game.State.Caret[1], offered);
    EXPECT_EQ(game.State.PiecePos[1], (TPoint{1, 1}));
    EXPECT_TRUE(game.Sounds.empty());
    // The fake clock is shared by the whole program and would otherwise stay fixed for the tests
    // that run after this one.
    SetFakeTickCount(std::nullopt);
}

TEST(ComputerMove, NothingOnOfferNothingMoves) {
    TRecordingGame game;
    game.SetUp(PlainBoard(), {3, 2}, {6, 5}, 1);
    // Player 1 is a computer, but SetUp alone offers no options, so there is no step to choose.
    game.AutoLevel[1] = 4;
    game.ComputerMove();
    EXPECT_FALSE(game.State.Animating);
    EXPECT_EQ(game.State.PiecePos[1], (TPoint{3, 2}));
}

TEST(DebugMove, MovesEitherPieceAndKeepsTheTurn) {
    TRecordingGame game;
    game.SetUp(PlainBoard(), {3, 2}, {6, 5}, 1);
    game.OfferOptions(Options12);
    // Piece 2 moves although it is player 1's turn. The offered carets go because they may no
    // longer fit the new position.
    game.DebugMove(2, 4); // down lane 6 and up lane 5
    EXPECT_EQ(game.State.PiecePos[2], (TPoint{5, 6}));
    EXPECT_EQ(game.State.Turn, 1);
    EXPECT_EQ(game.State.Caret[1].X, 0);
    EXPECT_TRUE(game.State.Animating);
    game.DebugMove(1, 1);
    EXPECT_EQ(game.State.PiecePos[1], (TPoint{3, 2})) << "never while a move is shown";
}

// A debug move may try to carry a piece past its goal. It stops on the goal, the last square of
// its path, after the diagnostic, and wins there; the game then stays finished.
TEST(DebugMove, BeyondTheGoalStopsOnTheGoalAndWins) {
    struct TCase {
        uint8_t Player;
        uint8_t Turn;
        TPoint From;
        uint8_t Steps;
        const char* Diagnostic;
        const char* Status;
    };
    // Both pieces stand two steps from their goals, so the third step is the one that leaves the
    // board, at x = 9 or x = 0. The second case also wins out of turn, as the turn is player 1's.
    const TCase cases[] = {
        {1, 1, {8, 3}, 5, "AdvancePiece: x=9 y=1", "Ann wins!"},
        {2, 1, {1, 3}, 10, "AdvancePiece: x=0 y=1", "Bob wins!"},
    };
    for (const TCase& c : cases) {
        TRecordingGame game;
        game.SetUp(PlainBoard(), c.Player == 1 ? c.From : TPoint{4, 4},
                   c.Player == 2 ? c.From : TPoint{4, 4}, c.Turn);
        game.DebugMove(c.Player, c.Steps);
        EXPECT_EQ(game.State.PiecePos[c.Player], GoalSquare(c.Player));
        EXPECT_EQ(game.Diagnostics, (std::vector<std::string>{c.Diagnostic}));
        EXPECT_EQ(game.Script(), "move,move");
        EXPECT_EQ(game.StatusTexts.back(), c.Status);
        // The other piece on (4,4) is more than one square from its goal, so the win is worth more
        // than the base of 100.
        EXPECT_GT(game.State.Score[c.Player], 100);
        EXPECT_EQ(game.State.Turn, 0);
        // Clears the animation, which would refuse the next debug move by itself; what is left to
        // refuse it is the finished game.
        game.State.Animating = false;
        game.DebugMove(c.Player, 1);
        EXPECT_EQ(game.Diagnostics.size(), 1u) << "a finished game takes no debug moves";
    }
}

// The diagnostic box of a move runs a message loop in which the ticks go on. They must not end the
// computer's wait and start a turn inside the move: the game is scored once.
TEST(DebugMove, TicksInsideTheDiagnosticBoxLeaveTheMoveAlone) {
    class TTickingBoxGame : public TRecordingGame {
    public:
        void ShowDiagnostic(const std::string& text) override {
            TRecordingGame::ShowDiagnostic(text);
            // Three times the computer's delay, so that a wait still counting down inside the box
            // would surely run out there.
            for (int i = 0; i < 3 * ComputerDelayTicks; ++i) {
                tmrTickTimer();
            }
        }
    };
    TTickingBoxGame game;
    game.SetUp(PlainBoard(), {8, 3}, {4, 4}, 1);
    game.AutoLevel[2] = 1;
    game.State.ComputerWaiting = true; // the state the move of a debug button used to meet
    game.MovePiece(5);
    EXPECT_EQ(game.Diagnostics.size(), 1u);
    // A turn started from inside the box would add a further message here.
    EXPECT_EQ(game.StatusTexts, (std::vector<std::string>{"Ann wins!"}));
    EXPECT_GT(game.State.Score[1], 100);
    EXPECT_EQ(game.State.Score[2], 0);
    EXPECT_EQ(game.State.Turn, 0);
    EXPECT_EQ(game.Script(), "move,move");
}

// The debug buttons wait, like the board, until the computer has made its move.
TEST(DebugMove, IgnoredWhileTheComputerWaits) {
    TRecordingGame game;
    game.SetUp(PlainBoard(), {8, 3}, {4, 4}, 2);
    game.AutoLevel[2] = 1;
    // Ending an animation with a computer to move is what starts the wait, so the state is reached
    // by the game's own path.
    game.AnimationDone();
    ASSERT_TRUE(game.State.ComputerWaiting);
    // Five steps from (8,3) would pass the goal, so a move that was not ignored would leave a
    // diagnostic, a script and a score.
    game.DebugMove(1, 5);
    EXPECT_EQ(game.State.PiecePos[1], (TPoint{8, 3}));
    EXPECT_TRUE(game.Diagnostics.empty());
    EXPECT_EQ(game.State.StepCount, 0);
    EXPECT_EQ(game.State.Turn, 2);
    EXPECT_EQ(game.State.Score[1], 0);
}

TEST(ShowStatus, KindsAndTheRepeatedLastMessage) {
    TRecordingGame game;
    game.ShowStatus(TStatusKind::DrawBonus, 0, 18);
    game.ShowStatus(TStatusKind::Repeat, 0, 0);
    game.ShowStatus(TStatusKind::ToMove, 2, 0);
    // Repeat keeps the kind and the player of the last message, not its text, so the new name
    // appears when it is shown again.
    game.PlayerName[2] = "Carol";
    game.ShowStatus(TStatusKind::Repeat, 0, 0);
    game.ShowStatus(TStatusKind::Wins, 1, 0);
    game.ShowStatus(TStatusKind::Draw, 0, 0);
    EXPECT_EQ(game.StatusTexts,
              (std::vector<std::string>{"Draw (Bonus = 18)", "Draw (Bonus = 18)", "Bob to move",
                                        "Carol to move", "Ann wins!", "It's a draw!"}));
    // The name with " wins!" would be 261 characters long; the message is cut to 255.
    game.PlayerName[1] = std::string(255, 'x');
    game.ShowStatus(TStatusKind::Wins, 1, 0);
    EXPECT_EQ(game.StatusTexts.back().size(), 255u);
}
