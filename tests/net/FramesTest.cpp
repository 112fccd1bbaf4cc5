// Frames on a byte stream: whole frames out of any split of the bytes, and the limits of size,
// rate and count.
#include "net/Frames.h"
#include "net/NetError.h"

#include <gtest/gtest.h>

namespace {

// Tests the frame reader and the frame budget without a socket. Bytes go in through Feed in pieces
// of any size, and Next is called until it has no whole frame left, since one Feed may complete
// several. The budget tests pass the time in by hand, so they need no waiting.
TEST(Frames, AnySplitOfTheStreamGivesTheSameFrames) {
    TBytes stream;
    const std::vector<TBytes> frames = {TBytes{1}, TBytes(MaxFrameBytes, 7), TBytes{2, 3}};
    for (const TBytes& frame : frames) {
        const TBytes encoded = EncodeFrame(frame);
        stream.insert(stream.end(), encoded.begin(), encoded.end());
    }
    for (std::size_t chunk : {std::size_t(1), std::size_t(3), std::size_t(100), stream.size()}) {
        TFrameReader reader;
        std::vector<TBytes> out;
        for (std::size_t i = 0; i < stream.size(); i += chunk) {
            reader.Feed({stream.data() + i, std::min(chunk, stream.size() - i)});
            while (auto frame = reader.Next()) {
                out.push_back(*frame);
            }
        }
        EXPECT_EQ(out, frames) << chunk;
    }
}

TEST(Frames, WantedNeverReachesBeyondTheFrameInHand) {
    TFrameReader reader;
    EXPECT_EQ(reader.Wanted(), 2u);
    const TBytes frame = EncodeFrame(TBytes(10, 1));
    reader.Feed({frame.data(), 5});
    // Five bytes are the two of the length and 3 of the 10 in the body, so 7 are missing.
    EXPECT_EQ(reader.Wanted(), 7u);
    reader.Feed({frame.data() + 5, 7});
    EXPECT_EQ(reader.Wanted(), 0u); // a whole frame waits to be taken
    reader.Next();
    EXPECT_EQ(reader.Wanted(), 2u);
}

TEST(Frames, RefusesEmptyAndOversizedFramesAtTheirLength) {
    for (uint16_t length : {uint16_t(0), uint16_t(MaxFrameBytes + 1), uint16_t(0xFFFF)}) {
        TFrameReader reader;
        const uint8_t prefix[2] = {uint8_t(length >> 8), uint8_t(length)};
        // The two length bytes alone must be enough for the refusal, before any body arrives.
        EXPECT_THROW(reader.Feed(prefix), ENetError) << length;
    }
}

TEST(Frames, RefusesAnOversizedFrameBehindAGoodOneInTheSameBytes) {
    TFrameReader reader;
    TBytes bytes = EncodeFrame(TBytes{1});
    bytes.insert(bytes.end(), {0xFF, 0xFF, 1, 2});
    // Feed must not throw here, or the good frame in front would be lost; the error waits for the
    // second Next.
    reader.Feed(bytes);
    EXPECT_EQ(reader.Next(), TBytes{1});
    EXPECT_THROW(reader.Next(), ENetError);
}

TEST(FrameBudget, AllowsABurstThenTheRate) {
    // Every Take here has the same time, so nothing is refilled and the fourth exceeds the burst
    // of 3.
    TFrameBudget budget(3, 10, 1000);
    for (int i = 0; i < 3; ++i) {
        budget.Take(1000);
    }
    EXPECT_THROW(budget.Take(1000), ENetError);
    TFrameBudget refilled(3, 10, 1000);
    for (int i = 0; i < 3; ++i) {
        refilled.Take(1000);
    }
    refilled.Take(1100); // 10 a second: one more after a tenth of a second
    EXPECT_THROW(refilled.Take(1100), ENetError);
}

TEST(FrameBudget, EndsAtTheTotal) {
    TFrameBudget budget(100, 100, 5);
    for (int i = 0; i < 5; ++i) {
        // Calls a second apart stay far below the rate, which leaves the total of 5 as the limit
        // reached.
        budget.Take(uint64_t(i) * 1000);
    }
    EXPECT_THROW(budget.Take(10'000), ENetError);
}

} // namespace
