// The pairing against the published test vectors of CPace over ristretto255 with SHA-512, its
// refusal of invalid shares, and the secret stream it keys.
#include "net/CPace.h"
#include "net/NetError.h"
#include "net/Pairing.h"
#include "net/SecureChannel.h"
#include "tests/net/Hex.h"
#include "tests/net/MemoryPairing.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Tests the key exchange at two levels. The CPace tests use fixed inputs and fixed scalars, so the
// generator, the shares and the session key can each be compared with a known hex text; the
// Pairing tests run both roles in memory and look at whether frames sealed by one side open on the
// other. Expected values stay as text and results go through ToHex, so a mismatch prints readably.
// Bytes returns a view, not a copy, so its text must outlive the use.
std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The inputs and outputs of the vectors.
const std::string Prs = "Password";
const std::vector<uint8_t> Ci = FromHex("0b415f696e69746961746f720b425f726573706f6e646572");
const std::vector<uint8_t> Sid = FromHex("7e4b4791d6a8ef019b936c79fb7f2c57");
const std::string GeneratorStringHex = "11435061636552697374726574746f3235350850617373776f726464"
                                       "00000000000000000000000000000000000000000000000000000000"
                                       "00000000000000000000000000000000000000000000000000000000"
                                       "00000000000000000000000000000000000000000000000000000000"
                                       "00000000000000000000000000000000180b415f696e69746961746f"
                                       "720b425f726573706f6e646572107e4b4791d6a8ef019b936c79fb7f"
                                       "2c57";
const std::string G = "222b6b195fe84b1652badb6f6a3ae3d24341e7306967f0b8115b40d5698c7e56";
const std::string Ya = "d6bac480f2c386c394efc7c47adb9925dcd2630b64f240c50f8d0eec482b9157";
const std::string Yb = "3ea7e0b19560d7c0b0f5734f63b955286dfa8232b5ebe63324e2d9e7433f7258";
// Fixed scalars make the shares repeatable; with fresh ones neither Ya nor Yb could be compared
// with a constant.
const auto ScalarA =
    FixedFromHex<32>("da3d23700a9e5699258aef94dc060dfda5ebb61f02a5ea77fad53f4ff0976d08");
const auto ScalarB =
    FixedFromHex<32>("d2316b454718c35362d83d69df6320f38578ed5984651435e2949762d900b80d");
const std::string IskIr = "b69effbf61b51d56401c0f65601abe428de8206feaaf0e32198896dcae7b35cd"
                          "2b38950a39dfd5d4a79164614c2984f7daa460b588c1e80c3fa2068af7900447";

// The length goes in front, seven bits to a byte, lowest first, with the top bit set while more
// follow. 127 still fits in one byte; 300 is 2 * 128 + 44, so it gives 44 + 0x80 = ac, then 02.
TEST(CPace, PrependLenMatchesTheVectors) {
    const struct {
        std::size_t length;
        std::string prefix;
    } cases[] = {{0, "00"}, {4, "04"}, {127, "7f"}, {128, "8001"}, {300, "ac02"}};
    for (const auto& c : cases) {
        TBytes out;
        const TBytes bytes(c.length, 0x31);
        AppendPrependLen(out, bytes);
        EXPECT_EQ(ToHex(out).substr(0, c.prefix.size()), c.prefix) << c.length;
        // The prefix is counted in hex digits, two to a byte: "8001" is 2 bytes, so 128 bytes of
        // data must give 130.
        EXPECT_EQ(out.size(), c.prefix.size() / 2 + c.length);
    }
}

TEST(CPace, GeneratorMatchesTheVectors) {
    EXPECT_EQ(ToHex(GeneratorString(Bytes(Prs), Ci, Sid)), GeneratorStringHex);
    EXPECT_EQ(ToHex(CalculateGenerator(Bytes(Prs), Ci, Sid)), G);
}

TEST(CPace, SharesAndSessionKeyMatchTheVectors) {
    const TCPace a(Bytes(Prs), Ci, Sid, ScalarA);
    const TCPace b(Bytes(Prs), Ci, Sid, ScalarB);
    EXPECT_EQ(ToHex(a.Share()), Ya);
    EXPECT_EQ(ToHex(b.Share()), Yb);
    // Each side passes its own data first and the partner's second, so the two calls swap ADa and
    // ADb and differ in the flag, yet must reach the same key.
    EXPECT_EQ(ToHex(a.SessionKey(b.Share(), true, Bytes("ADa"), Bytes("ADb"))), IskIr);
    EXPECT_EQ(ToHex(b.SessionKey(a.Share(), false, Bytes("ADb"), Bytes("ADa"))), IskIr);
}

TEST(CPace, InvalidSharesAbort) {
    const TCPace a(Bytes(Prs), Ci, Sid, ScalarA);
    // Not an encoding of a point, and the identity.
    for (const std::string& share :
         {std::string("2b3c6b8c4f3800e7aef6864025b4ed79bd599117e427c41bd47d93d654b4a51c"),
          std::string(64, '0')}) {
        EXPECT_THROW(a.SessionKey(FixedFromHex<32>(share), true, Bytes("ADa"), Bytes("ADb")),
                     ENetError)
            << share;
    }
}

TEST(Pairing, SameCodeOpensBothWaysAndRefusesAlteredFrames) {
    auto [host, join] = PairInMemory("ABCD2345", "ABCD2345");
    const TBytes hello = {1, 2, 3};
    EXPECT_EQ(join->Open(host->Seal(hello)), hello);
    EXPECT_EQ(host->Open(join->Seal(hello)), hello);
    TBytes altered = host->Seal(hello);
    // Flips one bit in a frame that has not been opened yet, so the refusal comes from the change
    // and not from a replay.
    altered[1] ^= 0x40;
    EXPECT_THROW(join->Open(altered), ENetError);
}

TEST(Pairing, ReplayedFrameDoesNotOpen) {
    auto [host, join] = PairInMemory("ABCD2345", "ABCD2345");
    const TBytes sealed = host->Seal(TBytes{7});
    // This first opening must succeed: it shows that the bytes are good, so the second one fails
    // only for being a repeat.
    join->Open(sealed);
    EXPECT_THROW(join->Open(sealed), ENetError);
}

// The codes differ in the last character only. The exchange itself still completes, and the
// difference shows when a frame is opened, as EWrongCode.
TEST(Pairing, WrongCodeFailsAtTheFirstFrameOnBothSides) {
    auto [host, join] = PairInMemory("ABCD2345", "ABCD2346");
    EXPECT_THROW(join->Open(host->Seal(TBytes{1})), EWrongCode);
    EXPECT_THROW(host->Open(join->Seal(TBytes{1})), EWrongCode);
}

TEST(Pairing, RefusesAnotherProgramAndFramesOutOfTurn) {
    TPairing join(TRole::Join, "ABCD2345");
    EXPECT_THROW(join.Receive(FromHex("48454c4c4f01000000000000000000000000000000")), ENetError);
    TPairing host(TRole::Host, "ABCD2345");
    host.Start();
    // Round brackets matter here: 31 bytes of value 1, where braces would give the two bytes 31
    // and 1.
    EXPECT_THROW(host.Receive(TBytes(31, 1)), ENetError); // a share one byte short
}

} // namespace
