// The BX4 library file format: its constants, the image header record, the colour table entry,
// the library's error type and the check of the file header. Every multi-byte field is
// little-endian.
#pragma once

#include "platform/core/Exceptions.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The error type of the whole image and display library; it adds nothing but its message.
class BX4Exception : public platform::Exception {
public:
    using platform::Exception::Exception;
};

// A picture name as the controls store it: at most 8 characters, the width of the name field.
using BX4ImageName = std::string;

inline constexpr size_t BX4FileHeaderSize = 6;
inline constexpr size_t BX4ColourTableSize = 1024;
inline constexpr int32_t BX4FirstRecordOffset = 1030;
inline constexpr size_t BX4ImageHeaderSize = 18;
inline constexpr size_t BX4SegmentHeaderSize = 3;
inline constexpr size_t BX4NameSize = 8;
inline constexpr uint16_t BX4ImageTag = 3;

// Image states, in the file and in memory.
inline constexpr uint8_t BX4StateEmpty = 0;  // in memory only: no segments
inline constexpr uint8_t BX4StateDecode = 1; // segments hold encoded bytes still to be decoded
inline constexpr uint8_t BX4StateReady = 2;  // segments are pixel lines or yield them when locked

// Bits of a segment's stored flags.
inline constexpr uint8_t BX4NoLineCodes = 0x01;
inline constexpr uint8_t BX4RunsOnly = 0x02;
inline constexpr uint8_t BX4Encoded = 0x08;

// One entry of the file's colour table, in the order of its bytes.
struct TBX4Colour {
    uint8_t Blue = 0;
    uint8_t Green = 0;
    uint8_t Red = 0;
    uint8_t Reserved = 0;
    friend bool operator==(const TBX4Colour&, const TBX4Colour&) = default;
};
using TBX4ColourTable = std::array<TBX4Colour, 256>;

// The 18-byte header at the start of every image record.
struct TBX4ImageHeader {
    std::array<uint8_t, BX4NameSize> Name{};
    uint16_t Width = 0;
    uint16_t Height = 0;
    uint8_t SegCount = 0;
    uint8_t State = 0;
    uint8_t TransColour = 0;
    uint8_t Transparent = 0;
    uint16_t Tag = 0;

    static TBX4ImageHeader FromBytes(std::span<const uint8_t, BX4ImageHeaderSize> bytes);
    std::array<uint8_t, BX4ImageHeaderSize> ToBytes() const;
    // The name bytes up to the first zero byte, or all eight.
    std::string NameString() const;
};

// Accepts the first six bytes of a library file only when they read "BX", 4, any byte, 2 (16-bit);
// raises "ValidateBX4FileHeader: header invalid" otherwise.
void ValidateBX4FileHeader(std::span<const uint8_t, BX4FileHeaderSize> bytes);

// The six header bytes a writer stores.
std::array<uint8_t, BX4FileHeaderSize> BX4FileHeaderBytes();

// Lower-cases the letters A to Z and keeps every other byte: the key of a name in the directory.
std::string BX4LowerName(std::string_view name);

// Little-endian field access on byte buffers.
inline uint16_t BX4ReadLE16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline int32_t BX4ReadLE32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                                (uint32_t(p[3]) << 24));
}
inline void BX4WriteLE16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void BX4WriteLE32(uint8_t* p, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}
