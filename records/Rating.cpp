#include "records/Rating.h"

#include "game/Levels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace {

struct TLevelCost {
    uint8_t Level;
    double MeanCost; // points per choice
};

// Each level's mean cost per choice in points, playing itself on 2,000 boards a level:
//   pelta-cli trace --level1 L --level2 L --games 2000 --seed 26 | pelta-cli analyse --json -
// measured on 2027-01-05 (33,619 choices at level 1, 47,700 to 52,700 at the others; standard
// errors 0.26 at level 1, 0.12 at level 2, below 0.11 beyond). Perfect for points costs nothing
// by its definition (measured 0 on 50,811 choices). Perfect for wins, which costs 9.09 points a
// choice on the same boards, is no yardstick of play for points and is left out.
constexpr TLevelCost LevelCosts[] = {
    {PerfectLevel, 0.0}, {10, 1.987}, {9, 2.116}, {8, 2.667}, {7, 2.923},  {6, 3.719},
    {5, 4.060},          {4, 5.316},  {3, 6.534}, {2, 9.026}, {1, 17.296},
};

// The spread of single costs at the steadiest level (10) measured with the table. A short run of
// equal costs (all best, say) has no spread of its own; its interval is never made narrower than
// this spread allows, so that ten best choices do not claim perfect play for certain.
constexpr double LeastSpread = 8.753;

// Two-sided 95 % of the normal distribution: the mean of many choices is close to normal.
constexpr double Z95 = 1.959964;

uint8_t NearestLevel(double meanCost) {
    const auto nearest = std::min_element(std::begin(LevelCosts), std::end(LevelCosts),
                                          [meanCost](const TLevelCost& a, const TLevelCost& b) {
                                              return std::fabs(a.MeanCost - meanCost) <
                                                     std::fabs(b.MeanCost - meanCost);
                                          });
    return nearest->Level;
}

} // namespace

void TChoiceTally::Add(double cost) {
    ++Choices;
    Lost += cost;
    LostSquares += cost * cost;
}

TChoiceTally& TChoiceTally::operator+=(const TChoiceTally& other) {
    Choices += other.Choices;
    Lost += other.Lost;
    LostSquares += other.LostSquares;
    return *this;
}

TPlayRating RatePlay(const TChoiceTally& tally) {
    TPlayRating rating;
    if (tally.Choices < MinRatedChoices) {
        return rating;
    }
    const double n = tally.Choices;
    rating.Enough = true;
    rating.Mean = tally.Lost / n;
    // The sample's variance from its sums; rounding may take it a hair below 0.
    const double variance =
        std::max(0.0, (tally.LostSquares - n * rating.Mean * rating.Mean) / (n - 1));
    rating.Margin = Z95 * std::max(std::sqrt(variance), LeastSpread) / std::sqrt(n);
    rating.Level = NearestLevel(rating.Mean);
    rating.Low = NearestLevel(rating.Mean + rating.Margin);
    rating.High = NearestLevel(std::max(0.0, rating.Mean - rating.Margin));
    return rating;
}

std::string RatingText(const TPlayRating& rating) {
    if (!rating.Enough) {
        return "not enough choices yet";
    }
    std::string text = "played like " + LevelWords(rating.Level);
    if (rating.Low == rating.High) {
        return text + ", 95 % sure";
    }
    return text + ", 95 % between " + LevelWords(rating.Low) + " and " + LevelWords(rating.High);
}
