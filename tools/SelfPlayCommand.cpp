/*
 * Plays a run of computer games and prints them either as readable lines with a summary or as
 * trace records. The options are parsed in full before anything is played, and a mistake in them
 * travels as a TUsageError to RunSelfPlay, which turns it into one line and exit code 2. After
 * that the random numbers are seeded, one THeadlessGame plays the games in turn, and its record is
 * written at once or, outside a trace, printed and added to the totals.
 */
#include "tools/SelfPlayCommand.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Random.h"
#include "platform/core/SysUtils.h"
#include "records/TraceWriter.h"
#include "tools/CliOptions.h"
#include "tools/SelfPlay.h"

#include <cstdint>
#include <iostream>
#include <optional>

using namespace platform;

namespace {

struct TUsageError {
    std::string Message;
};

struct TOptions {
    // 0 stands for a level not given, which ParseOptions refuses once the words are read.
    int Level[2] = {0, 0};
    int Games = 1;
    std::optional<uint32_t> Seed;
    std::string Name[2] = {"Player 1", "Player 2"};
    bool Named = false; // a name was given, which the record then keeps
    bool Moves = false;
};

// Both bounds are allowed values. Text that is no number and a number out of range both end as a
// TUsageError that names the option.
int ParseNumber(const std::string& option, const std::string& text, int low, int high) {
    int value = 0;
    try {
        value = StrToInt(text);
    } catch (const EConvertError& e) {
        throw TUsageError{option + ": " + e.Message};
    }
    if (value < low || value > high) {
        throw TUsageError{Format("%s must be %d to %d", option, low, high)};
    }
    return value;
}

// Reads the words from left to right, so an option given twice keeps its last value. With trace
// set, --moves falls through to the unknown options.
TOptions ParseOptions(const std::vector<std::string>& args, bool trace) {
    TOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--moves" && !trace) {
            options.Moves = true;
            continue;
        }
        // Tested before the value is looked for, so that a misspelt last word is reported as
        // unknown and not as lacking a value.
        bool known = option == "--level1" || option == "--level2" || option == "--games" ||
                     option == "--seed" || option == "--name1" || option == "--name2";
        if (!known) {
            throw TUsageError{"unknown option '" + option + "'"};
        }
        if (i + 1 == args.size()) {
            throw TUsageError{option + " needs a value"};
        }
        // The next word is taken whatever it looks like: after --name1, the word --moves is a name
        // and not an option.
        const std::string& value = args[++i];
        if (option == "--level1" || option == "--level2") {
            const std::optional<uint8_t> level = ParseLevel(value);
            if (!level) {
                throw TUsageError{option + " must be " + LevelChoices};
            }
            options.Level[option == "--level1" ? 0 : 1] = *level;
        } else if (option == "--games") {
            options.Games = ParseNumber(option, value, 1, INT32_MAX);
        } else if (option == "--seed") {
            options.Seed = ParseSeed(value);
            if (!options.Seed) {
                throw TUsageError{option + " must be " + SeedRange};
            }
        } else {
            if (value.size() > 255) {
                throw TUsageError{option + " takes at most 255 characters"};
            }
            options.Name[option == "--name1" ? 0 : 1] = value;
            options.Named = true;
        }
    }
    if (options.Level[0] == 0 || options.Level[1] == 0) {
        throw TUsageError{"--level1 and --level2 are required"};
    }
    return options;
}

// Joins the offered steps with slashes: 1 and 2 give "1/2", and an empty list gives an empty text.
std::string OptionsText(const std::vector<uint8_t>& offered) {
    std::string text;
    for (uint8_t n : offered) {
        text += Format(text.empty() ? "%d" : "/%d", n);
    }
    return text;
}

// One line a move, numbered from 1 in this game, such as "1. Player 1: 2 of 1/2 to (3,4)". Player
// is 1 or 2, hence the index one lower.
void WriteMoves(std::ostream& out, const TGameRecord& game, const TOptions& options) {
    int number = 0;
    for (const TMoveRecord& move : game.Moves) {
        out << Format("  %3d. %s: %d of %s to (%d,%d)", ++number, options.Name[move.Player - 1],
                      move.Chosen, OptionsText(move.Offered), move.Landed.X, move.Landed.Y);
        // A diverted piece ends on another square than the one it landed on, so both are shown.
        if (move.Diversion != TDiversionKind::None) {
            out << Format(", %s to (%d,%d)", DiversionName(move.Diversion), move.Rest.X,
                          move.Rest.Y);
        }
        out << '\n';
    }
}

// Serves the help text and the line of a usage error, so the two show the same options.
std::string Synopsis(bool trace) {
    return Format("usage: pelta-cli %s --level1 A --level2 B [--games N] [--seed S] [--name1 NAME] "
                  "[--name2 NAME]%s",
                  trace ? "trace" : "selfplay", trace ? "" : " [--moves]");
}

} // namespace

std::string SelfPlayUsage(bool trace) {
    return Synopsis(trace) + "\n\n" +
           (trace ? "Plays computer against computer and writes the game record as JSON Lines: a\n"
                    "board object per game, a move object per move and an end object, with\n"
                    "\"endless\":true for a game drawn because it could never end.\n"
                  : "Plays computer against computer: a line per game, then a summary of wins,\n"
                    "draws (and how many of them were games that could never end), moves and\n"
                    "points.\n") +
           "\n"
           "  --level1 A, --level2 B  the computers' levels, 1 to 10, or perfect for the player\n"
           "                          that plays the board's exact solution for the most\n"
           "                          points, perfect-wins for the one that plays it for the\n"
           "                          most wins\n"
           "  --games N               how many games to play (1)\n"
           "  --seed S                the random numbers' seed, 0 to 4294967295, for a run that\n"
           "                          can be repeated\n"
           "  --name1, --name2 NAME   the players' names (Player 1, Player 2)\n" +
           (trace ? "" : "  --moves                 a line per move as well\n");
}

int RunSelfPlay(const std::vector<std::string>& args, bool trace, std::ostream& out,
                std::ostream& err) {
    const char* command = trace ? "trace" : "selfplay";
    TOptions options;
    try {
        options = ParseOptions(args, trace);
    } catch (const TUsageError& e) {
        err << "pelta-cli " << command << ": " << e.Message << "; " << Synopsis(trace) << '\n';
        return 2;
    }

    // The generator has to be set before DrawFirstStarter and the first game draw from it;
    // otherwise a given seed would not repeat the run.
    if (options.Seed) {
        SetRandSeed(*options.Seed);
    } else {
        Randomize();
    }
    THeadlessGame game(static_cast<uint8_t>(options.Level[0]),
                       static_cast<uint8_t>(options.Level[1]), options.Name[0], options.Name[1]);
    // Drawn once for the run. PlayGame takes the starter of the games from State.NextStarter.
    game.DrawFirstStarter();

    int wins[2] = {0, 0};
    int draws = 0;
    int endless = 0;
    int unfinished = 0;
    uint64_t moves = 0;
    uint32_t points[2] = {0, 0}; // of this run's games alone
    for (int g = 1; g <= options.Games; ++g) {
        TGameRecord record = game.PlayGame(g);
        if (trace) {
            // One given name is enough to put both in the record, the other with its default. With
            // none given, the record's Names stay as PlayGame left them.
            if (options.Named) {
                record.Names = {options.Name[0], options.Name[1]};
            }
            // A trace holds nothing but records, so the line for a reader and the totals below are
            // passed over.
            WriteTrace(out, record);
            continue;
        }
        if (options.Moves) {
            WriteMoves(out, record, options);
        }
        // Unfinished is tested first, because such a game was broken off and its Status is no
        // result.
        std::string result = record.Unfinished ? "unfinished after the move limit"
                             : record.Endless  ? record.Status + " The game could never end."
                                               : record.Status;
        out << Format("Game %d: %s  (%d moves, points %d : %d)", g, result,
                      static_cast<int>(record.Moves.size()), record.Points[0], record.Points[1])
            << '\n';
        // A game counts as won, unfinished or drawn, in that order of test, so the three totals
        // add up to the number of games. Endless games are counted among the draws and once more
        // by themselves.
        if (record.Won) {
            ++wins[record.Winner - 1];
        } else if (record.Unfinished) {
            ++unfinished;
        } else {
            ++draws;
            endless += record.Endless ? 1 : 0;
        }
        moves += record.Moves.size();
        points[0] += record.Points[0];
        points[1] += record.Points[1];
    }
    if (!trace) {
        auto who = [&](int k) {
            return options.Level[k] == PerfectLevel ? Format("%s (perfect)", options.Name[k])
                   : options.Level[k] == PerfectWinsLevel
                       ? Format("%s (perfect-wins)", options.Name[k])
                       : Format("%s (level %d)", options.Name[k], options.Level[k]);
        };
        // The average is worked out in integers and cut, not rounded, after one decimal: 125 moves
        // in 3 games give 125 / 3 = 41 and 1250 / 3 % 10 = 6, printed as 41.6. Games is at least
        // 1, so the division is defined.
        out << Format("%d %s: %s won %d, %s won %d, %d drawn (%d endless); %d.%d moves a game on "
                      "average",
                      options.Games, options.Games == 1 ? "game" : "games", who(0), wins[0], who(1),
                      wins[1], draws, endless, static_cast<int64_t>(moves / options.Games),
                      static_cast<int64_t>(moves * 10 / options.Games % 10))
            << (unfinished > 0 ? Format("; %d unfinished", unfinished) : std::string()) << '\n';
        out << Format("Points: %s %u, %s %u", who(0), points[0], who(1), points[1]) << '\n';
    }
    return 0;
}

int RunSelfPlayCommand(int argc, char** argv) {
    // The words start at argv + 1, since argv[0] is the subcommand's own name.
    return RunSelfPlay(std::vector<std::string>(argv + 1, argv + argc), false, std::cout,
                       std::cerr);
}

int RunTraceCommand(int argc, char** argv) {
    return RunSelfPlay(std::vector<std::string>(argv + 1, argv + argc), true, std::cout, std::cerr);
}
