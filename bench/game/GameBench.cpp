// What the computer opponent costs the window's thread: one decision per level on fixed boards and
// positions, reported as decisions and positions searched per second; and whole headless games at
// level 6 against level 6 through the real tick, and level 10 against level 10 with and without
// the end of endless games.
#include "game/PeltaGame.h"
#include "platform/core/Random.h"
#include "tools/SelfPlay.h"

#include <benchmark/benchmark.h>

#include <ctime>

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

void BM_ChooseComputerMove(benchmark::State& state) {
    const TPosition& position = Positions[state.range(1)];
    auto level = static_cast<uint8_t>(state.range(0));
    TPeltaGame game;
    SetRandSeed(20240501); // a fixed board
    game.SetUpBoard();
    game.PiecePos[1] = position.P1;
    game.PiecePos[2] = position.P2;
    game.Turn = position.Mover;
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
class TGameWithoutRule : public THeadlessGame {
public:
    using THeadlessGame::THeadlessGame;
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
        THeadlessGame with(10, 10, "Player 1", "Player 2");
        THeadlessGame* games[2] = {&without, &with};
        with.NextStarter = without.NextStarter = static_cast<uint8_t>(Random(100) / 50 + 1);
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

} // namespace

BENCHMARK_MAIN();
