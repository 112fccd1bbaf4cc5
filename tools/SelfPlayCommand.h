// The selfplay and trace subcommands of pelta-cli: their options, the line per game with the
// summary, and the game record as JSON Lines.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// args are the words after the subcommand's name. Returns the exit code: 0, or 2 after a one-line
// usage error on err.
int RunSelfPlay(const std::vector<std::string>& args, bool trace, std::ostream& out,
                std::ostream& err);

// What --help prints for selfplay or trace: the synopsis, what it does and its options.
std::string SelfPlayUsage(bool trace);

// Entry points of the dispatch; argv[0] is the subcommand's name.
int RunSelfPlayCommand(int argc, char** argv);
int RunTraceCommand(int argc, char** argv);
