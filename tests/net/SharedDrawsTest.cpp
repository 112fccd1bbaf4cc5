// The hash chains both sides commit to, the check of the partner's links, and the draws the
// rules take from them in place of the generator.
#include "net/SharedDraws.h"
#include "net/NetError.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TDigest Seed(uint8_t fill) {
    TDigest d{};
    d.fill(fill);
    return d;
}

TEST(HashChain, EachLinkHashesToTheOneBefore) {
    const THashChain chain(Seed(9));
    EXPECT_EQ(ChainHash(chain.Link(1)), chain.Anchor());
    EXPECT_EQ(ChainHash(chain.Link(ChainLinks)), chain.Link(ChainLinks - 1));
    EXPECT_THROW(chain.Link(0), ENetError);
    EXPECT_THROW(chain.Link(ChainLinks + 1), ENetError);
    EXPECT_NE(THashChain().Anchor(), THashChain().Anchor());
}

TEST(ChainCheck, TakesOnlyTheNextLinkOfTheCommittedChain) {
    const THashChain chain(Seed(9));
    const THashChain other(Seed(8));
    TChainCheck check(chain.Anchor());
    EXPECT_THROW(check.Accept(2, chain.Link(2)), ENetError); // skips a link
    EXPECT_THROW(check.Accept(1, other.Link(1)), ENetError); // not committed to
    check.Accept(1, chain.Link(1));
    EXPECT_THROW(check.Accept(1, chain.Link(1)), ENetError); // again
    check.Accept(2, chain.Link(2));
    EXPECT_EQ(check.Revealed(), 2);
    EXPECT_EQ(check.LastLink(), chain.Link(2));
}

TEST(DrawSeed, DependsOnEveryInput) {
    const TDigest base = DrawSeed(1, 1, Seed(1), Seed(2));
    EXPECT_NE(DrawSeed(2, 1, Seed(1), Seed(2)), base);
    EXPECT_NE(DrawSeed(1, 2, Seed(1), Seed(2)), base);
    EXPECT_NE(DrawSeed(1, 1, Seed(2), Seed(1)), base);
    EXPECT_EQ(DrawSeed(1, 1, Seed(1), Seed(2)), base);
}

TEST(DrawSource, RandomDrawsFromItWhileGuardedThenFromTheGeneratorAgain) {
    platform::SetRandSeed(1234);
    TDrawSource source;
    source.Reseed(Seed(5));
    std::vector<uint32_t> first;
    {
        TRandomSourceGuard guard(source);
        for (int i = 0; i < 40; ++i) { // more than one key-stream block
            first.push_back(platform::Random(1000));
        }
        source.Reseed(Seed(5));
        for (int i = 0; i < 40; ++i) {
            EXPECT_EQ(platform::Random(1000), first[std::size_t(i)]) << i;
        }
    }
    EXPECT_EQ(platform::GetRandSeed(), 1234u); // the generator was left alone
    EXPECT_NE(std::set<uint32_t>(first.begin(), first.end()).size(), 1u);
}

} // namespace
