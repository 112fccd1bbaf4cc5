// What the computer opponent costs the window's thread: one decision per level on fixed boards and
// positions, reported as decisions and positions searched per second; whole headless games at
// level 6 against level 6 through the real tick, and level 10 against level 10 with and without
// the end of endless games; the proven exact solve of 1,000 of the game's boards against plain
// value iteration on the same boards, and pelta-cli solve against the solve alone.
#include "FirstGame.h"

#include "game/ExactSolution.h"
#include "game/PeltaGame.h"
#include "game/PositionGraph.h"
#include "platform/core/Random.h"
#include "tools/SelfPlay.h"
#include "tools/SolveCommand.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <sstream>
#include <vector>

using namespace platform;

namespace {

struct TPosition {
    const char* Name;
    TPoint P1;
    TPoint P2;
    uint8_t Mover;
    uint8_t Options;
};

// The opening, a middle game with the pieces still facing each other, and a race after they passed.
const TPosition Positions[] = {
    {"opening", {1, 1}, {8, 1}, 1, Options12},
    {"middle", {3, 4}, {6, 5}, 2, Options23},
    {"race", {6, 2}, {3, 6}, 1, Options23},
};

// A game whose position and seats the benchmark sets by hand.
class TSearchGame : public TPeltaGame {
public:
    using TPeltaGame::AutoLevel;
    using TPeltaGame::State;
};

void BM_ChooseComputerMove(benchmark::State& state) {
    const TPosition& position = Positions[state.range(1)];
    auto level = static_cast<uint8_t>(state.range(0));
    TSearchGame game;
    SetRandSeed(20240501); // a fixed board
    game.SetUpBoard();
    game.State.PiecePos[1] = position.P1;
    game.State.PiecePos[2] = position.P2;
    game.State.Turn = position.Mover;
    game.AutoLevel[position.Mover] = level;
    game.OfferOptions(position.Options);
    uint64_t nodes = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(game.ChooseComputerMove(position.Mover));
        nodes += game.SearchNodes;
    }
    state.SetLabel(position.Name);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["decisions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["nodes/s"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    state.counters["nodes"] = static_cast<double>(game.SearchNodes);
}

void LevelsAndPositions(benchmark::internal::Benchmark* b) {
    for (int level : {1, 4, 6, 8, 10}) {
        for (int p = 0; p < static_cast<int>(std::size(Positions)); ++p) {
            b->Args({level, p});
        }
    }
}

BENCHMARK(BM_ChooseComputerMove)->Apply(LevelsAndPositions)->ArgNames({"level", "position"});

void BM_SelfPlay6Against6(benchmark::State& state) {
    SetRandSeed(1);
    THeadlessGame game(6, 6, "Player 1", "Player 2");
    int number = 0;
    uint64_t moves = 0;
    for (auto _ : state) {
        TGameRecord record = game.PlayGame(++number);
        moves += record.Moves.size();
    }
    state.counters["games/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["moves/game"] =
        static_cast<double>(moves) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_SelfPlay6Against6)->Unit(benchmark::kMillisecond);

// The same games without the end of endless games, for the cost of its check.
// Headless games whose first starter the benchmark sets, with the endless-game rule and without.
class TBenchGame : public THeadlessGame {
public:
    using THeadlessGame::THeadlessGame;
    using TPeltaGame::State;
};

class TGameWithoutRule : public TBenchGame {
public:
    using TBenchGame::TBenchGame;
    bool GameCanNeverEnd() override { return false; }
};

// 2,000 games of level 10 against level 10 with the rule and without it, taken in turns of 100
// games from the same random state, so that on a shared machine both meet the same load. On this
// seed no game is endless, so both play the same games and the difference is the check alone.
void BM_EndlessRuleCost(benchmark::State& state) {
    constexpr int Rounds = 20;
    constexpr int GamesARound = 100;
    for (auto _ : state) {
        SetRandSeed(2);
        TGameWithoutRule without(10, 10, "Player 1", "Player 2");
        TBenchGame with(10, 10, "Player 1", "Player 2");
        THeadlessGame* games[2] = {&without, &with};
        with.State.NextStarter = without.State.NextStarter =
            static_cast<uint8_t>(Random(100) / 50 + 1);
        double seconds[2] = {};
        int endless = 0;
        bool same = true;
        for (int round = 0; round < Rounds; ++round) {
            const uint32_t start = GetRandSeed();
            uint32_t end[2] = {};
            for (int k = 0; k < 2; ++k) {
                const int variant = (round + k) % 2; // each goes first every other round
                SetRandSeed(start);
                const std::clock_t begin = std::clock();
                for (int g = 1; g <= GamesARound; ++g) {
                    endless += games[variant]->PlayGame(round * GamesARound + g).Endless ? 1 : 0;
                }
                seconds[variant] += static_cast<double>(std::clock() - begin) / CLOCKS_PER_SEC;
                end[variant] = GetRandSeed();
            }
            same = same && end[0] == end[1];
            SetRandSeed(end[1]);
        }
        state.counters["without_s"] = seconds[0];
        state.counters["with_s"] = seconds[1];
        state.counters["ratio"] = seconds[1] / seconds[0];
        state.counters["endless"] = endless;
        state.counters["same_games"] = same ? 1 : 0;
    }
}

BENCHMARK(BM_EndlessRuleCost)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly()
    ->Unit(benchmark::kSecond);

// The reference for the exact solve: Jacobi value iteration from 0 over the board's position
// graph, built beforehand, until no value changes by more than 1e-9. Some boards never settle;
// the iteration stops there after 1,000 sweeps, above the 830 the slowest settling board needs.
class TPlainIteration {
public:
    explicit TPlainIteration(const TBoard& board) { Graph.Build(board, TObjective::Points); }

    // Returns the sweeps taken.
    int Solve() {
        std::vector<double> v(TPositionGraph::TableSize);
        for (int s = 0; s < TPositionGraph::TableSize; ++s) {
            v[s] = Graph.IsEnd(s) ? Graph.EndValue(s) : 0.0;
        }
        std::vector<double> w = v;
        int sweep = 0;
        while (sweep < 1000) {
            ++sweep;
            double change = 0;
            for (int s : Graph.Movable()) {
                w[s] = Graph.Backup(s, v.data());
                change = std::max(change, std::abs(w[s] - v[s]));
            }
            std::swap(v, w);
            if (change <= 1e-9) {
                break;
            }
        }
        benchmark::DoNotOptimize(v.data());
        return sweep;
    }

private:
    TPositionGraph Graph;
};

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The proven solve and the plain iteration on the same 1,000 boards, each board one after the
// other so that both meet the same load: their medians and worst times, the ratios, the worst
// solve as a share of the 55 ms tick, and how many boards were proven.
void BM_ExactSolveAgainstValueIteration(benchmark::State& state) {
    constexpr uint32_t Boards = 1000;
    for (auto _ : state) {
        TExactSolution solution;
        std::vector<double> plain;
        std::vector<double> proven;
        int provenBoards = 0;
        for (uint32_t seed = 1; seed <= Boards; ++seed) {
            TBoard board = FirstGame(seed).Board;
            TPlainIteration iteration(board);
            auto start = std::chrono::steady_clock::now();
            iteration.Solve();
            auto middle = std::chrono::steady_clock::now();
            solution.Solve(board);
            auto end = std::chrono::steady_clock::now();
            plain.push_back(Milliseconds(middle - start));
            proven.push_back(Milliseconds(end - middle));
            provenBoards += solution.Proven() ? 1 : 0;
        }
        double plainWorst = *std::max_element(plain.begin(), plain.end());
        double provenWorst = *std::max_element(proven.begin(), proven.end());
        state.counters["plain_median_ms"] = Median(plain);
        state.counters["plain_worst_ms"] = plainWorst;
        state.counters["proven_median_ms"] = Median(proven);
        state.counters["proven_worst_ms"] = provenWorst;
        state.counters["median_ratio"] = Median(proven) / Median(plain);
        state.counters["worst_ratio"] = provenWorst / plainWorst;
        state.counters["worst_of_tick"] = provenWorst / 55.0;
        state.counters["proven_boards"] = provenBoards;
    }
}

BENCHMARK(BM_ExactSolveAgainstValueIteration)->Iterations(1)->Unit(benchmark::kSecond);

// A stream that counts what it is given and keeps none of it: the command's own work is measured,
// not the system's writing of its output.
class TCountingBuffer : public std::streambuf {
public:
    std::streamsize Count = 0;

protected:
    std::streamsize xsputn(const char* /*text*/, std::streamsize n) override {
        Count += n;
        return n;
    }
    int_type overflow(int_type c) override {
        ++Count;
        return traits_type::not_eof(c);
    }
};

// pelta-cli solve as a whole (set-up, proven solve, chances, the JSON) against the solve alone,
// on the same boards in turn: the ratio of the medians.
void BM_SolveCommandAgainstSolve(benchmark::State& state) {
    constexpr uint32_t Boards = 100;
    for (auto _ : state) {
        TExactSolution solution;
        std::vector<double> command;
        std::vector<double> solve;
        for (uint32_t seed = 1; seed <= Boards; ++seed) {
            TBoard board = FirstGame(seed).Board;
            auto start = std::chrono::steady_clock::now();
            solution.Solve(board);
            auto middle = std::chrono::steady_clock::now();
            TCountingBuffer buffer;
            std::ostream out(&buffer);
            std::istringstream in;
            std::ostringstream err;
            RunSolve({"--seed", std::to_string(seed)}, in, out, err);
            auto end = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(buffer.Count);
            solve.push_back(Milliseconds(middle - start));
            command.push_back(Milliseconds(end - middle));
        }
        state.counters["solve_median_ms"] = Median(solve);
        state.counters["command_median_ms"] = Median(command);
        state.counters["ratio"] = Median(command) / Median(solve);
    }
}

BENCHMARK(BM_SolveCommandAgainstSolve)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
