// The playback of a move's script by the 55 ms tick at each animation speed, the valves opening and
// closing after it, and the caret pulse.
#include "game/PeltaGame.h"

#include "platform/core/Clock.h"

#include <algorithm>

using namespace platform;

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
    MoveShown();
    AnimationDone();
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
