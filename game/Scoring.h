// The points a game ends with: a win scores 100 and a bonus for how far the other piece still had
// to go; a blocked game gives the piece that came farther a bonus for its lead. The move driver
// and the exact solution both score from here.
#pragma once

#include "game/Rules.h"

#include <cstdint>
#include <cstdlib>

// What the winner gains when its piece reaches its goal while the other piece stands on other.
constexpr uint16_t WinPoints(uint8_t winner, platform::TPoint other) {
    int d = PathDistance(other, GoalSquare(3 - winner));
    d = d < 0 ? -d : d;
    return static_cast<uint16_t>(100 + d * (d - 1) / 2);
}

// The end of a game whose pieces block each other: the player who gains the bonus (0 when the
// bonus is 0) and the bonus.
struct TBlockedDraw {
    uint8_t Player = 0;
    uint16_t Bonus = 0;
};

constexpr TBlockedDraw BlockedDraw(platform::TPoint p1, platform::TPoint p2) {
    int d1 = PathDistance(p1, HomeSquare(1));
    int d2 = PathDistance(p2, HomeSquare(2));
    d1 = d1 < 0 ? -d1 : d1;
    d2 = d2 < 0 ? -d2 : d2;
    int diff = d2 > d1 ? d2 - d1 : d1 - d2;
    int bonus = (diff - 1) * diff / 5;
    if (bonus <= 0) {
        return {};
    }
    return {static_cast<uint8_t>(d2 > d1 ? 2 : 1), static_cast<uint16_t>(bonus)};
}
