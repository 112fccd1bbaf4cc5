// The computer levels a seat can have: the searches of levels 1 to 10 and the two Perfect players,
// which play the exact solution of the board for the most points or for the most wins. Level 0 is
// a person.
#pragma once

#include <cstdint>
#include <string>

// The deepest search a seat or the settings can ask for.
inline constexpr uint8_t MaxSearchLevel = 10;

// A Perfect seat is a level value past the deepest search rather than a flag beside the level:
// every rule that asks whether a seat is a computer (the computer's delay, undo, the endless-game
// rule, the statistics' game results) reads a level other than 0 and holds for it unchanged, and
// only the choice of a move tells them apart. PerfectLevel plays for points, PerfectWinsLevel for
// wins.
inline constexpr uint8_t PerfectLevel = MaxSearchLevel + 1;
inline constexpr uint8_t PerfectWinsLevel = PerfectLevel + 1;

constexpr bool IsPerfectLevel(uint8_t level) {
    return level == PerfectLevel || level == PerfectWinsLevel;
}

// A computer level in words, as the statistics, the player setup and a screen reader give it: the
// Perfect players for points and for wins, or "level N" for a search. Every reader of a seat's
// level in words takes it from here, so that a new kind of seat reads right everywhere at once.
inline std::string LevelWords(uint8_t level) {
    switch (level) {
    case PerfectLevel:
        return "Perfect (points)";
    case PerfectWinsLevel:
        return "Perfect (wins)";
    default:
        return "level " + std::to_string(level);
    }
}
