// What the Qt main window costs: creating it up to its first painted screen (the start-up a
// player waits for) and the desktop names and icon set before it, the practice window's start,
// repainting one image button, and a tick of an idle window with its event processing. Runs under
// Qt's offscreen platform unless another one is set.
#include "display/BX4Btn.h"
#include "platform/core/Clock.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Random.h"
#include "platform/core/Sound.h"
#include "platform/qt/Application.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/SurfaceWidget.h"
#include "records/Practice.h"
#include "tests/ui/PaintCounter.h"
#include "tools/SelfPlay.h"
#include "window/AppIdentity.h"
#include "window/GameFiles.h"
#include "window/Main2.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace platform;

namespace {

QString DataDir() {
    const QString dir = qEnvironmentVariable("PELTA_BIN_DIR");
    return dir.isEmpty() ? QStringLiteral(PELTA_DATA_DIR) : dir;
}

// The window with its game's state open to the benchmarks that set it by hand.
class TBenchForm : public TFormPelta2 {
public:
    using TPeltaGame::State;
};

// A scratch directory with the built library file as the current one, and no settings file
// left beside the benchmark program afterwards.
class TBenchDir {
public:
    TBenchDir() : Previous(QDir::currentPath()) {
        QFile::copy(QDir(DataDir()).filePath(QStringLiteral("pelta.bx4")),
                    Dir.filePath(QStringLiteral("pelta.bx4")));
        QDir::setCurrent(Dir.path());
    }
    ~TBenchDir() {
        QDir::setCurrent(Previous);
        std::filesystem::remove(ExtractFileDir(ProgramFileName()) + "/pelta.ini");
    }

private:
    QTemporaryDir Dir;
    QString Previous;
};

// Silent sounds and dialogs that close at once; with Shown, once they are on the screen.
class TQuietHandler : public TModalHandler {
public:
    int MessageBox(const std::string&, const std::string&, uint32_t) override { return IDOK; }
    int ShowModal(QDialog& dialog) override {
        if (Shown) {
            dialog.show();
            dialog.repaint();
            QCoreApplication::processEvents();
            dialog.hide();
        }
        return QDialog::Rejected;
    }
    static inline bool Shown = false;
};

class TSilentSound : public TSoundBackend {
public:
    bool Play(const std::string&) override { return true; }
    void Stop() override {}
};

void BM_WindowToFirstScreen(benchmark::State& state) {
    TBenchDir dir;
    for (auto _ : state) {
        auto form = std::make_unique<TFormPelta2>();
        form->show();
        form->repaint();
        QCoreApplication::processEvents();
        state.PauseTiming();
        form.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowToFirstScreen)->Unit(benchmark::kMillisecond);

// "Practice mistakes…" up to the first position on the screen, with a full practice file: the
// file read and checked, the position's picture and words made, the window shown and painted.
void BM_PracticeWindowStart(benchmark::State& state) {
    TBenchDir dir;
    SetRandSeed(12);
    THeadlessGame headless(1, 6, "Ann", "Bob");
    TExactSolution solution;
    TPracticeSet practice;
    for (int g = 1; practice.Positions().size() < TPracticeSet::MaxPositions; ++g) {
        const TGameRecord game = headless.PlayGame(g);
        solution.Solve(game.Board);
        for (const TPracticePosition& p : CostlyPositions(game, ReviewGame(game, solution), 1)) {
            practice.Add(p);
        }
    }
    const std::string file = ExtractFileDir(ProgramFileName()) + "/practice.jsonl";
    std::ofstream(file) << practice.Text();
    TFormPelta2 form;
    form.show();
    QCoreApplication::processEvents();
    TQuietHandler::Shown = true;
    for (auto _ : state) {
        form.PracticeClick(nullptr);
    }
    TQuietHandler::Shown = false;
    std::filesystem::remove(file);
}
BENCHMARK(BM_PracticeWindowStart)->Unit(benchmark::kMillisecond);

// The game's names and window icon for the desktop, read from the built icon files before the
// first window: part of every start, next to the window's own first screen above.
void BM_AppIdentity(benchmark::State& state) {
    const std::string program = QDir(DataDir()).filePath(QStringLiteral("pelta")).toStdString();
    const std::string iconDir = FindGameFiles(program).IconDir;
    for (auto _ : state) {
        SetAppIdentity(iconDir);
        benchmark::DoNotOptimize(QGuiApplication::windowIcon().pixmap(32).cacheKey());
    }
}
BENCHMARK(BM_AppIdentity)->Unit(benchmark::kMillisecond);

void BM_ButtonRepaint(benchmark::State& state) {
    TBenchDir dir;
    TFormPelta2 form;
    form.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        form.NamesButton->repaint();
    }
}
BENCHMARK(BM_ButtonRepaint)->Unit(benchmark::kMicrosecond);

// Nothing moves and no option is on offer: the tick and the events it leaves.
void BM_IdleWindowTick(benchmark::State& state) {
    TBenchDir dir;
    TBenchForm form;
    form.show();
    form.tmrTick->stop();
    QCoreApplication::processEvents();
    form.State.Caret[1].X = 0;
    form.State.Caret[2].X = 0;
    form.State.Animating = false;
    form.State.ValveAnimating = false;
    form.State.ComputerWaiting = false;
    form.tmrTickTimer();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        form.tmrTickTimer();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_IdleWindowTick)->Unit(benchmark::kMicrosecond);

// A shown window on a board of seed 1 with two persons to play, its timer stopped: the
// benchmarks tick it by hand, on a clock of their own.
class TBenchWindow {
public:
    TBenchWindow() {
        Form.show();
        Form.tmrTick->stop();
        SetFakeTickCount(Now);
        SetRandSeed(1);
        Form.NewGame();
        QCoreApplication::processEvents();
    }
    ~TBenchWindow() { SetFakeTickCount(std::nullopt); }
    TBenchWindow(const TBenchWindow&) = delete;
    TBenchWindow& operator=(const TBenchWindow&) = delete;

    void Tick() {
        Now += 55;
        SetFakeTickCount(Now);
        Form.tmrTickTimer();
        QCoreApplication::processEvents();
    }
    // Enough ticks for the valves and the first caret frames to have been shown.
    void Settle() {
        for (int i = 0; i < 20; ++i) {
            Tick();
        }
    }
    // The game over, nothing on offer.
    void EndGame() {
        Form.State.Turn = 0;
        Form.State.Caret[1].X = 0;
        Form.State.Caret[2].X = 0;
        Settle();
    }

    TBenchDir Dir;
    TBenchForm Form;
    uint32_t Now = 100000;
};

// Runs step once an iteration and reports the paint events of the window's widgets and the pixels
// they showed, per iteration.
template <typename TStep>
void MeasureWindowPaints(benchmark::State& state, TFormPelta2& form, TStep step) {
    TPaintCounter paints(form);
    for (auto _ : state) {
        step();
    }
    state.counters["paints/op"] =
        benchmark::Counter(paints.Total(), benchmark::Counter::kAvgIterations);
    state.counters["pixels/op"] =
        benchmark::Counter(double(paints.Pixels), benchmark::Counter::kAvgIterations);
}

// The game is over and the valves have settled: nothing is left to show.
void BM_PaintsNothingMoves(benchmark::State& state) {
    TBenchWindow bench;
    bench.EndGame();
    MeasureWindowPaints(state, bench.Form, [&] { bench.Tick(); });
}
BENCHMARK(BM_PaintsNothingMoves)->Unit(benchmark::kMicrosecond);

// A person to move: the two carets pulse, a frame every third tick.
void BM_PaintsCaretsPulse(benchmark::State& state) {
    TBenchWindow bench;
    bench.Settle();
    MeasureWindowPaints(state, bench.Form, [&] { bench.Tick(); });
}
BENCHMARK(BM_PaintsCaretsPulse)->Unit(benchmark::kMicrosecond);

// Every tick finds the piece halfway through its first slide, which never ends.
void BM_PaintsPieceSlides(benchmark::State& state) {
    TBenchWindow bench;
    bench.Form.MovePiece(3);
    MeasureWindowPaints(state, bench.Form, [&] {
        bench.Form.State.StepStart = static_cast<int32_t>(bench.Now + 55 - 300);
        bench.Tick();
    });
}
BENCHMARK(BM_PaintsPieceSlides)->Unit(benchmark::kMicrosecond);

// The window asked to repaint a rectangle that cuts the five left buttons part of their width.
void BM_PaintsRepaintAcrossTheButtons(benchmark::State& state) {
    TBenchWindow bench;
    bench.EndGame();
    const TRect across = Rect(52, 90, 300, 380);
    MeasureWindowPaints(state, bench.Form, [&] {
        InvalidateRect(bench.Form.pbxPelta, &across, false);
        QCoreApplication::processEvents();
    });
}
BENCHMARK(BM_PaintsRepaintAcrossTheButtons)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    SetSoundBackend(std::make_unique<TSilentSound>());
    TApplication app(argc, argv);
    app.SetTitle("Pelta");
    SetModalHandler(std::make_unique<TQuietHandler>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetModalHandler(nullptr);
    return 0;
}
