/*
 * Scales a 32-bit draw to the asked range, taking it from the installed source or else from one
 * file-wide seed that each built-in draw advances.
 */
#include "platform/core/Random.h"

#include <chrono>

namespace platform {

namespace {
uint32_t randSeed = 0;
TRandomSource* randomSource = nullptr;
} // namespace

uint32_t Random(uint32_t n) {
    uint32_t value = 0;
    if (randomSource != nullptr) {
        value = randomSource->Next32();
    } else {
        randSeed = randSeed * 134775813u + 1u;
        value = randSeed;
    }
    // The product's high word stays below n: value 0x80000000 with n = 6 gives 3.
    return static_cast<uint32_t>((uint64_t(value) * n) >> 32);
}

void SetRandomSource(TRandomSource* source) {
    randomSource = source;
}

void Randomize() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    // The cast keeps the microsecond count's low 32 bits.
    randSeed =
        static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

void SetRandSeed(uint32_t seed) {
    randSeed = seed;
}

uint32_t GetRandSeed() {
    return randSeed;
}

} // namespace platform
