/*
 * Maps the 8-bit pixels of an image, stored bottom line first across lockable memory segments, to
 * addresses, and builds filling, copying and painting on that. Init must come first, as it sets
 * the line length and lines per segment that the address arithmetic uses. FillRect and Blit also
 * note the changed area in the damage list, which PaintDamage hands to PaintRect rectangle by
 * rectangle and then empties.
 */
#include "display/BX4ImageData.h"

#include "imagelib/BX4Format.h"
#include "imagelib/BX4Segment.h"
#include "platform/core/Graphics.h"

#include <algorithm>
#include <cstring>
#include <utility>

using namespace platform;

namespace {

// Co-ordinates are 16-bit; sums that would wrap are held at the ends of the range instead, so that
// a far-off rectangle stays far off rather than wrapping into the view.
int16_t Clamp16(int value) {
    // 32760 + 100 is held at 32767, where a plain cast would wrap to -32676.
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

TRect ClampedRect(int left, int top, int right, int bottom) {
    return TRect{Clamp16(left), Clamp16(top), Clamp16(right), Clamp16(bottom)};
}

// Reversed edges count as empty too, since ClipToBounds can leave them for a rectangle wholly
// outside the view.
bool IsEmpty(const TRect& r) {
    return r.Left >= r.Right || r.Top >= r.Bottom;
}

} // namespace

TBX4ImageData::TBX4ImageData() = default;

TBX4ImageData::~TBX4ImageData() = default;

void TBX4ImageData::Init(uint16_t width, uint16_t height, uint8_t segCount,
                         std::span<const std::unique_ptr<TBX4ImageSegment>> segments,
                         uint8_t transColour, bool transparent, TBitmapInfo* bitmapInfo) {
    Width = width;
    Height = height;
    SegCount = segCount;
    Segments = segments;
    TransColour = transColour;
    Transparent = transparent;
    BitmapInfo = bitmapInfo;
    BytesPerLine = static_cast<uint16_t>(TBX4ImageSegment::LineBytes(width));
    LinesPerSegment = TBX4ImageSegment::LinesInSegment(width, height, 0);
}

TRect TBX4ImageData::GetBounds() const {
    return Rect(0, 0, Width, Height);
}

int16_t TBX4ImageData::GetTransColour() const {
    // Colours run from 0 to 255, so -1 cannot be mistaken for one.
    return Transparent ? TransColour : -1;
}

void TBX4ImageData::ClipToBounds(TRect& rect) const {
    // The edges are sorted before clipping, which may reverse them again: in a view 40 wide, 50 to
    // 60 becomes 50 to 40.
    if (rect.Left > rect.Right) {
        std::swap(rect.Left, rect.Right);
    }
    if (rect.Top > rect.Bottom) {
        std::swap(rect.Top, rect.Bottom);
    }
    rect.Left = std::max<int16_t>(rect.Left, 0);
    rect.Top = std::max<int16_t>(rect.Top, 0);
    if (rect.Right > Width) {
        // The cast cannot overflow, because it is reached only when Width is below a 16-bit Right.
        rect.Right = static_cast<int16_t>(Width);
    }
    if (rect.Bottom > Height) {
        rect.Bottom = static_cast<int16_t>(Height);
    }
}

uint8_t* TBX4ImageData::StartLine(int16_t x, int16_t y) {
    if (x < 0 || y < 0 || x >= Width || y >= Height) {
        throw BX4Exception("StartLine: co-ordinates outside drawing area");
    }
    // Lines are counted from the bottom. With Height 10 and 4 lines per segment, y = 3 gives m =
    // 6, which is row 2 of segment 1.
    unsigned m = Height - 1u - static_cast<unsigned>(y);
    unsigned s = m / LinesPerSegment;
    unsigned r = m % LinesPerSegment;
    uint8_t* base = nullptr;
    if (s < Segments.size() && Segments[s]) {
        try {
            base = Segments[s]->Lock();
        } catch (const std::exception&) {
            base = nullptr;
        }
    }
    // A missing segment, a null address and a standard exception from Lock all end in this one
    // error.
    if (base == nullptr) {
        throw BX4Exception("StartLine: Lock failed");
    }
    return base + r * BytesPerLine + static_cast<unsigned>(x);
}

uint8_t* TBX4ImageData::NextStartLine(uint8_t* address, int16_t x, int16_t& y) {
    y = static_cast<int16_t>(y + 1);
    if (x < 0 || y < 0 || x >= Width || y >= Height) {
        throw BX4Exception("NextStartLine: co-ordinates outside drawing area");
    }
    unsigned m = Height - 1u - static_cast<unsigned>(y);
    // m + 1 is the line just left, counted from the bottom. Within a segment the next line down
    // lies one line lower in memory; with Height 10 and 4 lines per segment, going from y = 5 to 6
    // moves from segment 1 to 0, so the old one is unlocked and the new one locked.
    if ((m + 1) / LinesPerSegment == m / LinesPerSegment) {
        return address - BytesPerLine;
    }
    UnlockSegment(x, static_cast<int16_t>(y - 1));
    return StartLine(x, y);
}

uint8_t* TBX4ImageData::PrevStartLine(uint8_t* address, int16_t x, int16_t& y) {
    y = static_cast<int16_t>(y - 1);
    if (x < 0 || y < 0 || x >= Width || y >= Height) {
        throw BX4Exception("PrevStartLine: co-ordinates outside drawing area");
    }
    unsigned m = Height - 1u - static_cast<unsigned>(y);
    // The mirror of NextStartLine: the line just left is m - 1. Testing m > 0 first keeps the
    // unsigned subtraction from wrapping.
    if (m > 0 && (m - 1) / LinesPerSegment == m / LinesPerSegment) {
        return address + BytesPerLine;
    }
    UnlockSegment(x, static_cast<int16_t>(y + 1));
    return StartLine(x, y);
}

void TBX4ImageData::UnlockSegment(int16_t x, int16_t y) {
    if (x < 0 || y < 0 || x >= Width || y >= Height) {
        throw BX4Exception("UnlockSegment: co-ordinates outside drawing area");
    }
    unsigned s = (Height - 1u - static_cast<unsigned>(y)) / LinesPerSegment;
    try {
        if (s < Segments.size() && Segments[s]) {
            Segments[s]->Unlock();
        }
    } catch (const std::exception&) {
        throw BX4Exception("UnlockSegment: Unlock failed");
    }
}

uint8_t TBX4ImageData::GetPixel(const TPoint& p) {
    return *StartLine(p.X, p.Y);
}

void TBX4ImageData::FillRect(const TRect& rect, uint8_t colour) {
    TRect r = rect;
    ClipToBounds(r);
    DamageList.AddRect(r);
    // Without this return a reversed rectangle would turn into a huge unsigned width for memset.
    if (IsEmpty(r)) {
        return;
    }
    const size_t width = static_cast<size_t>(r.Right - r.Left);
    for (int16_t y = r.Top; y < r.Bottom; ++y) {
        std::memset(StartLine(0, y) + r.Left, colour, width);
    }
}

void TBX4ImageData::HorzLine(const TPoint& p, int16_t length, uint8_t colour) {
    // With p.X 10 and length -4 the edges are 10 and 6; FillRect sorts them and fills columns 6 to
    // 9.
    FillRect(ClampedRect(p.X, p.Y, p.X + length, p.Y + 1), colour);
}

void TBX4ImageData::Blit(const TPoint& p, TBX4ImageData& source, const TRect& srcRect) {
    TRect s = srcRect;
    const int16_t trans = source.GetTransColour();
    int px = p.X;
    int py = p.Y;
    // A source rectangle hanging off the source's top or left edge moves the destination by the
    // part cut off.
    if (s.Left < 0) {
        // For a source starting at -3 and p.X 10, column 0 of the source lands at 13.
        px -= s.Left;
        s.Left = 0;
    }
    if (s.Top < 0) {
        py -= s.Top;
        s.Top = 0;
    }
    source.ClipToBounds(s);
    TRect d = ClampedRect(px, py, px + (s.Right - s.Left), py + (s.Bottom - s.Top));
    IntersectRect(d, d, GetBounds());
    // What the destination lost at its left or top is skipped in the source too: with px -5 and
    // d.Left 0, the source starts 5 columns further right. Its size is then taken from d, so both
    // rectangles match.
    s = ClampedRect(s.Left + (d.Left - px), s.Top + (d.Top - py), 0, 0);
    s.Right = Clamp16(s.Left + (d.Right - d.Left));
    s.Bottom = Clamp16(s.Top + (d.Bottom - d.Top));
    DamageList.AddRect(d);
    if (IsEmpty(s)) {
        return;
    }
    const size_t width = static_cast<size_t>(d.Right - d.Left);
    uint8_t* src = source.StartLine(s.Left, s.Top);
    uint8_t* dst = StartLine(d.Left, d.Top);
    int16_t sy = s.Top;
    int16_t dy = d.Top;
    while (true) {
        if (trans < 0) {
            std::memmove(dst, src, width);
        } else {
            const auto t = static_cast<uint8_t>(trans);
            for (size_t i = 0; i < width; ++i) {
                uint8_t v = src[i];
                dst[i] = v == t ? dst[i] : v;
            }
        }
        // Leaving before the step matters: when the last row is also the last line of a view,
        // stepping on would raise.
        if (dy == d.Bottom - 1) {
            break;
        }
        src = source.NextStartLine(src, s.Left, sy);
        dst = NextStartLine(dst, d.Left, dy);
    }
    // The walk has already unlocked the segments it left, so only those of the last rows remain.
    source.UnlockSegment(s.Left, static_cast<int16_t>(s.Bottom - 1));
    UnlockSegment(d.Left, static_cast<int16_t>(d.Bottom - 1));
}

void TBX4ImageData::AddDamage(const TRect& rect) {
    DamageList.AddRect(rect);
}

void TBX4ImageData::PaintDamage(TDC* dc, const TPoint& origin) {
    for (TOxuNode* n = DamageList.GetNext(nullptr); n != nullptr; n = DamageList.GetNext(n)) {
        const TRect& r = CheckedCast<TDamageNode>(n)->Rect;
        PaintRect(dc, TPoint{Clamp16(origin.X + r.Left), Clamp16(origin.Y + r.Top)}, r);
    }
    ClearDamage();
}

TRect TBX4ImageData::SegmentRect(uint8_t k) const {
    if (k >= SegCount) {
        return TRect{};
    }
    int l0 = LinesPerSegment;
    int lk = TBX4ImageSegment::LinesInSegment(Width, Height, k);
    return Rect(0, Height - (k * l0 + lk), Width, Height - k * l0);
}

void TBX4ImageData::PaintRect(TDC* dc, const TPoint& dest, const TRect& rect) {
    if (BitmapInfo == nullptr) {
        throw BX4Exception("PaintRect: no bitmap description");
    }
    BitmapInfo->Header.Width = Width;
    for (unsigned k = 0; k < SegCount; ++k) {
        TRect band = SegmentRect(static_cast<uint8_t>(k));
        TRect part;
        if (!IntersectRect(part, rect, band)) {
            continue;
        }
        const int w = part.Right - part.Left;
        const int h = part.Bottom - part.Top;
        const int lines = band.Bottom - band.Top;
        // Each band is passed as a bitmap of its own, so the shared header must describe this band
        // before the transfer.
        BitmapInfo->Header.Height = lines;
        BitmapInfo->Header.SizeImage = static_cast<uint32_t>(lines) * BytesPerLine;
        // Each strip goes where its part of the rectangle lies relative to the rectangle's
        // top-left; the strips then stack up bottom band first.
        const int x = dest.X + (part.Left - rect.Left);
        const int y = dest.Y + (part.Top - rect.Top);
        TBX4ImageSegment& segment = *Segments[k];
        TSegmentUnlock unlock(segment);
        const uint8_t* bits = segment.Lock();
        if (bits == nullptr) {
            throw BX4Exception("PaintRect: Lock failed");
        }
        // The source row is counted from the bottom of the band, as a positive header height means
        // bottom-up: for band 6 to 10 and part 7 to 9 it is 1.
        StretchDIBits(dc, x, y, w, h, part.Left, band.Bottom - part.Bottom, w, h, bits, BitmapInfo,
                      DIB_PAL_COLORS, SRCCOPY);
    }
}
