// The game records that analyse and solve read, a named regular file or standard input, game by
// game as they are read, so that a long record (or one without end) takes the memory of one game.
#pragma once

#include "records/GameRecord.h"

#include <functional>
#include <iosfwd>
#include <string>

// Reads every game of the record fileName ("-" reads in) and hands each to use as soon as it has
// been read. Faults go to err as one line that begins with "pelta-cli COMMAND: " and names the
// input. Returns the exit code: 0; 1 when the input holds no game, a read of it failed, or use
// returned false for a game (one it could not do all of); 2 when the file cannot be opened, is no
// regular file, or holds a line that is no part of a record.
int ForEachGame(const std::string& command, const std::string& fileName, std::istream& in,
                std::ostream& err, const std::function<bool(const TGameRecord&)>& use);
