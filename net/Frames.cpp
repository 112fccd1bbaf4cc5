#include "net/Frames.h"

#include "net/NetError.h"

#include <algorithm>

TBytes EncodeFrame(std::span<const uint8_t> payload) {
    TWireWriter writer;
    writer.U16(static_cast<uint16_t>(payload.size()));
    writer.Raw(payload);
    return writer.Bytes;
}

void TFrameReader::Feed(std::span<const uint8_t> bytes) {
    for (uint8_t byte : bytes) {
        Buffer.push_back(byte);
        if (Buffer.size() == 2) {
            const std::size_t length = std::size_t(Buffer[0]) << 8 | Buffer[1];
            if (length == 0 || length > MaxFrameBytes) {
                throw ENetError("The partner sent a frame of a size this game never sends.");
            }
        }
    }
}

std::optional<TBytes> TFrameReader::Next() {
    if (Buffer.size() < 2) {
        return std::nullopt;
    }
    const std::size_t length = std::size_t(Buffer[0]) << 8 | Buffer[1];
    if (Buffer.size() < 2 + length) {
        return std::nullopt;
    }
    TBytes payload(Buffer.begin() + 2, Buffer.begin() + 2 + static_cast<std::ptrdiff_t>(length));
    Buffer.erase(Buffer.begin(), Buffer.begin() + 2 + static_cast<std::ptrdiff_t>(length));
    return payload;
}

std::size_t TFrameReader::Wanted() const {
    if (Buffer.size() < 2) {
        return 2 - Buffer.size();
    }
    const std::size_t length = std::size_t(Buffer[0]) << 8 | Buffer[1];
    return 2 + length - std::min(Buffer.size(), 2 + length);
}

void TFrameBudget::Take(uint64_t nowMs) {
    if (LastMs && nowMs > *LastMs) {
        Tokens = std::min<double>(Burst, Tokens + double(nowMs - *LastMs) * Rate / 1000.0);
    }
    if (!LastMs || nowMs > *LastMs) {
        LastMs = nowMs;
    }
    if (++Taken > Total) {
        throw ENetError("The partner sent more messages than a game needs.");
    }
    if (Tokens < 1.0) {
        throw ENetError("The partner sends messages faster than a game needs.");
    }
    Tokens -= 1.0;
}
