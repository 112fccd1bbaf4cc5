// What a listener hears of the game, in words: a square with its colour, valves and piece, an
// offered square with where the piece would end, a move that has been shown, where the pieces are,
// the valves that are open and the scores. Qt-free; a screen reader is given these texts.
#pragma once

#include "game/GameState.h"
#include "records/GameRecord.h"

#include <array>
#include <cstdint>
#include <string>

// The names of both seats, indexed by player 1 and 2.
using TSeatNames = std::array<std::string, 3>;

// The colour of the valves that are open, 1..4 (a square colour plus one), or 0 for none: those of
// the square that the piece which moved last came to rest on, as the diversion test reads them.
uint8_t OpenValveColour(const TBoard& board, platform::TPoint lastMoved);

// "lane 4 row 2, red square", then the valves on its sides ("red valve open to lane 3"), then the
// piece on it ("Ann's piece").
std::string SquareWords(const TGameState& state, const TSeatNames& names, platform::TPoint square,
                        uint8_t openColour);

// Option 1 or 2 of the offer to the player to move: "2 steps: lands on lane 4 row 2, red square;
// diverted forward to lane 5 row 2, 30 squares to go", with "; the hint" when it is the advised
// one.
std::string OfferWords(const TGameState& state, uint8_t option, bool advised);

// A move once the board shows it: "Ann: 2 steps to lane 3 row 6, diverted back to lane 2. Blue
// valves open." The board is the one after the move.
std::string MoveWords(const TMoveRecord& move, const TSeatNames& names, const TBoard& board);

// Where both pieces are and how many squares each still has to go.
std::string PiecesWords(const TGameState& state, const TSeatNames& names);

// The open valves and where they are, or that none is open.
std::string ValvesWords(const TBoard& board, uint8_t openColour);

// Both names with their scores.
std::string ScoresWords(const TGameState& state, const TSeatNames& names);
