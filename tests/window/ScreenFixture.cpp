// The screen tests' scaffolding: the test library, the scratch directory, the recording sound
// backend and the screen over a plain buffer.
#include "tests/window/ScreenFixture.h"

#include "display/BX4ImageData.h"
#include "imagelib/BX4Lib.h"
#include "imagelib/BX4Writer.h"
#include "platform/core/Clock.h"
#include "platform/core/Messages.h"
#include "text/FontTables.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

using namespace platform;

namespace {

// Builds a small image library whose cells are each one solid palette index, and stands in for the
// paint box, the message boxes and the sound, recording what they are asked. The images are
// composed in memory and written in one call; TextOnRow runs the font sheet's numbering backwards,
// from a pixel's index to its glyph, so painting and reading must share FirstGlyphIndex and
// GlyphTables. TScratchDir and TSoundRecorder change state of the whole process and put it back in
// their destructors, so nested ones must end in reverse order.
TBX4WriterImage BlankImage(const std::string& name, int width, int height) {
    TBX4WriterImage image;
    image.Name = name;
    image.Width = static_cast<uint16_t>(width);
    image.Height = static_cast<uint16_t>(height);
    image.Transparent = true;
    image.TransColour = TestTransparent;
    image.Pixels.assign(size_t(width) * height, TestTransparent);
    return image;
}

// Paints the cell at (left, top) of the image in one colour, leaving a border of inset pixels.
void PaintCell(TBX4WriterImage& image, int left, int top, int width, int height, int inset,
               uint8_t colour) {
    // Nothing clips here, so the cell must lie inside the image. A 35 by 35 cell at (35, 0) with
    // inset 1 fills x 36 to 68 and y 1 to 33.
    for (int y = top + inset; y < top + height - inset; ++y) {
        for (int x = left + inset; x < left + width - inset; ++x) {
            image.Pixels[size_t(y) * image.Width + x] = colour;
        }
    }
}

TBX4WriterImage FontSheet() {
    const int size = 1; // "0116brn" is a font of size 1
    const TFontMetrics metrics = FontMetrics[size];
    int width = 0;
    for (const TGlyphEntry& g : GlyphTables[size]) {
        width = std::max(width, g.X + g.Width + 2);
    }
    TBX4WriterImage image =
        BlankImage(TextFontName, width, 2 * metrics.RowPitch + metrics.GlyphHeight);
    // The indices run up from 130 and must stay below the transparent 255, so there is room for at
    // most 125 glyphs.
    for (int index = 0; index < GlyphCount; ++index) {
        const TGlyphEntry& g = GlyphTables[size][index];
        PaintCell(image, g.X, GlyphRow(index) * metrics.RowPitch, g.Width, metrics.GlyphHeight, 0,
                  static_cast<uint8_t>(FirstGlyphIndex + index));
    }
    return image;
}

} // namespace

void WriteTestLibrary(const std::string& fileName, const std::string& leaveOut) {
    std::vector<TBX4WriterImage> images;
    TBX4WriterImage pieces = BlankImage("pieces", 595, 70);
    // Row 0 takes indices 10 to 26 and row 1 takes 30 to 46, clear of the valves, which start at
    // 50.
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 17; ++column) {
            PaintCell(pieces, 35 * column, 35 * row, 35, 35, 1, PieceCellIndex(column, row));
        }
    }
    images.push_back(std::move(pieces));
    TBX4WriterImage caret = BlankImage("caret", 20, 100);
    for (int frame = 0; frame < 5; ++frame) {
        PaintCell(caret, 0, 20 * frame, 20, 20, 1, CaretFrameIndex(frame));
    }
    images.push_back(std::move(caret));
    TBX4WriterImage valves = BlankImage("valves", 44, 160);
    // Colours count from 1 and states from 0: colour 4 in state 3 is painted at (33, 120) in index
    // 65, still below the caret's 70.
    for (int colour = 1; colour <= 4; ++colour) {
        for (int state = 0; state < 4; ++state) {
            PaintCell(valves, 11 * state, 40 * (colour - 1), 11, 40, 0,
                      ValveCellIndex(state, colour));
        }
    }
    images.push_back(std::move(valves));
    TBX4WriterImage title = BlankImage("title", 201, 74);
    PaintCell(title, 0, 0, 201, 74, 0, TitleIndex);
    images.push_back(std::move(title));
    images.push_back(FontSheet());
    std::erase_if(images, [&](const TBX4WriterImage& image) { return image.Name == leaveOut; });

    // Every index its own colour, so that a painted pixel names its index.
    TBX4ColourTable colours{};
    for (int i = 0; i < 256; ++i) {
        colours[i] = TBX4Colour{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                static_cast<uint8_t>(i * 7), 0};
    }
    WriteBX4Library(fileName, colours, images);
}

std::string TextOnRow(TBX4ImageData& view, int y, int x0, int x1) {
    const int size = 1;
    std::string text;
    int gap = 0;
    // Background moves x by one and a glyph moves it by its whole width, so x0 must not fall
    // inside a glyph.
    for (int x = x0; x < x1;) {
        const uint8_t colour = view.GetPixel(Point(x, y));
        const int index = colour - FirstGlyphIndex;
        if (index < 0 || index >= GlyphCount) {
            ++gap;
            ++x;
            continue;
        }
        // The blank is added only when a further glyph turns up, so background before the first
        // glyph and after the last adds none.
        if (gap > 2 && !text.empty()) {
            text += ' ';
        }
        gap = 0;
        text += GlyphSet[index];
        // Equal letters side by side share one colour; the jump by the glyph's width is what
        // counts them as two.
        x += GlyphTables[size][index].Width;
    }
    return text;
}

TScratchDir::TScratchDir() : Previous(std::filesystem::current_path()) {
    static int counter = 0;
    // The process id keeps test programs running side by side apart, the counter the objects
    // within one program.
    Path = std::filesystem::temp_directory_path() /
           ("pelta-screen-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(Path);
    std::filesystem::create_directories(Path);
    std::filesystem::current_path(Path);
}

TScratchDir::~TScratchDir() {
    std::error_code ignored;
    // The directory is left before it is deleted, and errors go to a code because an exception
    // leaving a destructor would end the program.
    std::filesystem::current_path(Previous, ignored);
    std::filesystem::remove_all(Path, ignored);
}

std::filesystem::path ProgramDataDir() {
    const char* dir = std::getenv("PELTA_BIN_DIR");
    if (dir == nullptr) {
        throw std::runtime_error("PELTA_BIN_DIR is not set");
    }
    return dir;
}

bool TRecordingSound::Play(const std::string& fileName) {
    Events.push_back("play " + std::filesystem::path(fileName).filename().string());
    return true;
}

void TRecordingSound::Stop() {
    Events.push_back("stop");
}

TSoundRecorder::TSoundRecorder() {
    auto backend = std::make_unique<TRecordingSound>();
    // The pointer is taken before the move, which leaves the local empty; ownership passes on and
    // Backend only observes.
    Backend = backend.get();
    Previous = SetSoundBackend(std::move(backend));
}

TSoundRecorder::~TSoundRecorder() {
    SetSoundBackend(std::move(Previous));
}

TTestScreen::TTestScreen() : Surface(PaintBoxWidth, PaintBoxHeight) {}

uint8_t TTestScreen::IndexAt(int x, int y) {
    return DrawingArea->GetPixel(Point(x, y));
}

TPixel TTestScreen::ColourOf(uint8_t index) {
    TPaletteEntry entry;
    GetPaletteEntries(Library->GetHPal(), index, 1, &entry);
    return RGBPixel(entry.Red, entry.Green, entry.Blue);
}

void TTestScreen::TickAt(uint32_t now) {
    SetFakeTickCount(now);
    tmrTickTimer();
}

HDC TTestScreen::GetPaintBoxDC() {
    ++DCRequests;
    return &Surface;
}

void TTestScreen::ReleasePaintBoxDC(HDC /*dc*/) {
    ++DCReleases;
}

int TTestScreen::ShowMessageBox(const std::string& text, const std::string& caption,
                                uint32_t flags) {
    Boxes.push_back({text, caption, flags});
    // The box is already recorded, so its place in Boxes picks the answer: with one answer given,
    // the first box gets Answers[0] and the second IDOK.
    return Boxes.size() <= Answers.size() ? Answers[Boxes.size() - 1] : IDOK;
}

void TTestScreen::SetSoundButtonUpState(bool up) {
    SoundButtonUpStates.push_back(up);
}

void WriteWaveFile(const std::filesystem::path& path) {
    // RIFF header, a 16-byte PCM format chunk (mono, 22,050 Hz, 16 bits) and 8 samples.
    const auto le16 = [](std::ofstream& out, uint16_t v) {
        out.put(char(v & 0xFF)).put(char(v >> 8));
    };
    const auto le32 = [&](std::ofstream& out, uint32_t v) {
        le16(out, uint16_t(v & 0xFFFF));
        le16(out, uint16_t(v >> 16));
    };
    std::ofstream out(path, std::ios::binary);
    const uint32_t dataBytes = 16;
    out.write("RIFF", 4);
    // The size counts what follows its own field: 4 bytes of WAVE, 24 of format chunk, 8 of data
    // header and 16 of samples, 52 in all.
    le32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    le32(out, 16);
    le16(out, 1);
    le16(out, 1);
    le32(out, 22050);
    le32(out, 44100);
    le16(out, 2);
    le16(out, 16);
    out.write("data", 4);
    le32(out, dataBytes);
    for (uint32_t i = 0; i < dataBytes; ++i) {
        out.put('\0');
    }
}
