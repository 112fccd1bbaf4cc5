/*
 * The constructor derives one key for each direction and starts the sending stream at once; the
 * receiving stream starts only in AcceptHeader. Seal then advances PushState and Open advances
 * PullState, so frames must be sent in the order they were sealed and opened in the order they
 * were sent. OpenedAny decides how a failure to open is reported.
 */
#include "net/SecureChannel.h"

#include "net/NetError.h"

#include <string_view>

namespace {

using TKey = std::array<uint8_t, crypto_secretstream_xchacha20poly1305_KEYBYTES>;

// One direction's key: the session key as the key of a BLAKE2b hash of the direction's label.
TKey DirectionKey(const TSessionKey& sessionKey, std::string_view label) {
    TKey key{};
    crypto_generichash(key.data(), key.size(), reinterpret_cast<const uint8_t*>(label.data()),
                       label.size(), sessionKey.data(), sessionKey.size());
    return key;
}

} // namespace

TSecureChannel::TSecureChannel(const TSessionKey& sessionKey, bool host) {
    // The labels are swapped by role, so the host's sending key equals the joiner's receiving key.
    // The sending key can be wiped once PushState is set up; ReceiveKey has to wait for the
    // partner's header.
    TKey sendKey = DirectionKey(sessionKey, host ? "pelta host to join" : "pelta join to host");
    ReceiveKey = DirectionKey(sessionKey, host ? "pelta join to host" : "pelta host to join");
    crypto_secretstream_xchacha20poly1305_init_push(&PushState, OwnHeader.data(), sendKey.data());
    sodium_memzero(sendKey.data(), sendKey.size());
}

TSecureChannel::~TSecureChannel() {
    sodium_memzero(ReceiveKey.data(), ReceiveKey.size());
    sodium_memzero(&PushState, sizeof PushState);
    sodium_memzero(&PullState, sizeof PullState);
}

void TSecureChannel::AcceptHeader(std::span<const uint8_t> header) {
    // The size is compared first because init_pull takes a bare pointer and reads a full header
    // from it.
    if (header.size() != OwnHeader.size() ||
        crypto_secretstream_xchacha20poly1305_init_pull(&PullState, header.data(),
                                                        ReceiveKey.data()) != 0) {
        throw ENetError("The partner's pairing message is not valid.");
    }
    HeaderAccepted = true;
}

TBytes TSecureChannel::Seal(std::span<const uint8_t> plaintext) {
    // The stream adds 17 bytes to each frame: a message of 10 bytes is sealed into 27.
    TBytes sealed(plaintext.size() + crypto_secretstream_xchacha20poly1305_ABYTES);
    crypto_secretstream_xchacha20poly1305_push(&PushState, sealed.data(), nullptr, plaintext.data(),
                                               plaintext.size(), nullptr, 0,
                                               crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
    return sealed;
}

TBytes TSecureChannel::Open(std::span<const uint8_t> sealed) {
    // Without the size check the subtraction below would wrap round for a frame shorter than 17
    // bytes and ask for a huge buffer.
    if (!HeaderAccepted || sealed.size() < crypto_secretstream_xchacha20poly1305_ABYTES) {
        throw ENetError("The partner sent a malformed message.");
    }
    TBytes plain(sealed.size() - crypto_secretstream_xchacha20poly1305_ABYTES);
    unsigned char tag = 0;
    if (crypto_secretstream_xchacha20poly1305_pull(&PullState, plain.data(), nullptr, &tag,
                                                   sealed.data(), sealed.size(), nullptr, 0) != 0 ||
        tag != crypto_secretstream_xchacha20poly1305_TAG_MESSAGE) {
        if (!OpenedAny) {
            throw EWrongCode();
        }
        throw ENetError("A message from the partner was altered on its way.");
    }
    OpenedAny = true;
    return plain;
}
