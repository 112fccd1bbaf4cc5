// What a redraw of the status line and of the score panel costs: the temporary image, the font
// taken from the library's cache, the text block and its layout and drawing.
#include "tests/text/FontFixture.h"

#include "display/BX4ImageData.h"
#include "text/GlyphFold.h"
#include "text/TextMgr.h"

#include <benchmark/benchmark.h>

namespace {

TFontFixture& Fixture() {
    static TFontFixture fixture({GlyphSheet("0116brn", 1, 1)});
    return fixture;
}

// One status line redraw: 387 x 20, centred, on a font that another holder keeps loaded (the
// image cache then has it) or that is read from the library file every time.
void StatusLine(benchmark::State& state) {
    TBX4Library& library = *Fixture().Library;
    const bool cached = state.range(0) != 0;
    std::unique_ptr<TBX4Font> keeper;
    if (cached) {
        keeper = std::make_unique<TBX4Font>(&library, "0116brn");
    }
    for (auto _ : state) {
        TImageNode* image = library.CreateImage("", 387, 20);
        TBX4ImageData* data = library.GetImageData(image);
        data->FillRect(data->GetBounds(), TextBackground);
        TBX4Font font(&library, "0116brn");
        TTextBlock block(font, "r");
        StatusLineSettings(block);
        benchmark::DoNotOptimize(block.DrawText(*data, data->GetBounds(), "Player 1 to move"));
        library.ReleaseImage(image);
    }
}
BENCHMARK(StatusLine)->Arg(1)->Arg(0)->ArgNames({"cached"});

// The score panel's layout work: fitting a long name to its column the way the panel does (one
// MeasureText per cut), then drawing the names and the scores.
void ScorePanel(benchmark::State& state) {
    TBX4Library& library = *Fixture().Library;
    TBX4Font font(&library, "0116brn");
    TImageNode* image = library.CreateImage("", 225, 43);
    TBX4ImageData* data = library.GetImageData(image);
    for (auto _ : state) {
        data->FillRect(data->GetBounds(), TextBackground);
        TTextBlock block(font, "r");
        ScorePanelSettings(block);
        std::string name = "Maximilianus-Bartholomew/6";
        int16_t width = 0;
        while (block.MeasureText(data->GetBounds(), name.c_str(), width) > 20) {
            name.pop_back();
        }
        block.DrawText(*data, data->GetBounds(), (name + "\\nPlayer 2").c_str());
        block.SetMargins(165, 0, 0, 0);
        benchmark::DoNotOptimize(block.DrawText(*data, data->GetBounds(), "0145\\n0020"));
        data->ClearDamage();
    }
    library.ReleaseImage(image);
}
BENCHMARK(ScorePanel);

// Folding a name near the longest the settings hold (248 bytes, every character beyond ASCII) to
// the font's glyphs, which each redraw of a name does before its layout.
void FoldName(benchmark::State& state) {
    const std::string letters = "ëÜßœ";
    std::string name;
    while (name.size() + letters.size() <= 255) {
        name += letters;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(FoldToGlyphs(name));
    }
}
BENCHMARK(FoldName);

} // namespace
