// Opens arbitrary bytes as a library file and uses every image the directory names: loads it, reads
// its pixels through a view (decoding each segment), blits it into a drawing area with and without
// clipping, paints the damage and draws the image through the palette, throws the decoded segments
// away and reads them again. Errors of the library are expected; crashes and sanitizer reports are
// not.
#include "display/BX4ImageData.h"
#include "imagelib/BX4Image.h"
#include "imagelib/BX4Lib.h"
#include "platform/core/GlobalMemory.h"
#include "platform/core/Graphics.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace platform;

namespace {

std::string InputFile() {
    std::filesystem::path dir = std::filesystem::exists("/dev/shm")
                                    ? std::filesystem::path("/dev/shm")
                                    : std::filesystem::temp_directory_path();
    return (dir / ("pelta-fuzz-bx4-" + std::to_string(::getpid()) + ".bx4")).string();
}

struct TSetup {
    std::string FileName = InputFile();
    TBX4Library Scratch; // holds the drawing area, which outlives every input
    TImageNode* AreaNode = Scratch.CreateImage("", 492, 433);
    TBX4ImageData* Area = Scratch.GetImageData(AreaNode);
    TDC Screen{492, 433};
    TDC Tiny{8, 8};
    ~TSetup() { std::remove(FileName.c_str()); }
};

// Every segment's lines once, so that each is read and decoded.
void TouchEverySegment(TBX4ImageData& data) {
    for (uint8_t k = 0; k < data.SegCount; ++k) {
        TRect band = data.SegmentRect(k);
        data.GetPixel(Point(band.Right - 1, band.Top));
        data.GetPixel(Point(0, band.Bottom - 1));
        data.UnlockSegment(0, band.Top);
    }
}

void UseImage(TSetup& setup, TBX4Library& library, const std::string& name) {
    TImageNode* node = library.GetImage(name);
    TBX4ImageData& data = *library.GetImageData(node);
    TouchEverySegment(data);
    TBX4ImageData& area = *setup.Area;
    area.Blit(Point(0, 0), data, data.GetBounds());
    area.Blit(Point(-7, 400), data, Rect(-3, -2, data.Width + 5, data.Height + 9));
    area.Blit(Point(480, -5), data, Rect(data.Width, data.Height, 0, 0));
    area.PaintDamage(&setup.Screen, Point(0, 0));
    library.DrawImageAt(&setup.Tiny, -3, -2, node);
    library.ReleaseImageData(node);
    // Discarded segments come back from the file on the next lock.
    GlobalCompact(0);
    TouchEverySegment(*library.GetImageData(node));
    library.ReleaseImageData(node);
    library.ReleaseImage(node);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TSetup setup;
    if (std::FILE* out = std::fopen(setup.FileName.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    } else {
        return 0;
    }
    TBX4Library library;
    try {
        library.Open(setup.FileName);
    } catch (const std::exception&) {
        return 0;
    }
    SelectPalette(&setup.Screen, library.GetHPal(), false);
    SelectPalette(&setup.Tiny, library.GetHPal(), false);
    for (const auto& [name, offset] : library.Directory) {
        try {
            UseImage(setup, library, name);
        } catch (const std::exception&) {
            // A bad record or segment is reported by the library; the next one is tried.
        }
    }
    SelectPalette(&setup.Screen, DEFAULT_PALETTE, false);
    SelectPalette(&setup.Tiny, DEFAULT_PALETTE, false);
    setup.Area->ClearDamage();
    return 0;
}
