// The game in words, as a listener hears it, on a board made in the test: the squares, the
// offered squares with where a diversion takes the piece, a move once shown, the pieces, the
// valves and the scores.
#include "window/Narration.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

const TSeatNames Names{"", "Ann", "Bo"};

// Blue squares (colour 1) and no valves but those set: a valve of colour v opens when a piece
// rests on a square of colour v - 1.
struct TBoardFixture {
    TBoardFixture() {
        for (auto& lane : State.Board) {
            for (TSquare& square : lane) {
                square.Colour = 1;
            }
        }
        State.Board[1][1].Colour = Home1Colour;
        State.Board[8][1].Colour = Home2Colour;
        State.PiecePos = {Point(0, 0), Point(1, 1), Point(8, 1)};
    }
    // A valve of the colour on the divider right of lane x at row y.
    void Valve(int x, int y, uint8_t colour) {
        State.Board[x][y].RightValve = colour;
        State.Board[x + 1][y].LeftValve = colour;
    }
    TGameState State;
};

TEST(NarrationTest, SquaresSayColourValvesPieceAndHome) {
    TBoardFixture f;
    f.State.Board[3][4].Colour = 0;
    f.Valve(2, 4, 1);
    f.Valve(3, 4, 4);
    f.State.PiecePos[2] = Point(3, 4);
    const struct {
        TPoint Square;
        uint8_t Open;
        const char* Words;
    } cases[] = {
        {{3, 4},
         1,
         "lane 3 row 4, red square; red valve open to lane 2; purple valve closed to lane 4; Bo's "
         "piece"},
        {{3, 4},
         0,
         "lane 3 row 4, red square; red valve closed to lane 2; purple valve closed to lane 4; "
         "Bo's "
         "piece"},
        {{1, 1}, 0, "lane 1 row 1, home square; Ann's piece; Ann's home"},
        {{8, 1}, 0, "lane 8 row 1, home square; Bo's home"},
        {{5, 5}, 2, "lane 5 row 5, blue square"},
        {{0, 5}, 2, ""},
        {{9, 1}, 2, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SquareWords(f.State, Names, c.Square, c.Open), c.Words);
    }
}

TEST(NarrationTest, OffersSayWhereThePieceEnds) {
    TBoardFixture f;
    // Bo rests on a red square: the red valves (1) are open.
    f.State.Board[8][4].Colour = 0;
    f.State.PiecePos[2] = Point(8, 4);
    f.State.PiecePos[1] = Point(3, 2);
    f.State.Turn = 1;
    f.State.FirstOption = 1;
    f.State.Caret = {Point(0, 0), Point(3, 3), Point(3, 4)};
    // Back across two lanes from (3,3); forward from (3,4), stopped short of Bo at lane 8.
    f.Valve(1, 3, 1);
    f.Valve(2, 3, 1);
    f.Valve(3, 4, 1);
    f.Valve(4, 4, 1);
    f.Valve(5, 4, 1);
    f.Valve(6, 4, 1);
    f.Valve(7, 4, 1);
    EXPECT_EQ(OfferWords(f.State, 1, false),
              "1 step: lands on lane 3 row 3, blue square; diverted back to lane 1 row 3, 53 "
              "squares to go");
    EXPECT_EQ(OfferWords(f.State, 2, true),
              "2 steps: lands on lane 3 row 4, blue square; diverted forward to lane 7 row 4, 10 "
              "squares to go; the hint");
    // Without a diversion: where it lands.
    f.State.Caret[1] = Point(5, 6);
    EXPECT_EQ(OfferWords(f.State, 1, false),
              "1 step: lands on lane 5 row 6, blue square, 22 squares to go");
    // Nothing on offer, or an option that is not.
    f.State.Caret[2].X = 0;
    EXPECT_EQ(OfferWords(f.State, 2, false), "");
    EXPECT_EQ(OfferWords(f.State, 3, false), "");
    f.State.Turn = 0;
    EXPECT_EQ(OfferWords(f.State, 1, false), "");

    // A step onto the goal wins, whatever valves are beside it.
    TBoardFixture g;
    g.State.PiecePos[1] = Point(8, 2);
    g.State.Turn = 1;
    g.State.FirstOption = 1;
    g.State.Caret = {Point(0, 0), Point(8, 1), Point(0, 0)};
    g.State.PiecePos[2] = Point(5, 5);
    EXPECT_EQ(OfferWords(g.State, 1, false), "1 step: reaches the goal and wins");
}

TEST(NarrationTest, MovesSayWhoHowFarTheDiversionAndTheValves) {
    TBoardFixture f;
    f.State.Board[2][6].Colour = 3;
    f.State.Board[6][6].Colour = 2;
    f.State.Board[5][2].Colour = CornerColour;
    const auto move = [](uint8_t player, uint8_t chosen, TPoint landed, TPoint rest,
                         TDiversionKind diversion) {
        TMoveRecord m;
        m.Player = player;
        m.Chosen = chosen;
        m.Landed = landed;
        m.Rest = rest;
        m.Diversion = diversion;
        return m;
    };
    const TMoveRecord back = move(2, 3, Point(4, 6), Point(6, 6), TDiversionKind::Back);
    const TMoveRecord forward = move(1, 1, Point(1, 6), Point(2, 6), TDiversionKind::Forward);
    const TMoveRecord corner = move(1, 2, Point(5, 2), Point(5, 2), TDiversionKind::None);
    const TMoveRecord home = move(2, 2, Point(1, 1), Point(1, 1), TDiversionKind::None);
    const struct {
        const TMoveRecord& Move;
        const char* Words;
    } cases[] = {
        {back, "Bo: 3 steps to lane 4 row 6, diverted back to lane 6 row 6. The yellow valves "
               "open."},
        {forward,
         "Ann: 1 step to lane 1 row 6, diverted forward to lane 2 row 6. The purple valves open."},
        {corner, "Ann: 2 steps to lane 5 row 2. No valves open."},
        {home, "Bo: 2 steps to lane 1 row 1, home."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MoveWords(c.Move, Names, f.State.Board), c.Words);
    }
}

TEST(NarrationTest, PiecesValvesAndScores) {
    TBoardFixture f;
    f.State.PiecePos[1] = Point(2, 7); // 7 + 0 on player 1's path: 48 to go
    f.State.PiecePos[2] = Point(1, 2); // 1 from player 2's goal
    EXPECT_EQ(PiecesWords(f.State, Names), "Ann's piece on lane 2 row 7, 48 squares to go. Bo's "
                                           "piece on lane 1 row 2, 1 square to go.");

    EXPECT_EQ(ValvesWords(f.State.Board, 0), "No valves are open.");
    EXPECT_EQ(ValvesWords(f.State.Board, 3), "The yellow valves are open; the board has none.");
    f.Valve(2, 3, 3);
    EXPECT_EQ(ValvesWords(f.State.Board, 3), "The yellow valves are open, between lanes 2 and 3 "
                                             "row 3.");
    f.Valve(5, 1, 3);
    f.Valve(6, 6, 3);
    EXPECT_EQ(ValvesWords(f.State.Board, 3),
              "The yellow valves are open, between lanes 5 and 6 row 1, lanes 2 and 3 row 3 and "
              "lanes 6 and 7 row 6.");

    // The open colour is the one the last mover rests on; a corner or home opens none.
    f.State.Board[4][4].Colour = 2;
    EXPECT_EQ(OpenValveColour(f.State.Board, Point(4, 4)), 3);
    EXPECT_EQ(OpenValveColour(f.State.Board, Point(1, 1)), 0);
    EXPECT_EQ(OpenValveColour(f.State.Board, Point(0, 0)), 0);

    f.State.Score = {0, 145, 2};
    EXPECT_EQ(ScoresWords(f.State, Names), "Scores: Ann 145, Bo 2.");
}

} // namespace
