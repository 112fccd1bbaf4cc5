// What the game screen costs per tick and per redraw, with the artwork the build writes: a tick
// with nothing to do, a tick of a sliding piece, the offered squares with and without the marks
// of keyboard play and the hint, the whole board after a new game, the status line, the score
// panel and the set-up up to the first screen. The counters say how often the paint box was asked
// for and how many pixels reached it.
#include "tests/window/ScreenFixture.h"

#include "display/BX4ImageData.h"
#include "imagelib/BX4Lib.h"
#include "platform/core/Clock.h"
#include "platform/core/Random.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace platform;

namespace {

std::filesystem::path DataDir() {
    const char* dir = std::getenv("PELTA_BIN_DIR");
    return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::path(PELTA_DATA_DIR);
}

// A scratch directory holding the built library, with the screen's settings file in it.
class TBenchScreen {
public:
    TBenchScreen() {
        std::filesystem::copy_file(DataDir() / LibraryFileName, LibraryFileName);
        IniFileName = (Dir.Path / "pelta.ini").string();
    }
    // The window's set-up up to the first screen with the first turn on offer.
    void FirstScreen() {
        Screen.CreateDisplay();
        IniFileName = (Dir.Path / "pelta.ini").string();
        Screen.LoadSettings();
        Screen.State.NextStarter = 1;
        Screen.DrawScreen();
        Screen.NewGame();
    }

    TScratchDir Dir;
    TTestScreen Screen;
};

// The pixels that reached the paint box since the last call: the areas of the rectangles drawn,
// each repaint of one counted.
int64_t PaintedPixels(TTestScreen& screen) {
    int64_t pixels = 0;
    for (const TRect& r : screen.Surface.TakeChangedRects()) {
        pixels += int64_t(r.Width()) * r.Height();
    }
    return pixels;
}

// Runs step once an iteration and reports how often it asked for the paint box and how many
// pixels reached it, counted from what the set-up left behind.
template <typename TStep>
void MeasurePaints(benchmark::State& state, TTestScreen& screen, TStep step) {
    PaintedPixels(screen);
    const int requests = screen.DCRequests;
    int64_t pixels = 0;
    for (auto _ : state) {
        step();
        pixels += PaintedPixels(screen);
    }
    state.counters["paints/op"] =
        benchmark::Counter(screen.DCRequests - requests, benchmark::Counter::kAvgIterations);
    state.counters["pixels/op"] =
        benchmark::Counter(double(pixels), benchmark::Counter::kAvgIterations);
}

void IdleTick(benchmark::State& state) {
    TBenchScreen bench;
    SetRandSeed(1);
    bench.FirstScreen();
    bench.Screen.State.Turn = 0;
    bench.Screen.State.Caret[1].X = 0;
    bench.Screen.State.Caret[2].X = 0;
    bench.Screen.UpdateScreen();
    uint32_t now = 100000;
    MeasurePaints(state, bench.Screen, [&] { bench.Screen.TickAt(now += 55); });
    SetFakeTickCount(std::nullopt);
}
BENCHMARK(IdleTick);

void SlideTick(benchmark::State& state) {
    TBenchScreen bench;
    SetRandSeed(1);
    SetFakeTickCount(100000);
    bench.FirstScreen();
    bench.Screen.MovePiece(3);
    uint32_t now = 100000;
    MeasurePaints(state, bench.Screen, [&] {
        // Each tick finds the piece halfway through its first slide, which never ends.
        bench.Screen.State.StepStart = static_cast<int32_t>(now - 300);
        bench.Screen.TickAt(now += 55);
    });
    SetFakeTickCount(std::nullopt);
}
BENCHMARK(SlideTick);

// The caret pulse's redraw of the two offered squares: plain carets (a computer's offer, arg 0)
// against a person's with the chosen option framed and the hint ringed (arg 1).
void OfferRedraw(benchmark::State& state) {
    TBenchScreen bench;
    SetRandSeed(1);
    bench.FirstScreen();
    TTestScreen& screen = bench.Screen;
    screen.AutoLevel[screen.State.Turn] = state.range(0) == 0 ? 3 : 0;
    screen.HintOption = 2;
    MeasurePaints(state, screen, [&] {
        for (int k = 1; k <= 2; ++k) {
            screen.State.Board[screen.State.Caret[k].X][screen.State.Caret[k].Y].Dirty = true;
        }
        screen.UpdateScreen();
    });
}
BENCHMARK(OfferRedraw)->Arg(0)->Arg(1);

void WholeBoard(benchmark::State& state) {
    TBenchScreen bench;
    SetRandSeed(1);
    bench.FirstScreen();
    MeasurePaints(state, bench.Screen, [&] {
        bench.Screen.MarkAllSquares();
        bench.Screen.State.PieceDirty = {false, true, true};
        bench.Screen.UpdateScreen();
    });
}
BENCHMARK(WholeBoard);

void NewGame(benchmark::State& state) {
    TBenchScreen bench;
    SetRandSeed(1);
    bench.FirstScreen();
    // The board, the pieces and the first turn's status line.
    MeasurePaints(state, bench.Screen, [&] { bench.Screen.NewGame(); });
}
BENCHMARK(NewGame);

void StatusLine(benchmark::State& state) {
    TBenchScreen bench;
    bench.FirstScreen();
    MeasurePaints(state, bench.Screen, [&] { bench.Screen.DrawStatusLine("Player 1 to move"); });
}
BENCHMARK(StatusLine);

void ScorePanel(benchmark::State& state) {
    TBenchScreen bench;
    bench.FirstScreen();
    bench.Screen.PlayerName[2] = "Maximilian Alexander Habsburg"; // cut to one line each time
    bench.Screen.AutoLevel[2] = 4;
    MeasurePaints(state, bench.Screen, [&] { bench.Screen.DrawScorePanel(); });
}
BENCHMARK(ScorePanel);

// From opening the library to the first screen painted, as the window starts.
void FirstScreen(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<TBenchScreen>();
        state.ResumeTiming();
        bench->FirstScreen();
        state.PauseTiming();
        bench.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstScreen)->Unit(benchmark::kMillisecond);

} // namespace
