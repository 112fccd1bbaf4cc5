// What several pelta-cli commands read and write alike: the random numbers' seed, a computer's
// level, and numbers with decimals.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What --seed takes, for the message that refuses anything else.
inline constexpr const char* SeedRange = "a whole number from 0 to 4294967295";

// The seed text stands for: decimal digits only, within the 32 bits of the random numbers' seed.
std::optional<uint32_t> ParseSeed(const std::string& text);

// What --level1 and --level2 take, for the message that refuses anything else.
inline constexpr const char* LevelChoices = "1 to 10, perfect or perfect-wins";

// The seat's level the text stands for: a search level 1 to 10, "perfect" (PerfectLevel) or
// "perfect-wins" (PerfectWinsLevel), the words in any case.
std::optional<uint8_t> ParseLevel(const std::string& text);

// A number with the given decimals, as printf's %.Nf writes it.
std::string FixedText(double value, int decimals);
