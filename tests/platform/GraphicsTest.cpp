// Device contexts, logical palettes over the emulated system palette, display capabilities and the
// transfer of 8-bit bottom-up palette-index bitmaps, checked pixel by pixel.
#include "platform/core/Graphics.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// Drives palettes through their whole path: a logical palette is created, selected into a context
// and realised into the system palette, which the tests then read back slot by slot. The bitmap
// tests follow a pixel byte through the colour table and the selected palette to the surface. The
// system palette and the display overrides outlive a single test, so the fixture resets them
// before and after each one. Tests put the default palette back into a context before deleting
// their own, except where deletion during selection is the point.
class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Clears the overrides but does not call SetScreenDepth, so a test that changes the screen
    // depth has to set it back itself.
    static void Reset() {
        ResetSystemPalette();
        SetDisplayDepthOverride(std::nullopt);
        SetNumColorsOverride(std::nullopt);
    }
};

// Returns a copy of all 256 slots, so a snapshot taken before a palette is realised stays as it
// was. A short read is recorded as a failure but does not stop the calling test.
std::vector<TPaletteEntry> SystemEntries() {
    TScreenDC screen;
    std::vector<TPaletteEntry> entries(256);
    EXPECT_EQ(GetSystemPaletteEntries(screen.Get(), 0, 256, entries.data()), 256);
    return entries;
}

// A colour that no static colour and no other index shares, never black.
TPaletteEntry Distinct(int i, uint8_t flags) {
    // Red equals the index, so two indexes from 0 to 255 never give the same colour, and blue
    // starts at 100, which rules out black. Index 10 gives (10, 245, 105).
    return TPaletteEntry{uint8_t(i), uint8_t(255 - i), uint8_t(100 + i / 2), flags};
}

// The palette the library builds for a static-mode display: the system's 20 static colours at both
// ends with flags 0, its own colours in between, each in a slot of its own.
TLogPalette IdentityPalette(int half) {
    const std::vector<TPaletteEntry> system = SystemEntries();
    TLogPalette log;
    log.NumEntries = 256;
    // With half = 10, entries 0 to 9 and 246 to 255 are copied from the system and the 236 between
    // them are made up. PC_NOCOLLAPSE keeps those from being matched to a colour already present.
    for (int i = 0; i < 256; ++i) {
        log.Entries[i] = (i < half || i >= 256 - half) ? system[i] : Distinct(i, PC_NOCOLLAPSE);
    }
    return log;
}

} // namespace

TEST_F(GraphicsTest, StaticModeHoldsTheTwentyVgaColours) {
    TScreenDC screen;
    EXPECT_EQ(GetSystemPaletteUse(screen.Get()), SYSPAL_STATIC);
    const std::vector<TPaletteEntry> e = SystemEntries();
    struct Case {
        int index;
        TPaletteEntry colour;
    };
    // Index 10 is the first slot after the lower ten statics. It is still free and reads as black.
    for (const Case& c :
         {Case{0, {0, 0, 0, 0}}, Case{1, {128, 0, 0, 0}}, Case{7, {192, 192, 192, 0}},
          Case{8, {192, 220, 192, 0}}, Case{9, {166, 202, 240, 0}}, Case{246, {255, 251, 240, 0}},
          Case{248, {128, 128, 128, 0}}, Case{249, {255, 0, 0, 0}}, Case{252, {0, 0, 255, 0}},
          Case{255, {255, 255, 255, 0}}, Case{10, {0, 0, 0, 0}}}) {
        EXPECT_EQ(e[c.index], c.colour) << "entry " << c.index;
    }
    TPaletteEntry tail[4];
    // Only slots 254 and 255 remain from this start, so two of the four requested entries are
    // filled and tail[1] is slot 255.
    EXPECT_EQ(GetSystemPaletteEntries(screen.Get(), 254, 4, tail), 2);
    EXPECT_EQ(tail[1], (TPaletteEntry{255, 255, 255, 0}));
    // A count of zero with no buffer asks for the size of the palette.
    EXPECT_EQ(GetSystemPaletteEntries(screen.Get(), 0, 0, nullptr), 256);
    EXPECT_EQ(GetSystemPaletteEntries(nullptr, 0, 4, tail), 0);
}

TEST_F(GraphicsTest, IdentityPaletteTakesEveryFreeSlotInOrderOnce) {
    const TLogPalette log = IdentityPalette(10);
    const HPALETTE pal = CreatePalette(log);
    ASSERT_NE(pal, 0);
    TScreenDC screen;
    EXPECT_EQ(SelectPalette(screen.Get(), pal, false), DEFAULT_PALETTE);
    // The result counts slots whose colour changed: 256 less the 20 statics, which the palette's
    // plain entries match.
    EXPECT_EQ(RealizePalette(screen.Get()), 236u);
    const std::vector<TPaletteEntry> e = SystemEntries();
    for (int i = 0; i < 256; ++i) {
        // The system palette reports flags 0 even where the logical entry carries PC_NOCOLLAPSE,
        // so the expected value drops them.
        const TPaletteEntry want{log.Entries[i].Red, log.Entries[i].Green, log.Entries[i].Blue, 0};
        EXPECT_EQ(e[i], want) << "slot " << i;
    }
    // Realising it again, as every activation and paint does, changes nothing.
    EXPECT_EQ(RealizePalette(screen.Get()), 0u);
    EXPECT_EQ(SelectPalette(screen.Get(), DEFAULT_PALETTE, false), pal);
    EXPECT_TRUE(DeleteObject(pal));
}

TEST_F(GraphicsTest, NoStaticModeKeepsOnlyBlackAndWhite) {
    TScreenDC screen;
    EXPECT_EQ(SetSystemPaletteUse(screen.Get(), SYSPAL_NOSTATIC), SYSPAL_STATIC);
    EXPECT_EQ(GetSystemPaletteUse(screen.Get()), SYSPAL_NOSTATIC);
    TLogPalette log;
    log.NumEntries = 256;
    for (int i = 1; i < 255; ++i) {
        log.Entries[i] = Distinct(i, PC_NOCOLLAPSE);
    }
    // Plain black and white match the two statics that remain in this mode and take no further
    // slot. That leaves slots 1 to 254 for the 254 no-collapse entries, in order.
    log.Entries[0] = {0, 0, 0, 0};
    log.Entries[255] = {255, 255, 255, 0};
    const HPALETTE pal = CreatePalette(log);
    SelectPalette(screen.Get(), pal, false);
    EXPECT_EQ(RealizePalette(screen.Get()), 254u);
    const std::vector<TPaletteEntry> e = SystemEntries();
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(e[i], (TPaletteEntry{log.Entries[i].Red, log.Entries[i].Green,
                                       log.Entries[i].Blue, 0}));
    }
    // Back in static mode the 18 coloured statics return over what the palette had put there.
    EXPECT_EQ(SetSystemPaletteUse(screen.Get(), SYSPAL_STATIC), SYSPAL_NOSTATIC);
    EXPECT_EQ(SystemEntries()[1], (TPaletteEntry{128, 0, 0, 0}));
    EXPECT_EQ(SystemEntries()[254], (TPaletteEntry{0, 255, 255, 0}));
    // An unknown mode is refused with the error value instead of the previous mode.
    EXPECT_EQ(SetSystemPaletteUse(screen.Get(), 7), SYSPAL_ERROR);
    SelectPalette(screen.Get(), DEFAULT_PALETTE, false);
    DeleteObject(pal);
}

TEST_F(GraphicsTest, OnlyFlaggedEntriesTakeASlotOfTheirOwn) {
    struct Case {
        const char* what;
        std::vector<TPaletteEntry> entries;
        // Number of slots whose colour differs afterwards, which can be lower than the number of
        // slots taken.
        uint32_t changed;
    };
    const std::vector<Case> cases{
        {"two equal plain entries share one slot", {{1, 2, 3, 0}, {1, 2, 3, 0}}, 1},
        {"no-collapse entries get two slots",
         {{1, 2, 3, PC_NOCOLLAPSE}, {1, 2, 3, PC_NOCOLLAPSE}},
         2},
        {"reserved slot is not shared", {{1, 2, 3, PC_RESERVED}, {1, 2, 3, 0}}, 2},
        {"plain entry equal to a static colour takes no slot", {{255, 0, 0, 0}, {0, 0, 0, 0}}, 0},
        {"a free black slot changes no colour", {{0, 0, 0, PC_NOCOLLAPSE}}, 0},
    };
    for (const Case& c : cases) {
        // Slots filled by the previous case would otherwise still hold (1, 2, 3), and the same
        // colour written again would not count as a change.
        ResetSystemPalette();
        TLogPalette log;
        log.NumEntries = uint16_t(c.entries.size());
        std::copy(c.entries.begin(), c.entries.end(), log.Entries.begin());
        const HPALETTE pal = CreatePalette(log);
        TScreenDC screen;
        SelectPalette(screen.Get(), pal, false);
        EXPECT_EQ(RealizePalette(screen.Get()), c.changed) << c.what;
        SelectPalette(screen.Get(), DEFAULT_PALETTE, false);
        DeleteObject(pal);
    }
}

TEST_F(GraphicsTest, BackgroundPaletteGetsOnlyWhatTheForegroundLeft) {
    const HPALETTE front = CreatePalette(IdentityPalette(10));
    TLogPalette other;
    other.NumEntries = 3;
    other.Entries[0] = {9, 9, 9, PC_NOCOLLAPSE};
    other.Entries[1] = {8, 8, 8, PC_NOCOLLAPSE};
    other.Entries[2] = {7, 7, 7, 0};
    const HPALETTE back = CreatePalette(other);
    TScreenDC a;
    TScreenDC b;
    // The last argument marks the palette as a background one, which may use free slots but may
    // not displace the foreground's.
    SelectPalette(b.Get(), back, true);
    EXPECT_TRUE(b.Get()->IsBackgroundPalette());
    EXPECT_EQ(RealizePalette(b.Get()), 3u); // all slots free still
    SelectPalette(a.Get(), front, false);
    EXPECT_EQ(RealizePalette(a.Get()), 236u); // the foreground takes the slots back
    EXPECT_EQ(RealizePalette(b.Get()), 0u);   // nothing is left for the background one
    // Slot 10 is the first one after the lower statics. It still holds the foreground's entry 10,
    // so realising the background palette overwrote nothing there.
    EXPECT_EQ(SystemEntries()[10], (TPaletteEntry{10, 245, 105, 0}));
    EXPECT_TRUE(UpdateColors(b.Get()));
    EXPECT_FALSE(UpdateColors(nullptr));
    SelectPalette(a.Get(), DEFAULT_PALETTE, false);
    SelectPalette(b.Get(), DEFAULT_PALETTE, false);
    DeleteObject(front);
    DeleteObject(back);
}

TEST_F(GraphicsTest, PaletteObjectsAndSelection) {
    TLogPalette log;
    // A default log has the accepted version but no entries. The following cases break one
    // condition at a time, so each refusal has a single cause.
    EXPECT_EQ(CreatePalette(log), 0) << "no entries";
    log.NumEntries = 257;
    EXPECT_EQ(CreatePalette(log), 0) << "too many entries";
    log.NumEntries = 2;
    log.Version = 0x200;
    EXPECT_EQ(CreatePalette(log), 0) << "wrong version";
    log.Version = 0x300;
    log.Entries[1] = {4, 5, 6, PC_NOCOLLAPSE};
    const HPALETTE pal = CreatePalette(log);
    ASSERT_NE(pal, 0);
    TPaletteEntry read[3]{};
    // Three entries are requested from a palette of two, and the result is the number copied. A
    // zero count returns the palette's size, and a start past the end returns 0.
    EXPECT_EQ(GetPaletteEntries(pal, 0, 3, read), 2);
    EXPECT_EQ(read[1], log.Entries[1]);
    EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), 2);
    EXPECT_EQ(GetPaletteEntries(pal, 5, 1, read), 0);

    TDC dc;
    EXPECT_EQ(dc.SelectedPalette(), DEFAULT_PALETTE);
    // A failed selection returns 0 and leaves the earlier palette in place, as the next line
    // confirms.
    EXPECT_EQ(SelectPalette(&dc, 0xFFF0, false), 0) << "unknown palette";
    EXPECT_EQ(dc.SelectedPalette(), DEFAULT_PALETTE);
    EXPECT_EQ(SelectPalette(&dc, pal, false), DEFAULT_PALETTE);
    EXPECT_EQ(SelectPalette(&dc, DEFAULT_PALETTE, false), pal);
    EXPECT_EQ(SelectPalette(nullptr, pal, false), 0);
    EXPECT_EQ(RealizePalette(&dc), 0u) << "the stock palette changes nothing";

    EXPECT_TRUE(DeleteObject(pal));
    // The handle is dead after the first deletion, so deleting it again fails and reading through
    // it copies nothing.
    EXPECT_FALSE(DeleteObject(pal));
    EXPECT_EQ(GetPaletteEntries(pal, 0, 1, read), 0);
    // Deleting the stock palette reports success without removing it, and it can still be selected
    // afterwards.
    EXPECT_TRUE(DeleteObject(DEFAULT_PALETTE));
    EXPECT_EQ(SelectPalette(&dc, DEFAULT_PALETTE, false), DEFAULT_PALETTE) << "stock palette stays";
}

TEST_F(GraphicsTest, DeviceCapsFollowTheEmulatedDepth) {
    struct Case {
        int depth;
        int numColors;
    };
    TScreenDC screen;
    // Depths 1 and 4 give 2 and 16 colours, two to the power of the depth. From 8 bits on the
    // answer is the 20 static colours.
    for (const Case& c : {Case{1, 2}, Case{4, 16}, Case{8, 20}, Case{24, 20}, Case{32, 20}}) {
        SetDisplayDepthOverride(c.depth);
        EXPECT_EQ(GetDeviceCaps(screen.Get(), BITSPIXEL), c.depth);
        EXPECT_EQ(GetDeviceCaps(screen.Get(), PLANES), 1);
        EXPECT_EQ(GetDeviceCaps(screen.Get(), NUMCOLORS), c.numColors) << c.depth;
    }
    EXPECT_EQ(GetDeviceCaps(screen.Get(), SIZEPALETTE), 256);
    EXPECT_EQ(GetDeviceCaps(screen.Get(), 9999), 0);
    EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 0);
    // The override is passed through as given, negative values included.
    SetNumColorsOverride(-1);
    EXPECT_EQ(GetDeviceCaps(screen.Get(), NUMCOLORS), -1);
    // The override takes precedence over the screen depth, so it has to go before the 16 set next
    // can show.
    SetDisplayDepthOverride(std::nullopt);
    SetScreenDepth(16);
    EXPECT_EQ(GetDeviceCaps(screen.Get(), BITSPIXEL), 16);
    SetScreenDepth(24);
}

TEST_F(GraphicsTest, ScreenContextsAreReleasedOnce) {
    HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->Pixels(), nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
    // A context counts as handed out until its first release, so a second release of the same
    // pointer returns 0.
    EXPECT_EQ(ReleaseDC(nullptr, dc), 0);
    TDC stackDC;
    EXPECT_EQ(ReleaseDC(nullptr, &stackDC), 0) << "not handed out by GetDC";
    EXPECT_THROW(TDC(40000, 2), Exception);
}

// ---- StretchDIBits -----------------------------------------------------------------------------

namespace {

constexpr int PicW = 6; // lines of 8 bytes: two bytes of padding
constexpr int PicH = 5;
// Bitmap lines are padded to a multiple of 4 bytes, which turns 6 pixels of one byte into 8.
constexpr int LineBytes = 8;
constexpr int SurfW = 20;
constexpr int SurfH = 10;
// Marks pixels that nothing has drawn. No test palette colour equals it: green 0x34 occurs only in
// entries 26 and 154, whose reds are 0x1A and 0x9A.
constexpr TPixel Sentinel = 0xFF123456;

// Picture pixel (x, y), y counted from the top.
uint8_t PicValue(int x, int y) {
    // Values run from 1 at (0, 0) to 46 at (5, 4) and none repeats, because rows are 10 apart and
    // only 6 wide. A copy shifted by one row or column therefore shows, and the padding value 0xEE
    // lies outside the range.
    return uint8_t(10 * y + x + 1);
}

// Green wraps past entry 127, but red and blue still differ for every index from 0 to 255.
TPaletteEntry PalColour(int i) {
    return TPaletteEntry{uint8_t(i), uint8_t(2 * i), uint8_t(255 - i), 0};
}
TPixel PalPixel(int i) {
    const TPaletteEntry e = PalColour(i);
    return RGBPixel(e.Red, e.Green, e.Blue);
}

// Adds a 6 by 5 picture, an identity colour table, a 256-entry palette and a 20 by 10 surface
// filled with the sentinel. The palette stays selected in dc for the whole test, so TearDown
// deselects it before deleting it and only then runs the base reset.
class StretchTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // Bottom-up: memory line m is picture line PicH - 1 - m; padding bytes hold junk.
        bits.assign(LineBytes * PicH, 0xEE);
        for (int y = 0; y < PicH; ++y) {
            for (int x = 0; x < PicW; ++x) {
                bits[(PicH - 1 - y) * LineBytes + x] = PicValue(x, y);
            }
        }
        info.Header.Width = PicW;
        info.Header.Height = PicH;
        info.Header.SizeImage = LineBytes * PicH;
        for (int i = 0; i < 256; ++i) {
            // With DIB_PAL_COLORS the table holds palette indexes, not colours. The identity table
            // makes byte v show palette entry v.
            info.Colors[i] = uint16_t(i);
        }
        TLogPalette log;
        log.NumEntries = 256;
        for (int i = 0; i < 256; ++i) {
            log.Entries[i] = PalColour(i);
        }
        palette = CreatePalette(log);
        SelectPalette(&dc, palette, false);
        std::fill(dc.Pixels(), dc.Pixels() + SurfW * SurfH, Sentinel);
    }
    void TearDown() override {
        SelectPalette(&dc, DEFAULT_PALETTE, false);
        DeleteObject(palette);
        GraphicsTest::TearDown();
    }
    // Every pixel inside r shows picture pixel (px, py) + offset from r's corner; all else is as
    // it was.
    void ExpectCopied(const TRect& r, int px, int py, const char* what) {
        // Mismatches are counted and reported once, so a bad copy gives one message per case
        // instead of up to 200. An empty r demands that the whole surface is untouched.
        int wrong = 0;
        for (int y = 0; y < SurfH; ++y) {
            for (int x = 0; x < SurfW; ++x) {
                const bool inside = PtInRect(r, Point(x, y));
                const TPixel want =
                    inside ? PalPixel(PicValue(px + x - r.Left, py + y - r.Top)) : Sentinel;
                wrong += dc.Pixel(x, y) == want ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0) << what;
    }

    std::vector<uint8_t> bits;
    TBitmapInfo info;
    HPALETTE palette = 0;
    TDC dc{SurfW, SurfH};
};

} // namespace

TEST_F(StretchTest, CopiesAndClipsSourceAndDestination) {
    struct Case {
        const char* what;
        // Width and height serve for both source and destination, since the transfer does not
        // scale.
        int xDest, yDest, w, h, xSrc, ySrc;
        TRect clip;
        // Expected return value: the requested lines that exist in the bitmap. Clipping at the
        // destination does not lower it, so a transfer wholly outside the surface still returns 5.
        int lines;
        TRect written;
        // Picture pixel expected at the top left corner of written, with py counted from the top.
        int px, py;
    };
    const TRect all = Rect(0, 0, SurfW, SurfH);
    // The top row requested is PicH - ySrc - h. For ySrc = 1 and h = 2 that is 5 - 1 - 2 = 2, so
    // rows 2 and 3 are shown. For ySrc = 3 and h = 4 it is -2: the first two destination rows have
    // no source, and drawing starts at y = 2 with picture row 0.
    const std::vector<Case> cases{
        {"whole picture", 2, 1, PicW, PicH, 0, 0, all, 5, Rect(2, 1, 8, 6), 0, 0},
        {"ySrc counts from the bottom line", 0, 0, 3, 2, 1, 1, all, 2, Rect(0, 0, 3, 2), 1, 2},
        {"source below the bitmap", 0, 0, PicW, 4, 0, -2, all, 2, Rect(0, 0, 6, 2), 0, 3},
        {"source above the bitmap", 0, 0, PicW, 4, 0, 3, all, 2, Rect(0, 2, 6, 4), 0, 0},
        {"source left of the bitmap", 0, 0, 4, PicH, -2, 0, all, 5, Rect(2, 0, 4, 5), 0, 0},
        {"source right of the bitmap", 0, 0, 5, PicH, 3, 0, all, 5, Rect(0, 0, 3, 5), 3, 0},
        {"destination off the top left", -3, -2, PicW, PicH, 0, 0, all, 5, Rect(0, 0, 3, 3), 3, 2},
        {"destination off the bottom right", 17, 8, PicW, PicH, 0, 0, all, 5, Rect(17, 8, 20, 10),
         0, 0},
        {"clip rectangle", 2, 1, PicW, PicH, 0, 0, Rect(3, 2, 5, 4), 5, Rect(3, 2, 5, 4), 1, 1},
        {"outside the surface", 30, 0, PicW, PicH, 0, 0, all, 5, TRect{}, 0, 0},
        {"outside the bitmap", 0, 0, PicW, PicH, 0, 9, all, 0, TRect{}, 0, 0},
    };
    for (const Case& c : cases) {
        // The check covers the whole surface, so pixels from the previous case have to be wiped
        // first.
        std::fill(dc.Pixels(), dc.Pixels() + SurfW * SurfH, Sentinel);
        dc.SetClipRect(c.clip);
        EXPECT_EQ(StretchDIBits(&dc, c.xDest, c.yDest, c.w, c.h, c.xSrc, c.ySrc, c.w, c.h,
                                bits.data(), &info, DIB_PAL_COLORS, SRCCOPY),
                  c.lines)
            << c.what;
        ExpectCopied(c.written, c.px, c.py, c.what);
        // Only the pixels really written count as changed. Taking the rectangle also clears it, so
        // the next case starts from an empty one.
        EXPECT_EQ(dc.TakeChanged(), c.written) << c.what;
        EXPECT_EQ(dc.Changed(), TRect{});
    }
}

TEST_F(StretchTest, RejectsWhatItDoesNotSupport) {
    struct Case {
        const char* what;
        int destW, destH, srcW, srcH;
        uint32_t usage, rop;
        TBitmapInfoHeader header;
        bool nullBits;
    };
    // The loop overwrites info.Header, so the valid header is kept here as the base for the
    // altered ones and for the calls after the loop.
    TBitmapInfoHeader good = info.Header;
    auto with = [&](auto change) {
        TBitmapInfoHeader h = good;
        change(h);
        return h;
    };
    // Each row departs from a valid transfer in one respect, so a result of 0 can be traced to
    // that condition.
    const std::vector<Case> cases{
        {"scaling", 12, 10, 6, 5, DIB_PAL_COLORS, SRCCOPY, good, false},
        {"mirroring", -6, 5, -6, 5, DIB_PAL_COLORS, SRCCOPY, good, false},
        {"empty size", 0, 5, 0, 5, DIB_PAL_COLORS, SRCCOPY, good, false},
        {"RGB colour table", 6, 5, 6, 5, DIB_RGB_COLORS, SRCCOPY, good, false},
        {"other raster operation", 6, 5, 6, 5, DIB_PAL_COLORS, 0x00EE0086, good, false},
        {"4 bits per pixel", 6, 5, 6, 5, DIB_PAL_COLORS, SRCCOPY,
         with([](auto& h) { h.BitCount = 4; }), false},
        {"compressed", 6, 5, 6, 5, DIB_PAL_COLORS, SRCCOPY,
         with([](auto& h) { h.Compression = 1; }), false},
        {"top-down", 6, 5, 6, 5, DIB_PAL_COLORS, SRCCOPY, with([](auto& h) { h.Height = -5; }),
         false},
        {"zero width", 6, 5, 6, 5, DIB_PAL_COLORS, SRCCOPY, with([](auto& h) { h.Width = 0; }),
         false},
        {"image size short of the lines", 6, 5, 6, 5, DIB_PAL_COLORS, SRCCOPY,
         with([](auto& h) { h.SizeImage = LineBytes * PicH - 1; }), false},
        {"colour table over 256", 6, 5, 6, 5, DIB_PAL_COLORS, SRCCOPY,
         with([](auto& h) { h.ClrUsed = 300; }), false},
        {"no bits", 6, 5, 6, 5, DIB_PAL_COLORS, SRCCOPY, good, true},
    };
    for (const Case& c : cases) {
        info.Header = c.header;
        EXPECT_EQ(StretchDIBits(&dc, 0, 0, c.destW, c.destH, 0, 0, c.srcW, c.srcH,
                                c.nullBits ? nullptr : bits.data(), &info, c.usage, c.rop),
                  0)
            << c.what;
        // The surface is not refilled between cases, so it has to keep the sentinel from SetUp
        // through every refusal.
        ExpectCopied(TRect{}, 0, 0, c.what);
    }
    // With a valid header back in place, the next two refusals come from the null context and the
    // null bitmap info alone.
    info.Header = good;
    EXPECT_EQ(
        StretchDIBits(nullptr, 0, 0, 6, 5, 0, 0, 6, 5, bits.data(), &info, DIB_PAL_COLORS, SRCCOPY),
        0);
    EXPECT_EQ(
        StretchDIBits(&dc, 0, 0, 6, 5, 0, 0, 6, 5, bits.data(), nullptr, DIB_PAL_COLORS, SRCCOPY),
        0);
    TDC screen;
    EXPECT_EQ(
        StretchDIBits(&screen, 0, 0, 6, 5, 0, 0, 6, 5, bits.data(), &info, DIB_PAL_COLORS, SRCCOPY),
        5)
        << "a context without surface accepts the transfer and draws nothing";
}

TEST_F(StretchTest, ColoursGoThroughTheTableAndTheSelectedPalette) {
    // A reversed table: pixel value v shows palette entry 255 - v.
    for (int i = 0; i < 256; ++i) {
        info.Colors[i] = uint16_t(255 - i);
    }
    StretchDIBits(&dc, 0, 0, PicW, PicH, 0, 0, PicW, PicH, bits.data(), &info, DIB_PAL_COLORS,
                  SRCCOPY);
    // Picture pixel (0, 0) has value 1, which the table turns into palette entry 254.
    EXPECT_EQ(dc.Pixel(0, 0), PalPixel(255 - PicValue(0, 0)));
    EXPECT_EQ(dc.Pixel(5, 4), PalPixel(255 - PicValue(5, 4)));

    // A two-entry table: values from 2 on use the table's entry 0; a table value past a 16-entry
    // palette shows its entry 0.
    TLogPalette small;
    small.NumEntries = 16;
    for (int i = 0; i < 16; ++i) {
        // Entry i carries colour 100 + i, so a result read from this palette cannot be confused
        // with the same index in the fixture's palette.
        small.Entries[i] = PalColour(100 + i);
    }
    const HPALETTE pal16 = CreatePalette(small);
    SelectPalette(&dc, pal16, false);
    info.Header.ClrUsed = 2;
    info.Colors[0] = 3;
    info.Colors[1] = 200;
    // Lines are 4 bytes here, three pixels and one of padding. The first four bytes are the bottom
    // line and appear at y = 1, and the four ones appear at y = 0.
    std::vector<uint8_t> two{0, 1, 7, 0, 1, 1, 1, 1};
    info.Header.Width = 3;
    info.Header.Height = 2;
    info.Header.SizeImage = 8;
    StretchDIBits(&dc, 0, 0, 3, 2, 0, 0, 3, 2, two.data(), &info, DIB_PAL_COLORS, SRCCOPY);
    EXPECT_EQ(dc.Pixel(0, 1), PalPixel(103)); // value 0 → table 3 → entry 3
    EXPECT_EQ(dc.Pixel(1, 1), PalPixel(100)); // value 1 → table 200 → past the palette → entry 0
    EXPECT_EQ(dc.Pixel(2, 1), PalPixel(103)); // value 7 → past the table → table entry 0
    EXPECT_EQ(dc.Pixel(0, 0), PalPixel(100));

    // A palette deleted while selected keeps its colours for the context that holds it.
    EXPECT_TRUE(DeleteObject(pal16));
    // A ClrUsed of 0 puts the full 256-entry table in use. Table entry 0 now points to palette
    // entry 0, so value 0 changes from colour 103 to 100, which proves that this call drew with
    // the deleted palette.
    info.Header.ClrUsed = 0;
    info.Colors[0] = 0;
    StretchDIBits(&dc, 0, 0, 3, 2, 0, 0, 3, 2, two.data(), &info, DIB_PAL_COLORS, SRCCOPY);
    EXPECT_EQ(dc.Pixel(0, 1), PalPixel(100));
    EXPECT_EQ(dc.SelectedPalette(), pal16);
}

TEST_F(StretchTest, BorrowedSurfaceHonoursItsStride) {
    std::vector<TPixel> buffer(4 * 3, Sentinel); // 3 × 3 surface inside lines of 4
    // The last argument is the distance between lines in pixels, 4 here, while only 3 pixels of
    // each line belong to the surface.
    TDC borrowed(buffer.data(), 3, 3, 4);
    SelectPalette(&borrowed, palette, false);
    // The whole 6 by 5 picture is sent, and the 3 by 3 surface clips it to the top left corner.
    StretchDIBits(&borrowed, 0, 0, PicW, PicH, 0, 0, PicW, PicH, bits.data(), &info, DIB_PAL_COLORS,
                  SRCCOPY);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(buffer[y * 4 + x], PalPixel(PicValue(x, y)));
        }
        EXPECT_EQ(buffer[y * 4 + 3], Sentinel) << "the gap at the end of a line stays";
    }
    // Detaching the surface also empties the clip rectangle, so no drawing area is left over from
    // the buffer.
    borrowed.AttachSurface(nullptr, 0, 0, 0);
    EXPECT_EQ(borrowed.ClipRect(), TRect{});
    // Gives the palette up before TearDown deletes it.
    SelectPalette(&borrowed, DEFAULT_PALETTE, false);
}
