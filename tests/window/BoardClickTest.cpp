// A press on the board plays the offered square whose piece box it falls in, once; presses
// elsewhere, and during the move it started, do nothing.
#include "tests/window/ScreenTestBase.h"

using namespace platform;

namespace {

class BoardClickTest : public ScreenTest {
protected:
    // Player 1 on (3,2) of a board without valves, player 2 on (6,5), nothing on offer yet.
    void SetUp() override {
        ScreenTest::SetUp();
        TBoard& board = Screen.State.Board;
        board = TBoard{};
        board[1][1].Colour = Home1Colour;
        board[8][1].Colour = Home2Colour;
        board[1][7].Colour = CornerColour;
        board[8][7].Colour = CornerColour;
        Screen.State.PiecePos = {TPoint{}, TPoint{3, 2}, TPoint{6, 5}};
        Screen.State.Turn = 1;
        Start = Screen.State;
    }
    TGameState Start;
};

TEST_F(BoardClickTest, InsideTheOfferedBoxesOnly) {
    // Options {1, 2} from (3,2): (3,3) with its box at (206,191) and (3,4) at (206,232).
    struct TCase {
        int X;
        int Y;
        int Steps; // 0: ignored
    };
    const TCase cases[] = {
        {206, 191, 1}, {240, 225, 1}, {241, 200, 0}, {205, 200, 0}, {220, 190, 0},
        {220, 226, 0}, {206, 232, 2}, {240, 266, 2}, {220, 267, 0}, {-5, 300, 0},
    };
    for (const TCase& c : cases) {
        Screen.State = Start;
        Screen.OfferOptions(Options12);
        ASSERT_EQ(PiecePoint(Screen.State.Caret[1]), (TPoint{206, 191}));
        ASSERT_EQ(PiecePoint(Screen.State.Caret[2]), (TPoint{206, 232}));
        EXPECT_EQ(Screen.OffersSquareAt(c.X, c.Y), c.Steps != 0) << c.X << "," << c.Y;
        Screen.pbxPeltaMouseDown(c.X, c.Y);
        TPoint expected{3, static_cast<int16_t>(2 + c.Steps)};
        EXPECT_EQ(Screen.State.PiecePos[1], expected) << c.X << "," << c.Y;
        EXPECT_EQ(Screen.State.Animating, c.Steps != 0) << c.X << "," << c.Y;
    }
}

TEST_F(BoardClickTest, OneClickMovesOnceAndClicksDuringTheAnimationDoNothing) {
    Screen.OfferOptions(Options23);
    Screen.pbxPeltaMouseDown(210, 235); // option 1: two steps to (3,4)
    EXPECT_EQ(Screen.State.PiecePos[1], (TPoint{3, 4}));
    const int steps = Screen.State.StepCount;
    EXPECT_FALSE(Screen.OffersSquareAt(210, 276));
    Screen.pbxPeltaMouseDown(210, 276); // where option 2 was
    EXPECT_EQ(Screen.State.PiecePos[1], (TPoint{3, 4}));
    EXPECT_EQ(Screen.State.StepCount, steps);
}

TEST_F(BoardClickTest, NotWhileTheComputerSearches) {
    Screen.OfferOptions(Options12);
    Screen.Searching = true;
    EXPECT_FALSE(Screen.OffersSquareAt(210, 200));
    Screen.pbxPeltaMouseDown(210, 200);
    EXPECT_FALSE(Screen.State.Animating);
}

} // namespace
