// A game of Pelta: its state, a value that callers read, and every rule operation on it, in files
// by concept: set-up (PeltaGame.cpp), the turn flow, the move driver and its script, the playback
// by the 55 ms tick, the computer's turn and the undo history. What belongs to the window
// (drawing, sound, message boxes, message processing) is a virtual hook that does nothing here, so
// a game plays headless.
#pragma once

#include "game/BoardGeometry.h"
#include "game/ExactSolution.h"
#include "game/GameState.h"
#include "game/Levels.h"
#include "game/Position.h"
#include "game/Rules.h"
#include "game/Search.h"
#include "platform/core/Types.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The highest selectable computer level, from the settings file (at most 10).
extern uint8_t MaxPly;

// Timing of the playback, in milliseconds of the tick count and in ticks.
constexpr uint32_t SlideTime = 600;
constexpr uint32_t PauseTime = 300;
constexpr int16_t TurnDelayTicks = 5;
constexpr int16_t TurnFrameTicks = 2;
constexpr uint8_t ValveStageTicks = 2;
constexpr uint8_t CaretFrameTicks = 3;
constexpr uint8_t ComputerDelayTicks = 10;

// How fast moves are shown. Normal is the timing above. Fast shortens the slides, pauses and the
// computer's delay to a third and runs off the tick counts of turns and valve stages two a tick:
// a turn's frames and the valve stages come every tick, and the wait before a turn's first frame
// is 3 ticks instead of 5. Instant shows each move's end state at once.
enum class TAnimationSpeed : uint8_t { Normal, Fast, Instant };

struct TPlaybackTiming {
    uint32_t Slide;
    uint32_t Pause;
    int16_t TurnTicksPerTick;  // run off a turn's tick count per tick
    uint8_t ValveTicksPerTick; // added to the valve stage's tick count per tick
    uint8_t ComputerDelay;     // ticks; 0 = the computer's turn starts at once
};

// The playback of a move at Instant takes the whole script in one tick, each step finished at
// once; these values are the shortest a step could have (a slide of 1 ms, never a division by 0).
constexpr TPlaybackTiming PlaybackTiming(TAnimationSpeed speed) {
    switch (speed) {
    case TAnimationSpeed::Fast:
        // Ten ticks make 550 ms; a third of that is nearest to three ticks.
        return {SlideTime / 3, PauseTime / 3, 2, 2, ComputerDelayTicks / 3};
    case TAnimationSpeed::Instant:
        return {1, 1, TurnDelayTicks, ValveStageTicks, 0};
    case TAnimationSpeed::Normal:
        break;
    }
    return {SlideTime, PauseTime, 1, 1, ComputerDelayTicks};
}

class TPeltaGame {
public:
    TPeltaGame() = default;
    virtual ~TPeltaGame() = default;
    TPeltaGame(const TPeltaGame&) = delete;
    TPeltaGame& operator=(const TPeltaGame&) = delete;

    // What the game is and who plays it, to read: the window draws from them. The game changes
    // through the operations below, the seats through SetPlayers.
    const TGameState& GameState() const { return State; }
    const std::array<std::string, 3>& Names() const { return PlayerName; }
    const std::array<uint8_t, 3>& Levels() const { return AutoLevel; }
    // The exact solution of the board on screen for an objective. Each is solved on its first use
    // after a new game has set the board up (a Perfect seat's move, the hint, a view of the
    // analysis), once per board: a solve before the first frame made a new game's first frame
    // some 8 ms later.
    const TExactSolution& Solution(TObjective objective = TObjective::Points) const;
    // The same solution when it is proven, else none: every reader then falls back as the
    // readers of a position the solution does not hold do (the search, or no advice).
    const TExactSolution* ProvenSolution(TObjective objective) const;
    // What the player's own Perfect seat plays for; points for any other seat. The hint and the
    // analysis read the solution of the player to move by it.
    TObjective ObjectiveOf(uint8_t player) const;
    // Whether the computer searches for its move; the window defers its new-game, player-setup
    // and reset commands meanwhile, and board clicks are ignored.
    bool IsSearching() const { return Searching; }

    // Settings of the window, read by the playback and the sound effects.
    bool SoundOn = false;
    TAnimationSpeed AnimationSpeed = TAnimationSpeed::Normal;
    // Positions evaluated by the last search.
    uint32_t SearchNodes = 0;

    // Changes the seats: each player's computer level (0 a person, PerfectLevel or
    // PerfectWinsLevel a Perfect player) and name. The positions that
    // an endless game between the old seats was watched for are forgotten.
    void SetPlayers(const std::array<uint8_t, 3>& levels, const std::array<std::string, 3>& names);
    // Who moves first in the first game: player 1 or 2 at even odds.
    void DrawFirstStarter();

    // Board and pieces.
    void SetUpBoard();
    // Moves p one step along the player's path; a step beyond the goal shows a diagnostic.
    void AdvancePiece(platform::TPoint& p, uint8_t player);
    // Offers the options of set s (a subset of {1,2,3} of at most two counts): Caret, FirstOption.
    void OfferOptions(uint8_t s);
    // Starts or advances the valve animation after a piece has come to rest.
    void UpdateValves();

    // Script builders: each appends one step to Steps.
    void AddMoveStep(uint8_t player, platform::TPoint from, platform::TPoint to);
    void AddTurnRightStep(uint8_t player);
    void AddTurnLeftStep(uint8_t player);
    void AddPauseStep();
    void AddSoundStep(const std::string& name);
    // Appends the turns that make the player's piece face sideways towards a valve (back or
    // forward) or, not sideways, along its lane.
    void FaceDirection(bool back, bool sideways, uint8_t player);

    // Turn flow.
    void NewGame();
    void StartTurn();
    void ComputerMove();
    // Moves the piece of Turn by steps and scripts the move; the caller has checked the count.
    // Virtual so that a recorder of games can see every move on its way in and out.
    virtual void MovePiece(uint8_t steps);
    // What the last MovePiece decided: the landing, the diversion, the valves and the end.
    const TMoveOutcome& LastMove() const { return LastOutcome; }
    void ShowStatus(TStatusKind kind, uint8_t player, uint16_t value);
    // PersonToMove: options are on offer to a person and no search runs, so a choice may be
    // played. PlayOption plays option 1 or 2 of the offer (2 only when it is offered); it is
    // ignored while nothing is on offer or a search runs.
    bool PersonToMove() const;
    void PlayOption(uint8_t option);
    // The hidden debug buttons: moves the player's piece 1..10 steps whatever the options are,
    // then gives the turn back to the player who had it, unless the move won. Ignored while a
    // move is shown or scripted, while the computer waits or searches, and once the game is over.
    void DebugMove(uint8_t player, uint8_t steps);
    // Both scores to 0. The history goes with them, so that no undo brings old scores back.
    void ResetScores();

    // Undo takes back the last move of a person with the computer's moves that followed it, to
    // the same person with the same offer, back to the start of the game. Nothing to undo while
    // a move plays or the computer searches, once the game has ended, or when both players are
    // computers; in the computer's delay before its move, undo takes back the person's move
    // before it.
    bool CanUndo() const;
    void Undo();
    // The exact advice to the person to move: the option (1 or 2) with the better value for that
    // player in the board's solution, the smaller step of two equal ones; 0 when no person is to
    // move. It never moves and never lets the window in.
    uint8_t AdvisedOption() const;

    // The computer opponent. ChooseComputerMove picks one of the offered counts for a player
    // whose AutoLevel is 1..10 (the search) or a Perfect level (the solution); the positions given
    // to the other two must be on the board.
    uint8_t ChooseComputerMove(uint8_t player);
    int16_t EvaluatePosition(TSearchPos pos, uint8_t player, uint8_t depth);
    void ApplyMove(TSearchPos& pos, uint8_t player, uint8_t n);

    // Playback of the script.
    void StartAnimation();
    void tmrTickTimer();
    void AnimationDone();

    // The window's part. Here they do nothing.
    virtual void UpdateScreen() {}
    virtual void DrawStatusLine(const std::string& /*text*/) {}
    virtual void DrawScorePanel() {}
    virtual void PlaySoundEffect(const std::string& /*name*/) {}
    // The modal message box of the two diagnostics of positions off the board.
    virtual void ShowDiagnostic(const std::string& /*text*/) {}
    // Lets the window handle its pending messages during a deep search.
    virtual void ProcessMessages() {}
    virtual bool IsTerminated() { return false; }
    virtual bool IsWindowActive() { return true; }
    // A game has ended: winner 0 for a draw, points what each player gained by the end.
    virtual void GameFinished(uint8_t /*winner*/, const std::array<uint16_t, 3>& /*points*/) {}
    // The offer has been made, withdrawn or brought back by undo: a choice among the squares of
    // the one before no longer holds.
    virtual void OfferChanged() {}
    // A new game's board is set up and both pieces are home; its first turn comes next.
    virtual void GameStarted() {}
    // The playback of a move has come to its end: the board shows where the move left the pieces.
    virtual void MoveShown() {}
    // Undo has set the game back to an offer to the person to move: the moves made since that
    // offer are no longer the game's.
    virtual void MovesTakenBack() {}

protected:
    // The game: everything a move changes, and what undo takes back. The window's drawing
    // clears its redraw marks.
    TGameState State;
    // The seats. Per-player arrays are indexed by player 1 and 2.
    std::array<std::string, 3> PlayerName{};
    // 0 a person, PerfectLevel or PerfectWinsLevel a Perfect player, otherwise the computer's
    // search depth.
    std::array<uint8_t, 3> AutoLevel{};
    // The caret pulse (frames 0..7) and its tick counter.
    uint8_t CaretFrame = 0;
    uint8_t CaretTick = 0;
    // Set while MovePiece works out and scripts a move, its diagnostic box included: the ticks of
    // that box's message loop neither play a script nor start a turn meanwhile.
    bool Scripting = false;
    // Set while the computer searches.
    bool Searching = false;
    // The board has changed (a new game's set-up, or a board set by hand): its solutions are
    // solved afresh on their next use.
    void BoardChanged() { BoardSolved = {}; }
    // Set while a hidden debug move is made: a move that the rules did not offer.
    bool DebugMoving = false;

    // Whether the turn about to start repeats a position of a game between two computers that
    // can never end; remembers the position. Virtual so that measurements can leave the rule out.
    virtual bool GameCanNeverEnd();
    // The same for the seats given: a network game asks it with both sides' own seats, of which
    // only its own is a computer here.
    bool SeatsCanNeverEnd(const std::array<uint8_t, 3>& levels);
    // Whether a solution of the board holds its proof. Virtual so that a test can hand the readers
    // a board the solver could not prove.
    virtual bool IsProven(const TExactSolution& solution) const { return solution.Proven(); }

private:
    TSquare& SquareAt(platform::TPoint p) { return State.Board[p.X][p.Y]; }
    void AddTurnStep(TStepKind kind, uint8_t player);
    void StopAnimation();
    // Plays the current step at the tick count now: what it does to the fields, the sound it
    // asks for, and whether the script goes on to the next step. Finished, the step is taken to
    // its end at once, as the tick would once its time had passed; Instant plays a script so.
    // True when the step has ended the script.
    bool PlayStep(uint32_t now, bool finished);
    void EndAnimation();
    void FinishValves();

    // Undo's snapshots, oldest first; the top one is the offer on screen while OfferInHistory.
    void SaveOffer();
    void ClearHistory();
    // The index of the snapshot that Undo would return to, or -1.
    int UndoTarget() const;
    void Restore(const TGameState& snapshot);
    std::vector<TGameState> History;
    TMoveOutcome LastOutcome;
    bool OfferInHistory = false;
    // The board's solutions by objective, a cache of the board that Solution fills; their tables
    // are allocated once with the game.
    mutable std::array<TExactSolution, 2> BoardSolutions;
    mutable std::array<bool, 2> BoardSolved{};
};
