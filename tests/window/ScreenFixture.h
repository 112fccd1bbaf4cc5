// Test scaffolding for the screen layer: a screen whose paint box is a plain buffer and whose
// toolkit hooks record what they are asked, a small library file whose every cell has a colour of
// its own, a scratch directory to run in, and a sound backend that records.
#pragma once

#include "platform/core/Graphics.h"
#include "platform/core/Sound.h"
#include "window/PeltaScreen.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Colours of the test library: every cell of every image is one palette index, so a pixel of
// the drawing area tells which cell was drawn there. The pieces and the caret keep a transparent
// border one pixel wide.
inline constexpr uint8_t TestTransparent = 255;
constexpr uint8_t PieceCellIndex(int column, int row) {
    return static_cast<uint8_t>(10 + 20 * row + column);
}
constexpr uint8_t ValveCellIndex(int state, int colour) {
    return static_cast<uint8_t>(50 + 4 * (colour - 1) + state);
}
constexpr uint8_t CaretFrameIndex(int frame) {
    return static_cast<uint8_t>(70 + frame);
}
inline constexpr uint8_t TitleIndex = 75;
// Glyph g of the text font is painted in FirstGlyphIndex + g.
inline constexpr uint8_t FirstGlyphIndex = 130;

// Writes the test library to fileName: "pieces", "caret", "valves", "title" and the font
// "0116brn", the font's glyph cells painted solid; leaveOut names an image to leave out.
void WriteTestLibrary(const std::string& fileName, const std::string& leaveOut = "");

// The text drawn on row y of the view in the test font, read glyph by glyph from x0 to x1; a
// gap of background wider than a glyph spacing reads as one blank.
std::string TextOnRow(TBX4ImageData& view, int y, int x0, int x1);

// A fresh directory that is the current one for the life of the object.
class TScratchDir {
public:
    TScratchDir();
    ~TScratchDir();
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;

    std::filesystem::path Path;

private:
    std::filesystem::path Previous;
};

// The program directory the build wrote the data files into.
std::filesystem::path ProgramDataDir();

class TRecordingSound : public platform::TSoundBackend {
public:
    bool Play(const std::string& fileName) override;
    void Stop() override;
    // "play NAME" (the file's name without its directory) and "stop", in order.
    std::vector<std::string> Events;
};

// Installs a recording backend for the life of the object and brings the previous one back.
class TSoundRecorder {
public:
    TSoundRecorder();
    ~TSoundRecorder();
    TSoundRecorder(const TSoundRecorder&) = delete;
    TSoundRecorder& operator=(const TSoundRecorder&) = delete;
    std::vector<std::string>& Events() { return Backend->Events; }

private:
    TRecordingSound* Backend;
    std::unique_ptr<platform::TSoundBackend> Previous;
};

class TTestScreen : public TPeltaScreen {
public:
    TTestScreen();
    // The game's fields, open to the tests that set up positions and seats by hand.
    using TPeltaGame::AutoLevel;
    using TPeltaGame::CaretFrame;
    using TPeltaGame::CaretTick;
    using TPeltaGame::PlayerName;
    using TPeltaGame::Searching;
    using TPeltaGame::State;

    // The paint box's pixels, and how the screen used it.
    platform::TDC Surface;
    int DCRequests = 0;
    int DCReleases = 0;
    bool Active = true;
    struct TBox {
        std::string Text;
        std::string Caption;
        uint32_t Flags;
    };
    std::vector<TBox> Boxes;
    // The answers to the boxes in turn; once they run out, IDOK.
    std::vector<int> Answers;
    std::vector<bool> SoundButtonUpStates;

    bool IsWindowActive() override { return Active; }
    // The palette index at a pixel of the drawing area.
    uint8_t IndexAt(int x, int y);
    // The colour that palette index shows through the library palette.
    platform::TPixel ColourOf(uint8_t index);
    // Plays one tick at the fake time now.
    void TickAt(uint32_t now);

protected:
    platform::HDC GetPaintBoxDC() override;
    void ReleasePaintBoxDC(platform::HDC dc) override;
    int ShowMessageBox(const std::string& text, const std::string& caption,
                       uint32_t flags) override;
    void SetSoundButtonUpState(bool up) override;
};

// A wave file of a few samples of silence.
void WriteWaveFile(const std::filesystem::path& path);
