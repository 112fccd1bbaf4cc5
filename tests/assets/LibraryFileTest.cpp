// The game's library file as the build wrote it: every picture the game asks for, in its size,
// transparency and cell layout, and a colour table that keeps the indices the board draws with.
#include "AssetFiles.h"

#include "display/BX4ImageData.h"
#include "imagelib/BX4Lib.h"
#include "platform/core/Graphics.h"
#include "tests/text/FontFixture.h"
#include "text/FontTables.h"
#include "text/GlyphMarks.h"
#include "text/TextMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// One picture read back through the library: its size, transparency and pixels, top line first.
struct TPicture {
    int Width = 0;
    int Height = 0;
    bool Transparent = false;
    uint8_t TransColour = 0;
    std::vector<uint8_t> Pixels;

    uint8_t At(int x, int y) const { return Pixels[static_cast<size_t>(y * Width + x)]; }
    bool Ink(int x, int y) const { return !Transparent || At(x, y) != TransColour; }
    int InkCount(int x0, int y0, int w, int h) const {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                n += Ink(x, y) ? 1 : 0;
            }
        }
        return n;
    }
    std::vector<uint8_t> Cell(int x0, int y0, int w, int h) const {
        std::vector<uint8_t> cell;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                cell.push_back(At(x, y));
            }
        }
        return cell;
    }
};

const std::vector<std::string> ButtonNames = {"name", "game", "help", "abt", "res", "snd"};
const std::vector<std::string> FaceSuffixes = {"_up", "_dn", "_dis"};

class LibraryFile : public ::testing::Test {
protected:
    // The library opens its file for writing when it may; the tests read a copy so that they never
    // touch the program directory's file.
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/pelta-assets-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        CopyDir = pattern;
        fs::copy_file(ProgramDir() / "pelta.bx4", CopyDir / "pelta.bx4");
        Library = std::make_unique<TBX4Library>();
        Library->Open((CopyDir / "pelta.bx4").string());
        Colours = *Library->ColorTable;
        std::vector<std::string> names = {"pieces", "caret",   "valves",
                                          "title",  "0116brn", "0116mrk"};
        for (const std::string& button : ButtonNames) {
            for (const std::string& suffix : FaceSuffixes) {
                names.push_back(button + suffix);
            }
        }
        for (const std::string& name : names) {
            Pictures[name] = Read(name);
        }
    }

    static void TearDownTestSuite() {
        Library.reset();
        fs::remove_all(CopyDir);
    }

    static TPicture Read(const std::string& name) {
        TImageNode* node = Library->GetImage(name);
        TBX4ImageData* data = Library->GetImageData(node);
        TPicture picture;
        picture.Width = data->Width;
        picture.Height = data->Height;
        picture.Transparent = data->Transparent;
        picture.TransColour = data->TransColour;
        for (int y = 0; y < picture.Height; ++y) {
            for (int x = 0; x < picture.Width; ++x) {
                picture.Pixels.push_back(
                    data->GetPixel({static_cast<int16_t>(x), static_cast<int16_t>(y)}));
            }
        }
        Library->ReleaseImageData(node);
        Library->ReleaseImage(node);
        return picture;
    }

    static double Luma(uint8_t index) {
        const TBX4Colour& c = Colours[index];
        return 0.299 * c.Red + 0.587 * c.Green + 0.114 * c.Blue;
    }

    // Mean brightness of the ink of a rectangle.
    static double InkLuma(const TPicture& p, int x0, int y0, int w, int h) {
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                if (p.Ink(x, y)) {
                    sum += Luma(p.At(x, y));
                    ++n;
                }
            }
        }
        return n == 0 ? 0.0 : sum / n;
    }

    static inline fs::path CopyDir;
    static inline std::unique_ptr<TBX4Library> Library;
    static inline TBX4ColourTable Colours;
    static inline std::map<std::string, TPicture> Pictures;
};

struct TExpected {
    const char* Name;
    int Width;
    int Height;
    bool Transparent;
};

TEST_F(LibraryFile, BoardPicturesHaveTheSizesAndTransparencyTheGameCutsThemBy) {
    const TExpected expected[] = {
        {"pieces", 595, 70, true},
        {"caret", 20, 100, true},
        {"valves", 44, 160, true},
        {"title", 201, 74, false},
    };
    for (const TExpected& e : expected) {
        SCOPED_TRACE(e.Name);
        const TPicture& p = Pictures.at(e.Name);
        EXPECT_EQ(p.Width, e.Width);
        EXPECT_EQ(p.Height, e.Height);
        EXPECT_EQ(p.Transparent, e.Transparent);
    }
}

TEST_F(LibraryFile, TransparentIndexIsReservedForTransparency) {
    const uint8_t trans = Pictures.at("pieces").TransColour;
    for (const char* name : {"caret", "valves", "0116brn"}) {
        EXPECT_EQ(Pictures.at(name).TransColour, trans) << name;
    }
    // Not a colour the board is drawn with, not a static colour of the display.
    const std::set<int> drawn = {0, 82, 88, 100, 127, 128, 186, 188, 216, 217, 221};
    EXPECT_EQ(drawn.count(trans), 0u);
    EXPECT_TRUE(trans >= 10 && trans <= 245);
    // Opaque pictures are copied whole; none of them may hold the index either.
    for (const auto& [name, p] : Pictures) {
        if (!p.Transparent) {
            EXPECT_EQ(std::count(p.Pixels.begin(), p.Pixels.end(), trans), 0) << name;
        }
    }
}

TEST_F(LibraryFile, ColourTableKeepsTheStaticColoursAndTheBoardIndicesApart) {
    platform::TScreenDC screen;
    std::array<platform::TPaletteEntry, 256> system{};
    platform::GetSystemPaletteEntries(screen.Get(), 0, 256, system.data());
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255}) {
        const TBX4Colour& c = Colours[static_cast<size_t>(i)];
        const platform::TPaletteEntry& s = system[static_cast<size_t>(i)];
        EXPECT_TRUE(c.Red == s.Red && c.Green == s.Green && c.Blue == s.Blue) << "entry " << i;
    }
    EXPECT_EQ(Colours[0], (TBX4Colour{0, 0, 0, 0})) << "outlines and the frame's middle band";
    // Every fixed index of the board shows a colour of its own.
    const int fixed[] = {127, 88, 0, 128, 186, 188, 216, 100, 221, 82, 217};
    for (int a : fixed) {
        for (int b : fixed) {
            if (a < b) {
                EXPECT_FALSE(Colours[static_cast<size_t>(a)] == Colours[static_cast<size_t>(b)])
                    << a << " and " << b;
            }
        }
    }
    // The four square colours (and so the valves) differ in brightness, not only in hue.
    const int squares[] = {186, 188, 216, 100};
    for (int a : squares) {
        for (int b : squares) {
            if (a < b) {
                EXPECT_GE(std::abs(Luma(static_cast<uint8_t>(a)) - Luma(static_cast<uint8_t>(b))),
                          25.0)
                    << a << " and " << b;
            }
        }
    }
}

TEST_F(LibraryFile, PieceFramesAreDistinctTurnsOfOneShapeInsideTheirCells) {
    const TPicture& p = Pictures.at("pieces");
    constexpr int cell = 35;
    for (int row = 0; row < 2; ++row) {
        std::set<std::string> frames; // each frame's pixels as bytes
        for (int f = 0; f < 12; ++f) {
            SCOPED_TRACE("player " + std::to_string(row + 1) + " frame " + std::to_string(f));
            EXPECT_GT(p.InkCount(f * cell, row * cell, cell, cell), 150);
            // The outermost ring of the cell stays empty: a piece never reaches its neighbours.
            EXPECT_EQ(p.InkCount(f * cell, row * cell, cell, 1) +
                          p.InkCount(f * cell, row * cell + cell - 1, cell, 1) +
                          p.InkCount(f * cell, row * cell, 1, cell) +
                          p.InkCount(f * cell + cell - 1, row * cell, 1, cell),
                      0);
            const std::vector<uint8_t> pixels = p.Cell(f * cell, row * cell, cell, cell);
            frames.emplace(pixels.begin(), pixels.end());
        }
        EXPECT_EQ(frames.size(), 12u);
        // A quarter turn clockwise of frame f is frame f + 3: its ink mask, up to the shading.
        for (int f = 0; f < 12; ++f) {
            const int g = (f + 3) % 12;
            int differ = 0;
            int ink = 0;
            for (int y = 0; y < cell; ++y) {
                for (int x = 0; x < cell; ++x) {
                    const bool a = p.Ink(f * cell + x, row * cell + y);
                    // Turning (x, y) a quarter clockwise about the cell's centre gives
                    // (cell - 1 - y, x).
                    const bool b = p.Ink(g * cell + (cell - 1 - y), row * cell + x);
                    differ += a != b ? 1 : 0;
                    ink += a ? 1 : 0;
                }
            }
            EXPECT_LT(differ, ink / 12) << "frames " << f << " and " << g;
        }
    }
    // The two players' bodies differ clearly in brightness: the middle of every frame.
    for (int f = 0; f < 12; ++f) {
        EXPECT_GT(InkLuma(p, f * cell + 13, 13, 9, 9) - InkLuma(p, f * cell + 13, cell + 13, 9, 9),
                  100.0)
            << "frame " << f;
    }
    // Column 16 of row 0 holds the home marker; the cells between frames and marker stay empty.
    EXPECT_GT(p.InkCount(16 * cell, 0, cell, cell), 100);
    EXPECT_EQ(p.InkCount(12 * cell, 0, 4 * cell, 2 * cell), 0);
    EXPECT_EQ(p.InkCount(16 * cell, cell, cell, cell), 0);
}

TEST_F(LibraryFile, FrameZeroFacesNorthAndFrameThreeEast) {
    // The head contrasts with the body: darker than it on player 1's light piece, lighter on
    // player 2's dark one. In frame 0 it lies at the top of the cell, in frame 3 at the right, in
    // frame 6 at the bottom and in frame 9 at the left.
    const TPicture& p = Pictures.at("pieces");
    constexpr int c = 35;
    constexpr int band = 9;
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE("player " + std::to_string(row + 1));
        const int y = row * c;
        const double sign = row == 0 ? 1.0 : -1.0;
        // Brightness of the tail end minus that of the head end, for the head up, right, down,
        // left.
        const double contrast[4] = {
            InkLuma(p, 0, y + c - band, c, band) - InkLuma(p, 0, y, c, band),
            InkLuma(p, 3 * c, y, band, c) - InkLuma(p, 3 * c + c - band, y, band, c),
            InkLuma(p, 6 * c, y, c, band) - InkLuma(p, 6 * c, y + c - band, c, band),
            InkLuma(p, 9 * c + c - band, y, band, c) - InkLuma(p, 9 * c, y, band, c)};
        for (int k = 0; k < 4; ++k) {
            EXPECT_GT(sign * contrast[k], 30.0) << "frame " << 3 * k;
        }
    }
}

// Colour as people with and without a colour vision deficiency see it, in CIELAB (D65).
struct TLab {
    double L, A, B;
    double DeltaE(const TLab& o) const {
        return std::sqrt((L - o.L) * (L - o.L) + (A - o.A) * (A - o.A) + (B - o.B) * (B - o.B));
    }
};

using TMatrix = std::array<std::array<double, 3>, 3>;

// Simulation of full protanopia and deuteranopia on linear RGB (Machado, Oliveira and Fernandes,
// 2009, severity 1).
const TMatrix NormalVision{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const TMatrix Protanopia{{{0.152286, 1.052583, -0.204868},
                          {0.114503, 0.786281, 0.099216},
                          {-0.003882, -0.048116, 1.051998}}};
const TMatrix Deuteranopia{{{0.367322, 0.860646, -0.227968},
                            {0.280085, 0.672501, 0.047413},
                            {-0.011820, 0.042940, 0.968881}}};

double Linear(uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

TLab LabOf(const TBX4Colour& c, const TMatrix& vision = NormalVision) {
    const double in[3] = {Linear(c.Red), Linear(c.Green), Linear(c.Blue)};
    double rgb[3];
    for (int i = 0; i < 3; ++i) {
        const auto& row = vision[static_cast<size_t>(i)];
        rgb[i] = std::clamp(row[0] * in[0] + row[1] * in[1] + row[2] * in[2], 0.0, 1.0);
    }
    const double x = (0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2]) / 0.95047;
    const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
    const double z = (0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2]) / 1.08883;
    auto f = [](double t) {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

// Relative luminance and the contrast ratio of two colours, as for text on a background.
double Luminance(const TBX4Colour& c) {
    return 0.2126 * Linear(c.Red) + 0.7152 * Linear(c.Green) + 0.0722 * Linear(c.Blue);
}

double Contrast(const TBX4Colour& a, const TBX4Colour& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class Valves : public LibraryFile {
protected:
    static constexpr int W = 11;
    static constexpr int H = 40;
    static constexpr int SquareIndex[4] = {186, 188, 216, 100};

    static const TPicture& Sheet() { return Pictures.at("valves"); }
    static bool Ink(int state, int colour, int x, int y) {
        return Sheet().Ink(state * W + x, colour * H + y);
    }
    static uint8_t At(int state, int colour, int x, int y) {
        return Sheet().At(state * W + x, colour * H + y);
    }
    // A pixel drawn in the valve's own colour: within a just noticeable step of the square colour
    // that opens it.
    static bool OwnColour(int state, int colour, int x, int y) {
        return Ink(state, colour, x, y) &&
               LabOf(Colours[At(state, colour, x, y)])
                       .DeltaE(LabOf(Colours[static_cast<size_t>(SquareIndex[colour])])) < 10.0;
    }
    static int OwnColourCount(int state, int colour, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < W; ++x) {
                n += OwnColour(state, colour, x, y) ? 1 : 0;
            }
        }
        return n;
    }
    // Rows of the shared outline (column 5) that the valve leaves free for a piece to pass.
    static int FreeRows(int state, int colour) {
        int n = 0;
        for (int y = 0; y < H; ++y) {
            n += Ink(state, colour, 5, y) ? 0 : 1;
        }
        return n;
    }
};

TEST_F(Valves, CloseTheDividerAndOpenItInStages) {
    for (int colour = 0; colour < 4; ++colour) {
        SCOPED_TRACE("colour row " + std::to_string(colour));
        int previousInk = W * H + 1;
        int previousFree = -1;
        for (int state = 0; state < 4; ++state) {
            const int ink = Sheet().InkCount(state * W, colour * H, W, H);
            EXPECT_LT(ink, previousInk) << "state " << state << " opens further";
            EXPECT_GT(FreeRows(state, colour), previousFree) << "state " << state;
            previousInk = ink;
            previousFree = FreeRows(state, colour);
        }
        // Closed: the valve covers the shared outline from top to bottom. Open: the middle of the
        // divider is free over 16 rows, the height of a lane crossing's opening.
        EXPECT_EQ(FreeRows(0, colour), 0);
        EXPECT_EQ(Sheet().InkCount(3 * W + 5, colour * H + 12, 1, 16), 0);
    }
}

TEST_F(Valves, OpenValvesShowBoldBracketsOfTheirColourWithADarkEdge) {
    for (int colour = 0; colour < 4; ++colour) {
        SCOPED_TRACE("colour row " + std::to_string(colour));
        // Marks of the valve's colour above and below the gap: a plain crossing has none.
        EXPECT_GE(OwnColourCount(3, colour, 0, H / 2), 50);
        EXPECT_GE(OwnColourCount(3, colour, H / 2, H), 50);
        EXPECT_GE(OwnColourCount(3, colour, 0, H), 100);
        // The brackets reach across the whole cell, on both sides of the gap.
        for (int x : {0, W - 1}) {
            EXPECT_GT(Sheet().InkCount(3 * W + x, colour * H, 1, H / 2), 0) << "column " << x;
            EXPECT_GT(Sheet().InkCount(3 * W + x, colour * H + H / 2, 1, H / 2), 0)
                << "column " << x;
        }
        // Where the marks meet the square around them (a transparent pixel of the cell, or the
        // square beyond its sides), they are edged in black.
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                if (!Ink(3, colour, x, y)) {
                    continue;
                }
                const bool onSquare = x == 0 || x == W - 1 || !Ink(3, colour, x - 1, y) ||
                                      !Ink(3, colour, x + 1, y) ||
                                      (y > 0 && !Ink(3, colour, x, y - 1)) ||
                                      (y + 1 < H && !Ink(3, colour, x, y + 1));
                if (onSquare) {
                    EXPECT_LT(Luminance(Colours[At(3, colour, x, y)]), 0.02)
                        << "edge pixel " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(Valves, OpenColoursStayApartForEveryKindOfColourVision) {
    // The colour each open valve shows most, among its pixels of its own colour.
    std::array<TBX4Colour, 4> shown{};
    for (int colour = 0; colour < 4; ++colour) {
        std::map<uint8_t, int> count;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                if (OwnColour(3, colour, x, y)) {
                    ++count[At(3, colour, x, y)];
                }
            }
        }
        ASSERT_FALSE(count.empty());
        const auto most = std::max_element(count.begin(), count.end(),
                                           [](auto& a, auto& b) { return a.second < b.second; });
        shown[static_cast<size_t>(colour)] = Colours[most->first];
    }
    const std::pair<const char*, const TMatrix*> visions[] = {
        {"normal", &NormalVision}, {"protanopia", &Protanopia}, {"deuteranopia", &Deuteranopia}};
    for (const auto& [name, vision] : visions) {
        for (size_t a = 0; a < 4; ++a) {
            for (size_t b = a + 1; b < 4; ++b) {
                EXPECT_GE(LabOf(shown[a], *vision).DeltaE(LabOf(shown[b], *vision)), 15.0)
                    << name << ": valve rows " << a << " and " << b;
            }
        }
    }
}

TEST_F(LibraryFile, SquareColoursReadApartInGreyAndForEveryKindOfColourVision) {
    // Red, blue, yellow and purple as the table holds them at the board's fixed indices.
    const std::array<const char*, 4> names = {"red", "blue", "yellow", "purple"};
    const std::array<TBX4Colour, 4> squares = {Colours[186], Colours[188], Colours[216],
                                               Colours[100]};
    const std::pair<const char*, const TMatrix*> visions[] = {
        {"normal", &NormalVision}, {"protanopia", &Protanopia}, {"deuteranopia", &Deuteranopia}};
    for (size_t a = 0; a < 4; ++a) {
        for (size_t b = a + 1; b < 4; ++b) {
            const std::string pair = std::string(names[a]) + " and " + names[b];
            EXPECT_GE(std::abs(LabOf(squares[a]).L - LabOf(squares[b]).L), 15.0) << pair;
            for (const auto& [vision, matrix] : visions) {
                EXPECT_GE(LabOf(squares[a], *matrix).DeltaE(LabOf(squares[b], *matrix)), 15.0)
                    << vision << ": " << pair;
            }
        }
    }
    // Red reads as red, not as coral or orange: a strong colour whose hue lies at most 35 degrees
    // from the magenta side of the CIELAB red axis.
    const TLab red = LabOf(squares[0]);
    const double hue = std::atan2(red.B, red.A) * 180.0 / std::numbers::pi;
    EXPECT_LE(hue, 35.0);
    EXPECT_GE(hue, -10.0);
    EXPECT_GE(std::hypot(red.A, red.B), 50.0);
}

TEST_F(LibraryFile, ValveColoursDifferInBrightnessToo) {
    // The four closed valves stay apart in brightness for players who cannot tell their hues.
    const TPicture& p = Pictures.at("valves");
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b) {
            EXPECT_GE(std::abs(InkLuma(p, 0, a * 40, 11, 40) - InkLuma(p, 0, b * 40, 11, 40)), 20.0)
                << "valve rows " << a << " and " << b;
        }
    }
}

TEST_F(LibraryFile, CaretGrowsAndBrightensFrameByFrame) {
    const TPicture& p = Pictures.at("caret");
    int previousInk = 0;
    double previousLuma = 0;
    for (int f = 0; f < 5; ++f) {
        const int ink = p.InkCount(0, 20 * f, 20, 20);
        const double luma = InkLuma(p, 0, 20 * f, 20, 20);
        EXPECT_GT(ink, previousInk) << "frame " << f;
        if (f > 0) {
            EXPECT_GT(luma, previousLuma - 1.0) << "frame " << f;
        }
        previousInk = ink;
        previousLuma = luma;
    }
}

TEST_F(LibraryFile, EveryCaretFrameRingsItsSquareAtThreeToOne) {
    // The caret as the board shows it: over the square's colour, and on a home square over the
    // home marker, whose cell it is centred in.
    const TPicture& caret = Pictures.at("caret");
    const TPicture& pieces = Pictures.at("pieces");
    constexpr int c = 20;
    const std::pair<const char*, int> squares[] = {
        {"red", 186},    {"blue", 188},  {"yellow", 216}, {"purple", 100},
        {"corner", 221}, {"home 1", 82}, {"home 2", 217}};
    for (const auto& [name, index] : squares) {
        const TBX4Colour& square = Colours[static_cast<size_t>(index)];
        const bool home = index == 82 || index == 217;
        for (int f = 0; f < 5; ++f) {
            SCOPED_TRACE(std::string(name) + " frame " + std::to_string(f));
            // The pixels that stand out from the square at 3:1 or more.
            std::array<std::array<bool, c>, c> strong{};
            for (int y = 0; y < c; ++y) {
                for (int x = 0; x < c; ++x) {
                    if (caret.Ink(x, c * f + y)) {
                        strong[y][x] = Contrast(Colours[caret.At(x, c * f + y)], square) >= 3.0;
                    } else if (home && pieces.Ink(560 + 7 + x, 7 + y)) {
                        strong[y][x] =
                            Contrast(Colours[pieces.At(560 + 7 + x, 7 + y)], square) >= 3.0;
                    }
                }
            }
            // They close a ring: from the cell's border, stepping to any of the eight neighbours
            // across other pixels only, the middle of the cell is never reached.
            std::array<std::array<bool, c>, c> reached{};
            std::vector<std::pair<int, int>> open;
            for (int k = 0; k < c; ++k) {
                for (const auto& [x, y] : {std::pair{k, 0}, {k, c - 1}, {0, k}, {c - 1, k}}) {
                    if (!strong[y][x] && !reached[y][x]) {
                        reached[y][x] = true;
                        open.emplace_back(x, y);
                    }
                }
            }
            while (!open.empty()) {
                const auto [x, y] = open.back();
                open.pop_back();
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        if (nx >= 0 && ny >= 0 && nx < c && ny < c && !strong[ny][nx] &&
                            !reached[ny][nx]) {
                            reached[ny][nx] = true;
                            open.emplace_back(nx, ny);
                        }
                    }
                }
            }
            for (int y = 8; y < 12; ++y) {
                for (int x = 8; x < 12; ++x) {
                    EXPECT_FALSE(reached[y][x]) << "the ring is open towards " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(LibraryFile, MarkImageHoldsEachAccentAboveOrBelowItsLetter) {
    const TPicture& p = Pictures.at("0116mrk");
    ASSERT_EQ(p.Width, static_cast<int>(MarkedLetterCount) * MarkCellWidth);
    ASSERT_EQ(p.Height, MarkCellHeight);
    ASSERT_TRUE(p.Transparent);
    // The rows of a cell: above the glyph (a capital's accent), the glyph above the x-height of
    // DejaVu Sans at 20 pixels (a small letter's accent), and below the baseline at row 15.
    constexpr int top = MarkCellTop;
    const auto ink = [&](size_t cell, int y0, int y1) {
        return p.InkCount(static_cast<int>(cell) * MarkCellWidth, y0, MarkCellWidth, y1 - y0);
    };
    for (size_t cell = 0; cell < MarkedLetterCount; ++cell) {
        const TMarkedLetter& l = MarkedLetters[cell];
        SCOPED_TRACE(std::string("cell ") + std::to_string(cell) + " " + l.Base + " mark " +
                     std::to_string(l.Mark));
        const int advance = GlyphTables[1][static_cast<size_t>(GlyphIndex(l.Base))].Width + 2;
        EXPECT_GT(ink(cell, 0, MarkCellHeight), 0);
        EXPECT_EQ(p.InkCount(static_cast<int>(cell) * MarkCellWidth + advance, 0,
                             MarkCellWidth - advance, MarkCellHeight),
                  0);
        // Capitals and the small letters with ascenders take their accents above the glyph.
        const bool tall = (l.Base >= 'A' && l.Base <= 'Z') || std::strchr("bdfhklt", l.Base);
        const bool below = l.Mark == MarkCedilla || l.Mark == MarkOgonek;
        if (l.Base == 'g' || l.Mark == MarkStroke) {
            // The g's cedilla is a comma above it; a stroke crosses its letter.
        } else if (below) {
            EXPECT_GT(ink(cell, top + 16, MarkCellHeight), 0) << "under the baseline";
        } else {
            if (!MarkReplacesBase(l.Base, l.Mark)) {
                EXPECT_EQ(ink(cell, top + 16, MarkCellHeight), 0);
            }
            if (tall) {
                EXPECT_GT(ink(cell, 0, top), 0);
            } else {
                EXPECT_GT(ink(cell, top, top + 5), 0);
            }
        }
    }
    // Marks only: the e's cell leaves its bowl to the font, the i's holds the dotless stem.
    const size_t eAcute = static_cast<size_t>(MarkedLetterCell('e', MarkAcute));
    const size_t iAcute = static_cast<size_t>(MarkedLetterCell('i', MarkAcute));
    EXPECT_EQ(ink(eAcute, top + 7, top + 15), 0);
    EXPECT_GT(ink(iAcute, top + 7, top + 15), 0);
}

TEST_F(LibraryFile, TitleSitsOnTheScreenBackground) {
    const TPicture& p = Pictures.at("title");
    // Its border is the background, so it joins the screen without a seam.
    int border = 0;
    int background = 0;
    for (int x = 0; x < p.Width; ++x) {
        for (int y : {0, p.Height - 1}) {
            ++border;
            background += p.At(x, y) == 127 ? 1 : 0;
        }
    }
    EXPECT_EQ(background, border);
    EXPECT_GT(std::count_if(p.Pixels.begin(), p.Pixels.end(), [](uint8_t v) { return v != 127; }),
              2000);
}

// The fixed points of the buttons and the regions of the main window they must stay clear of.
struct TArea {
    std::string Name;
    int Left, Top, Right, Bottom;
    bool Overlaps(const TArea& o) const {
        return Left < o.Right && o.Left < Right && Top < o.Bottom && o.Top < Bottom;
    }
};

TEST_F(LibraryFile, ButtonFacesFitTheirPlacesWithoutOverlapping) {
    const std::map<std::string, std::pair<int, int>> origin = {
        {"name", {5, 211}}, {"game", {5, 308}}, {"help", {37, 98}},
        {"abt", {37, 135}}, {"res", {37, 172}}, {"snd", {454, 3}}};
    const std::map<std::string, std::pair<int, int>> limit = {
        {"name", {90, 96}}, {"game", {90, 100}}, {"help", {60, 34}},
        {"abt", {60, 34}},  {"res", {60, 34}},   {"snd", {35, 35}}};
    std::vector<TArea> areas = {{"board frame", 101, 98, 488, 402},
                                {"title", 14, 6, 215, 80},
                                {"score panel", 218, 50, 443, 93},
                                {"status line", 52, 409, 439, 429}};
    for (const std::string& button : ButtonNames) {
        SCOPED_TRACE(button);
        const TPicture& up = Pictures.at(button + "_up");
        for (const std::string& suffix : FaceSuffixes) {
            const TPicture& face = Pictures.at(button + suffix);
            EXPECT_FALSE(face.Transparent) << suffix;
            EXPECT_EQ(face.Width, up.Width) << suffix;
            EXPECT_EQ(face.Height, up.Height) << suffix;
            // Rounded corners show the screen background.
            EXPECT_EQ(face.At(0, 0), 127) << suffix;
        }
        EXPECT_NE(up.Pixels, Pictures.at(button + "_dn").Pixels);
        EXPECT_NE(up.Pixels, Pictures.at(button + "_dis").Pixels);
        EXPECT_NE(Pictures.at(button + "_dn").Pixels, Pictures.at(button + "_dis").Pixels);
        EXPECT_LE(up.Width, limit.at(button).first);
        EXPECT_LE(up.Height, limit.at(button).second);
        const auto [x, y] = origin.at(button);
        EXPECT_LE(x + up.Width, 492);
        areas.push_back({button, x, y, x + up.Width, y + up.Height});
    }
    for (size_t a = 0; a < areas.size(); ++a) {
        for (size_t b = a + 1; b < areas.size(); ++b) {
            EXPECT_FALSE(areas[a].Overlaps(areas[b])) << areas[a].Name << " / " << areas[b].Name;
        }
    }
}

// The font sheet and the size-1 glyph table describe the same cells.
class FontSheet : public LibraryFile {
protected:
    const TPicture& Sheet() const { return Pictures.at("0116brn"); }
    static int RowTop(int index) { return GlyphRow(index) * FontMetrics[1].RowPitch; }
};

TEST_F(FontSheet, EveryGlyphFillsItsCellAndLeavesTheSpacingColumnsEmpty) {
    const TPicture& p = Sheet();
    ASSERT_TRUE(p.Transparent);
    const int h = FontMetrics[1].GlyphHeight;
    ASSERT_EQ(p.Height, 2 * FontMetrics[1].RowPitch + h);
    for (int i = 0; i < GlyphCount; ++i) {
        const TGlyphEntry& g = GlyphTables[1][static_cast<size_t>(i)];
        const char ch = GlyphSet[static_cast<size_t>(i)];
        SCOPED_TRACE(std::string("glyph '") + ch + "'");
        ASSERT_LE(g.X + g.Width + 2, p.Width);
        const int top = RowTop(i);
        EXPECT_EQ(p.InkCount(g.X + g.Width, top, 2, h), 0);
        if (ch == ' ') {
            // The space's cell only advances the pen.
            EXPECT_EQ(p.InkCount(g.X, top, g.Width, h), 0);
            continue;
        }
        EXPECT_GT(p.InkCount(g.X, top, 1, h), 0) << "left edge";
        EXPECT_GT(p.InkCount(g.X + g.Width - 1, top, 1, h), 0) << "right edge";
    }
    // Nothing lies outside the cells: between the rows and beyond the last cell of each row.
    int cellInk = 0;
    for (int i = 0; i < GlyphCount; ++i) {
        const TGlyphEntry& g = GlyphTables[1][static_cast<size_t>(i)];
        cellInk += p.InkCount(g.X, RowTop(i), g.Width, h);
    }
    EXPECT_EQ(p.InkCount(0, 0, p.Width, p.Height), cellInk);
}

TEST_F(FontSheet, LettersAndDigitsStandOnOneBaseline) {
    const TPicture& p = Sheet();
    auto lowestInk = [&](char ch) {
        const int i = GlyphIndex(ch);
        const TGlyphEntry& g = GlyphTables[1][static_cast<size_t>(i)];
        for (int y = FontMetrics[1].GlyphHeight - 1; y >= 0; --y) {
            if (p.InkCount(g.X, RowTop(i) + y, g.Width, 1) > 0) {
                return y;
            }
        }
        return -1;
    };
    const int baseline = lowestInk('x');
    EXPECT_GE(baseline, 12);
    for (char ch : std::string("abcdehikmnorsuvwxzABCDEFHIKLMNPRTUVWXYZ0123456789")) {
        EXPECT_NEAR(lowestInk(ch), baseline, 1) << ch;
    }
    for (char ch : std::string("gjpqy")) {
        EXPECT_GE(lowestInk(ch), baseline + 3) << ch << " descends below the baseline";
        EXPECT_LT(lowestInk(ch), FontMetrics[1].GlyphHeight) << ch;
    }
}

// The expected picture of text in the font: each glyph's cell copied at the pen with the sheet's
// transparent pixels left out, on the screen background.
class TGlyphCanvas {
public:
    TGlyphCanvas(const TPicture& sheet, int width, int height)
        : Sheet(sheet), Width(width), Height(height),
          Pixels(static_cast<size_t>(width * height), 127) {}

    static int TextWidth(const std::string& text) {
        int width = 0;
        for (char ch : text) {
            const int i = GlyphIndex(ch);
            width += 2 + (i < 0 ? 0 : GlyphTables[1][static_cast<size_t>(i)].Width);
        }
        return width;
    }

    void Draw(int penX, int penY, const std::string& text) {
        const int h = FontMetrics[1].GlyphHeight;
        for (char ch : text) {
            const int i = GlyphIndex(ch);
            const TGlyphEntry& g = GlyphTables[1][static_cast<size_t>(i)];
            const int top = GlyphRow(i) * FontMetrics[1].RowPitch;
            for (int y = 0; y < h && penY + y < Height; ++y) {
                for (int x = 0; x < g.Width + 2 && penX + x < Width; ++x) {
                    if (Sheet.Ink(g.X + x, top + y)) {
                        Pixels[static_cast<size_t>((penY + y) * Width + penX + x)] =
                            Sheet.At(g.X + x, top + y);
                    }
                }
            }
            penX += g.Width + 2;
        }
    }

    const TPicture& Sheet;
    int Width;
    int Height;
    std::vector<uint8_t> Pixels;
};

TEST_F(FontSheet, TextsFitTheAreasTheGameShowsThemIn) {
    struct TCase {
        std::string Text;
        int AreaWidth;
    };
    // The status line is 387 wide, the name column of the score panel 160 and its score
    // column 60.
    const TCase cases[] = {{"Player 1 to move", 387},
                           {"Player 2 wins!", 387},
                           {"Draw (Bonus = 25)", 387},
                           {"It's a draw!", 387},
                           {"Player 1", 160},
                           {"Ann/3", 160},
                           {"0145", 60},
                           {"10000", 60}};
    for (const TCase& c : cases) {
        EXPECT_LE(TGlyphCanvas::TextWidth(c.Text), c.AreaWidth) << c.Text;
    }
}

// The status line and the score panel drawn by the text engine with the game's settings show
// exactly the sheet's glyph cells, placed by their alignment.
class GameText : public FontSheet {
protected:
    // A blank library image of the area's size filled with the background, as the game makes it.
    struct TArea {
        TImageNode* Node;
        TBX4ImageData* Data;
    };
    TArea MakeArea(int width, int height) {
        TImageNode* node =
            Library->CreateImage("", static_cast<uint16_t>(width), static_cast<uint16_t>(height));
        TBX4ImageData* data = Library->GetImageData(node);
        data->FillRect(data->GetBounds(), 127);
        return {node, data};
    }
    static std::vector<uint8_t> PixelsOf(TBX4ImageData& data) {
        std::vector<uint8_t> pixels;
        for (int16_t y = 0; y < static_cast<int16_t>(data.Height); ++y) {
            for (int16_t x = 0; x < static_cast<int16_t>(data.Width); ++x) {
                pixels.push_back(data.GetPixel({x, y}));
            }
        }
        return pixels;
    }
};

TEST_F(GameText, StatusLineShowsTheCentredGlyphs) {
    const std::string text = "Player 1 to move";
    TArea area = MakeArea(387, 20);
    {
        TBX4Font font(Library.get(), "0116brn");
        TTextBlock block(font, "r");
        StatusLineSettings(block);
        block.DrawText(*area.Data, area.Data->GetBounds(), text.c_str());
    }
    const std::vector<uint8_t> drawn = PixelsOf(*area.Data);
    Library->ReleaseImage(area.Node);

    // "P" fills its cell from its first column: the leftmost ink is the pen's start.
    int left = 387;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 387; ++x) {
            if (drawn[static_cast<size_t>(y * 387 + x)] != 127) {
                left = std::min(left, x);
            }
        }
    }
    const int width = TGlyphCanvas::TextWidth(text);
    EXPECT_NEAR(left, (387 - width) / 2, 1);
    TGlyphCanvas expected(Sheet(), 387, 20);
    expected.Draw(left, 0, text);
    EXPECT_EQ(drawn, expected.Pixels);
}

TEST_F(GameText, ScorePanelShowsNamesAndFourDigitScoresRightAligned) {
    TArea area = MakeArea(225, 43);
    {
        TBX4Font font(Library.get(), "0116brn");
        TTextBlock block(font, "r");
        ScorePanelSettings(block);
        block.DrawText(*area.Data, area.Data->GetBounds(), "Player 1\\nAnn/3");
        block.SetMargins(165, 0, 0, 0);
        block.DrawText(*area.Data, area.Data->GetBounds(), "0145\\n0000");
    }
    const std::vector<uint8_t> drawn = PixelsOf(*area.Data);
    Library->ReleaseImage(area.Node);

    TGlyphCanvas expected(Sheet(), 225, 43);
    expected.Draw(160 - TGlyphCanvas::TextWidth("Player 1"), 0, "Player 1");
    expected.Draw(160 - TGlyphCanvas::TextWidth("Ann/3"), 23, "Ann/3");
    expected.Draw(225 - TGlyphCanvas::TextWidth("0145"), 0, "0145");
    expected.Draw(225 - TGlyphCanvas::TextWidth("0000"), 23, "0000");
    EXPECT_EQ(drawn, expected.Pixels);
}

} // namespace
