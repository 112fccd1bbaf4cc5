// Reads the trace's JSON Lines back into game records, strictly: every line must be one of the
// board, move and end objects in its place, with values the game can have, and each move must be
// one the rules allow from where the pieces stood (offered, chosen, landed and diverted as
// recorded). The first fault ends the reading with an ETraceError that names its line. Games are
// read one at a time, so that a long record, or one without end, takes no more memory than its
// longest game.
#pragma once

#include "platform/core/Exceptions.h"
#include "records/GameRecord.h"

#include <istream>
#include <vector>

class ETraceError : public platform::Exception {
public:
    ETraceError(int line, const std::string& message);
    int Line;
};

// A player's name in a record is at most as long as the game lets a name be.
constexpr std::size_t MaxRecordName = 255;

// Lines longer than this are refused; a record's longest line is a move of a few hundred bytes.
constexpr std::size_t MaxTraceLine = 65536;

// The most moves a game of a record may have. The longest games of the computers (levels 1 to 6
// and Perfect, thousands of games each) have about 120 moves; a person's game that went on eighty
// times as long is still read, a record beyond it is no game anyone played and is refused before
// it fills the memory.
constexpr std::size_t MaxGameMoves = 10000;

// The games of a trace, one at a time, as the input is read. A byte-order mark before the first
// line is skipped, as editors write one.
class TTraceReader {
public:
    explicit TTraceReader(std::istream& in) : In(in) {}
    // Reads the next game into game, up to and with its end object. False when the input holds no
    // further game. A last game without its end object comes back InProgress.
    bool Next(TGameRecord& game);

private:
    std::istream& In;
    int Line = 0;
};

// The board's "colour" and "right_valve" tables of object, the JSON object of line: every
// colour and valve one the game can set up, or an ETraceError naming the line.
struct TJsonValue;
void ReadBoardTables(const TJsonValue& object, int line, TBoard& board);

// Every game of the trace, in order.
std::vector<TGameRecord> ReadTrace(std::istream& in);
