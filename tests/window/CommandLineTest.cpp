// The game program's command line: which arguments start the game (with or without the debug
// panel), which answer with help or the version, and the usage message for anything else.
#include "window/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TAction = TCommandLine::TAction;

TCommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "pelta");
    return ParseCommandLine(int(args.size()), args.data());
}

} // namespace

TEST(CommandLine, ArgumentsInOrder) {
    struct TCase {
        std::vector<const char*> Args;
        TAction Action;
        bool DebugMoves;
        const char* Unknown;
    };
    const TCase cases[] = {
        {{}, TAction::Run, false, ""},
        {{"--debug-moves"}, TAction::Run, true, ""},
        {{"--debug-moves", "--debug-moves"}, TAction::Run, true, ""},
        {{"--help"}, TAction::Help, false, ""},
        {{"-h"}, TAction::Help, false, ""},
        {{"--debug-moves", "-h", "--bogus"}, TAction::Help, true, ""},
        {{"--version"}, TAction::Version, false, ""},
        {{"--debug-moves", "--version"}, TAction::Version, true, ""},
        // The first of help and version answers; what follows it is not read.
        {{"--version", "--help"}, TAction::Version, false, ""},
        {{"--help", "--bogus"}, TAction::Help, false, ""},
        // Anything else, Qt's own options and near misses included, is not understood.
        {{"--bogus", "--help"}, TAction::Usage, false, "--bogus"},
        {{"-platform", "offscreen"}, TAction::Usage, false, "-platform"},
        {{"--debug-moves", "-v"}, TAction::Usage, true, "-v"},
        {{"-H"}, TAction::Usage, false, "-H"},
        {{"--Help"}, TAction::Usage, false, "--Help"},
        {{"--debug-moves=1"}, TAction::Usage, false, "--debug-moves=1"},
        {{""}, TAction::Usage, false, ""},
        {{"game.ini"}, TAction::Usage, false, "game.ini"},
    };
    for (const TCase& c : cases) {
        const TCommandLine line = Parse(c.Args);
        const std::string what = c.Args.empty() ? "(none)" : c.Args[0];
        EXPECT_EQ(line.Action, c.Action) << what;
        EXPECT_EQ(line.DebugMoves, c.DebugMoves) << what;
        EXPECT_EQ(line.Unknown, c.Unknown) << what;
    }
}

TEST(CommandLine, TextsAndTheOneLineUsage) {
    EXPECT_EQ(UsageText(), "Usage: pelta [--debug-moves] [--help] [--version]");
    EXPECT_EQ(HelpText().rfind(UsageText() + "\n", 0), 0u);
    for (const char* option : {"  --debug-moves", "  -h, --help", "  --version"}) {
        EXPECT_NE(HelpText().find(option), std::string::npos) << option;
    }
    EXPECT_EQ(VersionText(), "pelta 1.0.1");
    EXPECT_EQ(UsageError("-x"),
              "pelta: unknown argument '-x'; Usage: pelta [--debug-moves] [--help] [--version]");
    // An argument cannot move the terminal's cursor or start a new line of its own.
    const std::string shown = UsageError("a\nb\x1b[2Jc\x7f");
    EXPECT_EQ(shown.find_first_of("\n\x1b\x7f"), std::string::npos);
    EXPECT_NE(shown.find("'a?b?[2Jc?'"), std::string::npos);
}
