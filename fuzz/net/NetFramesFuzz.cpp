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

namespace {

struct TSide {
    TPeltaGame Game;
    TNetMatch Match{Game, TRole::Join, TSeat{"Guest", 0}, 2, "1.0.1", [](const TMessage&) {}};
    TPairing Pairing{TRole::Join, "ABCD2345"};
    bool Paired = false;
    bool Started = false;

    void Take(const TBytes& frame) {
        if (frame.empty() || frame.size() > MaxFrameBytes) {
            std::abort();
        }
        if (!Paired) {
            Paired = true;
            try {
                Pairing.Receive(frame);
            } catch (const ENetError&) {
            }
        }
        try {
            const TMessage message = DecodeMessage(frame);
            const auto* hello = std::get_if<THello>(&message);
            if ((hello == nullptr || hello->Version == ProtocolVersion) &&
                EncodeMessage(message) != frame) {
                std::abort();
            }
            Match.Receive(message);
        } catch (const ENetError&) {
        }
        if (Match.GameReady() && !Started) {
            Started = true;
            Game.NewGame();
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TSide side;
    side.Game.SetPlayers({0, 0, 0}, {"", "Host", "Guest"});
    side.Match.Start();
    TFrameReader reader;
    try {
        // Fed in pieces of one to seven bytes, as a socket may deliver them.
        for (std::size_t at = 0; at < size;) {
            const std::size_t piece = std::min<std::size_t>(size - at, 1 + data[at] % 7);
            reader.Feed({data + at, piece});
            at += piece;
            if (reader.Wanted() > MaxFrameBytes + 2) {
                std::abort();
            }
            while (auto frame = reader.Next()) {
                side.Take(*frame);
            }
        }
    } catch (const ENetError&) {
        // A frame of a size the game never sends: refused.
    }
    return 0;
}
