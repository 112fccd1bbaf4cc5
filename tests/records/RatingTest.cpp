// The rating of play: a mean cost per choice is named by the level whose own mean is nearest,
// with a 95 % interval that never claims more than the choices show, and nothing below the least
// number of choices.
#include "records/Rating.h"

#include "game/Levels.h"

#include <gtest/gtest.h>

namespace {

TChoiceTally Costs(std::initializer_list<std::pair<double, int>> runs) {
    TChoiceTally tally;
    for (const auto& [cost, times] : runs) {
        for (int i = 0; i < times; ++i) {
            tally.Add(cost);
        }
    }
    return tally;
}

} // namespace

TEST(Rating, AMeanCostIsNamedByTheNearestLevel) {
    struct TCase {
        const char* What;
        TChoiceTally Tally;
        uint8_t Level;
    } const cases[] = {
        {"every choice best", Costs({{0.0, 40}}), PerfectLevel},
        {"level 6's mean", Costs({{3.7, 400}}), 6},
        {"between level 2 and 1, nearer 2", Costs({{12.0, 400}}), 2},
        {"far worse than level 1", Costs({{60.0, 400}}), 1},
        {"a few costly choices among best ones", Costs({{0.0, 90}, {50.0, 10}}), 4},
    };
    for (const TCase& c : cases) {
        const TPlayRating rating = RatePlay(c.Tally);
        ASSERT_TRUE(rating.Enough) << c.What;
        EXPECT_EQ(rating.Level, c.Level) << c.What;
        EXPECT_NEAR(rating.Mean, c.Tally.Lost / c.Tally.Choices, 1e-12) << c.What;
    }
}

TEST(Rating, TooFewChoicesAreNotRated) {
    const TPlayRating few = RatePlay(Costs({{0.0, MinRatedChoices - 1}}));
    EXPECT_FALSE(few.Enough);
    EXPECT_EQ(RatingText(few), "not enough choices yet");
    EXPECT_TRUE(RatePlay(Costs({{0.0, MinRatedChoices}})).Enough);
}

// Ten best choices in a row are no proof of perfect play: the interval reaches down to the
// searching levels. Many more narrow it, and a steady run of one cost narrows it to that level.
TEST(Rating, TheIntervalNarrowsWithTheChoices) {
    const TPlayRating ten = RatePlay(Costs({{0.0, 10}}));
    EXPECT_EQ(ten.High, PerfectLevel);
    EXPECT_LE(ten.Low, 5);
    EXPECT_EQ(RatingText(ten), "played like Perfect (points), 95 % between " + LevelWords(ten.Low) +
                                   " and Perfect (points)");
    const TPlayRating many = RatePlay(Costs({{0.0, 10000}}));
    EXPECT_LT(many.Margin, ten.Margin / 10);
    EXPECT_EQ(many.Low, PerfectLevel);
    EXPECT_EQ(RatingText(many), "played like Perfect (points), 95 % sure");
    // Spread costs widen it beyond the least spread.
    const TPlayRating spread = RatePlay(Costs({{0.0, 50}, {60.0, 5}}));
    const TPlayRating steady = RatePlay(Costs({{60.0 * 5 / 55, 55}}));
    EXPECT_GT(spread.Margin, steady.Margin);
    EXPECT_LE(spread.Low, spread.Level);
    EXPECT_GE(spread.High, spread.Level);
}

TEST(Rating, TalliesAddUp) {
    TChoiceTally a = Costs({{1.0, 3}, {4.0, 1}});
    a += Costs({{2.0, 2}});
    EXPECT_EQ(a, (TChoiceTally{6, 11.0, 27.0}));
}
