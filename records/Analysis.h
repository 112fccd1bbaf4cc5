// The figures of the Analysis window, Qt-free: the chances and the expected margin of a position
// under perfect play, the rating of each offered step count, the chances after every move of a
// game, and the words the window shows them in.
#pragma once

#include "game/ExactSolution.h"
#include "records/GameRecord.h"
#include "records/Review.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A position of the game: both pieces' squares, the player to move and the step counts on offer
// (a bit set as MoveOptions gives it; 0 while nothing is offered yet).
struct TAnalysisPosition {
    platform::TPoint P1;
    platform::TPoint P2;
    uint8_t Turn = 1;
    uint8_t Offered = 0;
};

// One offered step count, rated as perfect play would: its value for the player to move (that
// player's expected points minus the other's, or for wins the chance of a win minus the chance of
// a loss) and whether it is the one BestStep takes.
struct TStepRating {
    uint8_t Steps = 0;
    double Value = 0;
    bool Best = false;
};

// Once an offer is made, the chances and the margin are those of its best step: the figures of
// perfect play from here with this offer, the same figure as the best step's rating. Before the
// offer they are the position's, averaged over the offers it can make.
struct TPositionAnalysis {
    uint8_t Turn = 1;
    bool OfferMade = false;
    TOutcomeChances Chances;
    double Margin = 0;              // player 1's value minus player 2's, in the objective's terms
    std::vector<TStepRating> Steps; // the offered counts, smallest first
};

// The position's figures; position must be one the solution holds (TExactSolution::IsPosition).
TPositionAnalysis AnalysePosition(const TExactSolution& solution,
                                  const TAnalysisPosition& position);

// The chances before the first move of game and after each of its moves, one more than there
// are moves. A move that ends the game ends its series with that end for certain: a win, a draw,
// or the endless draw; a game given up keeps the chances of where it was given up.
std::vector<TOutcomeChances> GameChances(const TExactSolution& solution, const TGameRecord& game);

// The squares that move's offered counts lead to before any diversion, smallest count first:
// the squares the board marks for the offer.
std::vector<platform::TPoint> OfferedSquares(const TMoveRecord& move);

// The choices of a series of games by seat, in points against perfect play, and how many games
// they come from.
struct TSeriesChoices {
    int Games = 0;
    std::array<TChoiceTally, 2> Choices;
};

// All that the Analysis window draws. Where the board's solution is unproven there are no
// figures: no position, chart or review.
struct TAnalysis {
    std::array<std::string, 2> Names;
    TObjective Objective = TObjective::Points;
    bool Proven = false;
    std::optional<TPositionAnalysis> Now; // none once the game is over
    std::vector<TOutcomeChances> Chart;   // GameChances of the game
    TGameReview Review;
    std::set<int> AgainstTutor; // indices of the moves played against the tutor's advice
    std::string End;            // how the game ended, empty while it goes on
    // The series' choices by seat, in points, this game's among them where its review is in
    // points; none for a game that is not the board's.
    std::optional<TSeriesChoices> Series = std::nullopt;
};

// What the window gives the Analysis window after each move: the board's own solution for the
// objective shown (solved already, never solved here; none when the solver could not prove it),
// the game so far, and the position on the board unless the game is over.
struct TAnalysisSource {
    const TExactSolution* Solution = nullptr;
    const TGameRecord* Game = nullptr;
    std::optional<TAnalysisPosition> Now;
    std::array<std::string, 2> Names;
    std::set<int> AgainstTutor;
    // The game went on by moves that are none of the game's (the window's hidden debug moves)
    // after the record's last move: the position on the board is not rated, and the words say
    // where the review ends.
    bool DebugMoved = false;
    // What Solution plays for, which the words say.
    TObjective Objective = TObjective::Points;
    // The series' games before this one, each reviewed for points at its end; none for a game
    // that is not the board's.
    std::optional<TSeriesChoices> Series = std::nullopt;
};

TAnalysis Analyse(const TAnalysisSource& source);

// The words. Figures are shown to one decimal; a chance as a whole percentage. A value for wins
// (a chance of a win less the chance of a loss) is shown as a percentage to one decimal.
std::string PointsText(double points, bool sign); // "12.4", "+12.4", "−3.1", "0.0"
std::string PercentText(double chance);           // "56%", "<1%", ">99%"
std::string FigureText(double value, bool sign, TObjective objective); // points, or "+12.4%"
std::string ObjectiveText(TObjective objective, bool proven);
std::string MarginText(double margin, const std::array<std::string, 2>& names,
                       TObjective objective = TObjective::Points);
// The margin of the position now, said to be before the offer while none is made.
std::string NowText(const TPositionAnalysis& now, const std::array<std::string, 2>& names,
                    TObjective objective = TObjective::Points);
std::string OfferedText(const std::vector<TStepRating>& steps,
                        TObjective objective = TObjective::Points);
std::string SummaryText(const TGameReview& review, int player, const std::string& name,
                        TObjective objective = TObjective::Points);
// "Series of 3 games: Ann played like level 6, 95 % between level 3 and level 9; Bob: not enough
// choices yet".
std::string SeriesText(const TSeriesChoices& series, const std::array<std::string, 2>& names);
std::string EndText(const TGameRecord& game, const std::array<std::string, 2>& names);
std::string DebugMovedText(const TGameRecord& game);
