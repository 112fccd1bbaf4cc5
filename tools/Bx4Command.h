// The bx4 subcommand of pelta-cli: lists, extracts and packs library files (see Bx4Command.cpp for
// its words and options).
#pragma once

// Entry point of the dispatch; argv[0] is the subcommand's name. Returns the exit code.
int RunBx4Command(int argc, char** argv);
