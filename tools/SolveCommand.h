// The solve subcommand of pelta-cli: the exact solution of a game's board as one JSON object, a
// position a line.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// args are the words after the subcommand's name; "-" reads a game record from in. Returns the exit
// code: 0, or 2 after a one-line usage error, or the record's first fault, on err.
int RunSolve(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err);

// What --help prints for solve.
std::string SolveUsage();

// Entry point of the dispatch; argv[0] is the subcommand's name.
int RunSolveCommand(int argc, char** argv);
