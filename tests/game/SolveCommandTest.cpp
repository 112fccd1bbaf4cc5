// pelta-cli solve: the board is game 1's of selfplay with the same seed, the object has its
// form line by line, known positions print the figures of an independent solution, and its
// usage errors.
#include "tools/SolveCommand.h"
#include "tests/TextLines.h"
#include "tools/SelfPlayCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the solve command in memory and checks its exit code, output and error text against
// selfplay with the same seed, fixed figures and patterns. Solve gathers one run into a TRun,
// whose output the tests split into lines. A full object has six lines of heading and then one
// line for each position, so index 6 is the first position. Field cuts single entries out of a
// line so that they can be compared between the two commands.
struct TRun {
    int Code;
    std::string Out;
    std::string Err;
};

// The terminal argument of RunSolve is left out here, so this gives the whole object, the same
// text that ATerminalGetsTheSummary expects from --full.
TRun Solve(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    int code = RunSolve(args, in, out, err);
    return {code, out.str(), err.str()};
}

// The text from the key's opening quote to the end of its value's brackets.
std::string Field(const std::string& line, const std::string& key) {
    // The quotes and the colon are part of the search, so a key is not found inside a longer one.
    // The first match in the line counts.
    std::size_t at = line.find("\"" + key + "\":");
    if (at == std::string::npos) {
        // A missing key gives an empty string, so two lines that both lack it would compare equal.
        return {};
    }
    // Two quotes and a colon make the 3, which puts end on the first character of the value.
    std::size_t end = at + key.size() + 3;
    int depth = 0;
    for (; end < line.size(); ++end) {
        char c = line[end];
        // Commas inside brackets sit at depth 1 or more and are passed over. In [1,2], the opening
        // bracket raises depth to 1, the closing one brings it back to 0, and the comma after it
        // ends the value.
        depth += c == '[' || c == '{' ? 1 : c == ']' || c == '}' ? -1 : 0;
        if (depth == 0 && (c == ',' || c == '}')) {
            break;
        }
        // A plain value at the end of an object meets that object's own closing brace, which takes
        // depth from 0 to -1. The brace stays out of the result.
        if (depth < 0) {
            break;
        }
    }
    return line.substr(at, end - at);
}

TEST(SolveCommand, BoardAndStarterAreThoseOfSelfplayWithTheSeed) {
    // 4294967295 is the largest seed accepted; UsageErrors has the next number refused.
    for (const char* seed : {"1", "5", "4294967295", "123456"}) {
        SCOPED_TRACE(seed);
        std::ostringstream trace;
        std::ostringstream err;
        ASSERT_EQ(RunSelfPlay({"--level1", "1", "--level2", "1", "--seed", seed}, true, trace, err),
                  0);
        std::string board = Lines(trace.str()).front();
        TRun run = Solve({"--seed", seed});
        ASSERT_EQ(run.Code, 0) << run.Err;
        std::vector<std::string> lines = Lines(run.Out);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(Field(lines[0], "starter"), Field(board, "starter"));
        EXPECT_EQ(Field(lines[2], "colour"), Field(board, "colour"));
        EXPECT_EQ(Field(lines[2], "right_valve"), Field(board, "right_valve"));
        // Guards the comparisons of colour above: without it they would also pass if neither
        // output had the key.
        EXPECT_FALSE(Field(board, "colour").empty());
    }
}

TEST(SolveCommand, PrintsOneObjectAPositionALine) {
    TRun run = Solve({"--seed", "5"});
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_TRUE(run.Err.empty());
    std::vector<std::string> lines = Lines(run.Out);
    // Six heading lines and 5942 positions; 110 of those are blocked, which leaves 5832 with a
    // move to choose.
    ASSERT_EQ(lines.size(), 6u + 5942u);
    EXPECT_EQ(lines[0], R"({"type":"solve","version":1,"source":"seed 5","starter":1,)");
    EXPECT_EQ(lines[1],
              R"( "objective":"expected points of player 1 minus points of player 2 in )"
              R"(this game under optimal play by both; a game that never ends scores 0",)");
    EXPECT_TRUE(std::regex_match(
        lines[3], std::regex(R"( "method":"[^"]+","sweeps":\d+,"residual":\d\.\d\de[-+]\d+,)"
                             R"("certificate_gap":\d\.\d\de[-+]\d+,"proven":true,)")))
        << lines[3];
    // The figures of an independent solution of this board.
    EXPECT_EQ(lines[4],
              R"( "start":{"value":14.922909692,"p_win1":0.190828100,"p_draw":0.712153632,)"
              R"("p_win2":0.097018268,"p_endless":0.000000000,"tie_free":true},)");
    EXPECT_EQ(lines[5], R"( "positions":[)");
    // Piece 1 has travelled 0 squares and piece 2 has travelled 54, so the draw bonus counts for
    // player 2 and the value is negative.
    EXPECT_EQ(lines[6],
              R"(  {"p1":[1,1],"p2":[1,2],"turn":1,"value":-572.000000000,"blocked":true},)");
    // The gap of 3 leaves steps 1 and 2, hence two entries in q and the single pair 12 in best.
    // Player 1 wants the larger value, and -95.27 beats -490, so the best step is 1 and the
    // position takes its value from there.
    const std::string known =
        R"(  {"p1":[1,1],"p2":[1,4],"turn":1,"value":-95.269286892,"q":{"1":-95.269286892,)"
        R"("2":-490.000000000},"best":{"12":1},"p_win1":0.096705204,"p_draw":0.750956869,)"
        R"("p_win2":0.152337927,"p_endless":0.000000000,"tie_free":true},)";
    // The whole line is searched for, so the test does not depend on where in the list this
    // position stands.
    EXPECT_NE(std::find(lines.begin(), lines.end(), known), lines.end());

    const std::string number = R"(-?\d+\.\d{9})";
    const std::string chances = R"("p_win1":)" + number + R"(,"p_draw":)" + number +
                                R"(,"p_win2":)" + number + R"(,"p_endless":)" + number +
                                R"(,"tie_free":(true|false)\})";
    const std::regex blocked(R"(  \{"p1":\[\d,\d\],"p2":\[\d,\d\],"turn":[12],"value":)" + number +
                             R"(,"blocked":true\},?)");
    // The three forms of q are for one, two or three possible steps. In best, a lone step stands
    // as "1":1, while two or three steps give one or two pairs, each with the step to take from
    // that pair.
    const std::regex moving(R"(  \{"p1":\[\d,\d\],"p2":\[\d,\d\],"turn":[12],"value":)" + number +
                            R"(,"q":\{("1":)" + number + R"(\}|"1":)" + number + R"(,"2":)" +
                            number + R"(\}|"1":)" + number + R"(,"2":)" + number + R"(,"3":)" +
                            number + R"(\}),"best":\{("1":1|"12":[12]|"12":[12],"23":[23])\},)" +
                            chances + ",?");
    int blockedLines = 0;
    // The last line closes its position, the list and the object. Dropping the final two
    // characters lets it match the same patterns as the other lines.
    ASSERT_EQ(lines.back().substr(lines.back().size() - 3), "}]}");
    lines.back().resize(lines.back().size() - 2);
    for (std::size_t i = 6; i < lines.size(); ++i) {
        bool isBlocked = std::regex_match(lines[i], blocked);
        blockedLines += isBlocked ? 1 : 0;
        ASSERT_TRUE(isBlocked || std::regex_match(lines[i], moving)) << lines[i];
        // A comma must follow each position but the last, or the list would not be valid JSON.
        ASSERT_EQ(lines[i].back() == ',', i + 1 < lines.size()) << lines[i];
    }
    // Pieces side by side: 55 pairs of neighbouring squares on the path, either player to move.
    EXPECT_EQ(blockedLines, 110);
}

// A trace on standard input: one object per game's board, each the object of that board's seed
// but for its source; a damaged record names its line.
TEST(SolveCommand, ReadsTheBoardsOfATrace) {
    std::ostringstream trace;
    std::ostringstream err;
    ASSERT_EQ(RunSelfPlay({"--level1", "2", "--level2", "2", "--games", "2", "--seed", "5"}, true,
                          trace, err),
              0);
    TRun run = Solve({"-"}, trace.str());
    ASSERT_EQ(run.Code, 0) << run.Err;
    std::vector<std::string> lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 2 * (6u + 5942u));
    std::vector<std::string> bySeed = Lines(Solve({"--seed", "5"}).Out);
    EXPECT_EQ(lines[0], R"({"type":"solve","version":1,"source":"trace game 1","starter":1,)");
    EXPECT_TRUE(std::equal(bySeed.begin() + 1, bySeed.end(), lines.begin() + 1));
    // The second object starts right after the 5948 lines of the first.
    EXPECT_NE(lines[6 + 5942].find(R"("source":"trace game 2")"), std::string::npos);

    TRun damaged = Solve({"-"}, "{\"type\":\"end\"}\n");
    EXPECT_EQ(damaged.Code, 2);
    EXPECT_EQ(damaged.Err.rfind("pelta-cli solve: standard input: line 1: ", 0), 0u) << damaged.Err;
}

TEST(SolveCommand, UsageErrors) {
    struct TCase {
        std::vector<std::string> Args;
        const char* Error;
    };
    // The last case gives neither a seed nor -, yet the unknown option is what gets reported. The
    // cases for --objective carry a valid seed so that only the objective can be at fault.
    const TCase cases[] = {
        {{}, "--seed or - is required"},
        {{"-", "--seed", "5"}, "--seed and - cannot both be given"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "x"}, "--seed must be a whole number from 0 to 4294967295"},
        {{"--seed", "-1"}, "--seed must be a whole number from 0 to 4294967295"},
        {{"--seed", "4294967296"}, "--seed must be"},
        {{"--seed", "1", "--objective", "draws"}, "--objective must be points or wins"},
        {{"--seed", "1", "--objective"}, "--objective needs a value"},
        {{"--level1", "3"}, "unknown option '--level1'"},
    };
    for (const TCase& c : cases) {
        TRun run = Solve(c.Args);
        EXPECT_EQ(run.Code, 2);
        EXPECT_TRUE(run.Out.empty());
        // Searching backwards from position 0 can only match at the very start, so this is a test
        // for a prefix.
        EXPECT_EQ(run.Err.rfind(std::string("pelta-cli solve: ") + c.Error, 0), 0u) << run.Err;
        EXPECT_NE(run.Err.find("usage: pelta-cli solve --seed S | solve -"), std::string::npos);
    }
}

// At a terminal the summary of the board and a word on how to see every position; --full gives
// the whole object there as well.
TEST(SolveCommand, ATerminalGetsTheSummary) {
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunSolve({"--seed", "5"}, in, out, err, true), 0) << err.str();
    EXPECT_EQ(Lines(out.str()),
              (std::vector<std::string>{
                  "seed 5, player 1 to move first",
                  "  start value 14.923: expected points of player 1 minus points of player 2 in "
                  "this game under optimal play by both; a game that never ends scores 0",
                  "  chances: player 1 wins 19.1%, draw 71.2%, player 2 wins 9.7%, never ends 0.0%",
                  Lines(out.str())[3], // the method and the proof, checked below
                  "The figures of every position: add --full, or send the output to a file or a "
                  "pipe.",
              }));
    EXPECT_TRUE(std::regex_match(Lines(out.str())[3],
                                 std::regex(R"(  method .+, \d+ sweeps, certificate gap )"
                                            R"(\d\.\d\de[-+]\d+: proven)")))
        << out.str();

    std::ostringstream full;
    ASSERT_EQ(RunSolve({"--full", "--seed", "5"}, in, full, err, true), 0);
    EXPECT_EQ(full.str(), Solve({"--seed", "5"}).Out);
}

// For wins the values are chances: the start's value is player 1's chance of a win minus player
// 2's, as the figures of the same object give them.
TEST(SolveCommand, SolvesForWins) {
    TRun run = Solve({"--seed", "5", "--objective", "wins"});
    ASSERT_EQ(run.Code, 0) << run.Err;
    std::vector<std::string> lines = Lines(run.Out);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_NE(lines[1].find("chance of a win of player 1 minus chance of a win of player 2"),
              std::string::npos)
        << lines[1];
    EXPECT_NE(lines[3].find(R"("proven":true)"), std::string::npos) << lines[3];
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        lines[4], m,
        std::regex(R"("value":(-?[\d.]+),"p_win1":([\d.]+),"p_draw":[\d.]+,"p_win2":([\d.]+))")))
        << lines[4];
    // Each figure is printed to nine decimals, so the three together can be off by a few units of
    // 1e-9, which stays under the tolerance.
    EXPECT_NEAR(std::stod(m[1]), std::stod(m[2]) - std::stod(m[3]), 1e-8) << lines[4];
}

} // namespace
