// The state of a game as one value: the board, the pieces, the turn and its offer, the scores, the
// script of the move being shown and how far it has played, the valve animation and the positions
// of an endless game. Undo keeps copies of it; the settings (names, levels, sound) are not part of
// it.
#pragma once

#include "game/Offer.h"
#include "game/Position.h"
#include "game/PositionHistory.h"
#include "game/Rules.h"
#include "platform/core/Types.h"

#include <array>
#include <cstdint>
#include <string>

// The messages of the status line; Repeat shows the last one again, composed afresh.
enum class TStatusKind : uint8_t { ToMove, DrawBonus, Draw, Wins, Repeat };

// How the game on the board ended; Kind None while it goes on.
struct TGameEnding {
    TGameEndKind Kind = TGameEndKind::None;
    uint8_t Gainer = 0; // the winner, or who took a blocked draw's bonus; 0 none
    uint16_t Bonus = 0; // a win's points beyond 100, or a blocked draw's bonus
    friend bool operator==(const TGameEnding&, const TGameEnding&) = default;
};

enum TStepKind : uint8_t { skMove, skPause, skSound, skTurnRight, skTurnLeft };

// One step of a move's animation script.
struct TStep {
    TStepKind Kind = skMove;
    platform::TPoint From; // skMove: square slid from
    platform::TPoint To;   // skMove: square slid to; turns: the square the piece stands on
    uint8_t Player = 0;
    int16_t Count = 0;     // turns: ticks left until the next orientation frame
    std::string SoundName; // skSound: without extension
    friend bool operator==(const TStep&, const TStep&) = default;
};

// Room of the script. The longest move, ten debug steps with their lane-end turns and a diversion
// across seven lanes, takes 34 steps.
constexpr int MaxSteps = 101;

// Per-player arrays are indexed by player 1 and 2; index 0 is unused.
struct TGameState {
    TBoard Board{};
    std::array<uint8_t, 3> PieceFrame{}; // orientation 0..11, 30 degrees clockwise, 0 north
    std::array<platform::TPoint, 3> PiecePos{};
    std::array<uint32_t, 3> Score{}; // series totals: 32 bits, as a long series goes past 65,535
    uint8_t Turn = 0;                // player to move; 0 once the game is over
    uint8_t NextStarter = 1;
    std::array<bool, 3> Pinned{};                  // drawn at PinnedPoint until its slide begins
    std::array<platform::TPoint, 3> PinnedPoint{}; // screen point
    uint8_t AnimPlayer = 0;                        // whose piece is sliding; 0 = none
    platform::TPoint AnimPoint;                    // screen point of the sliding piece
    std::array<TStep, MaxSteps> Steps{};
    uint8_t StepIndex = 0;
    uint8_t StepCount = 0;
    int32_t StepStart = 0; // tick count at which the current step is reckoned to have begun
    bool Animating = false;
    bool ValveAnimating = false;
    bool ComputerWaiting = false;
    uint8_t ValveTick = 0;
    uint8_t WaitTicks = 0;
    uint8_t ValveStep = 0;
    std::array<platform::TPoint, 3> Caret{}; // squares of the two options; X = 0 not offered
    uint8_t FirstOption = 0;                 // steps of option 1; option 2 is one more
    // The counts the carets offer.
    TOffer Offer() const {
        return Caret[1].X == 0 ? TOffer{} : TOffer::OfFirst(FirstOption, Caret[2].X != 0);
    }
    std::array<bool, 3> PieceDirty{};
    // The last status message, which Repeat shows again.
    TStatusKind LastStatusKind = TStatusKind::ToMove;
    uint8_t LastStatusPlayer = 0;
    uint16_t LastStatusValue = 0;
    // The positions of this game, watched while two computers play, and how the game ended (an
    // endless draw when those two could never have finished it).
    TPositionHistory PositionHistory;
    TGameEnding Ending;

    friend bool operator==(const TGameState&, const TGameState&) = default;
};
