// The program entry: the command line is read first (help, version and a wrong argument answer
// without starting the toolkit); then the platform sets itself up, the game runs and the program
// ends.
#include "platform/qt/Application.h"
#include "platform/qt/ScaleFit.h"
#include "platform/qt/TerminationSignals.h"
#include "window/CommandLine.h"
#include "window/PeltaScreen.h"
#include "window/Startup.h"

#include <iostream>
#include <memory>

int main(int argc, char** argv) {
    const TCommandLine line = ParseCommandLine(argc, argv);
    switch (line.Action) {
    case TCommandLine::TAction::Help:
        std::cout << HelpText();
        return 0;
    case TCommandLine::TAction::Version:
        std::cout << VersionText() << '\n';
        return 0;
    case TCommandLine::TAction::Usage:
        std::cerr << UsageError(line.Unknown) << '\n';
        return 2;
    case TCommandLine::TAction::Run:
        break;
    }
    // The toolkit sees the program name only: every argument has been read above.
    int toolkitArgc = 1;
    const std::unique_ptr<platform::TApplication> app =
        platform::MakeFittingApplication(toolkitArgc, argv, QSize(PaintBoxWidth, PaintBoxHeight));
    platform::EndOnTerminationSignals(*app);
    return EndPelta(RunPelta(*app, line.DebugMoves));
}
