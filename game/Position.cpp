/*
 * Plays one move in place: the steps, the win test, the diversion, then the block test, each
 * starting from the square the one before left. The mover is a reference into the position, so the
 * later rule calls see the piece already moved.
 */
#include "game/Position.h"

#include "game/Scoring.h"

using namespace platform;

TMoveOutcome MakeMove(TPosition& pos, uint8_t steps) {
    TMoveOutcome out;
    const uint8_t p = pos.Turn;
    const auto other = static_cast<uint8_t>(3 - p);
    TPoint& mover = pos.Piece(p);
    out.Player = p;
    out.From = mover;
    for (int i = 0; i < steps; ++i) {
        const TPoint next = NextSquare(mover, p);
        if (!IsOnBoard(next)) {
            out.Overran = true;
            break;
        }
        mover = next;
        ++out.Taken;
    }
    out.Landed = mover;

    if (mover == GoalSquare(p)) {
        // Won at once: a piece on its goal is never diverted, and no valve opens there.
        out.End = TGameEndKind::Win;
        out.Gainer = p;
        // WinPoints includes the 100 that Points() adds back: 130 is kept as a Bonus of 30.
        out.Bonus = static_cast<uint16_t>(WinPoints(p, pos.Piece(other)) - 100);
        out.Rest = mover;
        pos.Turn = 0;
        return out;
    }

    out.Diversion = FindDiversion(*pos.Board, mover, pos.Piece(other), p);
    if (out.Diversion.Kind != TDiversionKind::None) {
        const int dx = out.Diversion.Kind == TDiversionKind::Back ? BackDx(p) : ForwardDx(p);
        mover.X = static_cast<int16_t>(mover.X + dx * out.Diversion.Lanes);
    }
    out.Rest = mover;
    const uint8_t reached = (*pos.Board)[mover.X][mover.Y].Colour;
    // Colour 0 opens valve 1 and colour 3 valve 4; a higher colour opens none.
    out.OpenedValve = reached <= 3 ? static_cast<uint8_t>(reached + 1) : 0;
    // Asked for the opponent after any diversion, since a diverted piece can block or free
    // different squares.
    if (MoveOptions(pos.P1, pos.P2, other) == OptionsNone) {
        const TBlockedDraw draw = BlockedDraw(pos.P1, pos.P2);
        out.End = TGameEndKind::BlockedDraw;
        out.Gainer = draw.Player;
        out.Bonus = draw.Bonus;
        pos.Turn = 0;
        return out;
    }
    pos.Turn = other;
    return out;
}
