// The run-time library's uniform random numbers: a 32-bit linear congruential generator whose seed
// can be set, so that tests and `pelta-cli --seed` repeat a run exactly.
#pragma once

#include <cstdint>

namespace platform {

// A uniform integer in 0..n-1 (0 when n is 0).
uint32_t Random(uint32_t n);
// Seeds the generator from the clock.
void Randomize();
void SetRandSeed(uint32_t seed);
uint32_t GetRandSeed();

} // namespace platform
