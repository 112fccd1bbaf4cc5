#include "tools/AnalyseCommand.h"

#include "game/ExactSolution.h"
#include "platform/core/SysUtils.h"
#include "records/RecordFile.h"
#include "records/Review.h"
#include "tools/CliOptions.h"
#include "tools/GameInput.h"

#include <iostream>

using namespace platform;

namespace {

const char* const Synopsis = "usage: pelta-cli analyse [--json] FILE|-";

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

// A review against a solution that could not be proven is shown, marked: its costs are the best
// figures there are, but not certain.
void WriteText(std::ostream& out, const TGameRecord& game, const TGameReview& review, bool proven) {
    out << Format("Game %d%s: %d %s%s", game.Number, game.InProgress ? " (in progress)" : "",
                  int(review.Moves.size()), review.Moves.size() == 1 ? "move" : "moves",
                  proven ? "" : "; the board's solution is not proven, the costs may be wrong")
        << '\n';
    int number = 0;
    for (const TMoveReview& move : review.Moves) {
        out << Format("  %3d. player %d: %d of %s, luck %s", ++number, move.Player, move.Chosen,
                      Counts(move.Offered, '/'), FixedText(move.Luck, 1));
        if (move.Choice) {
            out << Format(", best %d, cost %s%s", move.Best, FixedText(move.Cost, 1),
                          move.Costly() ? "  (costly)" : "");
        }
        out << '\n';
    }
    for (int k = 0; k < 2; ++k) {
        out << Format("  Player %d: %d %s, %d best, %s points lost, luck %s", k + 1,
                      review.Choices[k], review.Choices[k] == 1 ? "choice" : "choices",
                      review.BestChoices[k], FixedText(review.Lost[k], 1),
                      FixedText(review.Luck[k], 1))
            << '\n';
    }
    out << Format("  Start %s, margin %d, rest %s", FixedText(review.Start, 1), GameMargin(game),
                  FixedText(review.Rest, 1))
        << '\n';
}

void WriteJson(std::ostream& out, const TGameRecord& game, const TGameReview& review, bool proven) {
    const int gameNumber = game.Number;
    int number = 0;
    for (const TMoveReview& move : review.Moves) {
        out << Format(R"({"game":%d,"move":%d,"player":%d,"offered":[%s],"chosen":%d,"best":%d,)",
                      gameNumber, ++number, move.Player, Counts(move.Offered, ','), move.Chosen,
                      move.Best)
            << R"("cost":)" << FixedText(move.Cost, 9) << R"(,"luck":)" << FixedText(move.Luck, 9)
            << "}\n";
    }
    out << Format(R"({"game":%d,"summary":true,"choices":[%d,%d],"best":[%d,%d],)", gameNumber,
                  review.Choices[0], review.Choices[1], review.BestChoices[0],
                  review.BestChoices[1])
        << R"("lost":[)" << FixedText(review.Lost[0], 9) << ',' << FixedText(review.Lost[1], 9)
        << ']' << R"(,"start":)" << FixedText(review.Start, 9) << R"(,"margin":)"
        << GameMargin(game) << R"(,"luck":[)" << FixedText(review.Luck[0], 9) << ','
        << FixedText(review.Luck[1], 9) << ']' << R"(,"rest":)" << FixedText(review.Rest, 9)
        << R"(,"proven":)" << (proven ? "true" : "false") << "}\n";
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
           "Games are numbered as the record numbers them. A game whose board's solution could\n"
           "not be proven is marked (\"proven\":false in its JSON summary) and the exit status\n"
           "is then 1, as it is for an input that holds no game or cannot be read to its end.\n"
           "\n"
           "  --json   one JSON object per move, then a summary object per game\n";
}

int RunAnalyse(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err) {
    bool json = false;
    const std::string* file = nullptr;
    for (const std::string& arg : args) {
        if (arg == "--json") {
            json = true;
        } else if (file == nullptr && (arg == "-" || arg.rfind("-", 0) != 0)) {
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
    TExactSolution solution;
    return ForEachGame("analyse", *file, in, err, [&](const TGameRecord& game) {
        solution.Solve(game.Board);
        const TGameReview review = ReviewGame(game, solution);
        if (json) {
            WriteJson(out, game, review, solution.Proven());
        } else {
            WriteText(out, game, review, solution.Proven());
        }
        return solution.Proven();
    });
}

int RunAnalyseCommand(int argc, char** argv) {
    TRecordFile standardInput; // read through a stream that tells a failed read from the end
    standardInput.Open("-");
    return RunAnalyse(std::vector<std::string>(argv + 1, argv + argc), standardInput.Stream(),
                      std::cout, std::cerr);
}
