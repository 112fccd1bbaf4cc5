// The board as drawn into the drawing area and refreshed to the paint box: square geometry and
// colours, dividers and valves, the caret pulse, repaints, what a tick costs, drawing errors.
#include "tests/window/ScreenTestBase.h"

#include "display/BX4ImageData.h"
#include "imagelib/BX4Format.h"
#include "imagelib/BX4Lib.h"
#include "platform/core/GlobalMemory.h"
#include "platform/core/Random.h"

#include <cstring>

using namespace platform;

namespace {

// Sets the valve of the divider between lanes x and x + 1 at row y, in both of its copies.
void SetValve(TBoard& board, int x, int y, uint8_t colour, uint8_t state) {
    // Each divider is stored twice, as the right valve of lane x and the left valve of lane x + 1,
    // so both must be written together or the two squares would disagree. Lane x + 1 has to exist,
    // so callers pass x from 1 to LaneCount - 1. No Dirty flag is raised here.
    board[x][y].RightValve = colour;
    board[x][y].RightValveState = state;
    board[x + 1][y].LeftValve = colour;
    board[x + 1][y].LeftValveState = state;
}

// Neighbouring squares in different colours, every valve position holding a closed valve.
TBoard TestBoard() {
    TBoard board{};
    for (int x = 1; x <= LaneCount; ++x) {
        for (int y = 1; y <= RowCount; ++y) {
            // A step along a lane or a row changes x + y by one, so adjoining squares differ:
            // (3,4) gets 7 % 4 = 3 and (3,5) gets 0. The homes and corners are overwritten below.
            board[x][y].Colour = static_cast<uint8_t>((x + y) % 4);
        }
    }
    board[1][1].Colour = Home1Colour;
    board[8][1].Colour = Home2Colour;
    board[1][7].Colour = CornerColour;
    board[8][7].Colour = CornerColour;
    for (int x = 1; x < LaneCount; ++x) {
        for (int y = 1; y <= RowCount; ++y) {
            if (HasValve(x, y)) {
                // The + 1 keeps the colour in 1 to 4, because 0 stands for no valve. Divider 4|5
                // of row 3 gets 7 % 4 + 1 = 4. Positions that HasValve turns down keep the 0 of
                // the empty board.
                SetValve(board, x, y, static_cast<uint8_t>((x + y) % 4 + 1), 0);
            }
        }
    }
    return board;
}

// Starts each test from TestBoard, already drawn and with the squares' flags cleared by that
// drawing. A test that then changes State directly must set the matching Dirty flags itself before
// UpdateScreen, or the change does not reach the screen.
class BoardTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        Screen.State.Board = TestBoard();
        // Assigning the board raises no flags, so without this call UpdateScreen would leave the
        // squares undrawn.
        Screen.MarkAllSquares();
        Screen.UpdateScreen();
    }
    // Looks the colour up at the time of the call, not at the time of drawing. After changing a
    // Colour without a redraw, compare with an index read beforehand instead.
    uint8_t Interior(int x, int y) { return SquareIndex[Screen.State.Board[x][y].Colour]; }
};

TEST_F(BoardTest, SquaresFillTheirLanesAndRowsAndShareOutlines) {
    // Without valves, so that every outline shows.
    for (int x = 1; x <= LaneCount; ++x) {
        for (int y = 1; y <= RowCount; ++y) {
            Screen.State.Board[x][y].LeftValve = 0;
            Screen.State.Board[x][y].RightValve = 0;
        }
    }
    Screen.MarkAllSquares();
    Screen.UpdateScreen();
    struct TSpan {
        int Index;
        int First; // the square's first outline column or line
        int Last;  // its last, shared with the next square
    };
    // Neighbours share a column: lane 1 ends on 153, where lane 2 begins. Counting both outlines,
    // the inner lanes are 48 wide (200 - 153 + 1) and the two outer ones 45 (153 - 109 + 1).
    const TSpan lanes[] = {{1, 109, 153}, {2, 153, 200}, {3, 200, 247}, {4, 247, 294},
                           {5, 294, 341}, {6, 341, 388}, {7, 388, 435}, {8, 435, 479}};
    const int midRow4 = 250;
    for (const TSpan& lane : lanes) {
        SCOPED_TRACE(lane.Index);
        EXPECT_EQ(lane.Last - lane.First + 1, lane.Index == 1 || lane.Index == 8 ? 45 : 48);
        EXPECT_EQ(Screen.IndexAt(lane.First, midRow4), OutlineIndex);
        EXPECT_EQ(Screen.IndexAt(lane.Last, midRow4), OutlineIndex);
        // Six pixels in from the outline is the first column that a valve, reaching five to either
        // side, would leave free.
        EXPECT_EQ(Screen.IndexAt(lane.First + 6, midRow4), Interior(lane.Index, 4));
        EXPECT_EQ(Screen.IndexAt(lane.Last - 6, midRow4), Interior(lane.Index, 4));
    }
    // Rows repeat every 41 lines and are 42 high with both outlines, as in 147 - 106 + 1.
    const TSpan rows[] = {{1, 106, 147}, {2, 147, 188}, {3, 188, 229}, {4, 229, 270},
                          {5, 270, 311}, {6, 311, 352}, {7, 352, 393}};
    const int midLane3 = 223;
    for (const TSpan& row : rows) {
        SCOPED_TRACE(row.Index);
        EXPECT_EQ(Screen.IndexAt(midLane3, row.First), OutlineIndex);
        EXPECT_EQ(Screen.IndexAt(midLane3, row.Last), OutlineIndex);
        EXPECT_EQ(Screen.IndexAt(midLane3, row.First + 1), Interior(3, row.Index));
        EXPECT_EQ(Screen.IndexAt(midLane3, row.Last - 1), Interior(3, row.Index));
    }
    // The squares lie just inside the frame's inner line, the frame's bands outside it.
    EXPECT_EQ(Screen.IndexAt(108, 250), FrameInnerIndex);
    EXPECT_EQ(Screen.IndexAt(480, 250), FrameInnerIndex);
    EXPECT_EQ(Screen.IndexAt(midLane3, 105), FrameInnerIndex);
    EXPECT_EQ(Screen.IndexAt(midLane3, 394), FrameInnerIndex);
    EXPECT_EQ(Screen.IndexAt(106, 250), FrameMiddleIndex);
    EXPECT_EQ(Screen.IndexAt(102, 250), FrameOuterIndex);
    EXPECT_EQ(Screen.IndexAt(100, 250), BackgroundIndex);
    EXPECT_EQ(Screen.IndexAt(486, 400), FrameOuterIndex);
    EXPECT_EQ(Screen.IndexAt(489, 400), BackgroundIndex);
}

TEST_F(BoardTest, SolidBarsStandBesideTheHomes) {
    // Each bar is 7 pixels wide and centred on a shared outline column: 150 to 156 around 153 for
    // lanes 1|2, and 432 to 438 around 435 for lanes 7|8. The four checks after the loop read the
    // columns directly beside the bars.
    for (int left : {150, 432}) {
        SCOPED_TRACE(left);
        for (int y = 106; y <= 146; ++y) {
            for (int x = left; x < left + 7; ++x) {
                ASSERT_EQ(Screen.IndexAt(x, y), OutlineIndex) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(Screen.IndexAt(149, 126), Interior(1, 1));
    EXPECT_EQ(Screen.IndexAt(157, 126), Interior(2, 1));
    EXPECT_EQ(Screen.IndexAt(431, 126), Interior(7, 1));
    EXPECT_EQ(Screen.IndexAt(439, 126), Interior(8, 1));
}

TEST_F(BoardTest, LaneCrossingsShowNoDividerWhereValvesShowTheirs) {
    struct TDivider {
        int Left; // lane left of the divider
        int Row;
        bool Crossing;
    };
    // Crossings lie right of the even lanes in row 1 and right of the odd lanes in row 7. The
    // entries {3, 1} and {2, 7} have the opposite parity and so must show a valve. Dividers 1|2
    // and 7|8 of row 1 are left out, since the solid bars stand there.
    const TDivider dividers[] = {{2, 1, true},  {4, 1, true},  {6, 1, true}, {1, 7, true},
                                 {3, 7, true},  {5, 7, true},  {7, 7, true}, {2, 2, false},
                                 {3, 1, false}, {2, 7, false}, {7, 4, false}};
    for (const TDivider& d : dividers) {
        SCOPED_TRACE(std::to_string(d.Left) + "|" + std::to_string(d.Left + 1) + " row " +
                     std::to_string(d.Row));
        const int x = SquareOrigin(d.Left + 1, d.Row).X; // the shared outline column
        const int y = SquareOrigin(d.Left + 1, d.Row).Y + 20;
        if (d.Crossing) {
            // Three pixels from the outline lies within the five a valve would cover, so a valve
            // drawn here by mistake would hide the square's colour and fail the check.
            EXPECT_EQ(Screen.IndexAt(x - 3, y), Interior(d.Left, d.Row));
            EXPECT_EQ(Screen.IndexAt(x, y), OutlineIndex);
            EXPECT_EQ(Screen.IndexAt(x + 3, y), Interior(d.Left + 1, d.Row));
        } else {
            const uint8_t valve = ValveCellIndex(0, Screen.State.Board[d.Left][d.Row].RightValve);
            // A valve covers 11 columns, five on either side of the outline and the outline
            // itself. Offsets 5 and 6 therefore pin its exact edge.
            EXPECT_EQ(Screen.IndexAt(x - 5, y), valve);
            EXPECT_EQ(Screen.IndexAt(x + 5, y), valve);
            EXPECT_EQ(Screen.IndexAt(x - 6, y), Interior(d.Left, d.Row));
            EXPECT_EQ(Screen.IndexAt(x + 6, y), Interior(d.Left + 1, d.Row));
        }
    }
}

TEST_F(BoardTest, ValveShowsTheColumnOfItsState) {
    // Divider 4|5 of row 3: the valve straddles column 294, rows 189 to 228.
    for (uint8_t state = 0; state <= 3; ++state) {
        SCOPED_TRACE(int(state));
        SetValve(Screen.State.Board, 4, 3, 2, state);
        // The valve lies half in each lane, so both squares are flagged to have the whole of it
        // redrawn.
        Screen.State.Board[4][3].Dirty = true;
        Screen.State.Board[5][3].Dirty = true;
        Screen.UpdateScreen();
        // The samples are the corners, edge middles and centre of the valve's 11 by 40 pixels,
        // which catches a cell drawn out of place or cut short.
        for (int y : {189, 208, 228}) {
            for (int x : {289, 294, 299}) {
                EXPECT_EQ(Screen.IndexAt(x, y), ValveCellIndex(state, 2)) << x << "," << y;
            }
        }
        // IndexAt has shown the palette index in the drawing area; this checks that the paint box
        // received the matching colour too.
        EXPECT_EQ(Screen.Surface.Pixel(294, 208), Screen.ColourOf(ValveCellIndex(state, 2)));
    }
}

TEST_F(BoardTest, ValvesOpenAndCloseThroughTheMiddleColumnsTwoTicksApart) {
    // Player 1 comes to rest on a square of colour 1, which opens the valves of colour 2; the valve
    // of colour 3 that stood open closes meanwhile.
    Screen.State.Board[3][4].Colour = 1;
    // Player 2 stands on its home, which opens no valve, so only player 1's square decides which
    // valves open.
    Screen.State.PiecePos = {Point(0, 0), Point(3, 4), Point(8, 1)};
    SetValve(Screen.State.Board, 4, 3, 2, 0);
    SetValve(Screen.State.Board, 5, 5, 3, 3);
    Screen.State.AnimPlayer = 1;
    Screen.UpdateValves();
    // With no sliding player the piece is drawn on its square again, not at AnimPoint.
    Screen.State.AnimPlayer = 0;
    Screen.UpdateScreen();
    const auto valveAt = [&](int left, int row) {
        return Screen.IndexAt(SquareOrigin(left + 1, row).X, SquareOrigin(left + 1, row).Y + 20);
    };
    // The first entry is taken before any tick: UpdateValves has itself made the first step, from
    // 0 to 1 for the opening valve and from 3 to 2 for the closing one.
    std::vector<std::pair<uint8_t, uint8_t>> seen{{valveAt(4, 3), valveAt(5, 5)}};
    for (uint32_t tick = 1; tick <= 6; ++tick) {
        Screen.TickAt(1000 + 55 * tick);
        seen.emplace_back(valveAt(4, 3), valveAt(5, 5));
    }
    // Entry 0 is the state before the ticks, entry n that after tick n. The states change on ticks
    // 2 and 4, giving 1, 2, 3 for one valve and 2, 1, 0 for the other; ticks 5 and 6 must change
    // nothing more.
    const std::vector<std::pair<uint8_t, uint8_t>> expected{
        {ValveCellIndex(1, 2), ValveCellIndex(2, 3)}, {ValveCellIndex(1, 2), ValveCellIndex(2, 3)},
        {ValveCellIndex(2, 2), ValveCellIndex(1, 3)}, {ValveCellIndex(2, 2), ValveCellIndex(1, 3)},
        {ValveCellIndex(3, 2), ValveCellIndex(0, 3)}, {ValveCellIndex(3, 2), ValveCellIndex(0, 3)},
        {ValveCellIndex(3, 2), ValveCellIndex(0, 3)}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(Screen.State.ValveAnimating);
}

TEST_F(BoardTest, HomeSquaresCarryTheMarker) {
    // A piece's box is 35 pixels wide and high, so an offset of 17 reads its centre.
    const TPoint p = PiecePoint(Point(1, 1));
    EXPECT_EQ(Screen.IndexAt(p.X + 17, p.Y + 17), PieceCellIndex(16, 0));
    const TPoint q = PiecePoint(Point(8, 1));
    EXPECT_EQ(Screen.IndexAt(q.X + 17, q.Y + 17), PieceCellIndex(16, 0));
    const TPoint corner = PiecePoint(Point(1, 7));
    EXPECT_EQ(Screen.IndexAt(corner.X + 17, corner.Y + 17), Interior(1, 7));
}

TEST_F(BoardTest, PiecesLieOnTopWithTheirFrameAndMarker) {
    Screen.State.PiecePos = {Point(0, 0), Point(3, 4), Point(6, 2)};
    Screen.State.PieceFrame = {0, 7, 11};
    Screen.State.PieceDirty = {false, true, true};
    // Only player 1's square is flagged. Player 2's piece on (6,2) has to appear through its
    // PieceDirty flag alone.
    Screen.State.Board[3][4].Dirty = true;
    Screen.UpdateScreen();
    const TPoint p1 = PiecePoint(Point(3, 4));
    EXPECT_EQ(Screen.IndexAt(p1.X + 1, p1.Y + 1), PieceCellIndex(7, 0));
    EXPECT_EQ(Screen.IndexAt(p1.X, p1.Y), Interior(3, 4)); // the cell's transparent border
    const TPoint p2 = PiecePoint(Point(6, 2));
    EXPECT_EQ(Screen.IndexAt(p2.X + 30, p2.Y + 30), PieceCellIndex(11, 1));
    // The markers beside the score panel: player 1 facing east, player 2 facing west.
    EXPECT_EQ(Screen.IndexAt(453 + 10, 40 + 10), PieceCellIndex(3, 0));
    EXPECT_EQ(Screen.IndexAt(453 + 10, 64 + 30), PieceCellIndex(9, 1));

    // Pinned, the piece stays where it stood; sliding, it is at AnimPoint without a marker.
    Screen.State.Pinned[1] = true;
    // PiecePos[1] is still (3,4), so finding the piece at (201,301) proves that the pinned point
    // takes precedence.
    Screen.State.PinnedPoint[1] = Point(200, 300);
    Screen.State.AnimPlayer = 2;
    Screen.State.AnimPoint = Point(250, 150);
    Screen.State.PieceFrame = {0, 1, 2};
    Screen.State.PieceDirty = {false, true, true};
    Screen.UpdateScreen();
    EXPECT_EQ(Screen.IndexAt(201, 301), PieceCellIndex(1, 0));
    EXPECT_EQ(Screen.IndexAt(251, 151), PieceCellIndex(2, 1));
    EXPECT_EQ(Screen.IndexAt(453 + 10, 64 + 30), PieceCellIndex(9, 1));
}

TEST_F(BoardTest, CaretPulsesAndIsDrawnOnlyWithItsSquare) {
    Screen.State.Caret = {Point(0, 0), Point(1, 3), Point(1, 4)};
    Screen.State.FirstOption = 1;
    // Setting Caret draws nothing by itself; the carets come up with their squares, so both
    // squares are flagged.
    Screen.State.Board[1][3].Dirty = true;
    Screen.State.Board[1][4].Dirty = true;
    Screen.UpdateScreen();
    const auto frameAt = [&](int k) {
        const TPoint c = CaretPoint(Screen.State.Caret[k]);
        return Screen.IndexAt(c.X + 10, c.Y + 10) - CaretFrameIndex(0);
    };
    const TPoint c1 = CaretPoint(Point(1, 3));
    EXPECT_EQ(Screen.IndexAt(c1.X, c1.Y), Interior(1, 3)); // the caret's transparent border

    // Holds a frame only when it differs from the last one. The 27 ticks give 27 / 3 = 9 changes
    // after the starting frame, hence ten entries: up to 4, back to 0, and the start of the next
    // pulse.
    std::vector<int> frames{frameAt(1)};
    for (uint32_t tick = 1; tick <= 27; ++tick) {
        const int requests = Screen.DCRequests;
        Screen.TickAt(55 * tick);
        // The carets move on every third tick; the ticks between paint nothing.
        EXPECT_EQ(Screen.DCRequests - requests, tick % 3 == 0 ? 1 : 0) << tick;
        EXPECT_EQ(frameAt(2), frameAt(1));
        if (frameAt(1) != frames.back()) {
            frames.push_back(frameAt(1));
        }
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 4, 3, 2, 1, 0, 1}));
}

TEST_F(BoardTest, RepaintIsServedFromTheDrawingAreaWithoutRedrawingSquares) {
    const TRect covered = Rect(150, 200, 300, 260);
    // Blanks this part of the paint box, so that the right colours afterwards can only come from
    // the repaint.
    for (int y = covered.Top; y < covered.Bottom; ++y) {
        std::memset(Screen.Surface.Pixels() + y * Screen.Surface.Stride() + covered.Left, 0,
                    sizeof(TPixel) * covered.Width());
    }
    // A change that is not flagged must not show: the repaint redraws no square.
    const uint8_t before = Screen.IndexAt(223, 250);
    Screen.State.Board[3][4].Colour =
        static_cast<uint8_t>((Screen.State.Board[3][4].Colour + 1) % 4);
    // TakeChanged also resets the record, so this discards what SetUp painted and the next call
    // reports the repaint alone.
    Screen.Surface.TakeChanged();
    Screen.pbxPeltaPaint(covered);
    EXPECT_EQ(Screen.Surface.TakeChanged(), covered);
    EXPECT_EQ(Screen.Surface.Pixel(223, 250), Screen.ColourOf(before));
    EXPECT_EQ(Screen.Surface.Pixel(150, 200), Screen.ColourOf(Screen.IndexAt(150, 200)));
    // Right and Bottom are exclusive, so (299,259) is the last pixel of the rectangle.
    EXPECT_EQ(Screen.Surface.Pixel(299, 259), Screen.ColourOf(Screen.IndexAt(299, 259)));

    // A clip reaching past the paint box is served as far as the drawing area goes.
    Screen.pbxPeltaPaint(Rect(400, 400, 600, 500));
    // The drawing area is 492 by 433, which cuts the clip's right edge from 600 and its bottom
    // from 500.
    EXPECT_EQ(Screen.Surface.TakeChanged(), Rect(400, 400, 492, 433));
}

TEST_F(BoardTest, IdleTickChangesNoFlagAndPaintsNothing) {
    Screen.State.Turn = 0; // a finished game: nothing on offer, nothing moving
    Screen.Surface.TakeChanged();
    const int requests = Screen.DCRequests;
    for (uint32_t tick = 1; tick <= 20; ++tick) {
        Screen.TickAt(55 * tick);
    }
    EXPECT_EQ(Screen.DCRequests, requests);
    EXPECT_TRUE(IsRectEmpty(Screen.Surface.TakeChanged()));
    EXPECT_FALSE(Screen.DrawingArea->IsDamaged());
    for (int x = 1; x <= LaneCount; ++x) {
        for (int y = 1; y <= RowCount; ++y) {
            EXPECT_FALSE(Screen.State.Board[x][y].Dirty);
        }
    }
    EXPECT_FALSE(Screen.State.PieceDirty[1] || Screen.State.PieceDirty[2]);
    EXPECT_FALSE(Screen.State.Animating || Screen.State.ValveAnimating ||
                 Screen.State.ComputerWaiting);
    // With nothing on offer the caret's counters stand still as well.
    EXPECT_EQ(Screen.CaretTick, 0);
    EXPECT_EQ(Screen.CaretFrame, 0);
}

TEST_F(BoardTest, NewGameDrawsTheWholeBoardAndASlideOnlyItsSquares) {
    SetRandSeed(7);
    Screen.State.NextStarter = 1;
    Screen.Surface.TakeChanged();
    // The clock is set before the move, since the slide is timed from the tick count: 1300 is then
    // 300 ms into a slide of 600.
    SetFakeTickCount(1000);
    Screen.NewGame();
    TRect board = Screen.Surface.TakeChanged();
    EXPECT_TRUE(board.Left <= 109 && board.Top <= 106 && board.Right >= 480 && board.Bottom >= 394)
        << board.Left << "," << board.Top << "," << board.Right << "," << board.Bottom;

    Screen.MovePiece(3);
    // Drops what the new game and the start of the move painted, leaving only the tick's own
    // painting to be measured.
    Screen.Surface.TakeChanged();
    Screen.TickAt(1300); // halfway through the slide from (1,1) to (1,2)
    ASSERT_TRUE(Screen.State.Animating);
    // The squares are 41 lines apart, and 41 * 300 / 600 is 20 in whole numbers.
    EXPECT_EQ(Screen.State.AnimPoint, Point(112, 109 + 20));
    TRect squares;
    UnionRect(squares, Bounds(109, 106, 45, 42), Bounds(109, 147, 45, 42));
    squares.Right = static_cast<int16_t>(squares.Right + 5); // the valves reach into the next lane
    TRect painted = Screen.Surface.TakeChanged();
    TRect inside;
    IntersectRect(inside, painted, squares);
    // The intersection equals the painted area only if nothing was painted outside the two
    // squares.
    EXPECT_EQ(inside, painted) << painted.Left << "," << painted.Top << "," << painted.Right << ","
                               << painted.Bottom;
    EXPECT_EQ(Screen.Surface.Pixel(112 + 17, 129 + 17),
              Screen.ColourOf(PieceCellIndex(Screen.State.PieceFrame[1], 0)));
}

TEST(BoardErrorTest, ErrorWhileASquareIsDrawnStopsTheAnimation) {
    // Declared first and so destroyed last, after the screen.
    TScratchDir dir;
    WriteTestLibrary(LibraryFileName);
    TTestScreen screen;
    screen.CreateDisplay();
    screen.State.Board = TestBoard();
    screen.State.Animating = true;
    screen.State.Board[3][3].Dirty = true;
    // The valves' pixels are thrown away and there is no memory to read them back.
    struct TMemoryLimit {
        // The limit is whatever is in use at this moment, so any further allocation fails. The
        // destructor lifts it even if the test is left early, or later tests would run out of
        // memory.
        TMemoryLimit() { SetGlobalMemoryLimit(static_cast<uint32_t>(GlobalBytesInUse())); }
        ~TMemoryLimit() { SetGlobalMemoryLimit(std::nullopt); }
    };
    // Must come before the limit is set: compacting afterwards would free bytes below the limit
    // and leave room to load the pixels again.
    GlobalCompact(0);
    TMemoryLimit noMoreMemory;
    try {
        screen.UpdateScreen();
        ADD_FAILURE() << "no error";
    } catch (const BX4Exception& e) {
        EXPECT_STREQ(e.what(), "StartLine: Lock failed");
    }
    EXPECT_FALSE(screen.State.Animating);

    // An error while a piece is drawn is passed on as it is.
    screen.State.Animating = true;
    // The square's flag is cleared so that this update gets as far as the piece. The memory limit
    // is still in force, as it lasts to the end of the test.
    screen.State.Board[3][3].Dirty = false;
    screen.State.PieceDirty[1] = true;
    screen.State.PiecePos[1] = Point(2, 2);
    EXPECT_THROW(screen.UpdateScreen(), BX4Exception);
    // Unlike the failed square, the failed piece leaves Animating set.
    EXPECT_TRUE(screen.State.Animating);
}

} // namespace
