// The command line of the game program: the options it knows, the help and version texts, and the
// one-line usage message for anything else. Read before the toolkit starts, so that --help and
// --version answer without a display and without reaching a running copy.
#pragma once

#include <string>

struct TCommandLine {
    enum class TAction { Run, Help, Version, Usage };
    TAction Action = TAction::Run;
    bool DebugMoves = false; // build the hidden debug panel
    std::string Unknown;     // TAction::Usage: the first argument not understood
};

// Reads the arguments after the program name, in order: --help (or -h) and --version answer at
// once, the first argument not understood stops the reading with TAction::Usage.
TCommandLine ParseCommandLine(int argc, const char* const* argv);

// "Usage: pelta [--debug-moves] [--help] [--version]".
std::string UsageText();
// The usage and a line on each option, for --help.
std::string HelpText();
// "pelta " and the program's version.
std::string VersionText();
// The one line for standard error: the argument not understood (its control characters shown as
// '?', so that it cannot drive the terminal) and the usage.
std::string UsageError(const std::string& unknown);
