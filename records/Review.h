// The review of a recorded game against perfect play: for each move the best of the offered counts
// and the points the chosen one cost (the best's value minus the chosen's, seen from the mover's
// side), and per player how many choices were made, how many were best and the points lost.
#pragma once

#include "game/ExactSolution.h"
#include "records/GameRecord.h"
#include "records/Rating.h"

#include <array>
#include <cstdint>
#include <vector>

// A choice that costs this many points or more is marked as costly; for wins, one that costs this
// much of the chance of a win less the chance of a loss.
constexpr double CostlyChoice = 5.0;
constexpr double CostlyWinsChoice = 0.05;

struct TMoveReview {
    uint8_t Player = 0;
    std::vector<uint8_t> Offered;
    uint8_t Chosen = 0;
    uint8_t Best = 0;
    double Cost = 0; // never negative; 0 for a best choice and for a single offered count
    // The offer's luck for the player offered it: the value of its best count less the value of
    // the position before the offer, both from that player's side.
    double Luck = 0;
    bool Choice = false;                       // two counts were offered
    TObjective Objective = TObjective::Points; // what Cost is counted in: the solution's
    bool Costly() const {
        return Cost >= (Objective == TObjective::Wins ? CostlyWinsChoice : CostlyChoice);
    }
};

struct TGameReview {
    std::vector<TMoveReview> Moves;
    // Per player, index 0 for player 1.
    std::array<int, 2> Choices{};
    std::array<int, 2> BestChoices{};
    std::array<double, 2> Lost{};
    std::array<double, 2> LostSquares{}; // the sum of the squared costs, for the rating
    std::array<double, 2> Luck{};
    // Player 1's value less player 2's where the game began, and where a game that did not end
    // by the rules stopped (an endless draw, one given up or still going on); 0 for one that did.
    // Every ended game splits exactly: margin = Start + Luck1 - Luck2 - Lost1 + Lost2 - Rest.
    double Start = 0;
    double Rest = 0;
    bool Ended = false; // the game is over, and Margin its result
    int Margin = 0;     // GameMargin of the game
};

// Player 1's points in game less player 2's, as its end gives them: a win's, a draw's bonus.
int GameMargin(const TGameRecord& game);

// The review of game, whose board solution has solved.
TGameReview ReviewGame(const TGameRecord& game, const TExactSolution& solution);

// Player's choices in review, as the rating counts them.
TChoiceTally ChoiceTally(const TGameReview& review, int player);

// The review of one move: the offered counts from where the pieces stood, and the one chosen.
TMoveReview ReviewMove(const TExactSolution& solution, const TMoveRecord& move);
