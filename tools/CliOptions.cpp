#include "tools/CliOptions.h"

#include "game/Levels.h"

#include <algorithm>
#include <cctype>
#include <charconv>

std::optional<uint32_t> ParseSeed(const std::string& text) {
    uint32_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no sign and no blanks; it refuses what is out of range.
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<uint8_t> ParseLevel(const std::string& text) {
    std::string word = text;
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (word == "perfect") {
        return PerfectLevel;
    }
    if (word == "perfect-wins") {
        return PerfectWinsLevel;
    }
    uint8_t level = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, level);
    if (text.empty() || error != std::errc() || ptr != end || level < 1 || level > MaxSearchLevel) {
        return std::nullopt;
    }
    return level;
}

std::string FixedText(double value, int decimals) {
    char digits[400]; // the widest double in fixed notation
    auto result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    return std::string(digits, result.ptr);
}
