// Opens bytes as a library file and uses every image the directory names: loads it, reads its
// pixels through a view (decoding each segment), blits it into a drawing area with and without
// clipping, paints the damage and draws the image through the palette, throws the decoded segments
// away and reads them again. Errors of the library are expected; crashes and sanitizer reports are
// not.
//
// So that the fuzzer reaches the records from nothing, the first byte chooses what the rest is:
//   'B'        a whole file as it is (its header and colour table are checked too);
//   even       the records of a file whose header and colour table the harness writes;
//   odd        one picture that the library's own writer stores: width, height (1 to 64 each),
//              flags (1 decoded on load, 2 transparent), a count of byte changes to make to the
//              stored record (0 to 7, 3 bytes each: offset, offset, value), then pixels, repeated
//              to fill the picture. Unchanged, the pixels read back must be the ones written.
#include "display/BX4ImageData.h"
#include "imagelib/BX4Image.h"
#include "imagelib/BX4Lib.h"
#include "imagelib/BX4Writer.h"
#include "platform/core/GlobalMemory.h"
#include "platform/core/Graphics.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

// The largest width and height of a picture the harness writes itself.
constexpr uint16_t MaxWrittenSide = 64;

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

// Returns the picture's pixels, top line first.
std::vector<uint8_t> UseImage(TSetup& setup, TBX4Library& library, const std::string& name) {
    TImageNode* node = library.GetImage(name);
    TBX4ImageData& data = *library.GetImageData(node);
    TouchEverySegment(data);
    std::vector<uint8_t> pixels;
    if (data.Width <= MaxWrittenSide && data.Height <= MaxWrittenSide) {
        for (int16_t y = 0; y < data.Height; ++y) {
            for (int16_t x = 0; x < data.Width; ++x) {
                pixels.push_back(data.GetPixel(Point(x, y)));
            }
        }
    }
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
    return pixels;
}

// The file the input stands for, and for a stored picture left unchanged its pixels.
struct TInput {
    std::vector<uint8_t> File;
    std::vector<uint8_t> Pixels; // empty: nothing to compare
};

TInput MakeInput(const uint8_t* data, size_t size) {
    TBX4ColourTable colours;
    for (size_t i = 0; i < colours.size(); ++i) {
        colours[i] = TBX4Colour{uint8_t(i), uint8_t(i * 3), uint8_t(255 - i), 0};
    }
    TInput input;
    if (size == 0 || data[0] == 'B') {
        input.File.assign(data, data + size);
        return input;
    }
    if ((data[0] & 1) == 0) {
        input.File = BuildBX4Library(colours, {});
        input.File.insert(input.File.end(), data + 1, data + size);
        return input;
    }
    size_t at = 1;
    const auto next = [&] { return at < size ? data[at++] : uint8_t(0); };
    TBX4WriterImage picture;
    picture.Name = "p";
    picture.Width = static_cast<uint16_t>(next() % MaxWrittenSide + 1);
    picture.Height = static_cast<uint16_t>(next() % MaxWrittenSide + 1);
    const uint8_t flags = next();
    picture.DecodeOnLoad = (flags & 1) != 0;
    picture.Transparent = (flags & 2) != 0;
    picture.TransColour = static_cast<uint8_t>(flags >> 2);
    const int changes = next() % 8;
    std::vector<uint8_t> edits;
    for (int i = 0; i < 3 * changes; ++i) {
        edits.push_back(next());
    }
    const size_t count = size_t(picture.Width) * picture.Height;
    for (size_t i = 0; i < count; ++i) {
        picture.Pixels.push_back(at < size ? data[at + i % (size - at)] : uint8_t(i));
    }
    input.File = BuildBX4Library(colours, {picture});
    const size_t record = size_t(BX4FirstRecordOffset);
    for (size_t i = 0; i + 2 < edits.size(); i += 3) {
        const size_t offset =
            record + ((size_t(edits[i]) << 8) | edits[i + 1]) % (input.File.size() - record);
        input.File[offset] = edits[i + 2];
    }
    if (changes == 0) {
        input.Pixels = std::move(picture.Pixels);
    }
    return input;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TSetup setup;
    const TInput input = MakeInput(data, size);
    if (std::FILE* out = std::fopen(setup.FileName.c_str(), "wb")) {
        if (!input.File.empty()) {
            std::fwrite(input.File.data(), 1, input.File.size(), out);
        }
        std::fclose(out);
    } else {
        return 0;
    }
    TBX4Library library;
    try {
        library.Open(setup.FileName);
    } catch (const std::exception&) {
        if (!input.Pixels.empty()) {
            __builtin_trap(); // the writer's own file must open
        }
        return 0;
    }
    SelectPalette(&setup.Screen, library.GetHPal(), false);
    SelectPalette(&setup.Tiny, library.GetHPal(), false);
    for (const auto& [name, offset] : library.Directory) {
        try {
            if (UseImage(setup, library, name) != input.Pixels && !input.Pixels.empty()) {
                __builtin_trap(); // what the encoder wrote does not decode to the picture
            }
        } catch (const std::exception&) {
            // A bad record or segment is reported by the library; the next one is tried.
            if (!input.Pixels.empty()) {
                __builtin_trap();
            }
        }
    }
    SelectPalette(&setup.Screen, DEFAULT_PALETTE, false);
    SelectPalette(&setup.Tiny, DEFAULT_PALETTE, false);
    setup.Area->ClearDamage();
    return 0;
}
