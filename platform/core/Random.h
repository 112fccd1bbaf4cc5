// The run-time library's uniform random numbers: a 32-bit linear congruential generator whose seed
// can be set, so that tests and `pelta-cli --seed` repeat a run exactly. A network game replaces
// the generator by a source that both sides share, so the rules draw the same numbers unchanged.
#pragma once

#include <cstdint>

namespace platform {

// A uniform integer in 0..n-1 (0 when n is 0).
uint32_t Random(uint32_t n);
// Seeds the generator from the clock.
void Randomize();
void SetRandSeed(uint32_t seed);
uint32_t GetRandSeed();

// A source of uniform 32-bit values that Random draws from in place of the generator.
class TRandomSource {
public:
    virtual ~TRandomSource() = default;
    virtual uint32_t Next32() = 0;
};
// Random draws from source until it is set back to nullptr (the generator, its seed untouched).
void SetRandomSource(TRandomSource* source);

} // namespace platform
