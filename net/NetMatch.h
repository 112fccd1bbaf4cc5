// One side of a match over the network, without sockets: the greeting that checks versions and
// seats, the shared draws of every offer, and the check of every move of the partner with the
// game's own rules before it is played through the game's own move function. The driver hands in
// what the partner sends and says when this side moves; what this side sends goes to a callback.
// Any message that is malformed, out of turn, or against the rules ends the match with ENetError
// and changes nothing.
#pragma once

#include "game/PeltaGame.h"
#include "net/Messages.h"
#include "net/SharedDraws.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The digest of what both sides must agree on when a move is chosen: the board as set up, the
// pieces, the scores, whose turn it is and the offer.
TDigest PositionDigest(const TGameState& state);
// The digest of a game's record as the trace writes it, which both sides compare at its end.
TDigest RecordDigest(std::string_view trace);

struct TSeat {
    std::string Name;
    uint8_t Level = 0; // 0 a person, 1..10 the search, or a Perfect player
};

class TNetMatch {
public:
    using TSend = std::function<void(const TMessage&)>;

    TNetMatch(TPeltaGame& game, TRole role, TSeat self, uint16_t games, std::string gameVersion,
              TSend send);

    // Sends the greeting. The partner's comes in through Receive.
    void Start();
    // A message from the partner.
    void Receive(const TMessage& message);

    // The partner's greeting has come: the seats are known.
    bool Greeted() const { return Phase != TPhase::Greeting; }
    const THello& Partner() const { return PartnerHello; }
    // Both seats as the rules see them, the same on both sides: {0, host, joiner}.
    std::array<uint8_t, 3> SeatLevels() const;
    std::array<std::string, 3> SeatNames() const;
    uint8_t LocalPlayer() const { return Role == TRole::Host ? 1 : 2; }
    uint8_t RemotePlayer() const { return static_cast<uint8_t>(3 - LocalPlayer()); }

    // Sends the commitment of the next game. Once GameReady, the board may be set up.
    void BeginGame();
    bool GameReady() const { return Phase == TPhase::Playing; }
    uint16_t GameNumber() const { return Game; }
    // This side is about to play steps, chosen at the offer on the board now.
    void LocalMove(uint8_t steps);
    // Whether the game can go on only with something from the partner: its move, or its link
    // for the offer after this side's move.
    bool WaitsForPartner() const;
    // This side has moved and waits for the partner's link of the offer after its move; until
    // then the next offer cannot be drawn.
    bool AwaitsLink() const { return AwaitedReveal != 0; }
    // The game has ended with this record's digest; the partner's must be the same.
    void EndGame(const TDigest& record);
    // Both records of the game have been compared: the next game may begin, or all are played.
    bool GameClosed() const { return Phase == TPhase::Between || Phase == TPhase::Done; }
    bool Done() const { return Phase == TPhase::Done; }

private:
    enum class TPhase { Greeting, Between, Starting, Playing, Ending, Done };

    void OnHello(const THello& hello);
    void OnGameStart(const TGameStart& start);
    void OnReveal(const TReveal& reveal);
    void OnMove(const TMove& move);
    void OnGameEnd(const TGameEnd& end);
    void SendFirstReveal();
    void SeedOffer(uint16_t index);
    void CompareRecords();

    TPeltaGame& PlayedGame;
    TRole Role;
    TSeat Self;
    uint16_t Games;
    std::string GameVersion;
    TSend Send;
    THello PartnerHello;

    TPhase Phase = TPhase::Greeting;
    uint16_t Game = 0;
    uint16_t Moves = 0;
    std::unique_ptr<THashChain> OwnChain;
    std::optional<TChainCheck> PartnerChain;
    bool Committed = false;
    uint16_t AwaitedReveal = 0; // the offer after this side's move, until the partner's link
    std::optional<TDigest> OwnRecord;
    std::optional<TDigest> PartnerRecord;
    TDrawSource Draws;
    TRandomSourceGuard DrawsInUse{Draws};
};
