#include "game/BoardGeometry.h"

using namespace platform;

TPoint SquareOrigin(int x, int y) {
    int left = 109 + 47 * (x - 1);
    if (x >= 2) {
        left -= 3; // lanes 1 and 8 are narrower, so the inner lanes shift left by the difference
    }
    return Point(left, 106 + 41 * (y - 1));
}

TPoint PiecePoint(TPoint square) {
    TPoint origin = SquareOrigin(square.X, square.Y);
    int dx = 6;
    if (square.X == 1) {
        dx = square.Y == 7 ? 4 : 3;
    }
    return Point(origin.X + dx, origin.Y + 3);
}

TPoint CaretPoint(TPoint caretSquare) {
    TPoint p = PiecePoint(caretSquare);
    return Point(p.X + 7, p.Y + 7);
}
