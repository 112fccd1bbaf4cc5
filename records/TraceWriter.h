// Writes a game record as the trace's JSON Lines: a board object, a move object per move and, once
// the game has ended, an end object.
#pragma once

#include "records/GameRecord.h"

#include <iosfwd>
#include <string>

void WriteTrace(std::ostream& out, const TGameRecord& game);

// The board's colours and valve colours as a record keeps them, lane-major:
// "colour":[[8 lanes of 7 rows]],"right_valve":[[...]] (without braces around them).
std::string BoardTables(const TBoard& board);

// A diversion as the record names it: "none", "back" or "forward".
const char* DiversionName(TDiversionKind kind);

// text as a JSON string in quotes, with the quote, the backslash and control characters escaped.
std::string JsonString(const std::string& text);
