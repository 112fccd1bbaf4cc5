// What a listener is told of the game and when: the news of the moves shown, led into the next
// offer to a person or told at the end of the game, and the answers of the reading keys.
#include "window/Narration.h"
#include "window/PeltaScreen.h"

#include <utility>

using namespace platform;

uint8_t TPeltaScreen::OpenColour() const {
    // The piece that moved last: the one not to move, or once the game is over the last mover.
    const TPlayedGame* game = PlayedGames.Current();
    uint8_t last = State.Turn != 0 ? static_cast<uint8_t>(3 - State.Turn) : 0;
    if (last == 0 && game != nullptr && !game->Record.Moves.empty()) {
        last = game->Record.Moves.back().Player;
    }
    return last == 0 ? 0 : OpenValveColour(State.Board, State.PiecePos[last]);
}

TPeltaScreen::TAnnouncement TPeltaScreen::DueAnnouncement() {
    if (PersonToMove()) {
        if (State.Caret == ToldOffer) {
            return {};
        }
        ToldOffer = State.Caret;
        return {true, std::exchange(News, {}) + StatusText + ". "};
    }
    // An offer to a person told once; the same squares offered again later are a new offer.
    ToldOffer = {};
    if (State.Animating || Searching) {
        return {};
    }
    if (State.Turn == 0 && !EndNews.empty()) {
        return {false, std::exchange(News, {}) + std::exchange(EndNews, {})};
    }
    // Between two computers nobody is offered a move: each move is told once it has been shown.
    if (AutoLevel[1] != 0 && AutoLevel[2] != 0 && !News.empty()) {
        return {false, std::exchange(News, {})};
    }
    return {};
}

void TPeltaScreen::CueOffer() {
    if (SoundCues && !std::exchange(DiversionCued, false)) {
        PlayCue("chord");
    }
}

std::string TPeltaScreen::OfferText(uint8_t option) const {
    return OfferWords(State, option, HintOption != 0 && HintOption == option);
}

std::string TPeltaScreen::PiecesText() const {
    return PiecesWords(State, PlayerName);
}

std::string TPeltaScreen::LastMoveText() const {
    const TPlayedGame* game = PlayedGames.Current();
    if (game == nullptr || game->ShownMoves == 0 || game->Record.Moves.size() < game->ShownMoves) {
        return "No move yet.";
    }
    return "Last move: " +
           MoveWords(game->Record.Moves[game->ShownMoves - 1], PlayerName, State.Board);
}

std::string TPeltaScreen::ScoresText() const {
    return ScoresWords(State, PlayerName);
}

std::string TPeltaScreen::OfferAgainText() const {
    if (!PersonToMove()) {
        return StatusText;
    }
    std::string text = StatusText + ". " + OfferText(1);
    if (State.Caret[2].X != 0) {
        text += ". " + OfferText(2);
    }
    return text + ".";
}

std::string TPeltaScreen::ValvesText() const {
    return ValvesWords(State.Board, OpenColour());
}

std::string TPeltaScreen::SquareText(TPoint square) const {
    return SquareWords(State, PlayerName, square, OpenColour());
}
