// pelta-cli: headless tools over the game's own code. The first word names the subcommand; each
// subcommand gets the remaining words with its own name as argv[0]. "--help" on its own, or as the
// first word after a subcommand, prints the usage on standard output.
#include "tools/AnalyseCommand.h"
#include "tools/Bx4Command.h"
#include "tools/NetCommand.h"
#include "tools/SelfPlayCommand.h"
#include "tools/SolveCommand.h"

#include <cstring>
#include <iostream>
#include <string>

namespace {

// One row of the command table, from which the dispatch, the list of names and the help text are
// all produced; a new subcommand needs only a new row. Run receives its arguments as main does,
// and its result becomes the exit code. Usage returns its text, which main prints.
struct TCommand {
    const char* Name;
    const char* Summary;
    int (*Run)(int argc, char** argv);
    std::string (*Usage)();
};

// The subcommands.
const TCommand Commands[] = {
    {"selfplay", "computer against computer: a line per game and a summary", RunSelfPlayCommand,
     [] { return SelfPlayUsage(false); }},
    {"trace", "the same games as a game record in JSON Lines", RunTraceCommand,
     [] { return SelfPlayUsage(true); }},
    {"solve", "the exact solution of a game's board as JSON", RunSolveCommand, SolveUsage},
    {"analyse", "the review of traced games against perfect play", RunAnalyseCommand, AnalyseUsage},
    {"bx4", "lists, extracts and packs image library files", RunBx4Command, Bx4Usage},
    {"host", "hosts games over the network for one partner to join", RunHostCommand,
     [] { return NetPlayUsage(true); }},
    {"join", "joins games hosted over the network", RunJoinCommand,
     [] { return NetPlayUsage(false); }},
};

bool IsHelp(const char* word) {
    return std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0;
}

// The short form for a wrong call: names only, on standard error, with exit code 2. Help is the
// requested form, on standard output with exit code 0.
int Usage() {
    std::cerr << "usage: pelta-cli COMMAND [OPTIONS]; commands:";
    for (const TCommand& command : Commands) {
        std::cerr << ' ' << command.Name;
    }
    std::cerr << "; pelta-cli --help for more\n";
    return 2;
}

int Help() {
    std::cout << "usage: pelta-cli COMMAND [OPTIONS]\n"
                 "       pelta-cli [COMMAND] --help\n"
                 "\n"
                 "Headless tools over Pelta's own rules, computer opponent and image library.\n"
                 "\n"
                 "Commands:\n";
    for (const TCommand& command : Commands) {
        // Pads names to a column of ten: "selfplay" gets two spaces, "bx4" seven. A name may have
        // at most ten characters, as the unsigned subtraction would otherwise wrap to a huge
        // count.
        std::cout << "  " << command.Name << std::string(10 - std::strlen(command.Name), ' ')
                  << command.Summary << '\n';
    }
    std::cout << "\n'pelta-cli COMMAND --help' shows the options of a command.\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return Usage();
    }
    if (IsHelp(argv[1])) {
        return Help();
    }
    for (const TCommand& command : Commands) {
        if (std::strcmp(argv[1], command.Name) == 0) {
            // The count is tested first because argv[2] is null when the subcommand stands alone.
            // A help word further along is left to the subcommand.
            if (argc >= 3 && IsHelp(argv[2])) {
                std::cout << command.Usage();
                return 0;
            }
            // For "pelta-cli bx4 list FILE", argc 4 becomes 3 and argv[0] becomes "bx4".
            return command.Run(argc - 1, argv + 1);
        }
    }
    std::cerr << "pelta-cli: unknown command '" << argv[1] << "'\n";
    return Usage();
}
