// Hexadecimal test data as bytes, and bytes as text for failure messages.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Converts test data between hex text and bytes, two digits to a byte; an odd last digit is
// dropped.
inline std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// N must be at least the number of bytes in the text; a shorter text leaves zeros at the end.
template <std::size_t N> std::array<uint8_t, N> FixedFromHex(const std::string& hex) {
    std::array<uint8_t, N> out{};
    const std::vector<uint8_t> bytes = FromHex(hex);
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

// Writes lower-case digits, so expected texts must be lower-case too.
template <typename Bytes> std::string ToHex(const Bytes& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}
