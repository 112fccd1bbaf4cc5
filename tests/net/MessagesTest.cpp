// Every message reads back as written; anything else is refused.
#include "net/Messages.h"
#include "game/Levels.h"
#include "net/NetError.h"
#include "tests/net/Hex.h"

#include <gtest/gtest.h>

namespace {

// Distinct fills tell digests apart, so a decoder that swapped the two in a move would fail the
// round trip.
TDigest Digest(uint8_t fill) {
    TDigest d{};
    d.fill(fill);
    return d;
}

TEST(Messages, EveryKindReadsBackAsWritten) {
    const TMessage messages[] = {
        THello{ProtocolVersion, "1.0.1", TRole::Join, "Bob", PerfectLevel, 100},
        TGameStart{3, Digest(1)},
        TReveal{3, 17, Digest(2)},
        TMove{3, 16, 2, Digest(3), Digest(4)},
        TGameEnd{3, Digest(5)},
        TLeave{TLeaveReason::Refused},
        TLeave{TLeaveReason::GaveUp},
    };
    for (const TMessage& message : messages) {
        // Variants compare equal only when both the alternative and its fields match; the index
        // printed names the failing kind.
        EXPECT_EQ(DecodeMessage(EncodeMessage(message)), message) << message.index();
    }
}

TEST(Messages, RefusesWhatIsNotExactlyOneMessage) {
    // The offsets patched below hold only for these string lengths: role at 8 after the five
    // characters of "1.0.1", name from 10 to 12, level at 13, games in 14 and 15. Changing either
    // string moves them.
    const TBytes hello = EncodeMessage(THello{ProtocolVersion, "1.0.1", TRole::Host, "Ann", 3, 1});
    const TBytes move = EncodeMessage(TMove{1, 1, 2, Digest(3), Digest(4)});
    // Takes the bytes by value, so each case spoils its own copy and calls can nest to change two
    // bytes.
    auto with = [](TBytes bytes, std::size_t at, uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    TBytes longer = move;
    longer.push_back(0);
    const struct {
        const char* what;
        TBytes bytes;
    } cases[] = {
        {"empty", {}},
        {"unknown kind", {9}},
        {"move cut short", TBytes(move.begin(), move.end() - 1)},
        {"move with a byte more", longer},
        {"role 3", with(hello, 8, 3)},
        {"name with a control character", with(hello, 10, 0x1B)},
        {"level above the Perfect players", with(hello, 13, PerfectWinsLevel + 1)},
        {"no games", with(with(hello, 14, 0), 15, 0)},
        {"leave for no reason", {6, 9}},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(DecodeMessage(c.bytes), ENetError) << c.what << ": " << ToHex(c.bytes);
    }
}

// Byte 1 is the greeting's kind, and the lone 0xFF after the version would be refused in a
// greeting of our own version.
TEST(Messages, GreetingOfAnotherVersionReadsOnlyItsVersion) {
    // The rest of another version's greeting may have another form.
    const THello hello = std::get<THello>(DecodeMessage(TBytes{1, ProtocolVersion + 1, 0xFF}));
    EXPECT_EQ(hello.Version, ProtocolVersion + 1);
}

} // namespace
