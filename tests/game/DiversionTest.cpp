// Where a piece that comes to rest goes through open valves: back before forward, blocked far
// squares, chains of valves, and squares under the other piece that open nothing.
#include "GameFixture.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Row 4 holds the valves .|1|1|1|2|1|. between lanes 1..8; (2,2) has colour 1, (3,2) colour 4.
TBoard DiversionBoard() {
    // The first list gives square colours, one string per row and one digit per lane; in the
    // second, character n is the valve between lanes n and n+1.
    return MakeBoard(
        {"50000006", "01400000", "00000000", "00000000", "00000000", "00000000", "40000004"},
        {".......", ".......", ".......", ".11121.", ".......", ".......", "......."});
}

} // namespace

TEST(Diversion, BackBeforeForwardBlockedSquaresAndChains) {
    struct TCase {
        const char* What;
        uint8_t Player;
        TPoint Landing;
        // Matters twice: the colour of this square decides which valves are open, and the piece on
        // it blocks the way.
        TPoint Other;
        TDiversionKind Kind;
        int Lanes;
    };
    using K = TDiversionKind;
    // Colour 0 under the other piece opens valves of colour 1, and colour 1 opens colour 2. From
    // (4,4) with the other piece on (1,3), player 1 crosses to lanes 3 and 2 and stops where no
    // valve leads to lane 1, so Lanes is 2.
    const TCase cases[] = {
        {"both sides open: player 1 goes back, left, across a chain",
         1,
         {4, 4},
         {1, 3},
         K::Back,
         2},
        {"the chain stops short of the other piece", 1, {4, 4}, {2, 4}, K::Back, 1},
        {"back blocked by the other piece: forward is tried", 1, {4, 4}, {3, 4}, K::Forward, 1},
        {"three lanes in one diversion", 1, {5, 4}, {1, 3}, K::Back, 3},
        {"player 2 goes back, right, to the valve of another colour",
         2,
         {4, 4},
         {1, 3},
         K::Back,
         1},
        {"player 2 blocked behind: forward across the chain", 2, {4, 4}, {5, 4}, K::Forward, 2},
        {"other colour under the other piece opens colour 2", 1, {6, 4}, {2, 2}, K::Back, 1},
        {"colour 2 open: the colour-1 valves stay shut", 1, {4, 4}, {2, 2}, K::None, 0},
        {"a corner under the other piece opens nothing", 1, {4, 4}, {3, 2}, K::None, 0},
        {"a home under the other piece opens nothing", 2, {4, 4}, {1, 1}, K::None, 0},
        {"no valve on either side", 1, {4, 3}, {1, 3}, K::None, 0},
    };
    TBoard board = DiversionBoard();
    for (const TCase& c : cases) {
        TDiversion d = FindDiversion(board, c.Landing, c.Other, c.Player);
        EXPECT_EQ(d.Kind, c.Kind) << c.What;
        EXPECT_EQ(d.Lanes, c.Lanes) << c.What;
    }
}

TEST(Diversion, ApplyMoveBeyondTheGoalStopsOnTheBoardWithTheDiagnostics) {
    TRecordingGame game;
    game.State.Board = DiversionBoard();
    TSearchPos pos{{8, 2}, {3, 3}};
    // The first step reaches the goal (8,1) and the second would leave the board at x=9. The piece
    // stays on its last valid square.
    game.ApplyMove(pos, 1, 3);
    EXPECT_EQ(pos.P1, (TPoint{8, 1}));
    EXPECT_EQ(pos.P2, (TPoint{3, 3}));
    // Two steps are left at the goal, yet the failure is reported once, so the move ends at the
    // first step that fails.
    EXPECT_EQ(game.Diagnostics, (std::vector<std::string>{"AdvancePiece: x=9 y=1", "9 1"}));
}
