// Frames on the byte stream between two sides: a two-byte big-endian length and that many bytes.
// Read as Wanted says, the reader holds at most one frame; it refuses a length above the limit
// at the frame's prefix. The budget bounds how many frames a partner may send and how fast.
#pragma once

#include "net/Wire.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// No frame of the protocol comes near this: the largest, a move, is under a hundred bytes.
constexpr std::size_t MaxFrameBytes = 512;

// The length prefix and the payload.
TBytes EncodeFrame(std::span<const uint8_t> payload);

class TFrameReader {
public:
    // Appends received bytes. Throws once the length of the frame at the head is 0 or above
    // MaxFrameBytes; Next throws so for each frame after it.
    void Feed(std::span<const uint8_t> bytes);
    // The next whole frame's payload, if one has arrived.
    std::optional<TBytes> Next();
    // How many bytes the reader would take now without holding more than one frame: the caller
    // reads no more than this from its socket, so a flood stays in the kernel's buffers.
    std::size_t Wanted() const;

private:
    // The length of the frame at the head, once its prefix is in; throws for one out of bounds.
    std::optional<std::size_t> HeadLength() const;
    TBytes Buffer;
};

// Frames a partner may send: at most Burst at once and Rate a second after that (a token bucket),
// and at most Total in all. Either limit ends the game: a flood, not a slow line.
class TFrameBudget {
public:
    TFrameBudget(uint32_t burst, uint32_t rate, uint64_t total)
        : Burst(burst), Rate(rate), Total(total), Tokens(burst) {}
    // Takes one frame's allowance at the time given in milliseconds; throws when none is left.
    void Take(uint64_t nowMs);

private:
    uint32_t Burst;
    uint32_t Rate;
    uint64_t Total;
    uint64_t Taken = 0;
    double Tokens;
    std::optional<uint64_t> LastMs;
};
