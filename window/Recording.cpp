// The window's record of the games it plays, fed from the game's hooks as each game begins, each
// move is made and shown, undo takes moves back and the game ends; and the picture of a recorded
// position that the Analysis window's review shows.
#include "window/PeltaScreen.h"

#include "display/BX4ImageData.h"
#include "imagelib/BX4Lib.h"
#include "records/Analysis.h"
#include "records/GameRecorder.h"
#include "window/Narration.h"
#include "window/TemporaryImage.h"

#include <utility>

using namespace platform;

void TPeltaScreen::GameStarted() {
    PlayedGames.Begin(State);
    News = "New game. ";
    EndNews.clear();
    TellMove = false;
    GameChanged(true);
}

void TPeltaScreen::ReviewFinishedGame(TGameResult& result) {
    // Only where someone is to see it, a person at the board or the Analysis window open, so
    // that a game of two computers unwatched costs no solution of its board.
    const TPlayedGame* played = PlayedGames.Current();
    const bool person = AutoLevel[1] == 0 || AutoLevel[2] == 0;
    if (played == nullptr || played->DebugMoved || (!person && !AnalysisShown())) {
        return;
    }
    const TExactSolution* solution = ProvenSolution(TObjective::Points);
    if (solution == nullptr) {
        return;
    }
    const TGameReview review = ReviewGame(played->Record, *solution);
    PlayedGames.Reviewed({ChoiceTally(review, 1), ChoiceTally(review, 2)});
    std::vector<TPracticePosition> mistakes;
    for (uint8_t p = 1; p <= 2; ++p) {
        if (AutoLevel[p] == 0) {
            result.Play[p] = TGamePlay{ChoiceTally(review, p), review.Luck[p - 1]};
            const std::vector<TPracticePosition> costly =
                CostlyPositions(played->Record, review, p);
            mistakes.insert(mistakes.end(), costly.begin(), costly.end());
        }
    }
    KeepPractice(mistakes);
}

void TPeltaScreen::MovePiece(uint8_t steps) {
    if (DebugMoving) {
        PlayedGames.DebugMoved();
        TPeltaGame::MovePiece(steps);
        GameChanged(true);
        return;
    }
    TMoveRecord move = MoveBefore(State, steps);
    TPeltaGame::MovePiece(steps);
    MoveAfter(State, LastMove(), move);
    MoveToTell = move;
    TellMove = true;
    PlayedGames.Moved(std::move(move), TutorOverruled);
    GameChanged(true);
}

void TPeltaScreen::MoveShown() {
    PlayedGames.MovesShown();
    if (std::exchange(TellMove, false)) {
        News += MoveWords(MoveToTell, PlayerName, State.Board) + " ";
        DiversionCued = SoundCues && MoveToTell.Diversion != TDiversionKind::None;
        if (DiversionCued && !SoundOn) {
            PlayCue(MoveToTell.Diversion == TDiversionKind::Back ? "ouch" : "bugle");
        }
    }
    GameChanged(false);
}

void TPeltaScreen::MovesTakenBack() {
    PlayedGames.TakeBack(State);
    News = "Moves taken back. ";
    EndNews.clear();
    TellMove = false;
    GameChanged(true);
}

std::vector<TRect> TPeltaScreen::OfferedBoxes(const TMoveRecord& move) {
    std::vector<TRect> boxes;
    for (TPoint square : OfferedSquares(move)) {
        const TPoint p = PiecePoint(square);
        boxes.push_back(Bounds(p.X - BoardFrameRect.Left, p.Y - BoardFrameRect.Top, PieceBoxSize,
                               PieceBoxSize));
    }
    return boxes;
}

bool TPeltaScreen::DrawBoardPicture(const TBoard& board, const TMoveRecord& move, TDC& picture) {
    if (!BoardImagesReady() || Library == nullptr) {
        return false;
    }
    // The squares are drawn where the board has them, in an image of the whole screen's size.
    TTemporaryImage image(*Library, PaintBoxWidth, PaintBoxHeight);
    TBX4ImageData& area = image.BlankData(BackgroundIndex);
    const TRect r = BoardFrameRect;
    DrawFrameInto(area, r, 4, FrameOuterIndex);
    DrawFrameInto(area, Rect(r.Left + 4, r.Top + 4, r.Right - 4, r.Bottom - 4), 5,
                  FrameMiddleIndex);
    DrawFrameInto(area, Rect(r.Left + 7, r.Top + 7, r.Right - 7, r.Bottom - 7), 1, FrameInnerIndex);
    // The record keeps the valves' colours, not their states: those open are the ones the square
    // under the piece that moved last opened, which is the piece of the player not to move.
    const TPoint lastMoved = move.From[move.Player == 1 ? 1 : 0];
    const uint8_t open = OpenValveColour(board[lastMoved.X][lastMoved.Y].Colour);
    const auto state = [open](uint8_t valve) -> uint8_t {
        return valve != 0 && valve == open ? 3 : 0;
    };
    for (int x = 1; x <= LaneCount; ++x) {
        for (int y = 1; y <= RowCount; ++y) {
            TSquare square = board[x][y];
            square.LeftValveState = state(square.LeftValve);
            square.RightValveState = state(square.RightValve);
            DrawSquareInto(area, square, x, y);
        }
    }
    for (uint8_t k = 1; k <= 2; ++k) {
        area.Blit(PiecePoint(move.From[k - 1]), *PiecesData,
                  Bounds(35 * move.Frames[k - 1], 35 * (k - 1), 35, 35));
    }
    const HPALETTE previous = SelectPalette(&picture, Library->GetHPal(), false);
    area.PaintRect(&picture, Point(0, 0), r);
    if (previous != 0) {
        SelectPalette(&picture, previous, false);
    }
    return true;
}
