// Each person's play in the statistics: the games reviewed, their choices and luck, the last ten
// games for the recent rating, through a save and a load with damaged entries kept as they are.
#include "statistics/Statistics.h"

#include "platform/core/Profile.h"
#include "tests/statistics/StatisticsFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace platform;

namespace {

TGameResult PersonAgainstLevel(const std::string& name, std::optional<TGamePlay> play) {
    TGameResult r;
    r.Name = {"", name, "Cpu"};
    r.Level = {0, 0, 4};
    r.Winner = 1;
    r.Points = {0, 120, 0};
    r.Play[1] = play;
    // A computer keeps no figures, even where the window gives some.
    r.Play[2] = TGamePlay{{5, 10, 40}, 3};
    return r;
}

TGamePlay Game(uint32_t choices, double lost, double luck) {
    TChoiceTally t;
    for (uint32_t i = 0; i < choices; ++i) {
        t.Add(lost / choices);
    }
    return {t, luck};
}

} // namespace

// Twelve games: all of them count, the last ten are the recent ones; a game not reviewed counts in
// the results but not in the play; the figures read back exactly.
TEST_F(StatisticsFile, PlayOfEveryReviewedGameCountsAndTheLastTenAreKept) {
    TStatistics statistics;
    for (int g = 1; g <= 12; ++g) {
        statistics.Record(PersonAgainstLevel("Łukasz Żółć", Game(g, 0.1 * g, g % 2 ? 1.5 : -2.25)));
    }
    statistics.Record(PersonAgainstLevel("Łukasz Żółć", std::nullopt));
    const TStatistics loaded = SavedAndLoaded(statistics);
    const std::vector<TPlayRow> rows = loaded.PlayRows().Rows();
    ASSERT_EQ(rows.size(), 1u) << "no row for the computer";
    const TPlayRow& row = rows[0];
    EXPECT_EQ(row, statistics.PlayRows().Rows()[0]) << "the figures read back exactly";
    EXPECT_EQ(row.Name, "Łukasz Żółć");
    EXPECT_EQ(row.Games, 12u);
    EXPECT_EQ(row.Choices.Choices, 78u);
    EXPECT_NEAR(row.Choices.Lost, 7.8, 1e-12);
    EXPECT_NEAR(row.Luck, 6 * 1.5 - 6 * 2.25, 1e-12);
    ASSERT_EQ(row.Recent.size(), TPlayFigures::RecentGames);
    EXPECT_EQ(row.Recent.front().Choices, 3u) << "the oldest two have gone";
    EXPECT_EQ(row.RecentChoices().Choices, 75u);
    EXPECT_EQ(loaded.Rows()[0].Games, 13u);

    // Clear takes the figures too, in the file as well.
    TStatistics cleared = loaded;
    cleared.Clear();
    EXPECT_TRUE(SavedAndLoaded(cleared).PlayRows().Rows().empty());
}

TEST_F(StatisticsFile, DamagedPlayEntriesAreIgnoredAndKeptAsTheyAre) {
    const std::string damaged[] = {
        "Ann,1,2,3,9",               // too few fields
        "Ann,0,0,0,0,0",             // a row of no game
        "Ann,1,2,-3,9,0,2/3/9",      // a negative cost
        "Ann,1,2,3,1,0,2/3/9",       // squares too small for the costs' sum
        "Ann,1,2,3,9,nan,2/3/9",     // no number
        "Ann,1,2,3,9,1e300,2/3/9",   // beyond any luck
        "Ann,1,2,3,9,0x1p3,2/3/9",   // not the written form
        "Ann,1,2,3,9,0,2/3/9,2/3/9", // more recent games than games
        "Ann,2,2,3,9,0,2/3/9",       // fewer recent games than games below ten
        "Ann,1,2,3,9,0,3/3/9",       // more recent choices than choices
        "Ann,1,2,3,9,0,2/3",         // a recent game cut short
        "Ann Lee,1,2,3,9,0,2/3/9",   // a blank that no save writes
        "Bob,1,2,3,9,0,2/3/9",       // a second entry of one name
        std::string(3000, 'x'),      // longer than any entry a save writes
    };
    std::string file = "[Statistics]\nPlay Count=2\nPlay 1=Bob,1,2,3,9,-1.5,2/3/9\n";
    int k = 2;
    for (const std::string& entry : damaged) {
        file += "Play " + std::to_string(k++) + "=" + entry + "\n";
    }
    Write(file);
    TStatistics statistics;
    statistics.Load(FileName());
    const std::vector<TPlayRow> rows = statistics.PlayRows().Rows();
    ASSERT_EQ(rows.size(), 1u) << "read past the count";
    EXPECT_EQ(rows[0].Name, "Bob");
    EXPECT_EQ(rows[0].Luck, -1.5);
    const TStatistics again = SavedAndLoaded(statistics);
    const std::string saved = Read();
    for (const std::string& entry : damaged) {
        EXPECT_NE(saved.find("=" + entry + "\n"), std::string::npos) << entry;
    }
    EXPECT_EQ(again.PlayRows().Rows(), rows);
}
