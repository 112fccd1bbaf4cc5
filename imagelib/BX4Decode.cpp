// The decoder of a segment's stored forms: raw lines, the runs-only form and the line-coded form.
// Every operand is checked against the end of the source and every output against the end of its
// line before a byte is read or written.
#include "imagelib/BX4Format.h"
#include "imagelib/BX4Image.h"
#include "imagelib/BX4Segment.h"

#include <algorithm>
#include <cstring>

using namespace platform;

namespace {

[[noreturn]] void SourceOverflow() {
    throw BX4Exception("Decode: source buffer overflow");
}
[[noreturn]] void InvalidLineCode() {
    throw BX4Exception("Decode: invalid line code");
}
[[noreturn]] void OutputOverflow() {
    throw BX4Exception("Decode: output line overflow");
}

// The stored bytes handed over by DetachBuffer: locked while decoding, freed in every case.
class TSourceBlock {
public:
    explicit TSourceBlock(HGLOBAL handle) : Handle(handle) {
        Bytes = handle != 0 ? static_cast<const uint8_t*>(GlobalLock(handle)) : nullptr;
    }
    ~TSourceBlock() {
        if (Bytes != nullptr) {
            GlobalUnlock(Handle);
        }
        if (Handle != 0) {
            GlobalFree(Handle);
        }
    }
    TSourceBlock(const TSourceBlock&) = delete;
    TSourceBlock& operator=(const TSourceBlock&) = delete;
    const uint8_t* Bytes = nullptr;

private:
    HGLOBAL Handle;
};

// Reads the source of one segment with bounds checks.
class TSourceReader {
public:
    TSourceReader(const uint8_t* source, uint32_t size) : Source(source), Size(size) {}
    bool AtEnd() const { return Pos >= Size; }
    uint8_t Next() {
        if (Pos >= Size) {
            SourceOverflow();
        }
        return Source[Pos++];
    }
    const uint8_t* Take(uint32_t count) {
        if (Size - Pos < count) {
            SourceOverflow();
        }
        const uint8_t* p = Source + Pos;
        Pos += count;
        return p;
    }

private:
    const uint8_t* Source;
    uint32_t Size;
    uint32_t Pos = 0;
};

// Escape-coded bytes up to the end of the line. prev is the line below, nullptr on the first line
// of a segment, where a copy from it has nothing to copy.
void DecodeEscapes(TSourceReader& in, uint8_t* line, const uint8_t* prev, uint32_t& x,
                   uint32_t width, uint8_t re, uint8_t te) {
    auto room = [&](uint32_t count) {
        if (width - x < count) {
            OutputOverflow();
        }
    };
    while (x < width) {
        uint8_t b = in.Next();
        if (b == te) {
            uint8_t c = in.Next();
            if (c == re) {
                line[x++] = te;
            } else if (c == te) {
                room(2);
                line[x++] = te;
                line[x++] = te;
            } else {
                room(3);
                std::memset(line + x, c, 3);
                x += 3;
            }
        } else if (b == re) {
            uint8_t n = in.Next();
            if (n == 0) {
                line[x++] = re;
            } else if (n == 1) {
                room(2);
                line[x++] = re;
                line[x++] = re;
            } else if (n == 2) {
                uint8_t m = in.Next();
                // A copy on the first line would read the line of another segment.
                if (prev == nullptr) {
                    InvalidLineCode();
                }
                uint32_t count = m == 0 ? width - x : m;
                room(count);
                std::memcpy(line + x, prev + x, count);
                x += count;
            } else {
                uint8_t v = in.Next();
                room(n);
                std::memset(line + x, v, n);
                x += n;
            }
        } else {
            line[x++] = b;
        }
    }
}

void DecodeLineCoded(TSourceReader& in, uint8_t* dest, uint32_t width, uint32_t stride,
                     uint32_t lines, uint8_t re, uint8_t te, bool raw) {
    for (uint32_t i = 0; i < lines; ++i) {
        uint8_t* line = dest + i * stride;
        const uint8_t* prev = i > 0 ? line - stride : nullptr;
        uint32_t x = 0;
        while (x < width) {
            if (in.AtEnd()) {
                SourceOverflow();
            }
            uint8_t code = raw ? 0 : in.Next();
            if (i == 0 && (code == 2 || code >= 7)) {
                InvalidLineCode();
            }
            switch (code) {
            case 0:
                std::memcpy(line + x, in.Take(width - x), width - x);
                x = width;
                break;
            case 1:
            case 3:
            case 4:
            case 5:
                DecodeEscapes(in, line, prev, x, width, re, te);
                break;
            case 2:
                DecodeEscapes(in, line, prev, x, width, re, te);
                for (uint32_t j = 0; j < width; ++j) {
                    line[j] ^= prev[j];
                }
                break;
            case 6:
                std::memset(line + x, in.Next(), width - x);
                x = width;
                break;
            case 7:
                std::memcpy(line + x, prev + x, width - x);
                x = width;
                break;
            default:
                if (width - x < code) {
                    OutputOverflow();
                }
                std::memcpy(line + x, prev + x, code);
                x += code;
                break;
            }
        }
        std::memset(line + width, 0, stride - width);
    }
}

} // namespace

void TBX4ImageSegment::DecodeRuns(uint16_t width, uint16_t lines, uint32_t sourceSize,
                                  uint8_t* dest, const uint8_t* source) const {
    // Only RE is an escape in this form; TE is a plain byte, so segments whose two escapes are
    // equal read the same as any other.
    TSourceReader in(source, sourceSize);
    uint32_t stride = LineBytes(width);
    uint32_t count = 0; // repeats still pending; they carry over from one line to the next
    uint8_t value = 0;
    for (uint32_t i = 0; i < lines; ++i) {
        uint8_t* line = dest + i * stride;
        uint32_t x = 0;
        while (x < width) {
            if (count > 0) {
                uint32_t n = std::min(count, width - x);
                std::memset(line + x, value, n);
                x += n;
                count -= n;
                continue;
            }
            uint8_t b = in.Next();
            if (b != RunEscape) {
                value = b;
                line[x++] = b;
                continue;
            }
            uint8_t n = in.Next();
            if (n >= 2) {
                value = in.Next();
                count = n - 1u;
            } else {
                value = RunEscape;
                count = n;
            }
            line[x++] = value;
        }
        std::memset(line + width, 0, stride - width);
    }
}

void TBX4ImageSegment::Decode(uint16_t width, uint16_t height) {
    if (!IsEncoded()) {
        return;
    }
    // Whatever happens below, the segment ends unlocked; after a failure it also has no block.
    struct TFinish {
        TBX4ImageSegment& Segment;
        bool Done = false;
        ~TFinish() {
            Segment.Unlock();
            if (!Done) {
                Segment.FreeBuffer();
            }
        }
    } finish{*this};

    if (Handle == 0 || (GlobalFlags(Handle) & GMEM_DISCARDED)) {
        if (Owner == nullptr) {
            throw BX4Exception("Decode: source buffer overflow");
        }
        Owner->ReadStoredBytes(Index);
    }
    uint32_t sourceSize = Size;
    TSourceBlock source(DetachBuffer());

    if (source.Bytes == nullptr) {
        throw BX4Exception("Decode: source buffer overflow");
    }
    // Decoded pixels may be thrown away only when the owner can read them again from its library.
    uint16_t memFlags = GMEM_MOVEABLE;
    if (Owner != nullptr && Owner->CanReload()) {
        memFlags |= GMEM_DISCARDABLE;
    }
    Allocate(SegmentBytes(width, height, Index), memFlags);
    uint8_t* dest = Lock();
    if (dest == nullptr) {
        throw BX4Exception("Allocate: out of memory");
    }
    uint16_t lines = LinesInSegment(width, height, Index);
    if (Flags & BX4RunsOnly) {
        DecodeRuns(width, lines, sourceSize, dest, source.Bytes);
    } else {
        TSourceReader in(source.Bytes, sourceSize);
        DecodeLineCoded(in, dest, width, LineBytes(width), lines, RunEscape, TripleEscape,
                        (Flags & BX4NoLineCodes) != 0);
    }
    finish.Done = true;
}
