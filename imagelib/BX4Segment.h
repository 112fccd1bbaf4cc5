// One horizontal band of an image's pixel lines in a global memory block of at most 65,280 bytes,
// with the geometry rules that cut a picture into such bands, the decoder of the stored forms and
// the encoder that writes them.
#pragma once

#include "platform/core/GlobalMemory.h"

#include <cstdint>

namespace platform {
class TStream;
}

class TBX4Image;

// The largest segment block: 256 bytes short of 64 KB.
inline constexpr uint32_t MaxSegmentBytes = 0xFF00;
// The most segments an image header can count.
inline constexpr uint32_t MaxSegmentCount = 255;

class TBX4ImageSegment;

// Why no image can have a size.
enum class TBX4SizeFault {
    None,
    Zero,            // a width or height of 0
    LinesTooLong,    // lines over 65,280 bytes
    TooManySegments, // more than 255 segments
    NotSupported,    // a very tall size whose bands cannot add up to the height
};

// Unlocks a segment when it goes out of scope: a lock taken for one transfer is released also when
// the transfer fails.
class TSegmentUnlock {
public:
    explicit TSegmentUnlock(TBX4ImageSegment& segment) : Segment(segment) {}
    ~TSegmentUnlock();
    TSegmentUnlock(const TSegmentUnlock&) = delete;
    TSegmentUnlock& operator=(const TSegmentUnlock&) = delete;

private:
    TBX4ImageSegment& Segment;
};

class TBX4ImageSegment {
public:
    TBX4ImageSegment(TBX4Image* owner, uint16_t index);
    ~TBX4ImageSegment();
    TBX4ImageSegment(const TBX4ImageSegment&) = delete;
    TBX4ImageSegment& operator=(const TBX4ImageSegment&) = delete;

    // Geometry rules; they depend only on the size. Each raises BX4Exception for a size that no
    // image can have: a zero width or height, lines over 65,280 bytes, more than 255 segments, or
    // one of the very tall sizes whose bands cannot add up to the height ("image size not
    // supported").
    static uint32_t LineBytes(uint16_t width);
    static uint32_t ImageBytes(uint16_t width, uint16_t height);
    // Lines of segment k; an index past the last segment gives the last segment's count.
    static uint16_t LinesInSegment(uint16_t width, uint16_t height, uint32_t k);
    static uint32_t SegmentBytes(uint16_t width, uint16_t height, uint32_t k);
    static uint32_t SegmentCount(uint16_t width, uint16_t height);
    // Raises the refusal above, in the name of the given routine, unless the size is one an image
    // can have.
    static void CheckSize(uint16_t width, uint16_t height, const char* routine);
    static bool IsValidSize(uint16_t width, uint16_t height);
    static TBX4SizeFault SizeFault(uint16_t width, uint16_t height);

    // FreeBuffer, then a new block of the given size and memory flags; "Allocate: out of memory".
    void Allocate(uint32_t size, uint16_t memFlags);
    // FreeBuffer, then a block that reads as discarded, so that the first Lock fills it through the
    // owner; size is the number of stored bytes to read then.
    void AllocatePlaceholder(uint16_t size);
    // Resizes the block keeping its contents and its lock state.
    void Reallocate(uint32_t size);
    // The block's bytes, refilling a discarded block through the owner first; nullptr when the
    // block cannot be locked. Locking a locked segment returns the same address; one Unlock
    // releases it.
    uint8_t* Lock();
    void Unlock();
    // Unlocks and frees the block and clears Encoded.
    void FreeBuffer();
    // Makes the block non-discardable and hands it to the caller, who frees it; the segment is left
    // empty. Returns 0 when there is no block.
    platform::HGLOBAL DetachBuffer();
    // Reads RunEscape, TripleEscape and Flags from the three-byte segment header.
    void ReadSegmentHeader(platform::TStream& stream);

    // Decodes an Encoded segment in place into its pixel lines; does nothing otherwise.
    void Decode(uint16_t width, uint16_t height);
    // The reader of the runs-only form: Lines lines of the width from sourceSize bytes of source.
    void DecodeRuns(uint16_t width, uint16_t lines, uint32_t sourceSize, uint8_t* dest,
                    const uint8_t* source) const;
    // Codes this segment's lines of a line source (the whole picture as stored lines, bottom-up)
    // into the smallest of the stored forms; does nothing when the segment is Encoded already.
    void Encode(platform::TStream& lineSource, uint16_t width, uint16_t height);

    bool IsEncoded() const { return (Flags & 0x08) != 0; }
    bool IsLocked() const { return Address != nullptr; }

    uint8_t RunEscape = 0;
    uint8_t TripleEscape = 0;
    uint8_t Flags = 0;
    bool StoredEncoded = false;
    platform::HGLOBAL Handle = 0;
    uint8_t* Address = nullptr;
    uint16_t Index = 0;
    uint16_t Size = 0;
    TBX4Image* Owner = nullptr;
};
