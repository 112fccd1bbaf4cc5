// The system tick count: milliseconds of a monotonic clock, wrapping at 32 bits.
// Tests set a fake time so that animation timing can be checked step by step.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

uint32_t GetTickCount();
// With a value, GetTickCount returns it until it is cleared with std::nullopt.
void SetFakeTickCount(std::optional<uint32_t> milliseconds);

} // namespace platform
