// Arbitrary bytes as what a partner sends: the frame reader holds at most one frame of at most
// MaxFrameBytes, every frame either is refused or decodes to a message that encodes to the same
// bytes, and the pairing and one side of a match refuse what does not fit without crashing.
#include "game/PeltaGame.h"
#include "net/Frames.h"
#include "net/Messages.h"
#include "net/NetError.h"
#include "net/NetMatch.h"
#include "net/Pairing.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TPeltaGame game;
    game.SetPlayers({0, 0, 0}, {"", "Host", "Guest"});
    TNetMatch match(game, TRole::Join, TSeat{"Guest", 0}, 2, "1.0.1", [](const TMessage&) {});
    match.Start();
    TPairing pairing(TRole::Join, "ABCD2345");
    TFrameReader reader;
    bool started = false;
    bool paired = false;
    // Fed in pieces of one to seven bytes, as a socket may deliver them.
    for (std::size_t at = 0; at < size;) {
        const std::size_t piece = std::min<std::size_t>(size - at, 1 + data[at] % 7);
        try {
            reader.Feed({data + at, piece});
        } catch (const ENetError&) {
            return 0;
        }
        at += piece;
        if (reader.Wanted() > MaxFrameBytes + 2) {
            std::abort();
        }
        while (auto frame = reader.Next()) {
            if (frame->empty() || frame->size() > MaxFrameBytes) {
                std::abort();
            }
            if (!paired) {
                paired = true;
                try {
                    pairing.Receive(*frame);
                } catch (const ENetError&) {
                }
            }
            try {
                const TMessage message = DecodeMessage(*frame);
                const auto* hello = std::get_if<THello>(&message);
                if ((hello == nullptr || hello->Version == ProtocolVersion) &&
                    EncodeMessage(message) != *frame) {
                    std::abort();
                }
                match.Receive(message);
            } catch (const ENetError&) {
            }
            if (match.GameReady() && !started) {
                started = true;
                game.NewGame();
            }
        }
    }
    return 0;
}
