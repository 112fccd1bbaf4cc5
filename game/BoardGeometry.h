// Where the board's squares, pieces and option carets sit on the 492 by 433 game screen.
// The rules need it too: a click is matched against the piece box of an offered square, and a
// sliding piece is placed between the piece points of two squares.
#pragma once

#include "platform/core/Types.h"

// Top-left pixel of square (x, y): lanes 1..8 left to right, rows 1..7 top to bottom.
platform::TPoint SquareOrigin(int x, int y);
// Top-left pixel of the 35 by 35 piece box drawn on a square.
platform::TPoint PiecePoint(platform::TPoint square);
// Top-left pixel of the 20 by 20 caret that marks an offered square, centred in its piece box.
platform::TPoint CaretPoint(platform::TPoint caretSquare);
