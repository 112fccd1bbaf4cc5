/*
 * Packs a message into a fixed 24-byte layout and gathers it back from pieces: tag at 0, message
 * number at 4, wParam at 8, lParam at 16. Encoder and reader share these offsets, so they must
 * change together.
 */
#include "platform/qt/InstanceFrame.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr std::array<unsigned char, 4> FrameTag{'P', 'M', 'S', 'G'};

void PutLittleEndian(unsigned char* to, uint64_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) {
        to[k] = static_cast<unsigned char>(value >> (8 * k));
    }
}

uint64_t GetLittleEndian(const unsigned char* from, int bytes) {
    uint64_t value = 0;
    for (int k = 0; k < bytes; ++k) {
        // Widened before the shift: k reaches 7, and shifting an int by 56 bits would be
        // undefined.
        value |= uint64_t(from[k]) << (8 * k);
    }
    return value;
}

} // namespace

TInstanceFrame EncodeInstanceFrame(uint16_t message, uintptr_t wParam, intptr_t lParam) {
    TInstanceFrame frame{};
    std::memcpy(frame.data(), FrameTag.data(), FrameTag.size());
    PutLittleEndian(frame.data() + 4, message, 4);
    // The 16-bit number fills four bytes, and the reader compares all four, so a set upper byte
    // makes the frame refused.
    PutLittleEndian(frame.data() + 8, uint64_t(wParam), 8);
    PutLittleEndian(frame.data() + 16, uint64_t(int64_t(lParam)), 8);
    return frame;
}

size_t TInstanceFrameReader::Take(const unsigned char* bytes, size_t n) {
    // Capped so that the copy cannot run past Frame; a complete frame takes 0 bytes.
    const size_t taken = std::min(n, Wanted());
    std::copy_n(bytes, taken, Frame.data() + Received);
    Received += taken;
    return taken;
}

std::optional<TMessage> TInstanceFrameReader::Message() const {
    if (Wanted() != 0 || std::memcmp(Frame.data(), FrameTag.data(), FrameTag.size()) != 0 ||
        GetLittleEndian(Frame.data() + 4, 4) != Expected) {
        return std::nullopt;
    }
    return TMessage{Expected, uintptr_t(GetLittleEndian(Frame.data() + 8, 8)),
                    intptr_t(int64_t(GetLittleEndian(Frame.data() + 16, 8))), 0};
}

} // namespace platform
