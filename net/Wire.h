// The byte layout of the network messages: big-endian integers, fixed-size byte strings and
// short strings with a one-byte length. The reader treats its bytes as hostile: every read is
// bounds-checked and a short or overlong message is an error, never a read past the end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

using TBytes = std::vector<uint8_t>;

class TWireWriter {
public:
    void U8(uint8_t value) { Bytes.push_back(value); }
    void U16(uint16_t value);
    void Raw(std::span<const uint8_t> bytes);
    // At most 255 bytes; a longer text is cut.
    void Text(const std::string& text);
    TBytes Bytes;
};

class TWireReader {
public:
    explicit TWireReader(std::span<const uint8_t> bytes) : Rest(bytes) {}
    uint8_t U8();
    uint16_t U16();
    template <std::size_t N> std::array<uint8_t, N> Fixed() {
        std::array<uint8_t, N> out{};
        auto bytes = Take(N);
        std::copy(bytes.begin(), bytes.end(), out.begin());
        return out;
    }
    // A text of at most maxLength bytes of printable ASCII.
    std::string Text(std::size_t maxLength);
    // Throws unless every byte has been read.
    void End() const;

private:
    std::span<const uint8_t> Take(std::size_t n);
    std::span<const uint8_t> Rest;
};
