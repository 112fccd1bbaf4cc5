/*
 * Emulates a palette-based display on top of true-colour surfaces. One display object, created on
 * first use, holds the palettes, the 256 system slots, the depth settings and the registered
 * contexts, and nothing locks it. Selecting a palette gives a context a shared reference to
 * immutable palette data, so drawing needs no handle lookup and survives deletion of the handle.
 * Realizing a palette changes only the system slots that callers can query; bitmap transfer takes
 * its colours straight from the selected palette. Each transfer records the rectangle it drew,
 * until the surface's owner takes the record.
 */
#include "platform/core/Graphics.h"

#include "platform/core/Exceptions.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace platform {

// A logical palette as device contexts use it: its entries and their surface pixels, with entry 0
// standing in for every index past the end.
struct TPaletteData {
    // Keeps the true entry count, which GetPaletteEntries reports; the pixel table is padded to
    // 256 and cannot tell it.
    std::vector<TPaletteEntry> Entries;
    std::array<TPixel, MaxPaletteEntries> Pixels{};
};

namespace {

// Bounds each side, so that width times height stays near 2^30.
constexpr int MaxSurfaceSize = 32767;

// The usual static VGA colours: ten at the bottom of the system palette, ten at the top.
constexpr std::array<TPaletteEntry, 20> StaticColours{{
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
}};

// Maps static colour k (0..19) to its system slot: 0..9 stay where they are, and 10..19 go to
// 246..255, as 236 + 10 = 246.
int StaticSlot(int k) {
    return k < 10 ? k : 236 + k;
}

enum class TSlot : uint8_t { Free, Static, Foreground, Background };

// One system palette slot. A slot that becomes free keeps its colour, so it goes on being reported
// until another entry takes it.
struct TSystemSlot {
    TPaletteEntry Colour;
    TSlot Owner = TSlot::Free;
    bool Reserved = false; // taken by a PC_RESERVED entry: no other entry may share it
};

// Builds the data that contexts share. The count must be at least 1, because entry 0 is read as
// the filler for unused pixels; CreatePalette refuses empty records for this reason.
std::shared_ptr<TPaletteData> MakePaletteData(const TPaletteEntry* entries, uint16_t count) {
    auto data = std::make_shared<TPaletteData>();
    data->Entries.assign(entries, entries + count);
    for (size_t i = 0; i < MaxPaletteEntries; ++i) {
        const TPaletteEntry& e = i < count ? entries[i] : entries[0];
        data->Pixels[i] = RGBPixel(e.Red, e.Green, e.Blue);
    }
    return data;
}

// The emulated display: the palette objects, the system palette and the depth.
struct TDisplay {
    // Shared ownership lets a context keep drawing with a palette after DeleteObject has removed
    // it from this map.
    std::unordered_map<HPALETTE, std::shared_ptr<const TPaletteData>> Palettes;
    // Deleted palettes that a context may still hold; their handles stay out of use meanwhile.
    std::vector<std::pair<HPALETTE, std::weak_ptr<const TPaletteData>>> Retired;
    // Search for a new handle starts after this one, so the first palette created gets 2.
    HPALETTE LastHandle = DEFAULT_PALETTE;
    // The same object as the map's DEFAULT_PALETTE entry; RealizePalette recognises the stock
    // palette by comparing pointers with it.
    std::shared_ptr<const TPaletteData> Stock;

    std::array<TSystemSlot, MaxPaletteEntries> System{};
    uint16_t Use = SYSPAL_STATIC;
    int ScreenDepth = 24;
    std::optional<int> DepthOverride;
    std::optional<int> NumColorsOverride;

    // Owns the contexts from RegisterDC until UnregisterDC moves them out.
    std::vector<std::unique_ptr<TDC>> LiveDCs;

    TDisplay() {
        std::array<TPaletteEntry, 20> stock = StaticColours;
        Stock = MakePaletteData(stock.data(), uint16_t(stock.size()));
        Palettes[DEFAULT_PALETTE] = Stock;
        ResetSystem();
    }

    // Resets the mode and the slots only; palettes, handles, depth and overrides stay as they are.
    void ResetSystem() {
        Use = SYSPAL_STATIC;
        System.fill(TSystemSlot{});
        for (int k = 0; k < 20; ++k) {
            System[StaticSlot(k)] = TSystemSlot{StaticColours[k], TSlot::Static, false};
        }
    }

    // Zero counts as in use because callers read it as failure. Retired handles whose last context
    // has let go are dropped here, which is what makes them available again.
    bool HandleInUse(HPALETTE h) {
        if (h == 0 || Palettes.count(h) != 0) {
            return true;
        }
        std::erase_if(Retired, [](const auto& r) { return r.second.expired(); });
        return std::any_of(Retired.begin(), Retired.end(),
                           [h](const auto& r) { return r.first == h; });
    }

    // Steps on from the last handle and wraps from 0xFFFF to 1. The 65,535 tries visit every
    // non-zero handle once, so 0 means that all are taken.
    HPALETTE NewHandle() {
        for (uint32_t tries = 0; tries < 0xFFFF; ++tries) {
            LastHandle = LastHandle == 0xFFFF ? 1 : HPALETTE(LastHandle + 1);
            if (!HandleInUse(LastHandle)) {
                return LastHandle;
            }
        }
        return 0;
    }

    std::shared_ptr<const TPaletteData> Find(HPALETTE h) const {
        auto it = Palettes.find(h);
        return it == Palettes.end() ? nullptr : it->second;
    }

    int Depth() const { return DepthOverride.value_or(ScreenDepth); }
};

TDisplay& Display() {
    static TDisplay display;
    return display;
}

} // namespace

// ---- TDC --------------------------------------------------------------------------------------

TDC::TDC() : Palette(Display().Stock) {}

// A zero width or height is accepted and leaves a context without a surface. The size is checked
// before the buffer is allocated, since a negative value would turn into a huge size_t.
TDC::TDC(int width, int height) : Palette(Display().Stock) {
    if (width < 0 || height < 0 || width > MaxSurfaceSize || height > MaxSurfaceSize) {
        throw Exception("TDC: surface size out of range");
    }
    OwnBuffer.assign(size_t(width) * size_t(height), RGBPixel(0, 0, 0));
    AttachSurface(OwnBuffer.data(), width, height, width);
}

TDC::TDC(TPixel* pixels, int width, int height, int stride) : Palette(Display().Stock) {
    AttachSurface(pixels, width, height, stride);
}

TDC::~TDC() = default;

// Sizes are checked before any field is written, so a throw leaves the old surface attached.
// Without a surface all dimensions are 0, which makes Pixel and clipping reject every position.
void TDC::AttachSurface(TPixel* pixels, int width, int height, int stride) {
    if (pixels == nullptr || width <= 0 || height <= 0) {
        PixelData = nullptr;
        SurfaceWidth = SurfaceHeight = SurfaceStride = 0;
    } else {
        if (width > MaxSurfaceSize || height > MaxSurfaceSize || stride < width) {
            throw Exception("TDC: surface size out of range");
        }
        PixelData = pixels;
        SurfaceWidth = width;
        SurfaceHeight = height;
        SurfaceStride = stride;
    }
    // The old clip might reach outside the new surface, and StretchDIBits relies on the clip to
    // keep its writes in bounds.
    Clip = Rect(0, 0, SurfaceWidth, SurfaceHeight);
}

// The bounds test also covers a context without a surface: its width is 0, so the null pointer is
// not read.
TPixel TDC::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= SurfaceWidth || y >= SurfaceHeight) {
        return 0;
    }
    return PixelData[size_t(y) * size_t(SurfaceStride) + size_t(x)];
}

void TDC::SetClipRect(const TRect& clip) {
    IntersectRect(Clip, clip, Rect(0, 0, SurfaceWidth, SurfaceHeight));
}

// Clears the list as well as the bounds: both describe the same drawing, and taking either one
// consumes both.
TRect TDC::TakeChanged() {
    ChangedRects.clear();
    return std::exchange(ChangedRect, TRect{});
}

std::vector<TRect> TDC::TakeChangedRects() {
    ChangedRect = TRect{};
    return std::exchange(ChangedRects, {});
}

// Grows the overall bounds and keeps a list without a rectangle that an earlier one covers. After
// (0,0,50,50), a new (10,10,40,40) is dropped; in the opposite order the larger one replaces the
// smaller. The search stops at the first such match, and partly overlapping rectangles stay
// separate, so listed rectangles may overlap.
void TDC::AddChanged(const TRect& r) {
    UnionRect(ChangedRect, ChangedRect, r);
    // The same few places are drawn again and again between two takes (a square, then the piece
    // on it): containment keeps the list short without the cost of a true union.
    TRect both;
    for (TRect& known : ChangedRects) {
        if (IntersectRect(both, known, r)) {
            if (both == r) {
                return;
            }
            if (both == known) {
                known = r;
                return;
            }
        }
    }
    ChangedRects.push_back(r);
}

// ---- Contexts handed out by GetDC -------------------------------------------------------------

HDC RegisterDC(std::unique_ptr<TDC> dc) {
    // The raw pointer is read before the move, which empties dc.
    HDC handle = dc.get();
    if (handle != nullptr) {
        Display().LiveDCs.push_back(std::move(dc));
    }
    return handle;
}

std::unique_ptr<TDC> UnregisterDC(HDC dc) {
    auto& live = Display().LiveDCs;
    auto it = std::find_if(live.begin(), live.end(), [dc](const auto& p) { return p.get() == dc; });
    if (dc == nullptr || it == live.end()) {
        return nullptr;
    }
    // Ownership moves out before the erase, so that removing the list element does not destroy the
    // context.
    std::unique_ptr<TDC> owned = std::move(*it);
    live.erase(it);
    return owned;
}

HDC GetDC(std::nullptr_t) {
    return RegisterDC(std::make_unique<TDC>());
}

// The returned owner is a temporary, so the context is destroyed as this statement ends.
int ReleaseDC(std::nullptr_t, HDC dc) {
    return UnregisterDC(dc) ? 1 : 0;
}

// ---- Palettes ---------------------------------------------------------------------------------

HPALETTE CreatePalette(const TLogPalette& logPalette) {
    if (logPalette.Version != 0x300 || logPalette.NumEntries == 0 ||
        logPalette.NumEntries > MaxPaletteEntries) {
        return 0;
    }
    TDisplay& d = Display();
    HPALETTE handle = d.NewHandle();
    if (handle != 0) {
        d.Palettes[handle] = MakePaletteData(logPalette.Entries.data(), logPalette.NumEntries);
    }
    return handle;
}

bool DeleteObject(HPALETTE palette) {
    TDisplay& d = Display();
    auto it = d.Palettes.find(palette);
    if (it == d.Palettes.end()) {
        return false;
    }
    if (palette != DEFAULT_PALETTE) {
        // Remembers the handle through a weak pointer before the map drops its reference. If no
        // context holds the palette, the pointer expires at once and the handle can be reused.
        d.Retired.emplace_back(palette, it->second);
        d.Palettes.erase(it);
    }
    return true;
}

uint16_t GetPaletteEntries(HPALETTE palette, uint16_t start, uint16_t count,
                           TPaletteEntry* entries) {
    auto data = Display().Find(palette);
    if (!data) {
        return 0;
    }
    const size_t size = data->Entries.size();
    if (entries == nullptr) {
        return uint16_t(size);
    }
    if (start >= size) {
        return 0;
    }
    // Clamps to the end of the palette: with 20 entries, start 15 and count 10, five are copied.
    const size_t n = std::min<size_t>(count, size - start);
    std::copy_n(data->Entries.begin() + start, n, entries);
    return uint16_t(n);
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, bool forceBackground) {
    if (dc == nullptr) {
        return 0;
    }
    auto data = Display().Find(palette);
    if (!data) {
        return 0;
    }
    HPALETTE previous = dc->PaletteHandle;
    dc->PaletteHandle = palette;
    // Lets go of the former palette; if that one was deleted and this was its last holder, its
    // data is freed here.
    dc->Palette = std::move(data);
    dc->Background = forceBackground;
    return previous;
}

// Rebuilds the slots in two passes: first it frees those this kind of palette may take, then it
// places the entries in order. After a reset 236 slots are free (10..245). Stock colours are
// static already, so the stock palette returns early.
uint32_t RealizePalette(HDC dc) {
    TDisplay& d = Display();
    if (dc == nullptr || !dc->Palette || dc->Palette == d.Stock) {
        return 0;
    }
    // A full copy for counting at the end; slots are freed and refilled in between, often with the
    // same colour.
    const auto before = d.System;
    const TSlot mine = dc->Background ? TSlot::Background : TSlot::Foreground;
    // A foreground palette takes over every slot that no static colour holds; a background one
    // gives back what it held before and then uses what is still free.
    for (TSystemSlot& slot : d.System) {
        // Background slots are freed in either case, while foreground slots are freed only for a
        // foreground palette, so a background palette cannot displace them.
        if (slot.Owner == TSlot::Background ||
            (!dc->Background && slot.Owner == TSlot::Foreground)) {
            slot.Owner = TSlot::Free;
            slot.Reserved = false;
        }
    }
    // Only moves forward: no slot becomes free during the loop, so those already passed need no
    // second look.
    size_t nextFree = 0;
    for (const TPaletteEntry& e : dc->Palette->Entries) {
        const bool ownSlot = (e.Flags & (PC_RESERVED | PC_NOCOLLAPSE)) != 0;
        if (!ownSlot) {
            // Also finds slots filled earlier in this loop, so equal ordinary entries within one
            // palette share a slot. Reserved slots are excluded, but one taken by a no-collapse
            // entry can be shared.
            const bool shared =
                std::any_of(d.System.begin(), d.System.end(), [&](const TSystemSlot& s) {
                    return s.Owner != TSlot::Free && !s.Reserved && s.Colour.Red == e.Red &&
                           s.Colour.Green == e.Green && s.Colour.Blue == e.Blue;
                });
            if (shared) {
                continue;
            }
        }
        while (nextFree < d.System.size() && d.System[nextFree].Owner != TSlot::Free) {
            ++nextFree;
        }
        if (nextFree == d.System.size()) {
            continue; // no slot left: the entry shows the nearest colour there is
        }
        // Flags are stored as 0, so the comparison below sees colour changes only.
        d.System[nextFree] = TSystemSlot{TPaletteEntry{e.Red, e.Green, e.Blue, 0}, mine,
                                         (e.Flags & PC_RESERVED) != 0};
    }
    // Counts visible differences, not slots taken: realizing a lone (10,20,30) after a reset fills
    // slot 10, formerly black, and gives 1; doing it again gives 0.
    uint32_t changed = 0;
    for (size_t i = 0; i < d.System.size(); ++i) {
        changed += d.System[i].Colour == before[i].Colour ? 0 : 1;
    }
    return changed;
}

bool UpdateColors(HDC dc) {
    return dc != nullptr;
}

// ---- The emulated display ---------------------------------------------------------------------

uint16_t GetSystemPaletteUse(HDC dc) {
    return dc == nullptr ? SYSPAL_ERROR : Display().Use;
}

uint16_t SetSystemPaletteUse(HDC dc, uint16_t use) {
    TDisplay& d = Display();
    if (dc == nullptr || (use != SYSPAL_STATIC && use != SYSPAL_NOSTATIC)) {
        return SYSPAL_ERROR;
    }
    const uint16_t previous = d.Use;
    // Setting the current mode again must not touch the slots, or realized colours would lose
    // their owner.
    if (use != previous) {
        d.Use = use;
        // Black and white stay static in both modes; the other 18 come and go.
        for (int k = 1; k < 19; ++k) {
            TSystemSlot& slot = d.System[StaticSlot(k)];
            // Going static overwrites whatever a palette had placed in slots 1..9 and 246..254.
            // Going the other way frees them but keeps their colours until a palette is realized.
            slot = use == SYSPAL_STATIC ? TSystemSlot{StaticColours[k], TSlot::Static, false}
                                        : TSystemSlot{slot.Colour, TSlot::Free, false};
        }
    }
    return previous;
}

uint16_t GetSystemPaletteEntries(HDC dc, uint16_t start, uint16_t count, TPaletteEntry* entries) {
    if (dc == nullptr) {
        return 0;
    }
    if (entries == nullptr) {
        return MaxPaletteEntries;
    }
    uint16_t n = 0;
    // A start past 255 copies nothing and gives 0.
    for (size_t i = start; i < MaxPaletteEntries && n < count; ++i, ++n) {
        entries[n] = Display().System[i].Colour;
    }
    return n;
}

int GetDeviceCaps(HDC dc, int index) {
    if (dc == nullptr) {
        return 0;
    }
    const TDisplay& d = Display();
    switch (index) {
    case BITSPIXEL:
        return d.Depth();
    case PLANES:
        return 1;
    case NUMCOLORS:
        // This override wins over the count derived from the depth, even when the depth is
        // overridden too.
        if (d.NumColorsOverride) {
            return *d.NumColorsOverride;
        }
        return d.Depth() == 1 ? 2 : d.Depth() == 4 ? 16 : 20;
    case SIZEPALETTE:
        return MaxPaletteEntries;
    default:
        return 0;
    }
}

// Stored even while an override is active, and reported again once the override is cleared.
void SetScreenDepth(int bitsPerPixel) {
    Display().ScreenDepth = bitsPerPixel;
}
void SetDisplayDepthOverride(std::optional<int> bitsPerPixel) {
    Display().DepthOverride = bitsPerPixel;
}
void SetNumColorsOverride(std::optional<int> numColors) {
    Display().NumColorsOverride = numColors;
}
void ResetSystemPalette() {
    Display().ResetSystem();
}

// ---- Bitmap transfer --------------------------------------------------------------------------

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const TBitmapInfo* info,
                  uint32_t usage, uint32_t rop) {
    if (dc == nullptr || bits == nullptr || info == nullptr) {
        return 0;
    }
    const TBitmapInfoHeader& h = info->Header;
    // Only what the drawing code uses: 8-bit bottom-up bitmaps with palette-index colours copied
    // without scaling or mirroring.
    if (h.BitCount != 8 || h.Compression != BI_RGB || h.Width <= 0 || h.Height <= 0 ||
        h.ClrUsed > MaxPaletteEntries || usage != DIB_PAL_COLORS || rop != SRCCOPY) {
        return 0;
    }
    if (destWidth != srcWidth || destHeight != srcHeight || srcWidth <= 0 || srcHeight <= 0) {
        return 0;
    }
    // Each line is padded to a multiple of 4 bytes: a width of 5 takes 8.
    const int64_t lineBytes = (int64_t(h.Width) + 3) / 4 * 4;
    // A SizeImage of 0 means not stated and passes; a stated size must cover all lines, or the
    // copy could read past the data.
    if (h.SizeImage != 0 && int64_t(h.SizeImage) < lineBytes * h.Height) {
        return 0;
    }
    // Transfer co-ordinates: column i, row j of the rectangle (row 0 at the top) is destination
    // pixel (xDest + i, yDest + j) and source column xSrc + i of memory line ySrc + srcHeight-1-j.
    const int64_t w = srcWidth;
    const int64_t hgt = srcHeight;
    const int64_t jInLo = std::max<int64_t>(0, int64_t(ySrc) + hgt - h.Height);
    const int64_t jInHi = std::min<int64_t>(hgt, int64_t(ySrc) + hgt);
    const int lines = int(std::max<int64_t>(0, jInHi - jInLo));
    // The result counts lines inside the bitmap, whatever the clip or surface, so the early exits
    // from here on return it too.
    if (dc->PixelData == nullptr || lines == 0) {
        return lines;
    }
    const TRect& clip = dc->Clip;
    // The first column that is inside the rectangle, the bitmap and the clip: an xSrc of -3 skips
    // three columns. The sums are 64-bit so that extreme co-ordinates cannot overflow.
    const int64_t iLo = std::max({int64_t(0), -int64_t(xSrc), int64_t(clip.Left) - xDest});
    const int64_t iHi = std::min({w, int64_t(h.Width) - xSrc, int64_t(clip.Right) - xDest});
    const int64_t jLo = std::max(jInLo, int64_t(clip.Top) - yDest);
    const int64_t jHi = std::min(jInHi, int64_t(clip.Bottom) - yDest);
    if (iLo >= iHi || jLo >= jHi) {
        return lines;
    }
    // Resolves pixel value to table index to palette colour once for all 256 values, leaving one
    // lookup per pixel in the copy loop.
    std::array<TPixel, MaxPaletteEntries> lookup;
    const size_t tableSize = h.ClrUsed == 0 ? MaxPaletteEntries : h.ClrUsed;
    const TPaletteData& palette = *dc->Palette;
    for (size_t v = 0; v < MaxPaletteEntries; ++v) {
        const uint16_t index = info->Colors[v < tableSize ? v : 0];
        // Table values are 16-bit and may exceed the 256 pixels held, so the index is checked
        // before use.
        lookup[v] = index < palette.Entries.size() ? palette.Pixels[index] : palette.Pixels[0];
    }
    const auto* source = static_cast<const uint8_t*>(bits);
    const size_t count = size_t(iHi - iLo);
    for (int64_t j = jLo; j < jHi; ++j) {
        // Memory runs bottom-up, so the line number falls as the destination row rises.
        const int64_t line = int64_t(ySrc) + hgt - 1 - j;
        const uint8_t* from = source + line * lineBytes + (int64_t(xSrc) + iLo);
        TPixel* to = dc->PixelData + (yDest + j) * dc->SurfaceStride + (xDest + iLo);
        for (size_t i = 0; i < count; ++i) {
            to[i] = lookup[from[i]];
        }
    }
    // Reports the clipped area in surface co-ordinates; it is not empty, as the test above has
    // returned otherwise.
    dc->AddChanged(Rect(int(xDest + iLo), int(yDest + jLo), int(xDest + iHi), int(yDest + jHi)));
    return lines;
}

} // namespace platform
