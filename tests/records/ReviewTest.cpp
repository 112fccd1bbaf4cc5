// The review against perfect play: a move's cost on a board whose values can be worked out by
// hand, and pelta-cli analyse on traced games, checked against the solution's own step values.
#include "records/Review.h"
#include "game/ExactSolution.h"
#include "game/Levels.h"
#include "platform/core/Random.h"
#include "records/Json.h"
#include "records/RecordFile.h"
#include "records/TraceWriter.h"
#include "tests/TestDir.h"
#include "tests/TextLines.h"
#include "tests/records/Boards.h"
#include "tools/AnalyseCommand.h"
#include "tools/GameInput.h"
#include "tools/SelfPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace platform;

namespace {

TMoveRecord Move(uint8_t player, TPoint p1, TPoint p2, uint8_t chosen) {
    TMoveRecord move;
    move.Player = player;
    move.From[0] = p1;
    move.From[1] = p2;
    move.Offered = {1, 2};
    move.Chosen = chosen;
    return move;
}

// A rating as analyse --json writes it: the level, 1 to 10 or "perfect", for tally's choices.
void ExpectRating(const TJsonValue& rating, const TChoiceTally& tally) {
    const TPlayRating expected = RatePlay(tally);
    const auto level = [](const TJsonValue* v) {
        return v->Kind == TJsonValue::TKind::String ? int(PerfectLevel) : int(v->Number);
    };
    EXPECT_EQ(rating.Find("choices")->Number, tally.Choices);
    EXPECT_NEAR(rating.Find("mean_cost")->Number, tally.Lost / tally.Choices, 1e-6);
    ASSERT_EQ(rating.Find("level")->Kind == TJsonValue::TKind::Null, !expected.Enough);
    if (expected.Enough) {
        EXPECT_EQ(level(rating.Find("level")), expected.Level);
        EXPECT_EQ(level(rating.Find("low")), expected.Low);
        EXPECT_EQ(level(rating.Find("high")), expected.High);
    }
}

} // namespace

// Two squares from its goal with {1,2} offered, the mover wins at once with 2: 100 points and the
// bonus for the 31 squares the other piece still has to go, 100 + 31 * 30 / 2 = 565. With 1 it
// wins on its next move instead, after the other piece has come 2 or 3 squares nearer (each
// offered at 1/2, the other taking the larger): (100 + 29 * 28 / 2 + 100 + 28 * 27 / 2) / 2 = 492.
// So 1 costs 73 points, for either player.
TEST(Review, AMoveCostsTheBestValueMinusTheChosenFromTheMoversSide) {
    TExactSolution solution;
    solution.Solve(BoardWithoutDiversions());
    struct TCase {
        const char* What;
        uint8_t Player;
        TPoint P1, P2;
    } const cases[] = {
        {"player 1 in the last lane", 1, {8, 3}, {5, 4}},
        {"player 2 in the first lane", 2, {4, 4}, {1, 3}},
    };
    for (const TCase& c : cases) {
        TMoveReview one = ReviewMove(solution, Move(c.Player, c.P1, c.P2, 1));
        EXPECT_EQ(one.Best, 2) << c.What;
        EXPECT_NEAR(one.Cost, 73.0, 1e-9) << c.What;
        EXPECT_TRUE(one.Costly()) << c.What;
        TMoveReview two = ReviewMove(solution, Move(c.Player, c.P1, c.P2, 2));
        EXPECT_EQ(two.Cost, 0.0) << c.What;
        EXPECT_FALSE(two.Costly()) << c.What;
    }
}

// Played for wins, the same step 1 costs nothing: it wins for certain one move later. A cost is
// in the terms of the solution, and a choice for wins is costly from 5 % of a win.
TEST(Review, ForWinsACostIsAChanceOfAWin) {
    TExactSolution solution;
    solution.Solve(BoardWithoutDiversions(), TObjective::Wins);
    const TMoveReview one = ReviewMove(solution, Move(1, {8, 3}, {5, 4}, 1));
    EXPECT_EQ(one.Objective, TObjective::Wins);
    EXPECT_EQ(one.Cost, 0.0);
    EXPECT_FALSE(one.Costly());
    TMoveReview m = one;
    for (const auto& [cost, costly] : {std::pair{0.049, false}, std::pair{0.05, true}}) {
        m.Cost = cost;
        EXPECT_EQ(m.Costly(), costly) << cost;
    }
}

// Every game splits exactly into luck and skill: its margin is the start value plus each
// player's luck less the points each lost, less the value where an unended game stopped. Checked
// on a thousand games of levels from 1 to Perfect against each other, every kind of end among
// them.
TEST(Review, AGamesMarginIsItsStartItsLuckAndItsLosses) {
    SetRandSeed(29);
    const uint8_t pairs[][2] = {{1, 6}, {PerfectLevel, 2}, {3, 3}, {5, PerfectWinsLevel}, {2, 1}};
    TExactSolution solution;
    int games = 0;
    int lucky = 0;
    for (const auto& pair : pairs) {
        THeadlessGame headless(pair[0], pair[1], "Ann", "Bob");
        headless.DrawFirstStarter();
        for (int g = 1; g <= 200; ++g, ++games) {
            const TGameRecord game = headless.PlayGame(g);
            solution.Solve(game.Board);
            const TGameReview r = ReviewGame(game, solution);
            const int margin = game.Points[0] - game.Points[1];
            ASSERT_EQ(GameMargin(game), margin) << games;
            ASSERT_NEAR(r.Start + r.Luck[0] - r.Luck[1] - r.Lost[0] + r.Lost[1] - r.Rest, margin,
                        1e-6)
                << "game " << games << " of levels " << int(pair[0]) << " and " << int(pair[1]);
            for (const TMoveReview& m : r.Moves) {
                lucky += std::abs(m.Luck) > 1e-6 ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(games, 1000);
    EXPECT_GT(lucky, 1000);
}

// Every move of traced games: its cost is the best offered step's value minus the chosen one's
// from the mover's side, never negative; the summary adds the choices up.
TEST(Review, AnalyseReviewsEveryTracedMove) {
    SetRandSeed(21);
    THeadlessGame headless(2, 6, "Ann", "Bob");
    std::vector<TGameRecord> games;
    std::ostringstream trace;
    for (int g = 1; g <= 3; ++g) {
        games.push_back(headless.PlayGame(g));
        WriteTrace(trace, games.back());
    }
    std::istringstream in(trace.str());
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunAnalyse({"--json", "-"}, in, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");

    std::istringstream lines(out.str());
    std::string line;
    TExactSolution solution;
    std::array<TChoiceTally, 2> series;
    for (std::size_t g = 0; g < games.size(); ++g) {
        solution.Solve(games[g].Board);
        int choices[2] = {};
        double lost[2] = {};
        double luck[2] = {};
        std::array<TChoiceTally, 2> tally;
        for (std::size_t m = 0; m < games[g].Moves.size(); ++m) {
            const TMoveRecord& move = games[g].Moves[m];
            ASSERT_TRUE(std::getline(lines, line));
            TJsonValue object;
            TJsonError error;
            ASSERT_TRUE(ParseJson(line, object, error)) << line;
            EXPECT_EQ(object.Find("game")->Number, double(g + 1)) << line;
            EXPECT_EQ(object.Find("move")->Number, double(m + 1)) << line;
            EXPECT_EQ(object.Find("chosen")->Number, move.Chosen) << line;
            double side = move.Player == 1 ? 1 : -1;
            double best = -1e300;
            for (uint8_t n : move.Offered) {
                best = std::max(
                    best, side * solution.StepValue(move.From[0], move.From[1], move.Player, n));
            }
            double expected = best - side * solution.StepValue(move.From[0], move.From[1],
                                                               move.Player, move.Chosen);
            double cost = object.Find("cost")->Number;
            EXPECT_GE(cost, 0.0) << line;
            EXPECT_NEAR(cost, expected, 1e-6) << line;
            // The luck: the best offered step's value less the position's, for the mover.
            const double value = side * solution.Value(move.From[0], move.From[1], move.Player);
            EXPECT_NEAR(object.Find("luck")->Number, best - value, 1e-6) << line;
            luck[move.Player - 1] += best - value;
            if (move.Offered.size() == 2) {
                ++choices[move.Player - 1];
                lost[move.Player - 1] += cost;
                tally[move.Player - 1].Add(expected);
            }
        }
        ASSERT_TRUE(std::getline(lines, line));
        TJsonValue summary;
        TJsonError error;
        ASSERT_TRUE(ParseJson(line, summary, error)) << line;
        ASSERT_NE(summary.Find("summary"), nullptr) << line;
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(summary.Find("choices")->Items[k].Number, choices[k]) << line;
            EXPECT_NEAR(summary.Find("lost")->Items[k].Number, lost[k], 1e-6) << line;
            EXPECT_NEAR(summary.Find("luck")->Items[k].Number, luck[k], 1e-6) << line;
            ExpectRating(summary.Find("rating")->Items[k], tally[k]);
            series[k] += tally[k];
        }
        const TMoveRecord& first = games[g].Moves.front();
        EXPECT_NEAR(summary.Find("start")->Number,
                    solution.Value(first.From[0], first.From[1], first.Player), 1e-6);
        EXPECT_EQ(summary.Find("margin")->Number, games[g].Points[0] - games[g].Points[1]);
        EXPECT_NE(summary.Find("rest"), nullptr);
    }
    // The last line rates the games together.
    ASSERT_TRUE(std::getline(lines, line));
    TJsonValue all;
    TJsonError error;
    ASSERT_TRUE(ParseJson(line, all, error)) << line;
    ASSERT_NE(all.Find("series"), nullptr) << line;
    EXPECT_EQ(all.Find("games")->Number, 3.0) << line;
    for (int k = 0; k < 2; ++k) {
        ASSERT_GE(series[k].Choices, MinRatedChoices);
        ExpectRating(all.Find("rating")->Items[k], series[k]);
    }
    EXPECT_FALSE(std::getline(lines, line)) << "more lines than moves and summaries: " << line;
}

// A damaged file names its line and changes nothing else; a missing file says why.
TEST(Review, AnalyseRefusesWhatItCannotRead) {
    struct TCase {
        std::vector<std::string> Args;
        std::string Input;
        std::string Error;
    } const cases[] = {
        {{"-"}, "{\"type\":\"move\"}\n", "pelta-cli analyse: standard input: line 1: "},
        {{"/nonexistent/game.jsonl"},
         "",
         "pelta-cli analyse: /nonexistent/game.jsonl: No such file"},
        {{}, "", "a file is needed"},
        {{"--jsn", "-"}, "", "unexpected argument '--jsn'"},
    };
    for (const TCase& c : cases) {
        std::istringstream in(c.Input);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunAnalyse(c.Args, in, out, err), 2) << c.Error;
        EXPECT_NE(err.str().find(c.Error), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
}

// What is no record to review: nothing at all, a folder, a FIFO (which must not be waited on for a
// writer), a standard input that cannot be read. Each said in one line; 1 where the input was
// there to read, 2 where the file is refused before.
TEST(Review, AnalyseSaysWhatHoldsNoGame) {
    TTestDir dir("analyse");
    std::ofstream(dir.File("empty.jsonl")).flush();
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    struct TCase {
        std::string File;
        std::istream* In;
        int Code;
        std::string Error;
    };
    std::istringstream nothing;
    std::istringstream blankLines("\n\n");
    const int folderFd = ::open(dir.File("").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folderFd, 0);
    TDescriptorBuffer folderInput(folderFd, true);
    std::istream fromFolder(&folderInput);
    const TCase cases[] = {
        {dir.File("empty.jsonl"), &nothing, 1, dir.File("empty.jsonl") + ": it holds no game"},
        {"-", &nothing, 1, "standard input: it holds no game"},
        {dir.File(""), &nothing, 2, dir.File("") + ": it is a folder"},
        {dir.File("fifo"), &nothing, 2, dir.File("fifo") + ": it is not a regular file"},
        {"-", &fromFolder, 1, "standard input: line 1: the file cannot be read: Is a directory"},
        {"-", &blankLines, 2, "standard input: line 1: "},
    };
    for (const TCase& c : cases) {
        for (const char* json : {"", "--json"}) {
            std::ostringstream out;
            std::ostringstream err;
            std::vector<std::string> args = {c.File};
            if (*json != 0) {
                args.insert(args.begin(), json);
            }
            EXPECT_EQ(RunAnalyse(args, *c.In, out, err), c.Code) << c.Error;
            EXPECT_EQ(err.str().rfind("pelta-cli analyse: " + c.Error, 0), 0u) << err.str();
            EXPECT_EQ(Lines(err.str()).size(), 1u) << err.str();
            EXPECT_EQ(out.str(), "");
        }
    }
}

// The games keep the numbers of their record, and a count of one is said in the singular.
TEST(Review, AnalyseNumbersGamesAsTheRecordDoes) {
    SetRandSeed(8);
    THeadlessGame headless(2, 3, "Ann", "Bob");
    TGameRecord game = headless.PlayGame(1);
    game.Number = 7;
    // Cut after player 1's first choice: a game in progress.
    int choices = 0;
    std::size_t kept = 0;
    while (kept < game.Moves.size() && choices < 1) {
        choices += game.Moves[kept].Player == 1 && game.Moves[kept].Offered.size() == 2 ? 1 : 0;
        ++kept;
    }
    ASSERT_EQ(choices, 1);
    game.Moves.resize(kept);
    game.InProgress = true;
    std::ostringstream trace;
    WriteTrace(trace, game);

    std::istringstream in(trace.str());
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunAnalyse({"-"}, in, out, err), 0) << err.str();
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), kept + 5);
    EXPECT_EQ(lines[0],
              "Game 7 (in progress): " + std::to_string(kept) + (kept == 1 ? " move" : " moves"));
    EXPECT_EQ(lines[kept + 1].rfind("  Player 1: 1 choice, ", 0), 0u) << lines[kept + 1];
    EXPECT_NE(lines[kept + 1].find(" points lost, luck "), std::string::npos) << lines[kept + 1];
    EXPECT_NE(lines[kept + 1].find(", not enough choices yet"), std::string::npos)
        << lines[kept + 1];
    EXPECT_EQ(lines[kept + 3].rfind("  Start ", 0), 0u) << lines[kept + 3];
    EXPECT_EQ(lines[kept + 4].rfind("All 1 game: player 1: 1 choice, not enough choices yet", 0),
              0u)
        << lines[kept + 4];

    std::istringstream again(trace.str());
    std::ostringstream json;
    ASSERT_EQ(RunAnalyse({"--json", "-"}, again, json, err), 0);
    std::vector<std::string> jsonLines = Lines(json.str());
    ASSERT_FALSE(jsonLines.empty());
    EXPECT_EQ(jsonLines.back().rfind(R"({"series":true,"games":1,)", 0), 0u) << jsonLines.back();
    jsonLines.pop_back();
    for (const std::string& line : jsonLines) {
        EXPECT_EQ(line.rfind(R"({"game":7,)", 0), 0u) << line;
    }
    EXPECT_NE(jsonLines.back().find(R"("proven":true})"), std::string::npos);
}

// Each game is handed on as soon as it has been read, before the next one is: a record of many
// games takes no more memory than one of them.
TEST(Review, GamesAreHandedOnAsTheyAreRead) {
    SetRandSeed(3);
    THeadlessGame headless(1, 1, "Ann", "Bob");
    std::ostringstream one;
    WriteTrace(one, headless.PlayGame(1));
    class TRepeated : public std::streambuf {
    public:
        TRepeated(std::string text, int count) : Text(std::move(text)), Left(count) {}
        std::size_t Given = 0;

    protected:
        int_type underflow() override {
            if (Left == 0) {
                return traits_type::eof();
            }
            --Left;
            Given += Text.size();
            setg(Text.data(), Text.data(), Text.data() + Text.size());
            return traits_type::to_int_type(Text[0]);
        }

    private:
        std::string Text;
        int Left;
    } repeated(one.str(), 50);
    std::istream in(&repeated);
    std::ostringstream err;
    int games = 0;
    EXPECT_EQ(ForEachGame("analyse", "-", in, err,
                          [&](const TGameRecord&) {
                              ++games;
                              EXPECT_LE(repeated.Given, games * one.str().size());
                              return true;
                          }),
              0);
    EXPECT_EQ(games, 50);
}
