// solve-sweep: solves the boards of a range of selfplay seeds on every core and says how many the
// certificate does not prove, the largest certificate gap, the slowest solve and how the first
// games end on average under the solution, so that anyone can check the exact solution over many
// more boards than the tests can.
//   solve-sweep [--first S] [--count N] [--objective points|wins] [--threads T] [--slow MS]
// --slow also lists every board whose solve took more than MS milliseconds.
#include "FirstGame.h"

#include "game/ExactSolution.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

struct TResult {
    uint32_t Seed = 0;
    double Gap = 0;
    double Milliseconds = 0;
    uint32_t Rounds = 0;
    bool Proven = false;
    TOutcomeChances Start; // of the first game, both playing the solution
};

} // namespace

int main(int argc, char** argv) {
    uint32_t first = 1;
    uint32_t count = 1000;
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    TObjective objective = TObjective::Points;
    double slow = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        std::string value = argv[i + 1];
        if (option == "--first") {
            first = static_cast<uint32_t>(std::stoul(value));
        } else if (option == "--count") {
            count = static_cast<uint32_t>(std::stoul(value));
        } else if (option == "--threads") {
            threads = static_cast<unsigned>(std::stoul(value));
        } else if (option == "--slow") {
            slow = std::stod(value);
        } else if (option == "--objective" && (value == "points" || value == "wins")) {
            objective = value == "wins" ? TObjective::Wins : TObjective::Points;
        } else {
            std::fprintf(stderr, "usage: solve-sweep [--first S] [--count N] "
                                 "[--objective points|wins] [--threads T] [--slow MS]\n");
            return 2;
        }
    }
    // The boards come from the one global random generator, so they are drawn here, in order.
    std::vector<TGameStart> games(count);
    for (uint32_t k = 0; k < count; ++k) {
        games[k] = FirstGame(first + k);
    }
    std::vector<TResult> results(count);
    std::atomic<uint32_t> next{0};
    auto work = [&] {
        TExactSolution solution;
        for (uint32_t k = next++; k < count; k = next++) {
            auto start = std::chrono::steady_clock::now();
            solution.Solve(games[k].Board, objective);
            auto end = std::chrono::steady_clock::now();
            const TSolveStatistics& stats = solution.Statistics();
            results[k] = {first + k,
                          stats.CertificateGap,
                          std::chrono::duration<double, std::milli>(end - start).count(),
                          stats.StrategyIterations,
                          solution.Proven(),
                          solution.Chances(HomeSquare(1), HomeSquare(2), games[k].Starter)};
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back(work);
    }
    for (std::thread& t : pool) {
        t.join();
    }
    uint32_t unproven = 0;
    TOutcomeChances mean;
    double largestGap = 0;
    uint32_t gapSeed = first;
    const TResult* slowest = &results[0];
    for (const TResult& r : results) {
        if (!r.Proven) {
            ++unproven;
            std::printf("unproven: seed %u, certificate gap %.3g\n", r.Seed, r.Gap);
        }
        if (slow >= 0 && r.Milliseconds > slow) {
            std::printf("slow: seed %u, %.1f ms, %u rounds of strategy iteration\n", r.Seed,
                        r.Milliseconds, r.Rounds);
        }
        if (r.Gap > largestGap) {
            largestGap = r.Gap;
            gapSeed = r.Seed;
        }
        mean.Win1 += r.Start.Win1 / count;
        mean.Draw += r.Start.Draw / count;
        mean.Win2 += r.Start.Win2 / count;
        mean.Endless += r.Start.Endless / count;
        if (r.Milliseconds > slowest->Milliseconds) {
            slowest = &r;
        }
    }
    std::printf(
        "boards %u (seeds %u to %u), %s: unproven %u, largest certificate gap %.3g (seed %u), "
        "slowest solve %.1f ms (seed %u, %u rounds of strategy iteration)\n",
        count, first, first + count - 1, objective == TObjective::Wins ? "wins" : "points",
        unproven, largestGap, gapSeed, slowest->Milliseconds, slowest->Seed, slowest->Rounds);
    std::printf(
        "first games, both playing the solution: player 1 wins %.1f %%, draws %.1f %%, player "
        "2 wins %.1f %%, endless %.1f %%\n",
        100 * mean.Win1, 100 * mean.Draw, 100 * mean.Win2, 100 * mean.Endless);
    return unproven == 0 ? 0 : 1;
}
