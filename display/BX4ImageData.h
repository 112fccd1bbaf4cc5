// The pixel view of an image: reads and writes its 8-bit pixels across the image's memory segments,
// fills rectangles, copies rectangles between views with a transparent colour, records every change
// in its damage list and paints the damage to a device context band by band.
#pragma once

#include "display/DamageList.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <memory>
#include <span>

namespace platform {
class TDC;
struct TBitmapInfo;
} // namespace platform

class TBX4ImageSegment;

class TBX4ImageData {
public:
    TBX4ImageData();
    ~TBX4ImageData();
    TBX4ImageData(const TBX4ImageData&) = delete;
    TBX4ImageData& operator=(const TBX4ImageData&) = delete;

    // Called once by the image that creates the view. The segments stay the image's; the bitmap
    // description is the library's shared one, used only when painting to a device.
    void Init(uint16_t width, uint16_t height, uint8_t segCount,
              std::span<const std::unique_ptr<TBX4ImageSegment>> segments, uint8_t transColour,
              bool transparent, platform::TBitmapInfo* bitmapInfo);

    platform::TRect GetBounds() const;
    // TransColour when the view has a transparent colour, otherwise -1.
    int16_t GetTransColour() const;
    // Normalises the rectangle (left <= right, top <= bottom) and clips it to the bounds.
    void ClipToBounds(platform::TRect& rect) const;

    // Line access: the address of pixel (x, y), locking the segment that holds line y. The walk
    // moves y down (Next) or up (Prev) one line, relocking only where a segment boundary is
    // crossed; y changes even when the new line is outside the view and the call raises.
    uint8_t* StartLine(int16_t x, int16_t y);
    uint8_t* NextStartLine(uint8_t* address, int16_t x, int16_t& y);
    uint8_t* PrevStartLine(uint8_t* address, int16_t x, int16_t& y);
    void UnlockSegment(int16_t x, int16_t y);

    uint8_t GetPixel(const platform::TPoint& p);
    // Fills the rectangle, clipped to the view, and records the clipped rectangle as damage.
    void FillRect(const platform::TRect& rect, uint8_t colour);
    // FillRect of (p.X, p.Y, p.X + length, p.Y + 1); a negative length reaches to the left.
    void HorzLine(const platform::TPoint& p, int16_t length, uint8_t colour);
    // Copies srcRect of source so that its top-left lands on p, clipped to both views, leaving out
    // the source's transparent colour; records the destination rectangle as damage.
    void Blit(const platform::TPoint& p, TBX4ImageData& source, const platform::TRect& srcRect);

    // Damage: AddDamage records a rectangle (inside the view) without clipping; PaintDamage paints
    // every recorded rectangle placed relative to origin, through the palette selected into dc, and
    // then clears the list (it is kept when painting fails).
    void AddDamage(const platform::TRect& rect);
    bool IsDamaged() const { return !DamageList.IsEmpty(); }
    void ClearDamage() { DamageList.Clear(); }
    void PaintDamage(platform::TDC* dc, const platform::TPoint& origin);
    // Paints rect of the view with its top-left at dest, one transfer per segment band it crosses.
    void PaintRect(platform::TDC* dc, const platform::TPoint& dest, const platform::TRect& rect);
    // The image lines held by segment k; the empty rectangle for k >= SegCount.
    platform::TRect SegmentRect(uint8_t k) const;

    std::span<const std::unique_ptr<TBX4ImageSegment>> Segments;
    uint8_t SegCount = 0;
    uint16_t Width = 0;
    uint16_t Height = 0;
    uint16_t BytesPerLine = 0;
    uint8_t TransColour = 0;
    bool Transparent = false;
    TDamageList DamageList;
    platform::TBitmapInfo* BitmapInfo = nullptr;

private:
    uint16_t LinesPerSegment = 1; // the lines of every segment but the last
};
