/*
 * Keeps a series of games in a vector whose last element is the game on the board, and the
 * functions that change a game work on that one. Begin appends it, Moved extends its record,
 * MovesShown catches the shown count up with the moves made, and Ended completes the record. Once
 * a debug move is flagged, Moved and Ended leave the record alone until TakeBack returns to the
 * position where it stops. Reviewed must come before the next Begin, or the tallies would land on
 * the new game.
 */
#include "window/PlayedGames.h"

#include "records/GameRecorder.h"

#include <algorithm>
#include <iterator>
#include <utility>

using platform::TPoint;

namespace {

// Where the pieces stand and who is to move once every move of the record has been made.
struct TRecordEnd {
    TPoint P1;
    TPoint P2;
    uint8_t Turn;
};

// A move's From holds both pieces before it was made, so only the mover's square is replaced by
// Rest. The turn passes by 3 - Player: after player 2 it is 1.
TRecordEnd EndOf(const TGameRecord& record) {
    if (record.Moves.empty()) {
        return {HomeSquare(1), HomeSquare(2), record.Starter};
    }
    const TMoveRecord& last = record.Moves.back();
    TRecordEnd end{last.From[0], last.From[1], static_cast<uint8_t>(3 - last.Player)};
    (last.Player == 1 ? end.P1 : end.P2) = last.Rest;
    return end;
}

} // namespace

void TPlayedGames::Begin(const TGameState& state) {
    if (Games.size() >= MaxGames) {
        // Makes room before the append: with 100 games held, 100 - 100 + 1 = 1 goes, and the new
        // game is the hundredth.
        Games.erase(Games.begin(),
                    Games.begin() + static_cast<std::ptrdiff_t>(Games.size() - MaxGames + 1));
    }
    TPlayedGame& game = Games.emplace_back();
    game.Record.Number = ++LastNumber;
    game.Record.Starter = state.Turn;
    game.Record.Board = state.Board;
    game.Record.InProgress = true;
    ScoreBefore[0] = state.Score[1];
    ScoreBefore[1] = state.Score[2];
}

void TPlayedGames::Moved(TMoveRecord move, bool againstTutor) {
    if (Games.empty() || Games.back().DebugMoved) {
        return;
    }
    TPlayedGame& game = Games.back();
    if (againstTutor) {
        // Taken before the push, the size is the index the new move will have.
        game.AgainstTutor.insert(static_cast<int>(game.Record.Moves.size()));
    }
    game.Record.Moves.push_back(std::move(move));
}

void TPlayedGames::DebugMoved() {
    if (!Games.empty()) {
        Games.back().DebugMoved = true;
    }
}

void TPlayedGames::MovesShown() {
    if (!Games.empty()) {
        Games.back().ShownMoves = Games.back().Record.Moves.size();
    }
}

void TPlayedGames::TakeBack(const TGameState& state) {
    if (Games.empty()) {
        return;
    }
    TPlayedGame& game = Games.back();
    std::vector<TMoveRecord>& moves = game.Record.Moves;
    // Searches from the newest move back, since the same position may occur earlier in the game.
    // Without a match no recorded move is removed.
    const auto from = std::find_if(moves.rbegin(), moves.rend(), [&](const TMoveRecord& m) {
        return m.Player == state.Turn && m.From[0] == state.PiecePos[1] &&
               m.From[1] == state.PiecePos[2];
    });
    if (from != moves.rend()) {
        // base() points one past the match, so prev is needed to remove the match too: with five
        // moves and a match at index 3, moves 3 and 4 go.
        moves.erase(std::prev(from.base()), moves.end());
        std::erase_if(game.AgainstTutor,
                      [&](int index) { return index >= static_cast<int>(moves.size()); });
    }
    // Back where the record ends, the debug moves after it are taken back as well, and the game
    // goes on from where its record does.
    const TRecordEnd end = EndOf(game.Record);
    if (end.P1 == state.PiecePos[1] && end.P2 == state.PiecePos[2] && end.Turn == state.Turn) {
        game.DebugMoved = false;
    }
    game.ShownMoves = moves.size();
}

void TPlayedGames::Ended(const TGameState& state, const std::string& status) {
    if (Games.empty()) {
        return;
    }
    TPlayedGame& game = Games.back();
    // A record cut short by debug moves ends where they began: its end would not follow from it.
    if (game.DebugMoved) {
        return;
    }
    GameAtEnd(state, status, ScoreBefore, game.Record);
    game.Record.InProgress = false;
}

void TPlayedGames::Reviewed(const std::array<TChoiceTally, 2>& choices) {
    if (!Games.empty()) {
        Games.back().Choices = choices;
    }
}

TSeriesChoices TPlayedGames::SeriesChoices() const {
    TSeriesChoices series;
    // Written as g + 1 because size() - 1 would wrap round when there are no games.
    for (std::size_t g = 0; g + 1 < Games.size(); ++g) {
        const TPlayedGame& game = Games[g];
        if (game.Choices) {
            ++series.Games;
            for (int k = 0; k < 2; ++k) {
                series.Choices[k] += (*game.Choices)[k];
            }
        }
    }
    return series;
}

void TPlayedGames::NewSeries() {
    if (Games.size() > 1) {
        Games.erase(Games.begin(), Games.end() - 1);
    }
}

TGameRecord TPlayedGames::Shown() const {
    if (Games.empty()) {
        return {};
    }
    const TPlayedGame& game = Games.back();
    TGameRecord shown = game.Record;
    // Only the copy is cut; the stored record keeps the move still being played.
    if (game.ShownMoves < shown.Moves.size()) {
        shown.Moves.resize(game.ShownMoves);
        shown.InProgress = true;
    }
    return shown;
}
