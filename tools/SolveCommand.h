// The solve subcommand of pelta-cli: the exact solution of a game's board as one JSON object, a
// position a line.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// args are the words after the subcommand's name; "-" reads a game record from in. terminal: out
// is a terminal, which gets the summary of each board unless --full asks for the whole object.
// Returns the exit code: 0; 2 after a one-line usage error on err; for a record, the code of
// ForEachGame (tools/GameInput.h).
int RunSolve(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err, bool terminal = false);

// What --help prints for solve.
std::string SolveUsage();

// Entry point of the dispatch; argv[0] is the subcommand's name.
int RunSolveCommand(int argc, char** argv);
