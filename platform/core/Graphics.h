// Device contexts over 32-bit RGB surfaces, logical palettes over an emulated 256-colour system
// palette, the display's capabilities, and the transfer of 8-bit bottom-up bitmaps whose colours
// are palette indices. Everything here runs on the one user-interface thread.
#pragma once

#include "platform/core/Types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// A surface pixel: 0xFFRRGGBB, the layout of a 32-bit RGB image.
using TPixel = uint32_t;
constexpr TPixel RGBPixel(uint8_t red, uint8_t green, uint8_t blue) {
    return 0xFF000000u | (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue;
}

// ---- Palettes ---------------------------------------------------------------------------------

using HPALETTE = uint16_t;

struct TPaletteEntry {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    uint8_t Flags = 0;
    friend bool operator==(const TPaletteEntry&, const TPaletteEntry&) = default;
};

// Entry flags: a reserved entry and a no-collapse entry each take a system palette slot of their
// own even when an equal colour is there already; other entries reuse an equal system colour.
constexpr uint8_t PC_RESERVED = 0x01;
constexpr uint8_t PC_NOCOLLAPSE = 0x04;

constexpr uint16_t MaxPaletteEntries = 256;

// The logical palette record: a version (0x300) and up to 256 entries.
struct TLogPalette {
    uint16_t Version = 0x300;
    uint16_t NumEntries = 0;
    std::array<TPaletteEntry, MaxPaletteEntries> Entries{};
};

// The stock palette of the 20 static colours; every new device context starts with it selected.
constexpr HPALETTE DEFAULT_PALETTE = 1;

// A new palette handle, or 0 when the record has no entries, more than 256 or a wrong version.
HPALETTE CreatePalette(const TLogPalette& logPalette);
// Frees a palette. Device contexts that still have it selected keep drawing with its colours until
// another palette is selected; its handle is never handed out again while they do. The stock
// palette is not freed. False for an unknown handle.
bool DeleteObject(HPALETTE palette);
// Copies up to count entries from start; returns how many were copied (the entry count when
// entries is null). 0 for an unknown handle.
uint16_t GetPaletteEntries(HPALETTE palette, uint16_t start, uint16_t count,
                           TPaletteEntry* entries);

// ---- Device contexts --------------------------------------------------------------------------

struct TBitmapInfo;
struct TPaletteData;

// A device context: draws into a 32-bit RGB surface (a buffer it owns or one it borrows, or none at
// all for the screen's information context), clipped to its clip rectangle, with a selected
// palette. It remembers the rectangles it has drawn since the last TakeChanged, so that the owner
// of the surface can show exactly those.
class TDC {
public:
    // No surface: palette operations and capabilities work, drawing draws nothing.
    TDC();
    // Owns a buffer of width × height pixels, all black. Sizes must lie in 0..32767.
    TDC(int width, int height);
    // Borrows pixels with stride pixels from one line to the next.
    TDC(TPixel* pixels, int width, int height, int stride);
    TDC(const TDC&) = delete;
    TDC& operator=(const TDC&) = delete;
    virtual ~TDC();

    TPixel* Pixels() const { return PixelData; }
    int Width() const { return SurfaceWidth; }
    int Height() const { return SurfaceHeight; }
    int Stride() const { return SurfaceStride; }
    // The pixel at (x, y), 0 outside the surface.
    TPixel Pixel(int x, int y) const;

    // The clip rectangle always lies inside the surface; it is the whole surface until set.
    const TRect& ClipRect() const { return Clip; }
    void SetClipRect(const TRect& clip);

    HPALETTE SelectedPalette() const { return PaletteHandle; }
    bool IsBackgroundPalette() const { return Background; }

    // The bounds of everything drawn since the last take; what was drawn is forgotten.
    TRect TakeChanged();
    // The rectangles drawn since the last take, one that lies inside another merged into it; what
    // was drawn is forgotten.
    std::vector<TRect> TakeChangedRects();
    const TRect& Changed() const { return ChangedRect; }

    // Points the context at other pixels (or at none, with a null pointer); the clip rectangle
    // becomes the whole new surface.
    void AttachSurface(TPixel* pixels, int width, int height, int stride);

private:
    friend HPALETTE SelectPalette(TDC* dc, HPALETTE palette, bool forceBackground);
    friend uint32_t RealizePalette(TDC* dc);
    friend int StretchDIBits(TDC* dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                             int ySrc, int srcWidth, int srcHeight, const void* bits,
                             const TBitmapInfo* info, uint32_t usage, uint32_t rop);
    void AddChanged(const TRect& r);

    std::vector<TPixel> OwnBuffer;
    TPixel* PixelData = nullptr;
    int SurfaceWidth = 0;
    int SurfaceHeight = 0;
    int SurfaceStride = 0;
    TRect Clip;
    TRect ChangedRect;
    std::vector<TRect> ChangedRects;
    HPALETTE PaletteHandle = DEFAULT_PALETTE;
    std::shared_ptr<const TPaletteData> Palette;
    bool Background = false;
};

using HDC = TDC*;

// The screen's information context (no surface). Every context from GetDC is freed by ReleaseDC,
// which returns 1, or 0 for a context that GetDC did not hand out or that was released already.
HDC GetDC(std::nullptr_t screen);
int ReleaseDC(std::nullptr_t screen, HDC dc);
// For the window layer's own kinds of context: registers one so that ReleaseDC can free it, and
// takes it back (null when it is not registered).
HDC RegisterDC(std::unique_ptr<TDC> dc);
std::unique_ptr<TDC> UnregisterDC(HDC dc);

// Releases the screen's information context in every case.
class TScreenDC {
public:
    TScreenDC() : Handle(GetDC(nullptr)) {}
    ~TScreenDC() { ReleaseDC(nullptr, Handle); }
    TScreenDC(const TScreenDC&) = delete;
    TScreenDC& operator=(const TScreenDC&) = delete;
    HDC Get() const { return Handle; }

private:
    HDC Handle;
};

// Selects a palette into the context as foreground (forceBackground false) or background palette;
// returns the previous one, or 0 (and changes nothing) for a null context or an unknown palette.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, bool forceBackground);
// Maps the selected palette into the system palette: a foreground palette takes the free slots
// first, a background palette only those the foreground palette left. Returns how many system
// entries changed colour.
uint32_t RealizePalette(HDC dc);
// Maps what the context's window shows onto the current system palette. The surfaces hold true
// colour, so nothing needs remapping; true for a valid context.
bool UpdateColors(HDC dc);

// ---- The emulated display ---------------------------------------------------------------------

constexpr uint16_t SYSPAL_ERROR = 0;
constexpr uint16_t SYSPAL_STATIC = 1;   // 20 static colours, 10 at each end
constexpr uint16_t SYSPAL_NOSTATIC = 2; // only black (0) and white (255) are static

uint16_t GetSystemPaletteUse(HDC dc);
// Switches the mode and returns the previous one (SYSPAL_ERROR for a null context or bad mode).
uint16_t SetSystemPaletteUse(HDC dc, uint16_t use);
// Copies up to count system palette entries from start (flags 0); returns how many were copied,
// or 256 when entries is null.
uint16_t GetSystemPaletteEntries(HDC dc, uint16_t start, uint16_t count, TPaletteEntry* entries);

constexpr int PLANES = 14;
constexpr int BITSPIXEL = 12;
constexpr int NUMCOLORS = 24;
constexpr int SIZEPALETTE = 104;
// BITSPIXEL: the display depth; PLANES: 1; NUMCOLORS: the static colours (2 on a 1-bit display,
// 16 on a 4-bit one, else 20: deeper displays are shown through the same 256-entry palette);
// SIZEPALETTE: 256. Other indices give 0.
int GetDeviceCaps(HDC dc, int index);

// The host screen's depth in bits per pixel, reported by the window system layer (24 until then).
void SetScreenDepth(int bitsPerPixel);
// Test settings: a display depth (1, 4, 8, 24, ...) and a colour count that replace what the host
// reports; std::nullopt goes back to it.
void SetDisplayDepthOverride(std::optional<int> bitsPerPixel);
void SetNumColorsOverride(std::optional<int> numColors);
// Back to the start: static mode, the 20 static colours, black in every other slot.
void ResetSystemPalette();

// ---- Bitmaps ----------------------------------------------------------------------------------

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t DIB_RGB_COLORS = 0;
constexpr uint32_t DIB_PAL_COLORS = 1;
constexpr uint32_t SRCCOPY = 0x00CC0020;

struct TBitmapInfoHeader {
    uint32_t Size = 40;
    int32_t Width = 0;
    int32_t Height = 0;
    uint16_t Planes = 1;
    uint16_t BitCount = 8;
    uint32_t Compression = BI_RGB;
    uint32_t SizeImage = 0;
    int32_t XPelsPerMeter = 0;
    int32_t YPelsPerMeter = 0;
    uint32_t ClrUsed = 0;
    uint32_t ClrImportant = 0;
};

// A bitmap description whose colour table holds indices into the selected logical palette.
struct TBitmapInfo {
    TBitmapInfoHeader Header;
    std::array<uint16_t, MaxPaletteEntries> Colors{};
};

// Copies the source rectangle of an 8-bit bottom-up bitmap (lines of Width rounded up to 4 bytes;
// ySrc counts from the bottom line) to the destination rectangle of the context, clipped to the
// bitmap and to the context's clip rectangle. Pixel value v shows the selected palette's entry
// Colors[v]; table values past the palette show its entry 0, pixel values past ClrUsed entry 0 of
// the table. Only palette-index colours, SRCCOPY and equal source and destination sizes are
// supported. Returns the number of source lines inside the bitmap, 0 when nothing can be copied or
// the arguments are not supported (nothing is drawn then).
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const TBitmapInfo* info,
                  uint32_t usage, uint32_t rop);

} // namespace platform
