// The computer levels a seat can have: the searches of levels 1 to 10 and the Perfect player,
// which plays the exact solution of the board. Level 0 is a person.
#pragma once

#include <cstdint>

// The deepest search a seat or the settings can ask for.
inline constexpr uint8_t MaxSearchLevel = 10;

// A Perfect seat is a level value one past the deepest search rather than a flag beside the
// level: every rule that asks whether a seat is a computer (the computer's delay, undo, the
// endless-game rule, the statistics' game results) reads a level other than 0 and holds for it
// unchanged, and only the choice of a move tells the two apart.
inline constexpr uint8_t PerfectLevel = MaxSearchLevel + 1;
