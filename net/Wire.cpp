/*
 * The writer appends to Bytes, while the reader consumes Rest from the front through Take, so
 * fields must be read in the order they were written and End called last.
 */
#include "net/Wire.h"

#include "net/NetError.h"

#include <algorithm>

namespace {
const char* const Malformed = "The partner sent a malformed message.";
}

void TWireWriter::U16(uint16_t value) {
    // High byte first: 0x1234 goes out as 0x12, 0x34.
    Bytes.push_back(static_cast<uint8_t>(value >> 8));
    Bytes.push_back(static_cast<uint8_t>(value & 0xFF));
}

void TWireWriter::Raw(std::span<const uint8_t> bytes) {
    Bytes.insert(Bytes.end(), bytes.begin(), bytes.end());
}

void TWireWriter::Text(const std::string& text) {
    // The cut keeps the length within its one byte; 256 would otherwise be written as 0.
    const std::size_t length = std::min<std::size_t>(text.size(), 255);
    U8(static_cast<uint8_t>(length));
    Bytes.insert(Bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

// The result is a view into the caller's frame, not a copy, so it is valid only as long as that
// frame.
std::span<const uint8_t> TWireReader::Take(std::size_t n) {
    if (Rest.size() < n) {
        throw ENetError(Malformed);
    }
    auto taken = Rest.first(n);
    Rest = Rest.subspan(n);
    return taken;
}

uint8_t TWireReader::U8() {
    return Take(1)[0];
}

uint16_t TWireReader::U16() {
    auto bytes = Take(2);
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

std::string TWireReader::Text(std::size_t maxLength) {
    const std::size_t length = U8();
    if (length > maxLength) {
        throw ENetError(Malformed);
    }
    auto bytes = Take(length);
    // Names and versions reach the screen and the records: no control characters, no bytes that
    // a terminal or a font would read as more than one character.
    if (!std::all_of(bytes.begin(), bytes.end(), [](uint8_t c) { return c >= 0x20 && c < 0x7F; })) {
        throw ENetError(Malformed);
    }
    return std::string(bytes.begin(), bytes.end());
}

void TWireReader::End() const {
    if (!Rest.empty()) {
        throw ENetError(Malformed);
    }
}
