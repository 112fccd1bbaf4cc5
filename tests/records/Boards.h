// Hand-made boards of the records tests, on which the values of positions can be worked out.
#pragma once

#include "game/Rules.h"

// Every square of colour 0 and every valve of colour 2: the valves that open are those of the
// colour under the other piece plus one, 1 here, so no piece is ever diverted.
inline TBoard BoardWithoutDiversions() {
    TBoard board{};
    for (int x = 1; x <= LaneCount; ++x) {
        for (int y = 1; y <= RowCount; ++y) {
            board[x][y].Colour = 0;
            if (x < LaneCount && HasValve(x, y)) {
                board[x][y].RightValve = 2;
                board[x + 1][y].LeftValve = 2;
            }
        }
    }
    board[1][1].Colour = Home1Colour;
    board[8][1].Colour = Home2Colour;
    board[1][7].Colour = CornerColour;
    board[8][7].Colour = CornerColour;
    return board;
}
