// pelta-cli analyse: the review of every game of a trace file against perfect play, a line per
// move with the points its choice cost and a summary per player, or the same as JSON Lines.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// args are the words after "analyse"; in is standard input, read for the file "-". Returns the
// exit code as ForEachGame gives it (tools/GameInput.h), or 2 after a usage error on err.
int RunAnalyse(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err);

std::string AnalyseUsage();

// Entry point of the dispatch; argv[0] is the subcommand's name.
int RunAnalyseCommand(int argc, char** argv);
