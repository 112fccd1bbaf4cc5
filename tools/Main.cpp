// pelta-cli: headless tools over the game's own code. The first word names the subcommand; each
// subcommand gets the remaining words with its own name as argv[0].
#include "tools/Bx4Command.h"
#include "tools/SelfPlayCommand.h"

#include <cstring>
#include <iostream>

namespace {

struct TCommand {
    const char* Name;
    int (*Run)(int argc, char** argv);
};

// The subcommands.
const TCommand Commands[] = {
    {"selfplay", RunSelfPlayCommand},
    {"trace", RunTraceCommand},
    {"bx4", RunBx4Command},
};

int Usage() {
    std::cerr << "usage: pelta-cli COMMAND [OPTIONS]; commands:";
    for (const TCommand& command : Commands) {
        std::cerr << ' ' << command.Name;
    }
    std::cerr << '\n';
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return Usage();
    }
    for (const TCommand& command : Commands) {
        if (std::strcmp(argv[1], command.Name) == 0) {
            return command.Run(argc - 1, argv + 1);
        }
    }
    std::cerr << "pelta-cli: unknown command '" << argv[1] << "'\n";
    return Usage();
}
