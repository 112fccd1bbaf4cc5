// The bx4 subcommand of pelta-cli: lists, extracts and packs library files (see Bx4Command.cpp for
// its words and options).
#pragma once

#include <string>

// What --help prints for bx4: the synopsis of each form and what it does.
std::string Bx4Usage();

// Entry point of the dispatch; argv[0] is the subcommand's name. Returns the exit code.
int RunBx4Command(int argc, char** argv);
