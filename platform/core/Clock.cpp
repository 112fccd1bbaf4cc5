/*
 * Returns the steady clock's milliseconds, or the fixed value while one is set.
 */
#include "platform/core/Clock.h"

#include <chrono>

namespace platform {

namespace {
std::optional<uint32_t> fakeTicks;
}

uint32_t GetTickCount() {
    if (fakeTicks) {
        return *fakeTicks;
    }
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Keeps the low 32 bits, so 4,294,967,296 ms (about 49.7 days) reads as 0.
    return static_cast<uint32_t>(ms);
}

void SetFakeTickCount(std::optional<uint32_t> milliseconds) {
    fakeTicks = milliseconds;
}

} // namespace platform
