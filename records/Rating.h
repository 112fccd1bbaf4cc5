// "Played like level N": a player's mean cost per choice, in points against perfect play, set
// against the mean cost per choice of each computer level playing itself, with a 95 % interval.
#pragma once

#include <cstdint>
#include <string>

// A player's choices as the rating counts them: how many, and their costs' sum and sum of
// squares, in points. Tallies of games and of series add up.
struct TChoiceTally {
    uint32_t Choices = 0;
    double Lost = 0;
    double LostSquares = 0;
    void Add(double cost);
    TChoiceTally& operator+=(const TChoiceTally& other);
    bool operator==(const TChoiceTally&) const = default;
};

// Fewer choices than this are not rated: a handful of choices says too little about a player.
inline constexpr uint32_t MinRatedChoices = 10;

// The level whose own mean cost per choice is nearest the player's, and the levels nearest the
// two ends of the 95 % interval of that mean: 1 to 10, or PerfectLevel. Low is the weaker end.
struct TPlayRating {
    bool Enough = false; // at least MinRatedChoices choices; nothing else is set without them
    double Mean = 0;
    double Margin = 0; // half the interval's width
    uint8_t Level = 0;
    uint8_t Low = 0;
    uint8_t High = 0;
};

TPlayRating RatePlay(const TChoiceTally& tally);

// "played like level 6, 95 % between level 3 and Perfect (points)", or "not enough choices yet".
std::string RatingText(const TPlayRating& rating);
