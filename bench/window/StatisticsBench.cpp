// What the statistics cost at the start and end of a run: reading a section of n entries from the
// settings file, and building the entries written back.
#include "tests/window/ScreenFixture.h"

#include "platform/core/Profile.h"
#include "statistics/Statistics.h"

#include <benchmark/benchmark.h>

namespace {

// A settings file with the Options of a run and n statistics entries, 11 levels a name.
std::string WriteStatistics(const TScratchDir& dir, int n) {
    TStatistics statistics;
    for (int k = 0; k < n; ++k) {
        TGameResult game;
        game.Name = {"", "Player " + std::to_string(k / 11), "Cpu"};
        game.Level = {0, 0, static_cast<uint8_t>(k % 11)};
        game.Winner = 1;
        game.Points = {0, 145, 0};
        statistics.Record(game);
    }
    const std::string fileName = (dir.Path / "pelta.ini").string();
    platform::WritePrivateProfileStrings({{"Options", "PlayerName 1", "Ann"}}, fileName);
    platform::WritePrivateProfileStrings(statistics.Entries(), fileName);
    return fileName;
}

void BM_LoadStatistics(benchmark::State& state) {
    TScratchDir dir;
    const std::string fileName = WriteStatistics(dir, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TStatistics statistics;
        statistics.Load(fileName);
        benchmark::DoNotOptimize(statistics.Rows().size());
    }
}
BENCHMARK(BM_LoadStatistics)->Arg(11)->Arg(110)->Arg(1100)->Unit(benchmark::kMillisecond);

void BM_StatisticsEntries(benchmark::State& state) {
    TScratchDir dir;
    const std::string fileName = WriteStatistics(dir, static_cast<int>(state.range(0)));
    TStatistics statistics;
    statistics.Load(fileName);
    for (auto _ : state) {
        benchmark::DoNotOptimize(statistics.Entries().size());
    }
}
BENCHMARK(BM_StatisticsEntries)->Arg(11)->Arg(110)->Arg(1100)->Unit(benchmark::kMillisecond);

} // namespace
