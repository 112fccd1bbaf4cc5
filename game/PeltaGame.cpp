#include "game/PeltaGame.h"

#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "platform/core/SysUtils.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

using namespace platform;

uint8_t MaxPly = 6;

namespace {

// Sets a flag for as long as the guard lives, also when the guarded code leaves by an exception.
class TFlagGuard {
public:
    explicit TFlagGuard(bool& flag) : Flag(flag), Before(flag) { Flag = true; }
    ~TFlagGuard() { Flag = Before; } // a guard inside another leaves the flag set
    TFlagGuard(const TFlagGuard&) = delete;
    TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
    bool& Flag;
    bool Before;
};

// Shuffles list in place, drawing Random(k + 1) for k from the last index down to 1.
template <std::size_t N> void Shuffle(std::array<uint8_t, N>& list) {
    for (std::size_t k = N - 1; k >= 1; --k) {
        std::size_t j = Random(static_cast<uint32_t>(k + 1));
        std::swap(list[k], list[j]);
    }
}

} // namespace

// ---- Seats ----

void TPeltaGame::SetPlayers(const std::array<uint8_t, 3>& levels,
                            const std::array<std::string, 3>& names) {
    AutoLevel = levels;
    PlayerName = names;
    State.PositionHistory.Clear();
}

void TPeltaGame::DrawFirstStarter() {
    State.NextStarter = static_cast<uint8_t>(Random(100) / 50 + 1);
}

// ---- Board and pieces ----

void TPeltaGame::SetUpBoard() {
    std::array<uint8_t, 52> colours{};
    for (std::size_t k = 0; k < colours.size(); ++k) {
        colours[k] = static_cast<uint8_t>(k % 4);
    }
    Shuffle(colours);
    std::size_t next = 0;
    for (int x = 1; x <= LaneCount; ++x) {
        for (int y = 1; y <= RowCount; ++y) {
            TSquare& square = State.Board[x][y];
            if (x == 1 && y == 1) {
                square.Colour = Home1Colour;
            } else if (x == 8 && y == 1) {
                square.Colour = Home2Colour;
            } else if (y == 7 && (x == 1 || x == 8)) {
                square.Colour = CornerColour;
            } else {
                square.Colour = colours[next++];
            }
            square.Dirty = true;
        }
    }

    // 42 entries for 40 valves: the last two are never used, so the colour counts vary a little.
    std::array<uint8_t, 42> valves{};
    for (std::size_t k = 0; k < valves.size(); ++k) {
        valves[k] = static_cast<uint8_t>(k % 4);
    }
    Shuffle(valves);
    next = 0;
    for (int x = 1; x < LaneCount; ++x) {
        for (int y = 1; y <= RowCount; ++y) {
            if (!HasValve(x, y)) {
                continue;
            }
            auto colour = static_cast<uint8_t>(valves[next++] + 1);
            State.Board[x][y].RightValve = colour;
            State.Board[x][y].RightValveState = 0;
            State.Board[x + 1][y].LeftValve = colour;
            State.Board[x + 1][y].LeftValveState = 0;
        }
    }
}

void TPeltaGame::AdvancePiece(TPoint& p, uint8_t player) {
    p = NextSquare(p, player);
    if (!IsOnBoard(p)) {
        ShowDiagnostic(Format("AdvancePiece: x=%d y=%d", p.X, p.Y));
    }
}

void TPeltaGame::OfferOptions(uint8_t s) {
    OfferChanged();
    State.Caret[1].X = 0;
    State.Caret[2].X = 0;
    TPoint p = State.PiecePos[State.Turn];
    if (s & (1 << 1)) {
        State.FirstOption = 1;
        State.Caret[1] = p;
        AdvancePiece(State.Caret[1], State.Turn);
        if (s & (1 << 2)) {
            State.Caret[2] = State.Caret[1];
            AdvancePiece(State.Caret[2], State.Turn);
        }
    } else if (s & (1 << 2)) {
        State.FirstOption = 2;
        State.Caret[1] = p;
        AdvancePiece(State.Caret[1], State.Turn);
        AdvancePiece(State.Caret[1], State.Turn);
        if (s & (1 << 3)) {
            State.Caret[2] = State.Caret[1];
            AdvancePiece(State.Caret[2], State.Turn);
        }
    }
}

void TPeltaGame::UpdateValves() {
    if (!State.ValveAnimating) {
        if (SquareAt(State.PiecePos[1]).Colour == SquareAt(State.PiecePos[2]).Colour) {
            return; // the same colour under both pieces: the open valves stay as they are
        }
        if (State.AnimPlayer == 0) {
            return;
        }
        uint8_t reached = SquareAt(State.PiecePos[State.AnimPlayer]).Colour;
        uint8_t open = reached <= 3 ? static_cast<uint8_t>(reached + 1) : 0;
        State.ValveStep = 1;
        for (int x = 1; x <= LaneCount; ++x) {
            for (int y = 1; y <= RowCount; ++y) {
                TSquare& square = State.Board[x][y];
                auto start = [&](uint8_t valve, uint8_t& state) {
                    if (valve == 0) {
                        return;
                    }
                    if (open != 0 && valve == open) {
                        state = 1;
                        square.Dirty = true;
                    } else if (state == 3) {
                        state = 2;
                        square.Dirty = true;
                    }
                };
                start(square.LeftValve, square.LeftValveState);
                start(square.RightValve, square.RightValveState);
            }
        }
    } else {
        for (int x = 1; x <= LaneCount; ++x) {
            for (int y = 1; y <= RowCount; ++y) {
                TSquare& square = State.Board[x][y];
                auto advance = [&](uint8_t valve, uint8_t& state) {
                    if (valve == 0) {
                        return;
                    }
                    if (state == State.ValveStep) {
                        state = static_cast<uint8_t>(State.ValveStep + 1);
                        square.Dirty = true;
                    } else if (state != 0) {
                        --state;
                        square.Dirty = true;
                    }
                };
                advance(square.LeftValve, square.LeftValveState);
                advance(square.RightValve, square.RightValveState);
            }
        }
        ++State.ValveStep;
    }
    State.ValveAnimating = State.ValveStep != 3;
    State.PieceDirty[1] = true;
    State.PieceDirty[2] = true;
}

// ---- Script builders ----

void TPeltaGame::AddMoveStep(uint8_t player, TPoint from, TPoint to) {
    TStep& step = State.Steps[State.StepCount++];
    step = TStep{};
    step.Kind = skMove;
    step.From = from;
    step.To = to;
    step.Player = player;
}

void TPeltaGame::AddTurnStep(TStepKind kind, uint8_t player) {
    TStep& step = State.Steps[State.StepCount++];
    step = TStep{};
    step.Kind = kind;
    step.To = State.PiecePos[player];
    step.Player = player;
    step.Count = TurnDelayTicks;
    State.PieceFrame[player] =
        static_cast<uint8_t>((State.PieceFrame[player] + (kind == skTurnRight ? 3 : 9)) % 12);
}

void TPeltaGame::AddTurnRightStep(uint8_t player) {
    AddTurnStep(skTurnRight, player);
}

void TPeltaGame::AddTurnLeftStep(uint8_t player) {
    AddTurnStep(skTurnLeft, player);
}

void TPeltaGame::AddPauseStep() {
    State.Steps[State.StepCount++] = TStep{skPause, {}, {}, 0, 0, {}};
}

void TPeltaGame::AddSoundStep(const std::string& name) {
    State.Steps[State.StepCount++] = TStep{skSound, {}, {}, 0, 0, name};
}

void TPeltaGame::FaceDirection(bool back, bool sideways, uint8_t player) {
    // The direction is chosen for the mover (Turn); the piece turned is player's, the same one
    // whenever the move driver asks.
    bool first = State.Turn == 1;
    uint8_t target;
    if (sideways) {
        target = (first == back) ? 9 : 3;
    } else {
        TPoint p = State.PiecePos[player];
        bool oddLane = p.X % 2 == 1;
        if (first) {
            target = oddLane ? (p.Y == 7 ? 3 : 6) : (p.Y == 1 ? 3 : 0);
        } else {
            target = oddLane ? (p.Y == 1 ? 9 : 0) : (p.Y == 7 ? 9 : 6);
        }
    }
    uint8_t frame = State.PieceFrame[player];
    if ((frame + 3) % 12 == target) {
        AddTurnRightStep(player);
    } else if ((frame + 9) % 12 == target) {
        AddTurnLeftStep(player);
    } else if (frame != target) {
        AddTurnRightStep(player); // a half turn, always clockwise
        AddTurnRightStep(player);
    }
}

// ---- Turn flow ----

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
    State.EndlessDraw = false;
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
    UpdateScreen();
    StartTurn();
}

void TPeltaGame::StartTurn() {
    if (State.Turn == 0) {
        return;
    }
    ShowStatus(0, State.Turn, 0);
    // Two computers that would go round for ever: a draw without points, counted as a finished
    // game. Asked before the offer is drawn, so that a game it leaves alone draws the same random
    // numbers as without it.
    if (GameCanNeverEnd()) {
        State.EndlessDraw = true;
        ShowStatus(2, 0, 0);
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
        int d1 = std::abs(PathDistance(State.PiecePos[1], HomeSquare(1)));
        int d2 = std::abs(PathDistance(State.PiecePos[2], HomeSquare(2)));
        int diff = std::abs(d2 - d1);
        int bonus = (diff - 1) * diff / 5;
        std::array<uint16_t, 3> points{};
        if (bonus <= 0) {
            ShowStatus(2, 0, 0);
        } else {
            ShowStatus(1, 0, static_cast<uint16_t>(bonus));
            uint8_t farther = d2 > d1 ? 2 : 1;
            State.Score[farther] = static_cast<uint16_t>(State.Score[farther] + bonus);
            points[farther] = static_cast<uint16_t>(bonus);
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
    // A person in either seat can always end the game, and is never cut short.
    if (AutoLevel[1] == 0 || AutoLevel[2] == 0) {
        return false;
    }
    TSearchPos pos{State.PiecePos[1], State.PiecePos[2]};
    return State.PositionHistory.Repeats(pos, State.Turn) &&
           State.PositionHistory.CanNeverEnd(State.Board, pos, State.Turn, AutoLevel);
}

void TPeltaGame::ComputerMove() {
    // Nothing is on offer while a move animation plays (a player made a computer at that moment
    // moves when its turn starts), and a search cut short by the closing window is not played.
    if (State.Turn == 0 || State.Caret[1].X == 0) {
        return;
    }
    uint8_t steps = ChooseComputerMove(State.Turn);
    if (IsTerminated()) {
        return;
    }
    MovePiece(steps);
}

void TPeltaGame::MovePiece(uint8_t steps) {
    TFlagGuard scripting(Scripting);
    uint8_t p = State.Turn;
    OfferInHistory = false;
    State.StepIndex = 0;
    State.StepCount = 0;
    State.PinnedPoint[p] = PiecePoint(State.PiecePos[p]);
    uint8_t saved = State.PieceFrame[p];

    // The lane-end turn of the last step taken; appended when another step follows, held back
    // otherwise. A debug move that would leave the board stops on its last square on the board
    // (its goal, the end of the path) and so wins like any move that lands there.
    bool held = false;
    TStepKind heldTurn = skTurnRight;
    for (int i = 1; i <= steps; ++i) {
        TPoint next = State.PiecePos[p];
        AdvancePiece(next, p);
        if (!IsOnBoard(next)) {
            break;
        }
        if (held) {
            AddTurnStep(heldTurn, p);
        }
        TPoint prev = State.PiecePos[p];
        State.PiecePos[p] = next;
        AddMoveStep(p, prev, next);
        held = next.Y == 1 || next.Y == 7;
        heldTurn = (next.Y == 1) == (p == 1) ? skTurnRight : skTurnLeft;
    }

    if (State.PiecePos[p] == GoalSquare(p)) {
        int d = p == 1 ? std::abs(PathDistance(State.PiecePos[2], HomeSquare(1)))
                       : std::abs(PathDistance(State.PiecePos[1], HomeSquare(2)));
        auto won = static_cast<uint16_t>(100 + d * (d - 1) / 2);
        State.Score[p] = static_cast<uint16_t>(State.Score[p] + won);
        DrawScorePanel();
        ShowStatus(3, p, 0);
        PlaySoundEffect("gong");
        State.Turn = 0;
        State.PieceFrame[p] = saved;
        std::array<uint16_t, 3> points{};
        points[p] = won;
        GameFinished(p, points);
        StartAnimation();
        return;
    }

    uint8_t other = static_cast<uint8_t>(3 - p);
    TDiversion diversion = FindDiversion(State.Board, State.PiecePos[p], State.PiecePos[other], p);
    if (diversion.Kind == TDiversionKind::None) {
        AddSoundStep("chord");
        if (held) {
            AddTurnStep(heldTurn, p);
        }
    } else {
        bool back = diversion.Kind == TDiversionKind::Back;
        AddPauseStep();
        AddSoundStep(back ? "ouch" : "bugle");
        FaceDirection(back, true, p);
        int dx = back ? BackDx(p) : ForwardDx(p);
        for (int lane = 0; lane < diversion.Lanes; ++lane) {
            TPoint prev = State.PiecePos[p];
            State.PiecePos[p].X = static_cast<int16_t>(State.PiecePos[p].X + dx);
            AddMoveStep(p, prev, State.PiecePos[p]);
        }
        FaceDirection(false, false, p);
    }
    AddPauseStep();

    State.PieceDirty[1] = true;
    State.PieceDirty[2] = true;
    State.Pinned[p] = true;
    State.PieceFrame[p] = saved;
    State.Turn = other;
    StartAnimation();
}

void TPeltaGame::ShowStatus(uint8_t kind, uint8_t player, uint16_t value) {
    if (kind != 4) {
        State.LastStatusKind = kind;
        State.LastStatusPlayer = player;
        State.LastStatusValue = value;
    }
    std::string name =
        State.LastStatusPlayer <= 2 ? PlayerName[State.LastStatusPlayer] : std::string();
    std::string text;
    switch (State.LastStatusKind) {
    case 0:
        text = name + " to move";
        break;
    case 1:
        text = Format("Draw (Bonus = %d)", State.LastStatusValue);
        break;
    case 2:
        text = "It's a draw!";
        break;
    case 3:
        text = name + " wins!";
        break;
    default:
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
    MovePiece(steps);
    if (State.Turn != 0) {
        State.Turn = remembered; // the move has not won: the turn stays where it was
    }
}

// ---- The computer opponent ----

uint8_t TPeltaGame::ChooseComputerMove(uint8_t player) {
    return BestOfferedCount(player, AutoLevel[player]);
}

uint8_t TPeltaGame::BestOfferedCount(uint8_t player, uint8_t depth) {
    TFlagGuard searching(Searching);
    uint8_t offered = 0;
    if (State.Caret[1].X != 0) {
        offered |= static_cast<uint8_t>(1 << State.FirstOption);
        if (State.Caret[2].X != 0) {
            offered |= static_cast<uint8_t>(1 << (State.FirstOption + 1));
        }
    }
    TPeltaSearch search(State.Board, *this);
    uint8_t chosen = search.Choose({State.PiecePos[1], State.PiecePos[2]}, player, depth, offered);
    SearchNodes = search.Nodes;
    return chosen;
}

uint8_t TPeltaGame::AdvisedOption() {
    if (!PersonToMove()) {
        return 0;
    }
    // A settings file may set the highest level to 0; the advice still looks one move ahead.
    uint8_t steps = BestOfferedCount(State.Turn, std::max<uint8_t>(MaxPly, 1));
    if (IsTerminated() || State.Caret[1].X == 0) {
        return 0;
    }
    return steps == State.FirstOption ? 1 : 2;
}

int16_t TPeltaGame::EvaluatePosition(TSearchPos pos, uint8_t player, uint8_t depth) {
    TPeltaSearch search(State.Board, *this);
    return search.Evaluate(pos, player, depth);
}

void TPeltaGame::ApplyMove(TSearchPos& pos, uint8_t player, uint8_t n) {
    TPoint& mover = player == 1 ? pos.P1 : pos.P2;
    TPoint other = player == 1 ? pos.P2 : pos.P1;
    for (int i = 0; i < n; ++i) {
        TPoint next = mover;
        AdvancePiece(next, player);
        if (!IsOnBoard(next)) {
            // As in MovePiece: the piece stays on its last square on the board, undiverted.
            ShowDiagnostic(Format("%d %d", next.X, next.Y));
            return;
        }
        mover = next;
    }
    TDiversion d = FindDiversion(State.Board, mover, other, player);
    int dx = d.Kind == TDiversionKind::Back ? BackDx(player) : ForwardDx(player);
    mover.X = static_cast<int16_t>(mover.X + dx * d.Lanes);
}

// ---- Playback ----

void TPeltaGame::StartAnimation() {
    State.StepIndex = 0;
    State.Animating = true;
    OfferChanged();
    if (State.Caret[1].X != 0) {
        SquareAt(State.Caret[1]).Dirty = true;
        State.Caret[1].X = 0;
        if (State.Caret[2].X != 0) {
            SquareAt(State.Caret[2]).Dirty = true;
            State.Caret[2].X = 0;
        }
    }
    UpdateScreen();
    State.StepStart = static_cast<int32_t>(GetTickCount());
}

bool TPeltaGame::PlayStep(uint32_t now, bool finished) {
    const TPlaybackTiming timing = PlaybackTiming(AnimationSpeed);
    TStep& step = State.Steps[State.StepIndex];
    // Time since the step began, safe across the wrap of the 32-bit tick count.
    auto elapsed = static_cast<int32_t>(now - static_cast<uint32_t>(State.StepStart));
    auto startLater = [this](uint32_t ms) {
        State.StepStart = static_cast<int32_t>(static_cast<uint32_t>(State.StepStart) + ms);
    };
    bool advance = true;
    switch (step.Kind) {
    case skMove: {
        TPoint a = PiecePoint(step.From);
        TPoint b = PiecePoint(step.To);
        State.Pinned[step.Player] = false;
        State.AnimPlayer = step.Player;
        const auto slide = static_cast<int32_t>(timing.Slide);
        if (finished || elapsed >= slide) {
            State.AnimPoint = b;
            startLater(timing.Slide);
        } else {
            State.AnimPoint =
                Point(a.X + (b.X - a.X) * elapsed / slide, a.Y + (b.Y - a.Y) * elapsed / slide);
            advance = false;
        }
        SquareAt(step.From).Dirty = true;
        SquareAt(step.To).Dirty = true;
        State.PieceDirty[step.Player] = true;
        break;
    }
    case skPause:
        if (finished || elapsed >= static_cast<int32_t>(timing.Pause)) {
            startLater(timing.Pause);
        } else {
            advance = false;
        }
        break;
    case skSound:
        PlaySoundEffect(step.SoundName);
        break;
    case skTurnRight:
    case skTurnLeft: {
        bool right = step.Kind == skTurnRight;
        uint8_t& frame = State.PieceFrame[step.Player];
        step.Count =
            finished ? 0 : static_cast<int16_t>(std::max(0, step.Count - timing.TurnTicksPerTick));
        if (step.Count != 0) {
            advance = false;
            break;
        }
        // A quarter turn is three frames; it ends when the third lands on a multiple of 3.
        // Finished, the frames it has left come at once: a quarter turn, or the rest of one.
        do {
            advance = frame % 3 == (right ? 2 : 1);
            frame = static_cast<uint8_t>((frame + (right ? 1 : 11)) % 12);
        } while (finished && !advance);
        SquareAt(step.To).Dirty = true;
        State.PieceDirty[step.Player] = true;
        step.Count = TurnFrameTicks;
        State.StepStart = static_cast<int32_t>(now);
        break;
    }
    }
    if (!advance) {
        return false;
    }
    ++State.StepIndex;
    if (State.StepIndex < State.StepCount) {
        return false;
    }
    EndAnimation();
    return true;
}

void TPeltaGame::EndAnimation() {
    State.Animating = false;
    if (AnimationSpeed == TAnimationSpeed::Instant) {
        // A change still under way (restored by undo, or begun before the speed was set) ends
        // first, so that this one starts afresh; the tick then takes it to its end at once.
        FinishValves();
    }
    UpdateValves();
    State.AnimPlayer = 0;
    AnimationDone();
}

void TPeltaGame::FinishValves() {
    while (State.ValveAnimating) {
        UpdateValves();
    }
    State.ValveTick = 0;
}

void TPeltaGame::tmrTickTimer() {
    if (Scripting) {
        return; // a tick inside MovePiece's diagnostic box: the move is not complete yet
    }
    const TPlaybackTiming timing = PlaybackTiming(AnimationSpeed);
    const bool instant = AnimationSpeed == TAnimationSpeed::Instant;
    if (IsWindowActive() && State.Animating) {
        const uint32_t now = GetTickCount();
        if (instant) {
            // Every step at once, each as finished. The script's end may start the next move,
            // which waits for the next tick: two computers at Instant make one move a tick and
            // the window stays responsive.
            while (!PlayStep(now, true)) {
            }
        } else {
            PlayStep(now, false);
        }
    } else if (State.ComputerWaiting) {
        ++State.WaitTicks;
        if (State.WaitTicks >= timing.ComputerDelay) {
            AnimationDone();
        }
    }
    if (State.ValveAnimating) {
        if (instant) {
            FinishValves();
        } else {
            State.ValveTick = static_cast<uint8_t>(State.ValveTick + timing.ValveTicksPerTick);
            if (State.ValveTick >= ValveStageTicks) {
                State.ValveTick = 0;
                UpdateValves();
            }
        }
    }
    if (State.Caret[1].X != 0) {
        if (CaretTick >= CaretFrameTicks - 1) {
            CaretTick = 0;
            CaretFrame = static_cast<uint8_t>((CaretFrame + 1) % 8);
            SquareAt(State.Caret[1]).Dirty = true;
            if (State.Caret[2].X != 0) {
                SquareAt(State.Caret[2]).Dirty = true;
            }
        } else {
            ++CaretTick;
        }
    }
    UpdateScreen();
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
