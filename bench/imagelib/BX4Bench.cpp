// What drawing costs: decoding a large line-coded picture (against memcpy of the same bytes, in the
// same run), blitting a 35 x 35 transparent cell into the drawing area, and painting the whole
// 492 x 433 drawing area through the palette.
#include "display/BX4ImageData.h"
#include "imagelib/BX4Format.h"
#include "imagelib/BX4Image.h"
#include "platform/core/GlobalMemory.h"
#include "platform/core/Graphics.h"
#include "platform/core/Streams.h"
#include "tests/imagelib/PictureFixture.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace platform;
using bx4test::Hash;
using bx4test::TView;

namespace {

// A 640 x 480 picture of the kind the game's artwork is: a flat background, framed squares in a few
// colours, antialiased discs, and a noisy patch where line coding does not pay.
std::vector<uint8_t> GamePicture(uint16_t width, uint16_t height) {
    return bx4test::StoredLines(width, height, [width](uint32_t x, uint32_t y) {
        uint8_t v = 127;
        if (x % 40 < 36 && y % 40 < 36) {
            v = static_cast<uint8_t>(180 + (x / 40 + y / 40) % 4 * 10);
        }
        if (x % 40 == 0 || y % 40 == 0) {
            v = 0;
        }
        int dx = int(x % 80) - 40, dy = int(y % 80) - 40;
        int d = dx * dx + dy * dy;
        if (d < 300) {
            v = static_cast<uint8_t>(100 + d / 60);
        }
        if (x > 500 && y > 380) {
            v = static_cast<uint8_t>(Hash(x + y * width));
        }
        return v;
    });
}

// The stored form of each segment of the picture, kept so that every iteration decodes afresh.
struct TStoredSegment {
    uint8_t RunEscape, TripleEscape, Flags;
    std::vector<uint8_t> Bytes;
};

void BM_DecodeLineCoded(benchmark::State& state) {
    const uint16_t width = 640, height = 480;
    TMemoryStream source(GamePicture(width, height));
    TBX4Image coded;
    coded.Initialize("bench", &source, width, height);
    std::vector<TStoredSegment> stored;
    size_t storedBytes = 0;
    for (auto& segment : coded.Segments) {
        const uint8_t* p = segment->Lock();
        stored.push_back({segment->RunEscape, segment->TripleEscape, segment->Flags,
                          std::vector<uint8_t>(p, p + segment->Size)});
        storedBytes += segment->Size;
        segment->Unlock();
    }
    TBX4Image image;
    image.Initialize("", nullptr, width, height);
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t k = 0; k < stored.size(); ++k) {
            TBX4ImageSegment& segment = *image.Segments[k];
            segment.Allocate(static_cast<uint32_t>(stored[k].Bytes.size()), GMEM_MOVEABLE);
            std::memcpy(segment.Lock(), stored[k].Bytes.data(), stored[k].Bytes.size());
            segment.Unlock();
            segment.RunEscape = stored[k].RunEscape;
            segment.TripleEscape = stored[k].TripleEscape;
            segment.Flags = stored[k].Flags;
        }
        state.ResumeTiming();
        for (auto& segment : image.Segments) {
            segment->Decode(width, height);
        }
        benchmark::DoNotOptimize(image.Segments[0]->Handle);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) *
                            TBX4ImageSegment::ImageBytes(width, height));
    state.counters["stored_bytes"] = double(storedBytes);
    state.counters["picture_bytes"] = double(TBX4ImageSegment::ImageBytes(width, height));
}
BENCHMARK(BM_DecodeLineCoded);

// The same number of bytes, copied.
void BM_MemcpySameBytes(benchmark::State& state) {
    const size_t bytes = TBX4ImageSegment::ImageBytes(640, 480);
    std::vector<uint8_t> from(bytes, 1);
    std::vector<uint8_t> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_MemcpySameBytes);

// One piece drawn on the board: a 35 x 35 cell whose background is transparent, across a segment
// boundary of the drawing area (lines 90 to 124 cross from segment 3 into segment 2).
void BM_BlitTransparentCell(benchmark::State& state) {
    TView area(492, 433);
    TView cell(35, 35, 0);
    area.Data->FillRect(area.Data->GetBounds(), 127);
    for (int y = 0; y < 35; ++y) {
        for (int x = 0; x < 35; ++x) {
            int dx = x - 17, dy = y - 17;
            cell.Data->FillRect(Rect(x, y, x + 1, y + 1), dx * dx + dy * dy < 150 ? 186 : 0);
        }
    }
    for (auto _ : state) {
        area.Data->Blit(Point(200, 90), *cell.Data, Rect(0, 0, 35, 35));
        area.Data->ClearDamage();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_BlitTransparentCell);

// The whole drawing area sent to a device through the palette: four bands, four transfers.
void BM_PaintDamageWholeArea(benchmark::State& state) {
    TView area(492, 433);
    for (int y = 0; y < 433; ++y) {
        area.Data->HorzLine(Point(0, y), 492, static_cast<uint8_t>(y));
    }
    TLogPalette record;
    record.NumEntries = 256;
    for (int i = 0; i < 256; ++i) {
        record.Entries[size_t(i)] =
            TPaletteEntry{uint8_t(i), uint8_t(i), uint8_t(255 - i), PC_NOCOLLAPSE};
    }
    HPALETTE palette = CreatePalette(record);
    TDC dc(492, 433);
    SelectPalette(&dc, palette, false);
    for (auto _ : state) {
        area.Data->AddDamage(area.Data->GetBounds());
        area.Data->PaintDamage(&dc, Point(0, 0));
        benchmark::DoNotOptimize(dc.Pixels());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 492 * 433);
    SelectPalette(&dc, DEFAULT_PALETTE, false);
    DeleteObject(palette);
}
BENCHMARK(BM_PaintDamageWholeArea);

// Coding the same picture with the library's encoder (what the asset program spends).
void BM_EncodePicture(benchmark::State& state) {
    const uint16_t width = 640, height = 480;
    std::vector<uint8_t> lines = GamePicture(width, height);
    for (auto _ : state) {
        TMemoryStream source(lines);
        TBX4Image image;
        image.Initialize("bench", &source, width, height);
        benchmark::DoNotOptimize(image.Segments[0]->Size);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(lines.size()));
}
BENCHMARK(BM_EncodePicture);

} // namespace
