// What the Analysis window costs: one update after a move (the position's figures worked out from
// the board's solution, then what changed repainted), the same update while it is hidden, and the
// memory a form holds. The reference in the same run is a tick of the main window with a piece
// sliding (BM_PaintsPieceSlides).
#include "dialogs/Analysis.h"
#include "platform/core/Random.h"
#include "tools/SelfPlay.h"

#include <QCoreApplication>
#include <QImage>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// A game of level 1 against level 4 on a seeded board, cut after half its moves, and the
// position on offer there: the window's state in mid-game.
struct TMidGame {
    TMidGame() {
        platform::SetRandSeed(6);
        THeadlessGame headless(1, 4, "Alice", "Bob");
        Game = headless.PlayGame(1);
        Solution.Solve(Game.Board);
        const std::size_t half = Game.Moves.size() / 2;
        Next = Game.Moves[half];
        const TMoveRecord& next = Next;
        Game.Moves.resize(half);
        Game.InProgress = true;
        uint8_t offered = 0;
        for (uint8_t n : next.Offered) {
            offered = static_cast<uint8_t>(offered | (1 << n));
        }
        Source = {&Solution,
                  &Game,
                  TAnalysisPosition{next.From[0], next.From[1], next.Player, offered},
                  {"Alice", "Bob"},
                  {}};
    }
    // The game one move longer, or back to the cut when it is.
    void Move() {
        if (Longer) {
            Game.Moves.pop_back();
        } else {
            Game.Moves.push_back(Next);
        }
        Longer = !Longer;
    }
    TGameRecord Game;
    TMoveRecord Next; // the move after the cut
    bool Longer = false;
    TExactSolution Solution;
    TAnalysisSource Source;
};

struct TMemory {
    long ResidentKb = 0; // the process's resident set
    long HeapKb = 0;     // what the allocator has handed out and not had back
};

TMemory Memory() {
    TMemory m;
    m.HeapKb = static_cast<long>(mallinfo2().uordblks / 1024);
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> m.ResidentKb;
            break;
        }
        status.ignore(1 << 12, '\n');
    }
    return m;
}

// Each iteration is a move: the game grows by one move or shrinks back, and the window repaints
// what changed, as the event loop does after the window's notice.
void BM_AnalysisUpdateAfterAMove(benchmark::State& state) {
    TMidGame mid;
    TDlgAnalysis form;
    form.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        mid.Move();
        form.Follow(mid.Source);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_AnalysisUpdateAfterAMove)->Unit(benchmark::kMicrosecond);

// The same update drawn into an image instead of the screen: the form's own work without the
// platform's flush of the window, which the offscreen platform makes for the whole window.
void BM_AnalysisUpdateDrawnOffScreen(benchmark::State& state) {
    TMidGame mid;
    TDlgAnalysis form;
    form.show();
    QCoreApplication::processEvents();
    QImage image(form.size() * form.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(form.devicePixelRatio());
    for (auto _ : state) {
        mid.Move();
        form.Follow(mid.Source);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        form.render(&image);
    }
}
BENCHMARK(BM_AnalysisUpdateDrawnOffScreen)->Unit(benchmark::kMicrosecond);

void BM_AnalysisHiddenUpdate(benchmark::State& state) {
    TMidGame mid;
    TDlgAnalysis form;
    for (auto _ : state) {
        form.Follow(mid.Source);
    }
}
BENCHMARK(BM_AnalysisHiddenUpdate)->Unit(benchmark::kNanosecond);

// The memory of a form made, shown and filled: of the first one in the process, with the
// toolkit's caches it fills for the first time (its fonts at the form's sizes, its style), and of
// a second one beside it, what each form itself holds. Both stay open, so that nothing freed by
// one is counted again for the other.
void BM_AnalysisMemory(benchmark::State& state) {
    TMidGame mid;
    const auto open = [&] {
        auto form = std::make_unique<TDlgAnalysis>();
        form->ShowAnalysis(mid.Source);
        form->tblReview->selectRow(0);
        form->repaint();
        QCoreApplication::processEvents();
        return form;
    };
    for (auto _ : state) {
        const TMemory before = Memory();
        auto first = open();
        const TMemory one = Memory();
        auto second = open();
        const TMemory two = Memory();
        state.counters["first_heap_kB"] = double(one.HeapKb - before.HeapKb);
        state.counters["first_rss_kB"] = double(one.ResidentKb - before.ResidentKb);
        state.counters["second_heap_kB"] = double(two.HeapKb - one.HeapKb);
        state.counters["second_rss_kB"] = double(two.ResidentKb - one.ResidentKb);
    }
}
BENCHMARK(BM_AnalysisMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
