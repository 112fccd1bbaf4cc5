/*
 * Measures the valve runs on both sides of a landing square and leaves the clamping and the choice
 * between them to ResolveDiversion.
 */
#include "game/Rules.h"

using namespace platform;

uint8_t ValveRun(const TBoard& board, TPoint p, int dx, uint8_t valveColour) {
    uint8_t run = 0;
    int x = p.X;
    // The bounds test keeps a board with stray edge valves from leading off the board.
    while (x + dx >= 1 && x + dx <= LaneCount) {
        const TSquare& square = board[x][p.Y];
        if ((dx < 0 ? square.LeftValve : square.RightValve) != valveColour) {
            break;
        }
        ++run;
        x += dx;
    }
    return run;
}

TDiversion FindDiversion(const TBoard& board, TPoint p, TPoint other, uint8_t player) {
    const uint8_t open = OpenValveColour(board[other.X][other.Y].Colour);
    // A 0 also marks a side without a valve, so going on would make ValveRun count bare dividers
    // as open.
    if (open == 0) {
        return {};
    }
    return ResolveDiversion(p, other, player, ValveRun(board, p, BackDx(player), open),
                            ValveRun(board, p, ForwardDx(player), open));
}
