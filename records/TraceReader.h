// Reads the trace's JSON Lines back into game records, strictly: every line must be one of the
// board, move and end objects in its place, with values the game can have, and each move must be
// one the rules allow from where the pieces stood (offered, chosen, landed and diverted as
// recorded). The first fault ends the reading with an ETraceError that names its line.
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

// Lines longer than this are refused; a record's longest line is a move of a few hundred bytes.
constexpr std::size_t MaxTraceLine = 65536;

// Every game of the trace, in order. A last game without its end object comes back InProgress.
std::vector<TGameRecord> ReadTrace(std::istream& in);
