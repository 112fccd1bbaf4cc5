// Every frame after the pairing, encrypted and authenticated with keys from the pairing's session
// key: one libsodium secret stream each way, whose counter also refuses a frame replayed, dropped
// or put out of order. A frame that does not open ends the game.
#pragma once

#include "net/CPace.h"
#include "net/Wire.h"

#include <sodium.h>

#include <array>
#include <span>

class TSecureChannel {
public:
    using THeader = std::array<uint8_t, crypto_secretstream_xchacha20poly1305_HEADERBYTES>;

    TSecureChannel(const TSessionKey& sessionKey, bool host);
    ~TSecureChannel();
    TSecureChannel(const TSecureChannel&) = delete;
    TSecureChannel& operator=(const TSecureChannel&) = delete;

    // This side's stream header, sent once before its first sealed frame.
    const THeader& Header() const { return OwnHeader; }
    // The partner's header; before it, nothing opens.
    void AcceptHeader(std::span<const uint8_t> header);
    TBytes Seal(std::span<const uint8_t> plaintext);
    // Throws when the frame was altered or sealed with another key.
    TBytes Open(std::span<const uint8_t> sealed);
    // Whether a frame has opened yet: the first one that fails means the codes differ.
    bool Opened() const { return OpenedAny; }

private:
    std::array<uint8_t, crypto_secretstream_xchacha20poly1305_KEYBYTES> ReceiveKey{};
    crypto_secretstream_xchacha20poly1305_state PushState{};
    crypto_secretstream_xchacha20poly1305_state PullState{};
    THeader OwnHeader{};
    bool HeaderAccepted = false;
    bool OpenedAny = false;
};
