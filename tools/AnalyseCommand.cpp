/*
 * Turns a game record into a printed review. RunAnalyse parses the arguments, has the whole input
 * read into game records, then for each game solves the board, has the moves reviewed against that
 * solution and passes the result to WriteText or WriteJson. Both writers format through Counts and
 * Fixed. The streams are parameters, so only RunAnalyseCommand binds the work to the process's own
 * standard streams.
 */
#include "tools/AnalyseCommand.h"

#include "game/ExactSolution.h"
#include "platform/core/SysUtils.h"
#include "records/Review.h"
#include "records/TraceReader.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>

using namespace platform;

namespace {

// Ends without a newline because the error messages place it at the end of their single line,
// while AnalyseUsage adds its own blank line after it.
const char* const Synopsis = "usage: pelta-cli analyse [--json] FILE|-";

// A number with the given decimals, as printf's %.Nf writes it.
std::string Fixed(double value, int decimals) {
    // With nine decimals, the most used here, 32 characters leave 21 for the integer digits after
    // the sign and the point.
    char digits[32];
    // to_chars ignores the locale, so the decimal separator is a point, as JSON requires. It
    // writes no terminating zero, hence the string is built up to result.ptr.
    auto result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    return std::string(digits, result.ptr);
}

// Joins the counts in their given order: 3, 1, 2 with '/' gives "3/1/2", and an empty list gives
// an empty string.
std::string Counts(const std::vector<uint8_t>& offered, char separator) {
    std::string text;
    for (uint8_t n : offered) {
        if (!text.empty()) {
            text += separator;
        }
        text += std::to_string(n);
    }
    return text;
}

void WriteText(std::ostream& out, int gameNumber, const TGameRecord& game,
               const TGameReview& review) {
    out << Format("Game %d%s: %d moves", gameNumber, game.InProgress ? " (in progress)" : "",
                  int(review.Moves.size()))
        << '\n';
    int number = 0;
    for (const TMoveReview& move : review.Moves) {
        out << Format("  %3d. player %d: %d of %s", ++number, move.Player, move.Chosen,
                      Counts(move.Offered, '/'));
        // Best and cost are printed only when Choice is set; WriteJson writes both fields for
        // every move.
        if (move.Choice) {
            out << Format(", best %d, cost %s%s", move.Best, Fixed(move.Cost, 1),
                          move.Costly() ? "  (costly)" : "");
        }
        out << '\n';
    }
    for (int k = 0; k < 2; ++k) {
        out << Format("  Player %d: %d choices, %d best, %s points lost", k + 1, review.Choices[k],
                      review.BestChoices[k], Fixed(review.Lost[k], 1))
            << '\n';
    }
}

// Each object must stay on one line, since the output is JSON Lines. The cost and the lost points
// go through Fixed and are streamed after the Format text, which is why those format strings end
// in a comma.
void WriteJson(std::ostream& out, int gameNumber, const TGameReview& review) {
    int number = 0;
    for (const TMoveReview& move : review.Moves) {
        out << Format(R"({"game":%d,"move":%d,"player":%d,"offered":[%s],"chosen":%d,"best":%d,)",
                      gameNumber, ++number, move.Player, Counts(move.Offered, ','), move.Chosen,
                      move.Best)
            << R"("cost":)" << Fixed(move.Cost, 9) << "}\n";
    }
    out << Format(R"({"game":%d,"summary":true,"choices":[%d,%d],"best":[%d,%d],)", gameNumber,
                  review.Choices[0], review.Choices[1], review.BestChoices[0],
                  review.BestChoices[1])
        << R"("lost":[)" << Fixed(review.Lost[0], 9) << ',' << Fixed(review.Lost[1], 9) << "]}\n";
}

} // namespace

std::string AnalyseUsage() {
    return std::string(Synopsis) +
           "\n\n"
           "Reviews every game of a game record (the JSON Lines of pelta-cli trace, or a game\n"
           "saved from the window; - reads standard input) against perfect play: for each move\n"
           "the offered counts, the one chosen, the best one and the points the choice cost,\n"
           "and per player the choices, the best choices and the points lost.\n"
           "\n"
           "  --json   one JSON object per move, then a summary object per game\n";
}

int RunAnalyse(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err) {
    bool json = false;
    const std::string* file = nullptr;
    for (const std::string& arg : args) {
        if (arg == "--json") {
            // The flag may stand before or after the file, and repeating it changes nothing.
            json = true;
        } else if (file == nullptr && (arg == "-" || arg.rfind("-", 0) != 0)) {
            // A lone "-" counts as a file although it starts with a dash; a second file falls
            // through to the error below. The pointer refers into args, which outlives its use.
            file = &arg;
        } else {
            err << "pelta-cli analyse: unexpected argument '" << arg << "'; " << Synopsis << '\n';
            return 2;
        }
    }
    if (file == nullptr) {
        err << "pelta-cli analyse: a file is needed; " << Synopsis << '\n';
        return 2;
    }
    std::ifstream stream;
    if (*file != "-") {
        stream.open(*file, std::ios::binary);
        if (!stream) {
            err << "pelta-cli analyse: " << *file << ": " << std::strerror(errno) << '\n';
            return 2;
        }
    }
    std::vector<TGameRecord> games;
    // All games are read before the first is reviewed, so a trace error leaves out untouched.
    try {
        games = ReadTrace(*file == "-" ? in : stream);
    } catch (const ETraceError& e) {
        err << "pelta-cli analyse: " << (*file == "-" ? "standard input" : *file) << ": "
            << e.Message << '\n';
        return 2;
    }
    // Games are numbered by their place in the file, from 1, whatever number the series gave them.
    TExactSolution solution;
    for (std::size_t g = 0; g < games.size(); ++g) {
        // One solution object serves all games, so it must be solved for this board before
        // ReviewGame consults it.
        solution.Solve(games[g].Board);
        TGameReview review = ReviewGame(games[g], solution);
        if (json) {
            WriteJson(out, int(g + 1), review);
        } else {
            WriteText(out, int(g + 1), games[g], review);
        }
    }
    return 0;
}

int RunAnalyseCommand(int argc, char** argv) {
    return RunAnalyse(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout,
                      std::cerr);
}
