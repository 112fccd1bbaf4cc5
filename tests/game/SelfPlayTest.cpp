// Whole games computer against computer through the real tick, the game record they leave, and
// the selfplay and trace commands of pelta-cli.
#include "GameFixture.h"

#include "platform/core/Random.h"
#include "records/TraceReader.h"
#include "records/TraceWriter.h"
#include "tests/TextLines.h"
#include "tools/CliOptions.h"
#include "tools/SelfPlay.h"
#include "tools/SelfPlayCommand.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

using namespace platform;

namespace {

// The way a piece at rest faces: along its lane, or across at the lane ends it turns at.
uint8_t FacingAtRest(TPoint p, uint8_t player) {
    bool odd = p.X % 2 == 1;
    // Player 1 looks south in odd lanes and north in even ones, but east on the row where its next
    // step changes lane. Player 2 below is the mirror, with west at its lane changes. At {1, 7},
    // for example, player 1 faces 3 and player 2 faces 0.
    if (player == 1) {
        return odd ? (p.Y == 7 ? 3 : 6) : (p.Y == 1 ? 3 : 0);
    }
    return odd ? (p.Y == 1 ? 9 : 0) : (p.Y == 7 ? 9 : 6);
}

// What one command run leaves behind: its exit code and everything written to the two streams.
struct TRun {
    int Code;
    std::string Out;
    std::string Err;
};

// Runs the command inside the test process, with string streams in place of the console. The
// arguments hold options only, as the flag chooses between trace and selfplay.
TRun RunCommand(const std::vector<std::string>& args, bool trace) {
    std::ostringstream out;
    std::ostringstream err;
    int code = RunSelfPlay(args, trace, out, err);
    return {code, out.str(), err.str()};
}

} // namespace

// Every level plays games to their end; the record is consistent from move to move, and after
// each script has played the pieces face the way they go.
TEST(SelfPlay, GamesAtEveryLevelPlayToTheirEnd) {
    for (uint8_t level = 1; level <= 10; ++level) {
        SetRandSeed(level);
        // The levels are paired so that they add up to 11: 1 against 10, 2 against 9, and so on.
        // Each level therefore plays once in each seat and no level meets itself.
        TPlayOnGame game(level, static_cast<uint8_t>(11 - level), "Ann", "Bob");
        game.State.NextStarter = static_cast<uint8_t>(level % 2 + 1);
        for (int g = 1; g <= 2; ++g) {
            TGameRecord record = game.PlayGame(g);
            ASSERT_FALSE(record.Unfinished) << "level " << int(level);
            ASSERT_FALSE(record.Moves.empty());
            EXPECT_EQ(record.Moves.front().Player, record.Starter);
            // The test follows both pieces itself and compares them with what each move recorded.
            // Records keep player 1 at index 0, while the game state is indexed by the player's
            // number, hence the - 1 in the lookups below.
            TPoint pos[2] = {{1, 1}, {8, 1}};
            uint8_t mover = record.Starter;
            for (const TMoveRecord& move : record.Moves) {
                ASSERT_EQ(move.Player, mover);
                EXPECT_EQ(move.From[0], pos[0]);
                EXPECT_EQ(move.From[1], pos[1]);
                for (int k = 0; k < 2; ++k) {
                    // Frames are recorded at the start of a move, so they show how the previous
                    // move's script left both pieces, including the one that was diverted.
                    EXPECT_EQ(move.Frames[k], FacingAtRest(pos[k], static_cast<uint8_t>(k + 1)))
                        << "level " << int(level) << " piece " << k + 1 << " at " << pos[k].X << ","
                        << pos[k].Y;
                }
                ASSERT_FALSE(move.Offered.empty());
                EXPECT_NE(std::find(move.Offered.begin(), move.Offered.end(), move.Chosen),
                          move.Offered.end());
                // Landed is the square before any diversion, so its distance is exactly the chosen
                // count. Player 2 goes down the path: a 3 from {8, 1} ends on {8, 4}, which is -3.
                EXPECT_EQ(PathDistance(move.From[mover - 1], move.Landed),
                          mover == 1 ? move.Chosen : -move.Chosen);
                // This holds both ways: a diversion must take the piece to another square, and
                // without one it rests where it landed.
                EXPECT_EQ(move.Diversion == TDiversionKind::None, move.Landed == move.Rest);
                // The next move has to start from the resting square, not from the landing square,
                // and the turn passes to the other player even after a diversion.
                pos[mover - 1] = move.Rest;
                mover = static_cast<uint8_t>(3 - mover);
            }
            if (record.Won) {
                // The last resting square counts here, so a win reached through a diversion passes
                // as well. The winner gets 100 points plus the bonus.
                EXPECT_EQ(pos[record.Winner - 1], GoalSquare(record.Winner));
                EXPECT_EQ(record.Points[record.Winner - 1], 100 + record.Bonus);
                EXPECT_EQ(record.Status,
                          (record.Winner == 1 ? "Ann" : "Bob") + std::string(" wins!"));
            } else {
                // Neighbouring pieces that face each other have no allowed count, which is what
                // ends the game. Such a draw gives out the bonus alone, without the 100 points of
                // a win.
                EXPECT_EQ(std::abs(PathDistance(pos[0], pos[1])), 1) << "a draw is a block";
                EXPECT_EQ(record.Points[0] + record.Points[1], record.Bonus);
            }
            EXPECT_FALSE(game.GameState().Animating);
            EXPECT_EQ(game.GameState().Turn, 0);
        }
        EXPECT_TRUE(game.Diagnostics.empty());
    }
}

// The series' totals count on past 65,535, in the game and in its record, which reads back.
TEST(SelfPlay, TheSeriesScoreDoesNotWrap) {
    SetRandSeed(4);
    TPlayOnGame game(6, 1, "Player 1", "Player 2");
    // Index 0 belongs to no player. A win is worth at least 100, so whichever side wins must pass
    // 65,535: 65,530 + 100 = 65,630, which a 16-bit total would turn into 94.
    game.State.Score = {0, 65530, 65530};
    TGameRecord record;
    // Games may be drawn, so up to 20 are played until one is won. Only the winning game's record
    // is kept for the checks.
    for (int g = 1; g <= 20 && !record.Won; ++g) {
        record = game.PlayGame(g);
    }
    ASSERT_TRUE(record.Won);
    int w = record.Winner - 1;
    EXPECT_EQ(record.Points[w], 100 + record.Bonus);
    // The sum starts from 65,530 even if draws came first, so those draws must not have added to
    // the winner's total.
    EXPECT_EQ(record.Score[w], 65530u + record.Points[w]);
    EXPECT_EQ(game.State.Score[record.Winner], record.Score[w]);
    // Writing and reading back checks that both sides of the trace format carry the larger number.
    // The last move already shows the total with the win included, so it must equal the record's
    // own score.
    std::ostringstream trace;
    WriteTrace(trace, record);
    std::istringstream in(trace.str());
    const std::vector<TGameRecord> read = ReadTrace(in);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Score[w], record.Score[w]);
    EXPECT_EQ(read[0].Moves.back().Score[w], record.Score[w]);
}

// The seventh game of this seed goes round for ever: a draw without points, marked in the trace
// and counted among the draws.
TEST(TraceCommand, AnEndlessGameIsAnEndlessDrawWithoutPoints) {
    // The endless game comes only after the six before it, so changing the levels, the seed or how
    // random numbers are drawn means finding a new example.
    const std::vector<std::string> args = {"--level1", "5", "--level2", "5",
                                           "--games",  "7", "--seed",   "286"};
    std::vector<std::string> ends;
    for (const std::string& line : Lines(RunCommand(args, true).Out)) {
        if (line.rfind(R"({"type":"end")", 0) == 0) {
            ends.push_back(line);
        }
    }
    ASSERT_EQ(ends.size(), 7u);
    EXPECT_EQ(ends[6], R"({"type":"end","result":"draw","winner":0,"bonus":0,"endless":true,)"
                       R"("score":[456,756],"status":"It's a draw!"})");
    // The sixth game ends with the same totals as the seventh, which shows that the endless draw
    // added nothing.
    EXPECT_NE(ends[5].find(R"("score":[456,756],)"), std::string::npos) << ends[5];
    // The endless mark is written only for a game that has it; the other end lines leave the key
    // out instead of giving it as false.
    for (int g = 0; g < 6; ++g) {
        EXPECT_EQ(ends[g].find("endless"), std::string::npos) << ends[g];
    }

    std::vector<std::string> lines = Lines(RunCommand(args, false).Out);
    // Seven game lines and two summary lines. In the summary the endless game is one of the 4
    // draws, not an extra one, so 3 of the 7 games were won.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[6].rfind("Game 7: It's a draw! The game could never end.  (", 0), 0u)
        << lines[6];
    EXPECT_NE(lines[6].find("points 0 : 0"), std::string::npos);
    EXPECT_NE(lines[7].find(" won 1, 4 drawn (1 endless); "), std::string::npos) << lines[7];
}

TEST(SelfPlayCommand, SummaryWithNamesAndRepeatableSeed) {
    TRun a = RunCommand({"--level1", "6", "--level2", "1", "--games", "20", "--seed", "1",
                         "--name1", "Ann", "--name2", "Bob Smith"},
                        false);
    ASSERT_EQ(a.Code, 0) << a.Err;
    EXPECT_TRUE(a.Err.empty());
    std::vector<std::string> lines = Lines(a.Out);
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[0].rfind("Game 1: ", 0), 0u);
    EXPECT_NE(lines[20].find("20 games: Ann (level 6) "), std::string::npos) << lines[20];
    EXPECT_NE(lines[20].find("Bob Smith (level 1) "), std::string::npos);
    EXPECT_EQ(lines[21].rfind("Points: Ann (level 6) ", 0), 0u) << lines[21];
    // The same options in another order must give the same text. This also shows that the seed
    // alone fixes the games and that nothing is carried over from the earlier run in this process.
    EXPECT_EQ(RunCommand({"--seed", "1", "--games", "20", "--level1", "6", "--level2", "1",
                          "--name1", "Ann", "--name2", "Bob Smith"},
                         false)
                  .Out,
              a.Out);
}

TEST(SelfPlayCommand, MoveListBeforeEachGameLine) {
    TRun r = RunCommand({"--level1", "3", "--level2", "3", "--seed", "2", "--moves"}, false);
    ASSERT_EQ(r.Code, 0);
    std::vector<std::string> lines = Lines(r.Out);
    // One move, the game line and two summary lines are the least possible. The check must stop
    // the test here, because the index lines.size() - 3 below relies on it.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("    1. Player ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" of "), std::string::npos);
    // Without --games a single game is played, so its line stands third from the end, after all
    // its moves and before the two summary lines.
    EXPECT_EQ(lines[lines.size() - 3].rfind("Game 1: ", 0), 0u);
}

TEST(TraceCommand, BoardMovesAndEndAsJsonLines) {
    TRun r = RunCommand({"--level1", "4", "--level2", "2", "--games", "2", "--seed", "5"}, true);
    ASSERT_EQ(r.Code, 0) << r.Err;
    std::vector<std::string> lines = Lines(r.Out);
    int boards = 0;
    int ends = 0;
    int moves = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.rfind(R"({"type":"board","game":)", 0) == 0) {
            ++boards;
            // A board line opens the trace or follows an end line directly, so the games do not
            // overlap and a reader can start a new record at each board.
            EXPECT_TRUE(i == 0 || lines[i - 1].rfind(R"({"type":"end")", 0) == 0);
            // Lane 1 starts with player 1's home (5) and ends with a corner (4).
            EXPECT_NE(line.find(R"("colour":[[5,)"), std::string::npos) << line;
            // The double bracket closes the whole colour array, so this 4 is the last square of
            // the last lane, and the valves follow right after the colours.
            EXPECT_NE(line.find(R"(,4]],"right_valve":[[)"), std::string::npos) << line;
            EXPECT_NE(line.find(R"(,[6,)"), std::string::npos) << "lane 8 starts with home 2";
            EXPECT_EQ(line.back(), '}');
        } else if (line.rfind(R"({"type":"move","player":)", 0) == 0) {
            ++moves;
            // Most keys are searched together with the end of the value before them, which also
            // fixes that value's kind: a bracket closes a list and a quote closes a text. Every
            // script must begin with a move.
            for (const char* key :
                 {R"(,"from":[[)", R"(],"frames":[)", R"(],"offered":[)", R"(],"chosen":)",
                  R"(,"landed":[)", R"(],"rest":[)", R"(],"diversion":")", R"(","script":["move")",
                  R"("],"score":[)"}) {
                EXPECT_NE(line.find(key), std::string::npos) << key << " in " << line;
            }
        } else {
            ASSERT_EQ(line.rfind(R"({"type":"end","result":")", 0), 0u) << line;
            ++ends;
            EXPECT_NE(line.find(R"(,"status":")"), std::string::npos);
            // The status is the last field and a text, so the line ends with its quote and the
            // closing brace.
            EXPECT_EQ(line.substr(line.size() - 2), "\"}");
        }
    }
    EXPECT_EQ(boards, 2);
    EXPECT_EQ(ends, 2);
    EXPECT_GT(moves, 4);
    EXPECT_EQ(
        RunCommand({"--level1", "4", "--level2", "2", "--games", "2", "--seed", "5"}, true).Out,
        r.Out);
}

TEST(TraceCommand, NamesAreEscapedInTheStatus) {
    // Both seats have the same name, so the expected status does not depend on who wins. The name
    // is A, a quote, n, a backslash and n; in JSON the quote and the backslash each gain a
    // backslash. A draw shows no name, so its two texts are accepted too.
    TRun r = RunCommand({"--level1", "1", "--level2", "1", "--seed", "3", "--name1", "A\"n\\n",
                         "--name2", "A\"n\\n"},
                        true);
    ASSERT_EQ(r.Code, 0);
    std::string end = Lines(r.Out).back();
    EXPECT_TRUE(end.find(R"("status":"A\"n\\n wins!"})") != std::string::npos ||
                end.find(R"("status":"Draw)") != std::string::npos ||
                end.find(R"("status":"It's a draw!"})") != std::string::npos)
        << end;
}

// A Perfect seat, in either place, plays the best offered step of its board's solution at every
// move of the trace, and the summary names it.
TEST(TraceCommand, APerfectSeatPlaysTheSolutionsBestStep) {
    for (const bool first : {true, false}) {
        const std::vector<std::string> args = {"--level1", first ? "perfect" : "3",
                                               "--level2", first ? "3" : "perfect",
                                               "--games",  "3",
                                               "--seed",   "4"};
        const uint8_t perfect = first ? 1 : 2;
        std::istringstream trace(RunCommand(args, true).Out);
        const std::vector<TGameRecord> games = ReadTrace(trace);
        ASSERT_EQ(games.size(), 3u);
        TExactSolution solution;
        int moves = 0;
        for (const TGameRecord& game : games) {
            // The board comes from the trace itself, so this also needs the trace to carry every
            // colour and valve that matters to the solution. Each game has its own board and must
            // be solved anew.
            solution.Solve(game.Board);
            for (const TMoveRecord& move : game.Moves) {
                if (move.Player != perfect) {
                    continue;
                }
                // The best step is sought only among the counts offered at that move, as the best
                // step overall may not have been on offer.
                EXPECT_EQ(move.Chosen, solution.BestStep(move.From[0], move.From[1], perfect,
                                                         TOffer::OfList(move.Offered).Counts));
                ++moves;
            }
        }
        // Guards against passing without having compared anything, for instance if the seat were
        // read wrongly.
        EXPECT_GT(moves, 10);
        const std::vector<std::string> lines = Lines(RunCommand(args, false).Out);
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_NE(lines[3].find(first ? "Player 1 (perfect) won" : "Player 2 (perfect) won"),
                  std::string::npos)
            << lines[3];
    }
}

TEST(SelfPlayCommand, UsageErrorsExitWithTwo) {
    // Message is compared as the beginning of the error text after the command's name, so some
    // cases give only its first words.
    const struct {
        std::vector<std::string> Args;
        std::string Message;
    } cases[] = {
        {{"--level1", "6"}, "--level1 and --level2 are required"},
        {{"--level1", "0", "--level2", "1"}, "--level1 must be 1 to 10, perfect or perfect-wins"},
        {{"--level1", "11", "--level2", "1"}, "--level1 must be 1 to 10, perfect or perfect-wins"},
        {{"--level1", "1", "--level2", "six"}, "--level2 must be 1 to 10, perfect or perfect-wins"},
        {{"--level1", "perfectly", "--level2", "1"}, "--level1 must be"},
        {{"--level1", "6", "--level2", "1", "--games", "0"}, "--games must be 1 to"},
        {{"--level1", "6", "--level2", "1", "--games"}, "--games needs a value"},
        {{"--level1", "6", "--level2", "1", "--seed", "1x"}, "--seed must be a whole number"},
        {{"--level1", "6", "--level2", "1", "--seed", "-1"},
         "--seed must be a whole number from 0 to 4294967295"},
        {{"--level1", "6", "--level2", "1", "--seed", "4294967296"}, "--seed must be"},
        {{"--level1", "6", "--level2", "1", "--seed", "99999999999"}, "--seed must be"},
        {{"--level1", "6", "--level2", "1", "--colour", "red"}, "unknown option '--colour'"},
        {{"--level1", "6", "--level2", "1", "--name1", std::string(256, 'n')},
         "--name1 takes at most 255 characters"},
        {{"--level1", "6", "--level2", "1", "stray"}, "unknown option 'stray'"},
    };
    for (const auto& c : cases) {
        // Both commands read these options alike and differ only in the name before the message. A
        // usage error must leave the output empty, so that a program reading it does not take a
        // part for a result.
        for (bool trace : {false, true}) {
            const std::string command = trace ? "pelta-cli trace: " : "pelta-cli selfplay: ";
            TRun r = RunCommand(c.Args, trace);
            EXPECT_EQ(r.Code, 2) << c.Message;
            EXPECT_TRUE(r.Out.empty());
            EXPECT_EQ(Lines(r.Err).size(), 1u) << r.Err;
            EXPECT_EQ(r.Err.rfind(command + c.Message, 0), 0u) << r.Err;
        }
    }
    // Valid levels are given, so the option --moves alone causes the exit code 2.
    EXPECT_EQ(RunCommand({"--level1", "1", "--level2", "1", "--moves"}, true).Code, 2)
        << "the trace has no move list";
}

// The seat names in any case; numbers only as plain decimals of the search levels.
TEST(SelfPlayCommand, LevelsAreReadInAnyCase) {
    const struct {
        const char* Text;
        std::optional<uint8_t> Level;
    } cases[] = {
        {"1", 1},
        {"10", MaxSearchLevel},
        {"perfect", PerfectLevel},
        {"Perfect", PerfectLevel},
        {"PERFECT-WINS", PerfectWinsLevel},
        {"perfect-Wins", PerfectWinsLevel},
        {"0", std::nullopt},
        {"11", std::nullopt},
        {"+3", std::nullopt},
        {" 3", std::nullopt},
        {"3 ", std::nullopt},
        {"", std::nullopt},
        {"perfect wins", std::nullopt},
    };
    // The accepted numbers are digits from 1 to 10 and nothing else: a sign, a space on either
    // side or an empty text gives no level rather than a default one.
    for (const auto& c : cases) {
        EXPECT_EQ(ParseLevel(c.Text), c.Level) << '"' << c.Text << '"';
    }
    // The largest seed, 4294967295, must still be accepted; one more is a usage error above. The
    // level is typed with a capital but printed in lower case, so the summary shows the level's
    // own name and not the user's text.
    const std::vector<std::string> lines = Lines(
        RunCommand({"--level1", "Perfect", "--level2", "1", "--seed", "4294967295"}, false).Out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("Player 1 (perfect)"), std::string::npos) << lines[1];
}
