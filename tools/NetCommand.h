// The host and join subcommands of pelta-cli: computer against computer over the network, each
// side checking the other's moves and writing its own record of the games.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// args are the words after the subcommand's name. Returns the exit code: 0; 1 when the match
// fails (a wrong code, a partner that breaks the rules or the line); 2 after a usage error.
int RunNetPlay(const std::vector<std::string>& args, bool host, std::ostream& out,
               std::ostream& err);

std::string NetPlayUsage(bool host);

int RunHostCommand(int argc, char** argv);
int RunJoinCommand(int argc, char** argv);
