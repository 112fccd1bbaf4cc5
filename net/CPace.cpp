/*
 * Turns a shared code into a session key in two steps. The constructor hashes the code, channel
 * and session id to a group element and multiplies it by a secret scalar to make this side's
 * share; SessionKey multiplies the partner's share by the same scalar and hashes the product with
 * the session id, both shares and both sides' data. The keys agree only when both sides passed the
 * same code, identifiers and data and took opposite roles.
 */
#include "net/CPace.h"

#include "net/NetError.h"

#include <sodium.h>

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view Dsi = "CPaceRistretto255";
constexpr std::string_view DsiIsk = "CPaceRistretto255_ISK";
constexpr std::size_t HashBlockBytes = 128; // SHA-512's input block

std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TBytes LvCat(std::initializer_list<std::span<const uint8_t>> parts) {
    TBytes out;
    for (auto part : parts) {
        AppendPrependLen(out, part);
    }
    return out;
}

// sodium_init returns 1 when it has run already, so repeated calls pass and only a negative result
// is a failure.
void InitSodium() {
    if (sodium_init() < 0) {
        throw ENetError("The cryptography library could not start.");
    }
}

} // namespace

// Writes the length seven bits at a time, low bits first, with the top bit set while more follow:
// 200 becomes C8 01. An empty string still gives one zero byte, so it keeps its place in a
// concatenation.
void AppendPrependLen(TBytes& out, std::span<const uint8_t> bytes) {
    std::size_t length = bytes.size();
    do {
        const uint8_t low = length & 0x7F;
        length >>= 7;
        out.push_back(length != 0 ? (low | 0x80) : low);
    } while (length != 0);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

TBytes GeneratorString(std::span<const uint8_t> prs, std::span<const uint8_t> ci,
                       std::span<const uint8_t> sid) {
    TBytes prsLv;
    AppendPrependLen(prsLv, prs);
    TBytes dsiLv;
    AppendPrependLen(dsiLv, Bytes(Dsi));
    // The padding fills the first block with the DSI and the code, so the hash of that block
    // does not depend on the code's length.
    const std::size_t used = prsLv.size() + dsiLv.size() + 1;
    // With an 8-byte code, used is 9 + 18 + 1 = 28 and the padding 100 bytes; the 1 is the
    // padding's own length prefix. A code too long for the block gives empty padding instead of a
    // wrapped size.
    const TBytes zpad(used < HashBlockBytes ? HashBlockBytes - used : 0, 0);
    return LvCat({Bytes(Dsi), prs, zpad, ci, sid});
}

TPoint255 CalculateGenerator(std::span<const uint8_t> prs, std::span<const uint8_t> ci,
                             std::span<const uint8_t> sid) {
    InitSodium();
    const TBytes genStr = GeneratorString(prs, ci, sid);
    std::array<uint8_t, crypto_hash_sha512_BYTES> hash{};
    crypto_hash_sha512(hash.data(), genStr.data(), genStr.size());
    TPoint255 g{};
    crypto_core_ristretto255_from_hash(g.data(), hash.data());
    sodium_memzero(hash.data(), hash.size());
    return g;
}

TCPace::TCPace(std::span<const uint8_t> prs, std::span<const uint8_t> ci,
               std::span<const uint8_t> sid)
    : TCPace(prs, ci, sid, [] {
          // The library must be started before the scalar is drawn, which happens ahead of the
          // call in CalculateGenerator.
          InitSodium();
          TScalar255 scalar{};
          crypto_core_ristretto255_scalar_random(scalar.data());
          return scalar;
      }()) {}

TCPace::TCPace(std::span<const uint8_t> prs, std::span<const uint8_t> ci,
               std::span<const uint8_t> sid, const TScalar255& scalar)
    : Sid(sid.begin(), sid.end()), Scalar(scalar) {
    TPoint255 g = CalculateGenerator(prs, ci, sid);
    const int failed = crypto_scalarmult_ristretto255(OwnShare.data(), Scalar.data(), g.data());
    sodium_memzero(g.data(), g.size());
    if (failed != 0) {
        throw ENetError("The pairing could not make its share.");
    }
}

TCPace::~TCPace() {
    sodium_memzero(Scalar.data(), Scalar.size());
}

TSessionKey TCPace::SessionKey(const TPoint255& peerShare, bool initiator,
                               std::span<const uint8_t> ownAd,
                               std::span<const uint8_t> peerAd) const {
    // scalar_mult_vfy: a share that does not decode, or a product that is the identity, aborts.
    TPoint255 k{};
    if (crypto_scalarmult_ristretto255(k.data(), Scalar.data(), peerShare.data()) != 0) {
        throw ENetError("The partner's pairing message is not valid.");
    }
    TBytes input = LvCat({Bytes(DsiIsk), Sid, k});
    sodium_memzero(k.data(), k.size());
    // Ordered by role, not by side, so that both sides hash the same bytes.
    const TPoint255& ya = initiator ? OwnShare : peerShare;
    const TPoint255& yb = initiator ? peerShare : OwnShare;
    const TBytes transcript = LvCat({ya, initiator ? ownAd : peerAd});
    const TBytes second = LvCat({yb, initiator ? peerAd : ownAd});
    input.insert(input.end(), transcript.begin(), transcript.end());
    input.insert(input.end(), second.begin(), second.end());
    TSessionKey isk{};
    crypto_hash_sha512(isk.data(), input.data(), input.size());
    sodium_memzero(input.data(), input.size());
    return isk;
}
