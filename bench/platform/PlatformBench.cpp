// What painting costs every frame: palette-index transfers into a 32-bit surface (the whole
// 492 × 433 window in bands, and one 35 × 35 board cell), and the palette realisation that every
// activation and paint repeats.
#include "platform/core/Graphics.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace platform;

namespace {

constexpr int AreaW = 492;
constexpr int AreaH = 433;

struct TFixture {
    TFixture() : Dc(AreaW, AreaH), Bits(size_t(AreaW) * AreaH) {
        for (size_t i = 0; i < Bits.size(); ++i) {
            Bits[i] = uint8_t(i * 7 + i / AreaW);
        }
        for (int i = 0; i < 256; ++i) {
            Info.Colors[i] = uint16_t(i);
        }
        TLogPalette log;
        log.NumEntries = 256;
        for (int i = 0; i < 256; ++i) {
            log.Entries[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), PC_NOCOLLAPSE};
        }
        Palette = CreatePalette(log);
        SelectPalette(&Dc, Palette, false);
    }
    ~TFixture() {
        SelectPalette(&Dc, DEFAULT_PALETTE, false);
        DeleteObject(Palette);
    }
    TDC Dc;
    std::vector<uint8_t> Bits; // 492 is a multiple of 4: no padding
    TBitmapInfo Info;
    HPALETTE Palette = 0;
};

// The whole window, one transfer per memory band of about 65,000 bytes, as a full repaint does.
void BM_PaintWholeArea(benchmark::State& state) {
    TFixture f;
    const int bandLines = 132;
    for (auto _ : state) {
        for (int top = 0; top < AreaH; top += bandLines) {
            const int lines = std::min(bandLines, AreaH - top);
            f.Info.Header.Width = AreaW;
            f.Info.Header.Height = lines;
            f.Info.Header.SizeImage = uint32_t(AreaW * lines);
            StretchDIBits(&f.Dc, 0, AreaH - top - lines, AreaW, lines, 0, 0, AreaW, lines,
                          f.Bits.data() + size_t(top) * AreaW, &f.Info, DIB_PAL_COLORS, SRCCOPY);
        }
        benchmark::DoNotOptimize(f.Dc.Pixels());
    }
    state.SetItemsProcessed(state.iterations() * AreaW * AreaH);
}
BENCHMARK(BM_PaintWholeArea)->Unit(benchmark::kMicrosecond);

// One board cell: the rectangle a sliding piece damages.
void BM_PaintCell(benchmark::State& state) {
    TFixture f;
    f.Info.Header.Width = AreaW;
    f.Info.Header.Height = AreaH;
    for (auto _ : state) {
        StretchDIBits(&f.Dc, 200, 150, 35, 35, 200, AreaH - 185, 35, 35, f.Bits.data(), &f.Info,
                      DIB_PAL_COLORS, SRCCOPY);
        benchmark::DoNotOptimize(f.Dc.Pixels());
    }
    state.SetItemsProcessed(state.iterations() * 35 * 35);
}
BENCHMARK(BM_PaintCell)->Unit(benchmark::kNanosecond);

void BM_RealizeIdentityPalette(benchmark::State& state) {
    TFixture f;
    RealizePalette(&f.Dc);
    for (auto _ : state) {
        benchmark::DoNotOptimize(RealizePalette(&f.Dc));
    }
}
BENCHMARK(BM_RealizeIdentityPalette)->Unit(benchmark::kMicrosecond);

} // namespace
