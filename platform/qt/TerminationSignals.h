// The end of a session, a terminal's Ctrl+C or its hang-up (SIGTERM, SIGINT, SIGHUP) ends the
// program in good order, as the end of its message loop does: the windows are freed, and the main
// window saves its settings; a system call that the signal interrupts is not made again, so that a
// program blocked in one ends too. A second such signal ends the program at once, or, when it
// comes before the save has finished (while it runs, once the program is on its way to it, or
// moments after the first), as soon as the save has finished. A signal that was ignored when the
// program started (as under nohup) stays ignored.
#pragma once

namespace platform {

class TApplication;

void EndOnTerminationSignals(TApplication& app);

} // namespace platform
