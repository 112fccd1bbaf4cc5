/*
 * Role and Step together pick the one frame that Receive takes next; anything else throws. The
 * host must call Start first, which draws Sid and fills Exchange, while the joiner fills both from
 * the host's greeting. Once the peer's share is in, MakeChannel turns Exchange into Channel, and
 * TakeChannel hands that over when Step is Done. Within Receive, Step moves on only after the
 * frame has been read to its end.
 */
#include "net/Pairing.h"

#include "net/NetError.h"
#include "platform/core/SysUtils.h"

#include <sodium.h>

#include <string_view>

namespace {

// The joiner reads this with Fixed<5> and compares five characters, so a change of its length must
// be made there too.
constexpr std::string_view Magic = "PELTA";
constexpr std::string_view ChannelId = "Pelta network play";
constexpr std::string_view HostAd = "host";
constexpr std::string_view JoinAd = "join";

std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

} // namespace

TPairing::TPairing(TRole role, std::string code) : Role(role), Code(std::move(code)) {
    if (sodium_init() < 0) {
        throw ENetError("The cryptography library could not start.");
    }
}

std::vector<TBytes> TPairing::Start() {
    if (Role != TRole::Host) {
        return {};
    }
    randombytes_buf(Sid.data(), Sid.size());
    Exchange.emplace(Bytes(Code), Bytes(ChannelId), Sid);
    TWireWriter out;
    out.Raw(Bytes(Magic));
    out.U8(ProtocolVersion);
    out.Raw(Sid);
    Step = TStep::Share;
    return {out.Bytes};
}

// Each side passes its own label first and the peer's second, and the flag is true for the joiner.
// Exchange is gone afterwards, so its share must be read before this call.
void TPairing::MakeChannel(const TPoint255& peerShare) {
    const bool host = Role == TRole::Host;
    TSessionKey key = Exchange->SessionKey(peerShare, !host, Bytes(host ? HostAd : JoinAd),
                                           Bytes(host ? JoinAd : HostAd));
    Channel = std::make_unique<TSecureChannel>(key, host);
    sodium_memzero(key.data(), key.size());
    Exchange.reset();
}

std::vector<TBytes> TPairing::Receive(std::span<const uint8_t> frame) {
    TWireReader in(frame);
    if (Role == TRole::Join && Step == TStep::Opening) {
        const auto magic = in.Fixed<5>();
        if (!std::equal(magic.begin(), magic.end(), Magic.begin())) {
            throw ENetError("The other side is not a Pelta game.");
        }
        const uint8_t version = in.U8();
        // Checked before the rest is read, so that a host with another layout gets this message
        // and not one about a malformed frame.
        if (version != ProtocolVersion) {
            throw ENetError(platform::Format("The host plays over the network in another form "
                                             "(version %d; this side has version %d).",
                                             version, ProtocolVersion));
        }
        Sid = in.Fixed<16>();
        in.End();
        Exchange.emplace(Bytes(Code), Bytes(ChannelId), Sid);
        Step = TStep::Header;
        return {TBytes(Exchange->Share().begin(), Exchange->Share().end())};
    }
    if (Role == TRole::Host && Step == TStep::Share) {
        const auto share = in.Fixed<32>();
        in.End();
        TWireWriter out;
        // Copied out before MakeChannel, which destroys Exchange.
        out.Raw(Exchange->Share());
        MakeChannel(share);
        out.Raw(Channel->Header());
        Step = TStep::Header;
        return {out.Bytes};
    }
    if (Role == TRole::Join && Step == TStep::Header) {
        const auto share = in.Fixed<32>();
        const auto header = in.Fixed<crypto_secretstream_xchacha20poly1305_HEADERBYTES>();
        in.End();
        MakeChannel(share);
        Channel->AcceptHeader(header);
        // The joiner is Done while its header is still in the returned frame: that frame must go
        // out before any sealed one, or the host has no header to open it with.
        Step = TStep::Done;
        return {TBytes(Channel->Header().begin(), Channel->Header().end())};
    }
    if (Role == TRole::Host && Step == TStep::Header) {
        const auto header = in.Fixed<crypto_secretstream_xchacha20poly1305_HEADERBYTES>();
        in.End();
        Channel->AcceptHeader(header);
        Step = TStep::Done;
        return {};
    }
    // A host that gets a frame before Start ends here too, as does either side after Done.
    throw ENetError("The partner sent a pairing message out of turn.");
}

// The move leaves Channel null, so Done turns false again and a second call throws.
std::unique_ptr<TSecureChannel> TPairing::TakeChannel() {
    if (!Done()) {
        throw ENetError("The pairing has not finished.");
    }
    return std::move(Channel);
}
