/*
 * Runs a match between two machines as a phase machine: Greeting, Between, Starting, Playing and
 * Ending, then Between again or, after the last game, Done. Receive hands each message to a
 * handler that throws when the phase, game or index does not fit. For each offer both sides reveal
 * one link of a hash chain, and the two links together seed Draws. Start comes first, then for
 * each game BeginGame, a LocalMove for each move of this side, and EndGame.
 */
#include "net/NetMatch.h"

#include "net/NetError.h"
#include "platform/core/SysUtils.h"

#include <sodium.h>

#include <utility>

using platform::Format;

namespace {

const char* const OutOfTurn = "The partner sent a message out of turn.";

} // namespace

// Hashes the squares, both players' positions and scores, the turn and the first option in a fixed
// order and width. Players go by number, not by own and partner, so both sides get the same digest
// for the same state.
TDigest PositionDigest(const TGameState& state) {
    TWireWriter out;
    for (int x = 1; x <= LaneCount; ++x) {
        for (int y = 1; y <= RowCount; ++y) {
            const TSquare& square = state.Board[x][y];
            out.U8(square.Colour);
            out.U8(square.LeftValve);
            out.U8(square.RightValve);
        }
    }
    for (int p = 1; p <= 2; ++p) {
        out.U16(static_cast<uint16_t>(state.PiecePos[p].X));
        out.U16(static_cast<uint16_t>(state.PiecePos[p].Y));
        out.U16(state.Score[p]);
        out.U16(static_cast<uint16_t>(state.Caret[p].X));
        out.U16(static_cast<uint16_t>(state.Caret[p].Y));
    }
    out.U8(state.Turn);
    out.U8(state.FirstOption);
    TDigest digest{};
    crypto_generichash(digest.data(), digest.size(), out.Bytes.data(), out.Bytes.size(), nullptr,
                       0);
    return digest;
}

TDigest RecordDigest(std::string_view trace) {
    TDigest digest{};
    crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const uint8_t*>(trace.data()),
                       trace.size(), nullptr, 0);
    return digest;
}

TNetMatch::TNetMatch(TPeltaGame& game, TRole role, TSeat self, uint16_t games,
                     std::string gameVersion, TSend send)
    : PlayedGame(game), Role(role), Self(std::move(self)), Games(games),
      GameVersion(std::move(gameVersion)), Send(std::move(send)) {}

void TNetMatch::Start() {
    THello hello;
    hello.GameVersion = GameVersion;
    hello.Role = Role;
    hello.Name = Self.Name;
    hello.Level = Self.Level;
    hello.Games = Games;
    Send(hello);
}

// The host is player 1 and the joining side player 2 on both machines; slot 0 is filler, so the
// index is the player number. The partner's entry holds a default until OnHello has run.
std::array<uint8_t, 3> TNetMatch::SeatLevels() const {
    return Role == TRole::Host ? std::array<uint8_t, 3>{0, Self.Level, PartnerHello.Level}
                               : std::array<uint8_t, 3>{0, PartnerHello.Level, Self.Level};
}

std::array<std::string, 3> TNetMatch::SeatNames() const {
    return Role == TRole::Host ? std::array<std::string, 3>{"", Self.Name, PartnerHello.Name}
                               : std::array<std::string, 3>{"", PartnerHello.Name, Self.Name};
}

void TNetMatch::Receive(const TMessage& message) {
    if (const auto* leave = std::get_if<TLeave>(&message)) {
        Phase = TPhase::Done;
        if (leave->Reason == TLeaveReason::Refused) {
            throw ENetError("The partner refused a message from this side.");
        }
        if (leave->Reason == TLeaveReason::GaveUp) {
            throw ENetError("The partner stopped waiting for this side.");
        }
        throw EPartnerLeft("The partner left the match.");
    }
    std::visit(
        [this](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, THello>) {
                OnHello(m);
            } else if constexpr (std::is_same_v<T, TGameStart>) {
                OnGameStart(m);
            } else if constexpr (std::is_same_v<T, TReveal>) {
                OnReveal(m);
            } else if constexpr (std::is_same_v<T, TMove>) {
                OnMove(m);
            } else if constexpr (std::is_same_v<T, TGameEnd>) {
                OnGameEnd(m);
            }
        },
        message);
}

void TNetMatch::OnHello(const THello& hello) {
    if (Phase != TPhase::Greeting) {
        throw ENetError(OutOfTurn);
    }
    // Version first: a hello of another version was decoded no further, so its other fields are
    // defaults and comparing them would report the wrong cause.
    if (hello.Version != ProtocolVersion) {
        throw ENetError(Format("The partner plays over the network in another form (version %d; "
                               "this side has version %d).",
                               hello.Version, ProtocolVersion));
    }
    if (hello.GameVersion != GameVersion) {
        throw ENetError(Format("The partner runs Pelta %s; this side runs Pelta %s.",
                               hello.GameVersion, GameVersion));
    }
    if (hello.Role == Role) {
        throw ENetError(Role == TRole::Host ? "The partner is hosting a game too."
                                            : "The partner is joining a game too.");
    }
    if (hello.Games != Games) {
        const uint16_t host = Role == TRole::Host ? Games : hello.Games;
        const uint16_t join = Role == TRole::Host ? hello.Games : Games;
        throw ENetError(Format("The host plays %d %s; the joining side asked for %d.", host,
                               host == 1 ? "game" : "games", join));
    }
    PartnerHello = hello;
    Phase = TPhase::Between;
}

// Sends this side's commitment. The phase stays Between until the partner's is in too, so
// Committed is what stops a second call; whichever commitment comes second, here or in
// OnGameStart, triggers SendFirstReveal.
void TNetMatch::BeginGame() {
    if (Phase != TPhase::Between || Committed) {
        throw ENetError("A game was begun out of turn.");
    }
    OwnChain = std::make_unique<THashChain>();
    Committed = true;
    Send(TGameStart{static_cast<uint16_t>(Game + 1), OwnChain->Anchor()});
    if (PartnerChain) {
        SendFirstReveal();
    }
}

void TNetMatch::OnGameStart(const TGameStart& start) {
    // PartnerChain doubles as the mark that the partner has committed, so a second start is
    // refused. Game is raised only in SendFirstReveal: while it is 0, only a start for game 1
    // fits.
    if (Phase != TPhase::Between || PartnerChain || start.Game != Game + 1) {
        throw ENetError(OutOfTurn);
    }
    PartnerChain.emplace(start.Anchor);
    if (Committed) {
        SendFirstReveal();
    }
}

void TNetMatch::SendFirstReveal() {
    // Both commitments are in: the links of the board and the first offer may be shown.
    Phase = TPhase::Starting;
    ++Game;
    Moves = 0;
    OwnRecord.reset();
    PartnerRecord.reset();
    Send(TReveal{Game, 1, OwnChain->Link(1)});
}

// Needs the partner's link for this index accepted beforehand, since LastLink supplies it. The
// host's link goes first on both sides, or the two would not pass the same arguments to DrawSeed.
void TNetMatch::SeedOffer(uint16_t index) {
    const TDigest& own = OwnChain->Link(index);
    const TDigest& partner = PartnerChain->LastLink();
    Draws.Reseed(Role == TRole::Host ? DrawSeed(Game, index, own, partner)
                                     : DrawSeed(Game, index, partner, own));
}

// Two reveals are accepted: link 1, which opens the game, and the answer to this side's own move,
// whose index AwaitedReveal holds. An AwaitedReveal of 0 means none is due.
void TNetMatch::OnReveal(const TReveal& reveal) {
    if (reveal.Game != Game) {
        throw ENetError(OutOfTurn);
    }
    if (Phase == TPhase::Starting && reveal.Index == 1) {
        PartnerChain->Accept(1, reveal.Link);
        SeedOffer(1);
        Phase = TPhase::Playing;
        return;
    }
    if (Phase != TPhase::Playing || AwaitedReveal == 0 || reveal.Index != AwaitedReveal) {
        throw ENetError(OutOfTurn);
    }
    PartnerChain->Accept(reveal.Index, reveal.Link);
    SeedOffer(reveal.Index);
    AwaitedReveal = 0;
}

// Call this before the move is played on this side's board: the partner compares the digest with
// its own board before playing the move. Move 1 carries link 2 and then waits for the partner's
// link 2.
void TNetMatch::LocalMove(uint8_t steps) {
    if (Phase != TPhase::Playing || AwaitedReveal != 0) {
        throw ENetError("This side moved out of turn.");
    }
    const uint16_t index = static_cast<uint16_t>(Moves + 1);
    // The link of the next offer goes out with the move that comes before it.
    TMove move{Game, index, steps, PositionDigest(PlayedGame.GameState()),
               OwnChain->Link(static_cast<uint16_t>(index + 1))};
    Moves = index;
    AwaitedReveal = static_cast<uint16_t>(index + 1);
    Send(move);
}

void TNetMatch::OnMove(const TMove& move) {
    const TGameState& state = PlayedGame.GameState();
    if (Phase != TPhase::Playing || AwaitedReveal != 0 || move.Game != Game ||
        move.Index != Moves + 1 || state.Turn != RemotePlayer() || !PlayedGame.PersonToMove()) {
        throw ENetError(OutOfTurn);
    }
    if (move.Position != PositionDigest(state)) {
        throw ENetError("The partner's board or position differs from this side's.");
    }
    // A nonzero Caret[2].X marks a second option, one step longer than the first. With FirstOption
    // 3, 3 steps play option 1 and 4 steps option 2; without a second option, 4 is refused.
    const bool second = state.Caret[2].X != 0 && move.Steps == state.FirstOption + 1;
    if (move.Steps != state.FirstOption && !second) {
        throw ENetError(state.Caret[2].X != 0
                            ? Format("The partner moved %d steps where the rules offered %d or %d.",
                                     move.Steps, state.FirstOption, state.FirstOption + 1)
                            : Format("The partner moved %d steps where the rules offered %d.",
                                     move.Steps, state.FirstOption));
    }
    const uint16_t next = static_cast<uint16_t>(move.Index + 1);
    PartnerChain->Accept(next, move.NextLink);
    Moves = move.Index;
    PlayedGame.PlayOption(second ? 2 : 1);
    // This side's link goes out only after the move has arrived, so the mover chooses without
    // knowing it. Both links are now known here; the mover seeds when it receives this one.
    Send(TReveal{Game, next, OwnChain->Link(next)});
    SeedOffer(next);
}

bool TNetMatch::WaitsForPartner() const {
    switch (Phase) {
    case TPhase::Greeting:
    case TPhase::Starting:
    case TPhase::Ending:
        return true;
    case TPhase::Between:
        // Before BeginGame the next step is this side's own; after it, the partner's commitment is
        // missing.
        return Committed;
    case TPhase::Playing:
        return AwaitedReveal != 0 ||
               (PlayedGame.GameState().Turn == RemotePlayer() && PlayedGame.PersonToMove());
    case TPhase::Done:
        break;
    }
    return false;
}

void TNetMatch::EndGame(const TDigest& record) {
    if (Phase != TPhase::Playing || AwaitedReveal != 0) {
        throw ENetError("A game was ended out of turn.");
    }
    OwnRecord = record;
    Phase = TPhase::Ending;
    Send(TGameEnd{Game, record});
    CompareRecords();
}

void TNetMatch::OnGameEnd(const TGameEnd& end) {
    // The partner may finish first. Its record is accepted while this side is still Playing if the
    // game is over here, and is kept until EndGame supplies the other one.
    const bool over = PlayedGame.GameState().Turn == 0 && AwaitedReveal == 0;
    if (end.Game != Game || PartnerRecord ||
        !(Phase == TPhase::Ending || (Phase == TPhase::Playing && over))) {
        throw ENetError(OutOfTurn);
    }
    PartnerRecord = end.Record;
    CompareRecords();
}

void TNetMatch::CompareRecords() {
    if (!OwnRecord || !PartnerRecord) {
        return;
    }
    if (*OwnRecord != *PartnerRecord) {
        Phase = TPhase::Done;
        throw ENetError("The partner's record of the game differs from this side's.");
    }
    // Clearing these lets BeginGame and OnGameStart pass for the next game. With Games 3, the
    // phase is Between after games 1 and 2 and Done after game 3.
    Committed = false;
    PartnerChain.reset();
    OwnChain.reset();
    Phase = Game >= Games ? TPhase::Done : TPhase::Between;
}
