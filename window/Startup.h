// The program's start-up: the game's name and icon for the desktop, the display check, keeping to
// one running copy, finding the library file beside the program or in its installation, then the
// five forms and the message loop until the main window closes, and the end of the program.
#pragma once

#include <string>

namespace platform {
class TApplication;
}

// Checks the screen's colour depth: a monochrome display ends the program with an error box, a
// 16-colour one asks whether to go on. True when the program may start.
bool CheckDisplay();

// Makes the game's data directory (the running program's own, or its installation's shared
// folder) the current one and checks that every needed file is there, with an error box naming the
// first one missing. True when none is missing.
bool CheckNeededFiles();
// The same for the program file given (tests start copies of the game from other directories).
bool CheckNeededFiles(const std::string& programFile);

// Runs the program after the platform has set itself up: the checks, the forms and the message
// loop, with the hidden debug panel when debugMoves is set. The exit code, always 0.
int RunPelta(platform::TApplication& app, bool debugMoves = false);
// The same with the program file whose directory holds the game's files.
int RunPelta(platform::TApplication& app, const std::string& programFile, bool debugMoves = false);

// Ends the run with the program's status, once the message loop is over and the settings are
// saved: the sound player closes first. When it cannot (its thread is held inside the sound
// library by a server that does not answer, and that library's teardown at exit would wait for
// the thread or abort on the lock it holds), the process ends here, with its output flushed, the
// status kept and no teardown. Otherwise the status is given back for main to return.
int EndPelta(int status);
