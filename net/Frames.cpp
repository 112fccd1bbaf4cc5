/*
 * Cuts a received byte stream into frames and limits their number and rate. Feed the bytes Wanted
 * asks for, then call Next until it returns nothing; a whole frame left in the buffer makes Wanted
 * 0.
 */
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
    Buffer.insert(Buffer.end(), bytes.begin(), bytes.end());
    HeadLength();
}

std::optional<std::size_t> TFrameReader::HeadLength() const {
    if (Buffer.size() < 2) {
        return std::nullopt;
    }
    const std::size_t length = std::size_t(Buffer[0]) << 8 | Buffer[1];
    if (length == 0 || length > MaxFrameBytes) {
        throw ENetError("The partner sent a frame of a size this game never sends.");
    }
    return length;
}

std::optional<TBytes> TFrameReader::Next() {
    const std::optional<std::size_t> length = HeadLength();
    if (!length || Buffer.size() < 2 + *length) {
        return std::nullopt;
    }
    const auto end = Buffer.begin() + 2 + static_cast<std::ptrdiff_t>(*length);
    TBytes payload(Buffer.begin() + 2, end);
    Buffer.erase(Buffer.begin(), end);
    return payload;
}

std::size_t TFrameReader::Wanted() const {
    const std::optional<std::size_t> length = HeadLength();
    if (!length) {
        return 2 - Buffer.size();
    }
    // For a prefix of 80, 80 bytes are wanted once the two prefix bytes are in. The min keeps the
    // unsigned difference at 0 when more than one frame has been fed.
    return 2 + *length - std::min(Buffer.size(), 2 + *length);
}

void TFrameBudget::Take(uint64_t nowMs) {
    // A clock that stands still or steps back adds nothing. At a Rate of 10, 250 ms restore 2.5
    // tokens, up to Burst.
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
