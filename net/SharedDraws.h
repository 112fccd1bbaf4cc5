// Random draws that neither side can foresee or bias. Each side commits at the start of a game to
// a hash chain (its anchor) and reveals one link an offer: the board and the first offer, then
// the offer after each move, whose links are revealed only once that move is sent. The draws of
// an offer come from both sides' links of it; the rules draw them through Random unchanged.
#pragma once

#include "net/Messages.h"
#include "platform/core/Random.h"

#include <array>
#include <cstdint>
#include <vector>

// Links a side can reveal in one game: the board's and one an offer. A game of two computers
// ends long before (the rules draw a game that could never end), and one of people over a
// thousand moves long would end without a result.
constexpr uint16_t ChainLinks = 4096;

// This side's chain for one game: link i is the hash of link i + 1, the anchor is link 0.
class THashChain {
public:
    THashChain(); // from a fresh random seed
    explicit THashChain(const TDigest& seed);
    ~THashChain();
    THashChain(const THashChain&) = delete;
    THashChain& operator=(const THashChain&) = delete;
    const TDigest& Anchor() const { return Links[0]; }
    // Link 1..ChainLinks.
    const TDigest& Link(uint16_t index) const;

private:
    std::vector<TDigest> Links;
};

// The partner's chain as it is revealed: each link must be the next one and hash to the last.
class TChainCheck {
public:
    explicit TChainCheck(const TDigest& anchor) : Last(anchor) {}
    void Accept(uint16_t index, const TDigest& link);
    uint16_t Revealed() const { return Index; }
    const TDigest& LastLink() const { return Last; }

private:
    TDigest Last;
    uint16_t Index = 0;
};

TDigest ChainHash(const TDigest& link);

// The seed of the draws of offer index of a game, from the host's and the joiner's links.
TDigest DrawSeed(uint16_t game, uint16_t index, const TDigest& hostLink, const TDigest& joinLink);

// The stream of 32-bit values from a seed (ChaCha20's key stream).
class TDrawSource : public platform::TRandomSource {
public:
    ~TDrawSource() override;
    void Reseed(const TDigest& seed);
    uint32_t Next32() override;

private:
    TDigest Key{};
    std::array<uint8_t, 64> Block{};
    std::size_t Used = Block.size();
    uint64_t Counter = 0;
};

// Random draws from source while this lives.
class TRandomSourceGuard {
public:
    explicit TRandomSourceGuard(platform::TRandomSource& source) {
        platform::SetRandomSource(&source);
    }
    ~TRandomSourceGuard() { platform::SetRandomSource(nullptr); }
    TRandomSourceGuard(const TRandomSourceGuard&) = delete;
    TRandomSourceGuard& operator=(const TRandomSourceGuard&) = delete;
};
