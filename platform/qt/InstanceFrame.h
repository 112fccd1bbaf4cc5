// The frame that a later copy of the game sends to the running one over the single-instance
// socket: a tag, the message number and its two parameters, little-endian. The running copy reads
// it from a peer it does not trust, in whatever pieces the bytes arrive.
#pragma once

#include "platform/core/Messages.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

constexpr size_t InstanceFrameSize = 4 + 4 + 8 + 8;
using TInstanceFrame = std::array<unsigned char, InstanceFrameSize>;

TInstanceFrame EncodeInstanceFrame(uint16_t message, uintptr_t wParam, intptr_t lParam);

// Gathers one frame from a peer and decodes it: the bytes beyond the frame are never asked for.
class TInstanceFrameReader {
public:
    explicit TInstanceFrameReader(uint16_t expected) : Expected(expected) {}

    // How many bytes the frame still wants: 0 once it is complete.
    size_t Wanted() const { return Frame.size() - Received; }
    // Takes up to Wanted() of the n bytes; returns how many it took.
    size_t Take(const unsigned char* bytes, size_t n);
    // The message of a complete frame that carries the tag and the expected number; nothing for
    // an incomplete frame or any other bytes.
    std::optional<TMessage> Message() const;

private:
    uint16_t Expected;
    TInstanceFrame Frame{};
    size_t Received = 0;
};

} // namespace platform
