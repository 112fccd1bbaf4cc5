// The games played in the window in this series, each as a record in the trace's format: begun
// when a new game is set up, a move added as it is made and taken out again by undo, the end added
// when the game ends. The last one is the game on the board.
#pragma once

#include "game/GameState.h"
#include "records/Analysis.h"
#include "records/GameRecord.h"

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <vector>

struct TPlayedGame {
    TGameRecord Record;
    std::set<int> AgainstTutor; // indices of the moves played against the tutor's advice
    // A hidden debug move was made after the record's last move. Such a move is none the rules
    // offered, so the record keeps the game only up to it: what follows is not recorded, and the
    // game is reviewed no further.
    bool DebugMoved = false;
    // The moves of the record that the board has shown; a move being played is not yet shown.
    std::size_t ShownMoves = 0;
    // Both seats' choices, reviewed for points when the game ended; none before, and none where
    // the game was not reviewed.
    std::optional<std::array<TChoiceTally, 2>> Choices;
};

class TPlayedGames {
public:
    // Earlier games of the series beyond this many are forgotten, oldest first, so that a window
    // left to two computers for days keeps a bounded memory.
    static constexpr std::size_t MaxGames = 100;

    // A game begins on state's board, state.Turn to move first; games are numbered from 1 in the
    // order they begin, over the life of the window.
    void Begin(const TGameState& state);
    // A move of the game on the board has been made and scripted: recorded unless a debug move
    // came before it.
    void Moved(TMoveRecord move, bool againstTutor);
    // A hidden debug move has been made.
    void DebugMoved();
    // The board shows every move made so far.
    void MovesShown();
    // Undo has restored state, an offer to the person to move: the last move that player made from
    // the restored squares goes, with every move after it.
    void TakeBack(const TGameState& state);
    // The game on the board has ended, with the status line's text.
    void Ended(const TGameState& state, const std::string& status);
    // The game on the board, ended, has been reviewed: its seats' choices.
    void Reviewed(const std::array<TChoiceTally, 2>& choices);
    // A new series: every game but the one on the board is forgotten.
    void NewSeries();
    // The choices of the series' reviewed games before the one on the board, by seat.
    TSeriesChoices SeriesChoices() const;

    // The game on the board (or the last one, once it has ended); null before the first game.
    const TPlayedGame* Current() const { return Games.empty() ? nullptr : &Games.back(); }
    const std::vector<TPlayedGame>& All() const { return Games; }
    // The game on the board as the board shows it: without a move still being played, and in
    // progress until its last move has been shown.
    TGameRecord Shown() const;

private:
    std::vector<TPlayedGame> Games;
    int LastNumber = 0;
    uint32_t ScoreBefore[2] = {}; // both totals when the game on the board began
};
