// The turn flow: a new game, the start of each turn with its offer, the end of a game by a draw,
// the choice of a person, the hidden debug moves and the status messages.
#include "game/FlagGuard.h"
#include "game/PeltaGame.h"
#include "game/PerfectPlay.h"
#include "game/Scoring.h"

#include "platform/core/Random.h"
#include "platform/core/SysUtils.h"

using namespace platform;

void TPeltaGame::StopAnimation() {
    State.Animating = false;
    State.AnimPlayer = 0;
    State.Pinned[1] = false;
    State.Pinned[2] = false;
    State.StepIndex = 0;
    State.StepCount = 0;
    State.ComputerWaiting = false;
    State.WaitTicks = 0;
}

void TPeltaGame::NewGame() {
    // A move still playing is stopped first, so that its script never plays over the new board
    // and its end never offers the first turn a second time.
    StopAnimation();
    ClearHistory();
    State.PositionHistory.Clear();
    State.Ending = {};
    State.ValveAnimating = false;
    State.ComputerWaiting = false;
    State.ValveStep = 0;
    State.ValveTick = 0;
    SetUpBoard();
    State.PiecePos[1] = Point(1, 1);
    State.PiecePos[2] = Point(8, 1);
    State.PieceFrame[1] = 6;
    State.PieceFrame[2] = 6;
    State.Turn = State.NextStarter;
    State.NextStarter = static_cast<uint8_t>(3 - State.Turn);
    State.PieceDirty[1] = true;
    State.PieceDirty[2] = true;
    State.Caret[1].X = 0;
    State.Caret[2].X = 0;
    GameStarted();
    UpdateScreen();
    StartTurn();
}

void TPeltaGame::StartTurn() {
    if (State.Turn == 0) {
        return;
    }
    ShowStatus(TStatusKind::ToMove, State.Turn, 0);
    // Two computers that would go round for ever: a draw without points, counted as a finished
    // game. Asked before the offer is drawn, so that a game it leaves alone draws the same random
    // numbers as without it.
    if (GameCanNeverEnd()) {
        State.Ending = {TGameEndKind::EndlessDraw, 0, 0};
        ShowStatus(TStatusKind::Draw, 0, 0);
        State.Turn = 0;
        State.Caret[1].X = 0;
        State.Caret[2].X = 0;
        GameFinished(0, {});
        return;
    }
    uint8_t s = MoveOptions(State.PiecePos[1], State.PiecePos[2], State.Turn);
    if (s == Options123) {
        s = Random(100) < 50 ? Options23 : Options12;
    }
    if (s == OptionsNone) {
        // The pieces block each other: a draw, with a bonus for the piece that came farther.
        const TBlockedDraw draw = BlockedDraw(State.PiecePos[1], State.PiecePos[2]);
        std::array<uint16_t, 3> points{};
        State.Ending = {TGameEndKind::BlockedDraw, draw.Player, draw.Bonus};
        if (draw.Bonus == 0) {
            ShowStatus(TStatusKind::Draw, 0, 0);
        } else {
            ShowStatus(TStatusKind::DrawBonus, 0, draw.Bonus);
            State.Score[draw.Player] += draw.Bonus;
            points[draw.Player] = draw.Bonus;
            DrawScorePanel();
        }
        State.Turn = 0;
        GameFinished(0, points);
    }
    OfferOptions(s);
    if (State.Turn != 0 && AutoLevel[State.Turn] == 0) {
        SaveOffer();
    }
    if (State.Turn != 0 && AutoLevel[State.Turn] != 0) {
        ComputerMove();
    }
}

bool TPeltaGame::GameCanNeverEnd() {
    return SeatsCanNeverEnd(AutoLevel);
}

bool TPeltaGame::SeatsCanNeverEnd(const std::array<uint8_t, 3>& levels) {
    // A person in either seat can always end the game, and is never cut short.
    if (levels[1] == 0 || levels[2] == 0) {
        return false;
    }
    TSearchPos pos{State.PiecePos[1], State.PiecePos[2]};
    if (!State.PositionHistory.Repeats(pos, State.Turn)) {
        return false;
    }
    // Each Perfect seat's own solution; a seat that searches needs none.
    std::array<const TExactSolution*, 3> solutions{};
    for (uint8_t k = 1; k <= 2; ++k) {
        if (IsPerfectLevel(levels[k])) {
            solutions[k] = ProvenSolution(PerfectObjective(levels[k]));
        }
    }
    return State.PositionHistory.CanNeverEnd(State.Board, pos, State.Turn, levels, solutions);
}

void TPeltaGame::OfferOptions(uint8_t s) {
    OfferChanged();
    State.Caret[1].X = 0;
    State.Caret[2].X = 0;
    const TOffer offer{s};
    if (offer.Counts == OptionsNone) {
        return;
    }
    State.FirstOption = offer.FirstCount();
    State.Caret[1] = State.PiecePos[State.Turn];
    for (int n = 0; n < State.FirstOption; ++n) {
        AdvancePiece(State.Caret[1], State.Turn);
    }
    if (offer.Has(static_cast<uint8_t>(State.FirstOption + 1))) {
        State.Caret[2] = State.Caret[1];
        AdvancePiece(State.Caret[2], State.Turn);
    }
}

void TPeltaGame::ShowStatus(TStatusKind kind, uint8_t player, uint16_t value) {
    if (kind != TStatusKind::Repeat) {
        State.LastStatusKind = kind;
        State.LastStatusPlayer = player;
        State.LastStatusValue = value;
    }
    std::string name =
        State.LastStatusPlayer <= 2 ? PlayerName[State.LastStatusPlayer] : std::string();
    std::string text;
    switch (State.LastStatusKind) {
    case TStatusKind::ToMove:
        text = name + " to move";
        break;
    case TStatusKind::DrawBonus:
        text = Format("Draw (Bonus = %d)", State.LastStatusValue);
        break;
    case TStatusKind::Draw:
        text = "It's a draw!";
        break;
    case TStatusKind::Wins:
        text = name + " wins!";
        break;
    case TStatusKind::Repeat:
        break;
    }
    if (text.size() > 255) {
        text.resize(255); // the status line takes a short string
    }
    DrawStatusLine(text);
}

bool TPeltaGame::PersonToMove() const {
    return State.Turn != 0 && AutoLevel[State.Turn] == 0 && State.Caret[1].X != 0 && !Searching;
}

void TPeltaGame::PlayOption(uint8_t option) {
    if (Searching || State.Caret[1].X == 0) {
        return;
    }
    const bool second = option == 2 && State.Caret[2].X != 0;
    MovePiece(static_cast<uint8_t>(second ? State.FirstOption + 1 : State.FirstOption));
}

void TPeltaGame::DebugMove(uint8_t player, uint8_t steps) {
    // Only between moves of a game in progress: a script still playing is never overwritten, and
    // a finished game stays finished.
    if (Scripting || Searching || State.Animating || State.ComputerWaiting || State.Turn == 0) {
        return;
    }
    uint8_t remembered = State.Turn;
    State.Turn = player;
    TFlagGuard debugMoving(DebugMoving);
    MovePiece(steps);
    if (State.Turn != 0) {
        State.Turn = remembered; // the move has not won: the turn stays where it was
    }
}

void TPeltaGame::AnimationDone() {
    if (State.Turn != 0 && AutoLevel[State.Turn] != 0 && !State.ComputerWaiting &&
        PlaybackTiming(AnimationSpeed).ComputerDelay > 0) {
        State.ComputerWaiting = true;
        State.WaitTicks = 0;
        return;
    }
    State.ComputerWaiting = false;
    StartTurn();
}
