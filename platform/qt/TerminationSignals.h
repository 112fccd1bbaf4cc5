// The end of a session, a terminal's Ctrl+C or its hang-up (SIGTERM, SIGINT, SIGHUP) ends the
// program in good order, as the end of its message loop does: the windows are freed, and the main
// window saves its settings. A second such signal ends the program at once, or, when it comes
// while a file is being saved, as soon as the save has finished. A signal that was ignored when the
// program started (as under nohup) stays ignored.
#pragma once

namespace platform {

class TApplication;

void EndOnTerminationSignals(TApplication& app);

} // namespace platform
