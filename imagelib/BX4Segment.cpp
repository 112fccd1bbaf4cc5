#include "imagelib/BX4Segment.h"

#include "imagelib/BX4Format.h"
#include "imagelib/BX4Image.h"
#include "platform/core/Streams.h"

#include <string>

using namespace platform;

namespace {

uint32_t LineBytesOf(uint16_t width) {
    return (uint32_t(width) + 3u) & ~3u;
}

// The even share of lines per segment and the number of segments, as LinesInSegment defines them.
struct TBands {
    uint32_t Lines;
    uint32_t Count;
};

TBands Bands(uint16_t width, uint16_t height) {
    uint64_t s = LineBytesOf(width);
    uint64_t total = s * height;
    uint64_t n = (total + MaxSegmentBytes - 1) / MaxSegmentBytes;
    uint64_t lines = ((total / n) + s - 1) / s;
    while (s * lines > MaxSegmentBytes) {
        ++n;
        lines = ((total / n) + s - 1) / s;
    }
    return {static_cast<uint32_t>(lines), static_cast<uint32_t>(n)};
}

// For 313 line widths at heights of 65,137 and more, rounding the share up to whole lines leaves n
// bands of L lines short of the height: the last band would hold more than L lines, and the count
// taken from L (SegmentCount) is one more than n. No layout is right for those sizes.
bool BandsCover(uint16_t height, const TBands& b) {
    return uint64_t(b.Lines) * b.Count >= height;
}

} // namespace

TBX4SizeFault TBX4ImageSegment::SizeFault(uint16_t width, uint16_t height) {
    // Zero sizes would divide by zero; wider lines never fit a segment, the image header counts at
    // most 255 segments, and a few very tall sizes have no right layout.
    if (width == 0 || height == 0) {
        return TBX4SizeFault::Zero;
    }
    if (LineBytesOf(width) > MaxSegmentBytes) {
        return TBX4SizeFault::LinesTooLong;
    }
    const TBands b = Bands(width, height);
    if (b.Count > MaxSegmentCount) {
        return TBX4SizeFault::TooManySegments;
    }
    return BandsCover(height, b) ? TBX4SizeFault::None : TBX4SizeFault::NotSupported;
}

bool TBX4ImageSegment::IsValidSize(uint16_t width, uint16_t height) {
    return SizeFault(width, height) == TBX4SizeFault::None;
}

void TBX4ImageSegment::CheckSize(uint16_t width, uint16_t height, const char* routine) {
    // What each fault says, in the order of TBX4SizeFault.
    static constexpr const char* What[] = {"", ": width or height is 0", ": lines over 65280 bytes",
                                           ": more than 255 segments",
                                           ": image size not supported"};
    const TBX4SizeFault fault = SizeFault(width, height);
    if (fault != TBX4SizeFault::None) {
        throw BX4Exception(std::string(routine) + What[static_cast<size_t>(fault)]);
    }
}

uint32_t TBX4ImageSegment::LineBytes(uint16_t width) {
    if (width == 0 || LineBytesOf(width) > MaxSegmentBytes) {
        CheckSize(width, 1, "LineBytes");
    }
    return LineBytesOf(width);
}

uint32_t TBX4ImageSegment::ImageBytes(uint16_t width, uint16_t height) {
    CheckSize(width, height, "ImageBytes");
    return LineBytesOf(width) * height;
}

uint16_t TBX4ImageSegment::LinesInSegment(uint16_t width, uint16_t height, uint32_t k) {
    CheckSize(width, height, "LinesInSegment");
    TBands b = Bands(width, height);
    if (k < b.Count - 1) {
        return static_cast<uint16_t>(b.Lines);
    }
    return static_cast<uint16_t>(height - (b.Count - 1) * b.Lines);
}

uint32_t TBX4ImageSegment::SegmentBytes(uint16_t width, uint16_t height, uint32_t k) {
    return LinesInSegment(width, height, k) * LineBytesOf(width);
}

uint32_t TBX4ImageSegment::SegmentCount(uint16_t width, uint16_t height) {
    uint32_t b0 = SegmentBytes(width, height, 0);
    return (ImageBytes(width, height) + b0 - 1) / b0;
}

TSegmentUnlock::~TSegmentUnlock() {
    Segment.Unlock();
}

TBX4ImageSegment::TBX4ImageSegment(TBX4Image* owner, uint16_t index) : Index(index), Owner(owner) {}

TBX4ImageSegment::~TBX4ImageSegment() {
    FreeBuffer();
}

void TBX4ImageSegment::Allocate(uint32_t size, uint16_t memFlags) {
    FreeBuffer();
    Handle = GlobalAlloc(memFlags, size);
    if (Handle == 0) {
        throw BX4Exception("Allocate: out of memory");
    }
    Size = static_cast<uint16_t>(size);
}

void TBX4ImageSegment::AllocatePlaceholder(uint16_t size) {
    FreeBuffer();
    // A failure here leaves the segment without a handle; the first Lock reports it.
    Handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 8);
    if (Handle != 0) {
        GlobalReAlloc(Handle, 0, GMEM_MOVEABLE);
    }
    Size = size;
}

void TBX4ImageSegment::Reallocate(uint32_t size) {
    if (Handle == 0) {
        throw BX4Exception("Reallocate: segment buffer not allocated");
    }
    bool wasLocked = Address != nullptr;
    Unlock();
    HGLOBAL resized = GlobalReAlloc(Handle, size, 0);
    if (resized == 0) {
        FreeBuffer();
        throw BX4Exception("Reallocate: out of memory");
    }
    Handle = resized;
    Size = static_cast<uint16_t>(size);
    if (wasLocked) {
        Lock();
    }
}

uint8_t* TBX4ImageSegment::Lock() {
    if (Handle == 0) {
        throw BX4Exception("Segment Lock: segment buffer not allocated");
    }
    if (Address == nullptr) {
        Address = static_cast<uint8_t*>(GlobalLock(Handle));
    }
    if (Address == nullptr && (GlobalFlags(Handle) & GMEM_DISCARDED) && Owner != nullptr) {
        Owner->ReloadSegment(Index);
        if (Handle != 0 && Address == nullptr) {
            Address = static_cast<uint8_t*>(GlobalLock(Handle));
        }
    }
    return Address;
}

void TBX4ImageSegment::Unlock() {
    if (Handle != 0 && Address != nullptr) {
        GlobalUnlock(Handle);
        Address = nullptr;
    }
}

void TBX4ImageSegment::FreeBuffer() {
    Unlock();
    Flags &= static_cast<uint8_t>(~BX4Encoded);
    if (Handle != 0) {
        GlobalFree(Handle);
        Handle = 0;
        Size = 0;
    }
}

HGLOBAL TBX4ImageSegment::DetachBuffer() {
    HGLOBAL result = 0;
    if (Handle != 0) {
        Lock();
        Unlock();
        result = GlobalReAlloc(Handle, 0, GMEM_MODIFY | GMEM_MOVEABLE);
        if (result == 0) {
            // The block stays discardable and could vanish under its new owner: it is freed here
            // and the caller gets no block.
            GlobalFree(Handle);
        }
    }
    Handle = 0;
    Size = 0;
    Flags &= static_cast<uint8_t>(~BX4Encoded);
    return result;
}

void TBX4ImageSegment::ReadSegmentHeader(TStream& stream) {
    uint8_t header[BX4SegmentHeaderSize];
    if (stream.Read(header, sizeof header) != int32_t(sizeof header)) {
        throw BX4Exception("Invalid BX4 image header");
    }
    RunEscape = header[0];
    TripleEscape = header[1];
    Flags = header[2];
    StoredEncoded = (Flags & BX4Encoded) != 0;
}
