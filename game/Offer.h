// The step counts on offer at a turn: none, {1}, {1, 2} or {2, 3}. An offer is the bit set that
// MoveOptions and the exact solution use (bit n set: n steps); its other forms are converted here
// only: the game's first option with whether the next count is offered too, and a record's list.
#pragma once

#include "game/Rules.h"

#include <cstdint>
#include <vector>

struct TOffer {
    uint8_t Counts = OptionsNone;

    // The offer of option 1 (first steps) and, when second, option 2 (one step more).
    static constexpr TOffer OfFirst(uint8_t first, bool second) {
        const auto one = static_cast<uint8_t>(1 << first);
        return {static_cast<uint8_t>(second ? one | (one << 1) : one)};
    }
    static TOffer OfList(const std::vector<uint8_t>& counts) {
        TOffer offer;
        for (uint8_t n : counts) {
            offer.Counts = static_cast<uint8_t>(offer.Counts | (1 << n));
        }
        return offer;
    }

    constexpr bool Has(uint8_t n) const { return (Counts & (1 << n)) != 0; }
    // The smaller count on offer, the step count of option 1; 0 when nothing is offered.
    constexpr uint8_t FirstCount() const {
        for (uint8_t n = 1; n <= 3; ++n) {
            if (Has(n)) {
                return n;
            }
        }
        return 0;
    }
    std::vector<uint8_t> List() const {
        std::vector<uint8_t> counts;
        for (uint8_t n = 1; n <= 3; ++n) {
            if (Has(n)) {
                counts.push_back(n);
            }
        }
        return counts;
    }
    friend bool operator==(const TOffer&, const TOffer&) = default;
};
