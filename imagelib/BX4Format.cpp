/*
 * Translates image headers between their stored bytes and the struct, and builds and checks the
 * file header; each reader and its writer must keep the same offsets.
 */
#include "imagelib/BX4Format.h"

TBX4ImageHeader TBX4ImageHeader::FromBytes(std::span<const uint8_t, BX4ImageHeaderSize> bytes) {
    TBX4ImageHeader h;
    for (size_t i = 0; i < BX4NameSize; ++i) {
        h.Name[i] = bytes[i];
    }
    // The name fills bytes 0 to 7, so the numbers start at 8; bytes 0x40, 0x01 there give a width
    // of 320.
    h.Width = BX4ReadLE16(&bytes[8]);
    h.Height = BX4ReadLE16(&bytes[10]);
    h.SegCount = bytes[12];
    h.State = bytes[13];
    h.TransColour = bytes[14];
    h.Transparent = bytes[15];
    h.Tag = BX4ReadLE16(&bytes[16]);
    return h;
}

std::array<uint8_t, BX4ImageHeaderSize> TBX4ImageHeader::ToBytes() const {
    std::array<uint8_t, BX4ImageHeaderSize> b{};
    for (size_t i = 0; i < BX4NameSize; ++i) {
        b[i] = Name[i];
    }
    BX4WriteLE16(&b[8], Width);
    BX4WriteLE16(&b[10], Height);
    b[12] = SegCount;
    b[13] = State;
    b[14] = TransColour;
    b[15] = Transparent;
    BX4WriteLE16(&b[16], Tag);
    return b;
}

std::string TBX4ImageHeader::NameString() const {
    std::string name;
    for (uint8_t c : Name) {
        // A name of eight characters has no zero byte; the array's length ends the loop then.
        if (c == 0) {
            break;
        }
        name += static_cast<char>(c);
    }
    return name;
}

void ValidateBX4FileHeader(std::span<const uint8_t, BX4FileHeaderSize> bytes) {
    if (bytes[0] != 'B' || bytes[1] != 'X' || bytes[2] != 4 || BX4ReadLE16(&bytes[4]) != 2) {
        throw BX4Exception("ValidateBX4FileHeader: header invalid");
    }
}

std::array<uint8_t, BX4FileHeaderSize> BX4FileHeaderBytes() {
    // The last two bytes, 2 and 0, read back as the 16-bit 2 that ValidateBX4FileHeader demands.
    return {'B', 'X', 4, 0, 2, 0};
}

std::string BX4LowerName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        // Explicit bounds keep the result independent of the locale.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}
