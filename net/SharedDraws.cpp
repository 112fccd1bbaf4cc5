/*
 * For each offer, THashChain gives this side's link, TChainCheck tests the partner's, DrawSeed
 * mixes the two and TDrawSource stretches the seed into numbers. Both sides must get identical
 * bytes at every step, so the order of fields and of bytes is fixed here.
 */
#include "net/SharedDraws.h"

#include "net/NetError.h"

#include <sodium.h>

#include <string_view>

THashChain::THashChain()
    : THashChain([] {
          if (sodium_init() < 0) {
              throw ENetError("The cryptography library could not start.");
          }
          TDigest seed{};
          randombytes_buf(seed.data(), seed.size());
          return seed;
      }()) {}

// Filled from the end: Links[4096] is the seed, Links[4095] its hash, and so on down to the
// anchor. Links are revealed upwards, so a known link does not give away the next, which would
// mean inverting the hash.
THashChain::THashChain(const TDigest& seed) : Links(ChainLinks + 1) {
    Links[ChainLinks] = seed;
    for (std::size_t i = ChainLinks; i > 0; --i) {
        Links[i - 1] = ChainHash(Links[i]);
    }
}

THashChain::~THashChain() {
    sodium_memzero(Links.data(), Links.size() * sizeof(TDigest));
}

const TDigest& THashChain::Link(uint16_t index) const {
    if (index == 0 || index > ChainLinks) {
        throw ENetError("The game has gone on too long to go on over the network.");
    }
    return Links[index];
}

// After link 3 only link 4 is taken, so a repeated or skipped one throws. Last and Index change
// only when both checks have passed.
void TChainCheck::Accept(uint16_t index, const TDigest& link) {
    if (index != Index + 1 || index > ChainLinks) {
        throw ENetError("The partner sent its random numbers out of turn.");
    }
    if (ChainHash(link) != Last) {
        throw ENetError("The partner's random numbers are not the ones it committed to.");
    }
    Last = link;
    Index = index;
}

TDigest ChainHash(const TDigest& link) {
    static constexpr std::string_view key = "pelta chain";
    TDigest out{};
    crypto_generichash(out.data(), out.size(), link.data(), link.size(),
                       reinterpret_cast<const uint8_t*>(key.data()), key.size());
    return out;
}

// The links go in by role, not as own and partner's; otherwise the two sides would get different
// seeds.
TDigest DrawSeed(uint16_t game, uint16_t index, const TDigest& hostLink, const TDigest& joinLink) {
    TWireWriter in;
    in.Text("pelta draws");
    in.U16(game);
    in.U16(index);
    in.Raw(hostLink);
    in.Raw(joinLink);
    TDigest seed{};
    crypto_generichash(seed.data(), seed.size(), in.Bytes.data(), in.Bytes.size(), nullptr, 0);
    return seed;
}

TDrawSource::~TDrawSource() {
    sodium_memzero(Key.data(), Key.size());
    sodium_memzero(Block.data(), Block.size());
}

void TDrawSource::Reseed(const TDigest& seed) {
    Key = seed;
    Counter = 0;
    // Marks the block as spent, so the next draw comes from the new key and not from bytes left
    // over.
    Used = Block.size();
}

// A block of 64 bytes gives 16 values; the 17th call makes the next block, with Counter in the
// nonce. Values are put together low byte first, whatever the processor's own order.
uint32_t TDrawSource::Next32() {
    if (Used + 4 > Block.size()) {
        std::array<uint8_t, crypto_stream_chacha20_ietf_NONCEBYTES> nonce{};
        for (std::size_t i = 0; i < 8; ++i) {
            nonce[i] = static_cast<uint8_t>(Counter >> (8 * i));
        }
        ++Counter;
        crypto_stream_chacha20_ietf(Block.data(), Block.size(), nonce.data(), Key.data());
        Used = 0;
    }
    const uint32_t value = uint32_t(Block[Used]) | uint32_t(Block[Used + 1]) << 8 |
                           uint32_t(Block[Used + 2]) << 16 | uint32_t(Block[Used + 3]) << 24;
    Used += 4;
    return value;
}
