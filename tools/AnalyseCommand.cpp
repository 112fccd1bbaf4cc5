#include "tools/AnalyseCommand.h"

#include "game/ExactSolution.h"
#include "game/Levels.h"
#include "platform/core/SysUtils.h"
#include "records/RecordFile.h"
#include "records/Review.h"
#include "tools/CliOptions.h"
#include "tools/GameInput.h"

#include <array>
#include <iostream>

using namespace platform;

namespace {

// Ends without a newline because the error messages place it at the end of their single line,
// while AnalyseUsage adds its own blank line after it.
const char* const Synopsis = "usage: pelta-cli analyse [--json] FILE|-";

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

std::string RatingWords(const TChoiceTally& tally) {
    return RatingText(RatePlay(tally));
}

std::string LevelJson(uint8_t level) {
    return level == PerfectLevel ? "\"perfect\"" : std::to_string(level);
}

// {"choices":N,"mean_cost":C,"level":L,"low":L,"high":L}, the levels 1 to 10 or "perfect", and
// null while there are too few choices to rate.
std::string RatingJson(const TChoiceTally& tally) {
    const TPlayRating rating = RatePlay(tally);
    const double mean = tally.Choices == 0 ? 0.0 : tally.Lost / tally.Choices;
    std::string text = Format(R"({"choices":%d,"mean_cost":)", int(tally.Choices)) +
                       FixedText(mean, 9) + R"(,"level":)";
    if (!rating.Enough) {
        return text + R"(null,"low":null,"high":null})";
    }
    return text + LevelJson(rating.Level) + R"(,"low":)" + LevelJson(rating.Low) + R"(,"high":)" +
           LevelJson(rating.High) + "}";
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
        out << Format("  Player %d: %d %s, %d best, %s points lost, luck %s, %s", k + 1,
                      review.Choices[k], review.Choices[k] == 1 ? "choice" : "choices",
                      review.BestChoices[k], FixedText(review.Lost[k], 1),
                      FixedText(review.Luck[k], 1), RatingWords(ChoiceTally(review, k + 1)))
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
        << R"(,"rating":[)" << RatingJson(ChoiceTally(review, 1)) << ','
        << RatingJson(ChoiceTally(review, 2)) << ']' << R"(,"proven":)"
        << (proven ? "true" : "false") << "}\n";
}

// Every game's choices together, by seat: the rating of the whole record.
void WriteSeries(std::ostream& out, int games, const std::array<TChoiceTally, 2>& series,
                 bool json) {
    if (json) {
        out << Format(R"({"series":true,"games":%d,"rating":[)", games) << RatingJson(series[0])
            << ',' << RatingJson(series[1]) << "]}\n";
        return;
    }
    out << Format("All %d %s:", games, games == 1 ? "game" : "games");
    for (int k = 0; k < 2; ++k) {
        const uint32_t n = series[k].Choices;
        out << Format("%s player %d: %d %s, %s", k == 0 ? "" : ";", k + 1, int(n),
                      n == 1 ? "choice" : "choices", RatingWords(series[k]));
    }
    out << '\n';
}

} // namespace

std::string AnalyseUsage() {
    return std::string(Synopsis) +
           "\n\n"
           "Reviews every game of a game record (the JSON Lines of pelta-cli trace, or a game\n"
           "saved from the window; - reads standard input) against perfect play: for each move\n"
           "the offered counts, the one chosen, the best one and the points the choice cost,\n"
           "and per player the choices, the best choices, the points lost, the luck and the level\n"
           "of play that the mean cost per choice is nearest to, with its 95 % interval (from\n"
           "10 choices on). A last line rates all the games together.\n"
           "\n"
           "Games are numbered as the record numbers them. A game whose board's solution could\n"
           "not be proven is marked (\"proven\":false in its JSON summary) and the exit status\n"
           "is then 1, as it is for an input that holds no game or cannot be read to its end.\n"
           "\n"
           "  --json   one JSON object per move, then a summary object per game, and a last\n"
           "           object with \"series\":true\n";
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
    std::array<TChoiceTally, 2> series;
    int games = 0;
    const int status = ForEachGame("analyse", *file, in, err, [&](const TGameRecord& game) {
        solution.Solve(game.Board);
        const TGameReview review = ReviewGame(game, solution);
        ++games;
        for (int k = 0; k < 2; ++k) {
            series[k] += ChoiceTally(review, k + 1);
        }
        if (json) {
            WriteJson(out, game, review, solution.Proven());
        } else {
            WriteText(out, game, review, solution.Proven());
        }
        return solution.Proven();
    });
    // A record that could not be read to its end is rated nowhere as a whole.
    if (games > 0 && status != 2) {
        WriteSeries(out, games, series, json);
    }
    return status;
}

int RunAnalyseCommand(int argc, char** argv) {
    TRecordFile standardInput; // read through a stream that tells a failed read from the end
    standardInput.Open("-");
    return RunAnalyse(std::vector<std::string>(argv + 1, argv + argc), standardInput.Stream(),
                      std::cout, std::cerr);
}
