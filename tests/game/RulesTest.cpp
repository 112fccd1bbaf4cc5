// The path, the single step, the options a player may choose, the random board and the turns
// that make a piece face its way.
#include "GameFixture.h"

#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <set>

using namespace platform;

TEST(Path, IndexRunsDownOddLanesAndUpEvenLanes) {
    struct TCase {
        TPoint Square;
        int Index;
    };
    // Each full lane before the square adds 7, and an even lane counts from row 7 back up. So {4,
    // 4} lies after three lanes, 21 places, plus 7 - 4 = 3 more, which gives 24.
    const TCase cases[] = {{{1, 1}, 0},  {{1, 7}, 6},  {{2, 7}, 7},  {{2, 1}, 13},
                           {{3, 1}, 14}, {{4, 4}, 24}, {{8, 7}, 49}, {{8, 1}, 55}};
    for (const TCase& c : cases) {
        EXPECT_EQ(PathIndex(c.Square), c.Index) << c.Square.X << "," << c.Square.Y;
    }
    // The distance is signed, the second square's index less the first's: 0 - 55. Player 2 travels
    // in the negative direction, so callers must keep the sign.
    EXPECT_EQ(PathDistance({8, 1}, {1, 1}), -55);
}

// Every step of either player moves one place along the same path, so a step is always to a
// neighbouring square and the path covers the board once.
TEST(Path, EachStepIsOnePlaceAlongThePath) {
    std::set<int> seen;
    for (int i = 0; i < PathLength; ++i) {
        TPoint p = PathSquare(i);
        ASSERT_TRUE(IsOnBoard(p)) << i;
        seen.insert(i);
        TPoint forward = NextSquare(p, 1);
        TPoint backward = NextSquare(p, 2);
        if (i < PathLength - 1) {
            ASSERT_TRUE(IsOnBoard(forward));
            EXPECT_EQ(PathIndex(forward), i + 1);
            // The sum of both differences must be 1, so a step changes either the row or the lane.
            // A lane change therefore keeps its row, as from {1, 7} to {2, 7}.
            EXPECT_EQ(std::abs(forward.X - p.X) + std::abs(forward.Y - p.Y), 1);
        } else {
            // NextSquare does not clamp at the ends of the path. It returns a square off the
            // board, and the caller has to test that with IsOnBoard.
            EXPECT_FALSE(IsOnBoard(forward));
        }
        if (i > 0) {
            ASSERT_TRUE(IsOnBoard(backward));
            EXPECT_EQ(PathIndex(backward), i - 1);
        } else {
            EXPECT_FALSE(IsOnBoard(backward));
        }
    }
    EXPECT_EQ(seen.size(), 56u);
}

TEST(AdvancePiece, StepsAndLaneCrossings) {
    struct TCase {
        TPoint From;
        uint8_t Player;
        TPoint To;
    };
    // Player 1 goes down odd lanes and up even ones, and player 2 walks the same path in reverse.
    // The lane changes at row 7 when leaving an odd lane forwards and at row 1 when leaving an
    // even one.
    const TCase cases[] = {
        {{1, 1}, 1, {1, 2}}, {{1, 7}, 1, {2, 7}}, {{2, 1}, 1, {3, 1}}, {{8, 2}, 1, {8, 1}},
        {{2, 5}, 1, {2, 4}}, {{8, 1}, 2, {8, 2}}, {{8, 7}, 2, {7, 7}}, {{7, 1}, 2, {6, 1}},
        {{1, 2}, 2, {1, 1}}, {{3, 4}, 2, {3, 3}},
    };
    for (const TCase& c : cases) {
        TRecordingGame game;
        TPoint p = c.From;
        game.AdvancePiece(p, c.Player);
        EXPECT_EQ(p, c.To) << c.From.X << "," << c.From.Y << " player " << int(c.Player);
        EXPECT_TRUE(game.Diagnostics.empty());
    }
}

TEST(AdvancePiece, BeyondTheGoalShowsTheDiagnostic) {
    TRecordingGame game;
    // Player 1 already stands on the last square, so the lane-change rule for row 1 of an even
    // lane carries it to lane 9. The square is changed in place and stays off the board; the
    // diagnostic only reports it.
    TPoint p{8, 1};
    game.AdvancePiece(p, 1);
    EXPECT_EQ(p, (TPoint{9, 1}));
    TPoint q{1, 1};
    game.AdvancePiece(q, 2);
    EXPECT_EQ(q, (TPoint{0, 1}));
    EXPECT_EQ(game.Diagnostics,
              (std::vector<std::string>{"AdvancePiece: x=9 y=1", "AdvancePiece: x=0 y=1"}));
}

TEST(MoveOptions, GapsGoalsAndHomes) {
    struct TCase {
        TPoint P1;
        TPoint P2;
        uint8_t Player;
        // A bit mask in which bit n stands for the step count n, so bit 0 is not used.
        uint8_t Options;
    };
    // Two limits apply, and the smaller one decides. While the pieces face each other, the mover
    // must stop short of the other: {3, 3} and {3, 6} are 3 apart, so 1 or 2 is allowed. The mover
    // may also not pass its own goal: from {8, 3} only 2 places are left, so 3 drops out.
    const TCase cases[] = {
        {{1, 1}, {8, 1}, 1, Options123},  // the opening
        {{3, 3}, {3, 4}, 1, OptionsNone}, // gap 1 blocks both players
        {{3, 3}, {3, 4}, 2, OptionsNone},
        {{3, 3}, {3, 5}, 1, Options1}, // gap 2
        {{3, 3}, {3, 5}, 2, Options1},
        {{3, 3}, {3, 6}, 1, Options12}, // gap 3
        {{3, 3}, {3, 6}, 2, Options12},
        {{3, 3}, {3, 7}, 1, Options123}, // gap 4 does not restrict
        {{8, 4}, {8, 1}, 1, Options12},  // gap 3 even when the goal is near
        {{3, 6}, {3, 3}, 1, Options123}, // passed each other: no restriction
        {{8, 4}, {2, 2}, 1, Options123},
        {{8, 3}, {2, 2}, 1, Options12},
        {{8, 2}, {2, 2}, 1, Options1},
        {{8, 2}, {2, 2}, 2, Options123}, // the goal rule is for the mover only
        {{6, 3}, {1, 3}, 2, Options12},
        {{6, 3}, {1, 2}, 2, Options1},
        {{6, 3}, {1, 4}, 2, Options123},
        {{8, 1}, {2, 2}, 2, OptionsNone}, // a piece is home
        {{6, 3}, {1, 1}, 1, OptionsNone},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(MoveOptions(c.P1, c.P2, c.Player), c.Options)
            << "(" << c.P1.X << "," << c.P1.Y << ") (" << c.P2.X << "," << c.P2.Y << ") player "
            << int(c.Player);
    }
}

// Whatever the pieces' squares, no allowed count overshoots the goal, lands on the other piece or
// jumps it while they face each other.
TEST(MoveOptions, NeverOvershootOrReachTheOtherPiece) {
    for (int i1 = 0; i1 < PathLength; ++i1) {
        for (int i2 = 0; i2 < PathLength; ++i2) {
            // Two pieces do not share a square, so this pairing is left out; the other 56 * 55
            // placements are tried for both players.
            if (i1 == i2) {
                continue;
            }
            for (uint8_t player = 1; player <= 2; ++player) {
                TPoint p1 = PathSquare(i1);
                TPoint p2 = PathSquare(i2);
                uint8_t options = MoveOptions(p1, p2, player);
                ASSERT_EQ(options & ~Options123, 0);
                for (int n = 1; n <= 3; ++n) {
                    if ((options & (1 << n)) == 0) {
                        continue;
                    }
                    int to = player == 1 ? i1 + n : i2 - n;
                    ASSERT_TRUE(to >= 0 && to < PathLength) << i1 << " " << i2;
                    // Only pieces that still face each other can meet. Once player 1 has the
                    // higher index, both move apart and only the goal limits them. With indexes 16
                    // and 19, player 1 may reach 17 or 18 and player 2 may reach 18 or 17.
                    if (i2 > i1) {
                        ASSERT_TRUE(player == 1 ? to < i2 : to > i1) << i1 << " " << i2;
                    }
                }
            }
        }
    }
}

TEST(SetUpBoard, ColoursAndValvesOfEveryNewBoard) {
    for (uint32_t seed : {1u, 2u, 77u, 123456u}) {
        SetRandSeed(seed);
        TRecordingGame game;
        game.SetUpBoard();
        const TBoard& b = game.State.Board;
        // One counter for each colour from 0 to 6. The ASSERT_LE below ends the test before a
        // larger colour could index past this array.
        int colours[7] = {};
        for (int x = 1; x <= 8; ++x) {
            for (int y = 1; y <= 7; ++y) {
                ASSERT_LE(b[x][y].Colour, 6);
                ++colours[b[x][y].Colour];
                EXPECT_TRUE(b[x][y].Dirty);
            }
        }
        // The four ordinary colours share the board evenly: 4 * 13 = 52 squares, and the two homes
        // and two corners make up the 56. A change to the board's size or its special squares
        // changes this count too.
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(colours[c], 13) << "colour " << c;
        }
        EXPECT_EQ(b[1][1].Colour, Home1Colour);
        EXPECT_EQ(b[8][1].Colour, Home2Colour);
        EXPECT_EQ(b[1][7].Colour, CornerColour);
        EXPECT_EQ(b[8][7].Colour, CornerColour);

        int valves = 0;
        for (int y = 1; y <= 7; ++y) {
            EXPECT_EQ(b[1][y].LeftValve, 0);
            EXPECT_EQ(b[8][y].RightValve, 0);
            for (int x = 1; x <= 7; ++x) {
                // A valve between two lanes is stored twice, as the right valve of one square and
                // the left valve of its neighbour. Both copies must hold the same colour and
                // state, since code may read it from either side.
                EXPECT_EQ(b[x][y].RightValve, b[x + 1][y].LeftValve);
                EXPECT_EQ(b[x][y].RightValveState, 0);
                EXPECT_EQ(b[x + 1][y].LeftValveState, 0);
                // HasValve takes only the place, so where valves stand is the same for every seed;
                // the seed can change only their colours.
                EXPECT_EQ(b[x][y].RightValve != 0, HasValve(x, y)) << x << "|" << x + 1 << " " << y;
                EXPECT_LE(b[x][y].RightValve, 4);
                valves += b[x][y].RightValve != 0;
            }
        }
        // Seven gaps between lanes times seven rows give 49 places, of which 40 carry a valve. The
        // two places beside the home squares are among the 9 without one.
        EXPECT_EQ(valves, 40);
        EXPECT_EQ(b[1][1].RightValve, 0);
        EXPECT_EQ(b[7][1].RightValve, 0);
    }
}

TEST(SetUpBoard, BoardsDifferFromSeedToSeed) {
    TRecordingGame a;
    TRecordingGame b;
    // Both games draw from one shared generator, so it is seeded again right before each board is
    // set up. Seeding both first would leave only the second seed in effect.
    SetRandSeed(5);
    a.SetUpBoard();
    SetRandSeed(6);
    b.SetUpBoard();
    int differing = 0;
    for (int x = 1; x <= 8; ++x) {
        for (int y = 1; y <= 7; ++y) {
            differing += a.State.Board[x][y].Colour != b.State.Board[x][y].Colour;
        }
    }
    EXPECT_GT(differing, 10);
}

TEST(FaceDirection, QuarterAndHalfTurnsTowardsTheTarget) {
    struct TCase {
        uint8_t Player;
        TPoint Square;
        // The direction the piece looks in, counted clockwise in twelfths of a circle: 0 north, 3
        // east, 6 south, 9 west. A right turn adds 3 and a left turn takes 3 away, wrapping round
        // at 12, so a left turn from 0 gives 9.
        uint8_t Frame;
        bool Back;
        bool Sideways;
        const char* Script;
    };
    const TCase cases[] = {
        // Sideways: player 1 faces west to go back, east to go forward; player 2 the mirror.
        {1, {3, 4}, 6, true, true, "turn_right"},
        {1, {3, 4}, 6, false, true, "turn_left"},
        {1, {2, 4}, 0, true, true, "turn_left"},
        {2, {3, 4}, 0, true, true, "turn_right"},
        {2, {3, 4}, 0, false, true, "turn_left"},
        {1, {3, 4}, 9, true, true, ""},
        {1, {3, 4}, 3, true, true, "turn_right,turn_right"}, // a half turn, clockwise
        // Along the lane after a slide.
        {1, {3, 4}, 9, false, false, "turn_left"},             // south in an odd lane
        {1, {2, 4}, 9, false, false, "turn_right"},            // north in an even lane
        {1, {3, 7}, 9, false, false, "turn_right,turn_right"}, // east on row 7 of an odd lane
        {1, {2, 1}, 3, false, false, ""},                      // east on row 1 of an even lane
        {2, {3, 4}, 3, false, false, "turn_left"},             // north in an odd lane
        {2, {3, 1}, 3, false, false, "turn_right,turn_right"}, // west on row 1 of an odd lane
        {2, {4, 4}, 3, false, false, "turn_right"},            // south in an even lane
        {2, {4, 7}, 6, false, false, "turn_right"},            // west on row 7 of an even lane
    };
    for (const TCase& c : cases) {
        // A new game for each case starts with an empty script, so Script() holds only the turns
        // of this one call.
        TRecordingGame game;
        game.State.Turn = c.Player;
        game.State.PiecePos[c.Player] = c.Square;
        game.State.PieceFrame[c.Player] = c.Frame;
        game.FaceDirection(c.Back, c.Sideways, c.Player);
        EXPECT_EQ(game.Script(), c.Script)
            << "player " << int(c.Player) << " frame " << int(c.Frame) << " back " << c.Back
            << " sideways " << c.Sideways;
        // A turn happens on the spot, so its step must name the piece's present square as its
        // target. A half turn is two such steps, each with its own count of 5.
        for (int i = 0; i < game.State.StepCount; ++i) {
            EXPECT_EQ(game.State.Steps[i].To, c.Square);
            EXPECT_EQ(game.State.Steps[i].Count, 5);
        }
    }
}

TEST(FaceDirection, KeepsTheBookkeptOrientation) {
    TRecordingGame game;
    game.State.Turn = 1;
    game.State.PiecePos[1] = {3, 4};
    game.State.PieceFrame[1] = 3;
    game.FaceDirection(true, true, 1);
    // No tick has run here, so the frame changes when a turn is added to the script, not when it
    // is shown. The next turn is thus planned from the direction the script will have reached: 3
    // becomes 9, and a left turn then makes it 6.
    EXPECT_EQ(game.State.PieceFrame[1], 9);
    game.AddTurnLeftStep(1);
    EXPECT_EQ(game.State.PieceFrame[1], 6);
}

TEST(Offer, TheFourOffersInEachOfTheirForms) {
    struct TCase {
        uint8_t Counts;
        uint8_t First;
        bool Second;
        std::vector<uint8_t> List;
    };
    const TCase cases[] = {{OptionsNone, 0, false, {}},
                           {Options1, 1, false, {1}},
                           {Options12, 1, true, {1, 2}},
                           {Options23, 2, true, {2, 3}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Counts));
        const TOffer offer{c.Counts};
        EXPECT_EQ(offer.FirstCount(), c.First);
        EXPECT_EQ(offer.List(), c.List);
        // The list, the first count with its flag, and the game state are three other ways to
        // write an offer, and each must lead back to the same mask.
        EXPECT_EQ(TOffer::OfList(c.List), offer);
        TGameState state;
        if (c.First != 0) {
            EXPECT_EQ(TOffer::OfFirst(c.First, c.Second), offer);
            state.FirstOption = c.First;
            state.Caret[1] = {3, 3};
            // An empty point has X = 0, which marks that there is no second choice. The squares
            // are arbitrary otherwise; the counts come from FirstOption and from whether this
            // caret is set.
            state.Caret[2] = c.Second ? TPoint{3, 4} : TPoint{};
        }
        EXPECT_EQ(state.Offer(), offer);
    }
}
