/*
 * Ties a headless game to a network match: local moves go out through the match, and ticks wait
 * for the partner.
 */
#include "tools/NetGame.h"

#include <utility>

TNetGame::TNetGame(std::function<void()> pump)
    : THeadlessGame(0, 0, "", ""), Pump(std::move(pump)) {}

void TNetGame::Attach(TNetMatch& match) {
    Match = &match;
    std::array<uint8_t, 3> levels{};
    levels[match.LocalPlayer()] = match.SeatLevels()[match.LocalPlayer()];
    SetPlayers(levels, match.SeatNames());
}

void TNetGame::MovePiece(uint8_t steps) {
    // Only this side's own moves are passed on; the partner's already came through the match.
    if (Match != nullptr && State.Turn == Match->LocalPlayer()) {
        Match->LocalMove(steps);
    }
    THeadlessGame::MovePiece(steps);
}

void TNetGame::BeforeTick() {
    while (Match != nullptr && Match->WaitsForPartner()) {
        Pump();
    }
}

bool TNetGame::GameCanNeverEnd() {
    return SeatsCanNeverEnd(Match != nullptr ? Match->SeatLevels() : Levels());
}
