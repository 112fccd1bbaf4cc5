#include "window/CommandLine.h"

#include <string_view>

// Only these arguments are read. Qt's own options (-platform, -style, ...) are not handed on to the
// toolkit: every argument is checked here, before the toolkit needs a display, so that a wrong one
// gives the same usage message and exit status with or without a display. Their environment
// variables (QT_QPA_PLATFORM, QT_STYLE_OVERRIDE, QT_SCALE_FACTOR, ...) still serve.
TCommandLine ParseCommandLine(int argc, const char* const* argv) {
    TCommandLine line;
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k] != nullptr ? argv[k] : "";
        if (arg == "--help" || arg == "-h") {
            line.Action = TCommandLine::TAction::Help;
            return line;
        }
        if (arg == "--version") {
            line.Action = TCommandLine::TAction::Version;
            return line;
        }
        if (arg == "--debug-moves") {
            line.DebugMoves = true;
            continue;
        }
        line.Action = TCommandLine::TAction::Usage;
        line.Unknown = std::string(arg);
        return line;
    }
    return line;
}

std::string UsageText() {
    return "Usage: pelta [--debug-moves] [--help] [--version]";
}

std::string HelpText() {
    return UsageText() +
           "\n"
           "A race game for two players on a board of valves.\n"
           "\n"
           "  --debug-moves  add the hidden debug panel: Tab reaches its buttons, which move a\n"
           "                 piece 1 to 10 steps\n"
           "  -h, --help     show this help and exit\n"
           "  --version      show the version and exit\n";
}

std::string VersionText() {
    return std::string("pelta ") + PELTA_VERSION;
}

std::string UsageError(const std::string& unknown) {
    std::string shown = unknown;
    for (char& c : shown) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            c = '?';
        }
    }
    return "pelta: unknown argument '" + shown + "'; " + UsageText();
}
