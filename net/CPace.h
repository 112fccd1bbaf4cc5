// Pairing by a short code: CPace, the balanced password-authenticated key exchange of the IRTF's
// research group, in its suite over ristretto255 and SHA-512, initiator-responder form, built from
// libsodium's primitives alone. Each side sends one share; a wrong code gives each side a
// different key, and a recorded exchange gives no way to test codes offline.
#pragma once

#include "net/Wire.h"

#include <array>
#include <cstdint>
#include <span>

using TPoint255 = std::array<uint8_t, 32>;
using TScalar255 = std::array<uint8_t, 32>;
using TSessionKey = std::array<uint8_t, 64>;

// The byte-string functions of the exchange: LEB128-prefixed concatenation.
void AppendPrependLen(TBytes& out, std::span<const uint8_t> bytes);
TBytes GeneratorString(std::span<const uint8_t> prs, std::span<const uint8_t> ci,
                       std::span<const uint8_t> sid);
// The generator of the code (PRS), the channel identifier and the session id, encoded.
TPoint255 CalculateGenerator(std::span<const uint8_t> prs, std::span<const uint8_t> ci,
                             std::span<const uint8_t> sid);

class TCPace {
public:
    // A fresh random scalar; the other constructor takes a given one, for the test vectors.
    TCPace(std::span<const uint8_t> prs, std::span<const uint8_t> ci, std::span<const uint8_t> sid);
    TCPace(std::span<const uint8_t> prs, std::span<const uint8_t> ci, std::span<const uint8_t> sid,
           const TScalar255& scalar);
    ~TCPace();
    TCPace(const TCPace&) = delete;
    TCPace& operator=(const TCPace&) = delete;

    // This side's share.
    const TPoint255& Share() const { return OwnShare; }
    // The intermediate session key from the partner's share, with both sides' associated data in
    // the initiator's order. Throws when the share is not a valid point or gives the identity.
    TSessionKey SessionKey(const TPoint255& peerShare, bool initiator,
                           std::span<const uint8_t> ownAd, std::span<const uint8_t> peerAd) const;

private:
    TBytes Sid;
    TScalar255 Scalar{};
    TPoint255 OwnShare{};
};
