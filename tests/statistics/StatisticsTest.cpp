// The statistics: what a finished game counts for each person, the order of the rows, and the
// section of the settings file with names of any characters and damaged entries kept as they are.
#include "statistics/Statistics.h"

#include "game/Levels.h"
#include "platform/core/Profile.h"
#include "tests/TestDir.h"
#include "tests/statistics/StatisticsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace platform;

namespace {

// Index 0 is a filler, so the players sit at 1 and 2 and a Winner of 0 means a draw. A level of 0
// marks a person, as the expected rows below show.
TGameResult Result(std::string name1, uint8_t level1, std::string name2, uint8_t level2,
                   uint8_t winner, uint16_t points1, uint16_t points2) {
    TGameResult r;
    r.Name = {"", std::move(name1), std::move(name2)};
    r.Level = {0, level1, level2};
    r.Winner = winner;
    r.Points = {0, points1, points2};
    return r;
}

// One line per row, as name/level games wins-draws-losses for:against, in the order Rows() gives,
// so comparing one string checks counts and order together.
std::string RowsText(const TStatistics& statistics) {
    std::string text;
    for (const TStatisticsRow& r : statistics.Rows()) {
        text += r.Name + "/" + std::to_string(r.Level) + " " + std::to_string(r.Games) + " " +
                std::to_string(r.Wins) + "-" + std::to_string(r.Draws) + "-" +
                std::to_string(r.Losses) + " " + std::to_string(r.PointsFor) + ":" +
                std::to_string(r.PointsAgainst) + "\n";
    }
    return text;
}

std::string Repeated(const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += part;
    }
    return text;
}

} // namespace

TEST(Statistics, AFinishedGameCountsForEachPersonAgainstTheOtherSide) {
    struct TCase {
        const char* What;
        TGameResult Game;
        std::string Rows;
    };
    // The level in a row is the opponent's and the person's own points come first, whichever side
    // the person played: Bob as player 2 gets 0:110. Two people get a row each against level 0
    // with the points mirrored; a game without a person leaves no row.
    const TCase cases[] = {
        {"a person beats level 3", Result("Ann", 0, "Cpu", 3, 1, 145, 0), "Ann/3 1 1-0-0 145:0\n"},
        {"a computer of level 2 beats a person", Result("Cpu", 2, "Bob", 0, 1, 110, 0),
         "Bob/2 1 0-0-1 0:110\n"},
        {"two people draw with a bonus", Result("Bob", 0, "Ann", 0, 0, 0, 6),
         "Ann/0 1 0-1-0 6:0\nBob/0 1 0-1-0 0:6\n"},
        {"two computers", Result("A", 1, "B", 2, 2, 0, 100), ""},
    };
    for (const TCase& c : cases) {
        TStatistics statistics;
        statistics.Record(c.Game);
        EXPECT_EQ(RowsText(statistics), c.Rows) << c.What;
        EXPECT_EQ(statistics.Rows().empty(), c.Rows.empty()) << c.What;
    }
}

TEST(Statistics, RowsAreSortedByNameWithoutRegardToCaseThenByLevel) {
    TStatistics statistics;
    for (const auto& [name, level] : std::vector<std::pair<std::string, uint8_t>>{
             {"bob", 1}, {"Ann", 3}, {"carl", 0}, {"ann", 2}, {"Ann", 0}, {"Bob", 1}}) {
        // At level 0 the opponent x is a person too, so the games of carl and Ann at that level
        // also count for x, both in the one row x/0: six games give seven rows.
        statistics.Record(Result(name, 0, "x", level, 1, 100, 0));
    }
    std::vector<std::string> order;
    for (const TStatisticsRow& r : statistics.Rows()) {
        order.push_back(r.Name + "/" + std::to_string(r.Level));
    }
    // Among names equal but for case, the exact spelling decides before the level: Ann/3 comes
    // ahead of ann/2 though its level is higher.
    EXPECT_EQ(order, (std::vector<std::string>{"Ann/0", "Ann/3", "ann/2", "Bob/1", "bob/1",
                                               "carl/0", "x/0"}));
}

TEST_F(StatisticsFile, SurviveASaveAndALoadWithNamesOfAnyCharacters) {
    const std::string accents = Repeated("\xC3\xA9", 127);
    // These names hold characters with a meaning in the file: the equals sign, section and comment
    // marks, the comma between fields, outer blanks and quotes, and the percent sign of escapes.
    // Unescaped, %41 would come back as A. The last name is 127 * 2 + 1 = 255 bytes long.
    const std::string names[] = {"Ann",    "a=b", ";semi",     "[x]",        " lead",
                                 "trail ", "50%", "a,b,c",     "Jos\xE9",    "",
                                 "\"q\"",  "%41", "tab\there", accents + "z"};
    Write("[Options]\nPlayerName 1=Ann\n");
    TStatistics statistics;
    uint16_t points = 100;
    for (const std::string& name : names) {
        // Two opponents' levels give each name two rows. The points rise by one from name to name,
        // so rows exchanged between names would not compare equal.
        statistics.Record(Result(name, 0, "Cpu", 4, 1, points++, 0));
        statistics.Record(Result("Cpu", 6, name, 0, 0, 0, 11));
    }
    Save(statistics);
    TStatistics loaded;
    loaded.Load(FileName());
    EXPECT_EQ(RowsText(loaded), RowsText(statistics));
    EXPECT_EQ(loaded.Rows().size(), 2 * std::size(names));
    EXPECT_NE(Read().find("[Options]\nPlayerName 1=Ann\n"), std::string::npos);
    char value[16];
    GetPrivateProfileString("Options", "PlayerName 1", "", value, sizeof value, FileName());
    EXPECT_STREQ(value, "Ann");
}

// The Perfect players are levels of their own, written P (for points) and W (for wins), after the
// levels; old entries still read.
TEST_F(StatisticsFile, ThePerfectPlayersAreLevelsOfTheirOwnWrittenPAndW) {
    Write("[Statistics]\nCount=1\nEntry 1=Ann,10,2,1,0,1,300,200\n");
    TStatistics statistics;
    statistics.Load(FileName());
    statistics.Record(Result("Ann", 0, "Perfect", PerfectLevel, 2, 0, 565));
    statistics.Record(Result("Ann", 0, "Perfect", PerfectWinsLevel, 1, 110, 0));
    statistics.Record(Result("Cpu", 10, "Ann", 0, 0, 0, 6));
    Save(statistics);
    const std::string saved = Read();
    EXPECT_NE(saved.find("=Ann,P,1,0,0,1,0,565\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("=Ann,W,1,1,0,0,110,0\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("=Ann,10,3,1,1,1,306,200\n"), std::string::npos) << saved;
    TStatistics loaded;
    loaded.Load(FileName());
    EXPECT_EQ(RowsText(loaded), "Ann/10 3 1-1-1 306:200\nAnn/" + std::to_string(PerfectLevel) +
                                    " 1 0-0-1 0:565\nAnn/" + std::to_string(PerfectWinsLevel) +
                                    " 1 1-0-0 110:0\n");
}

TEST_F(StatisticsFile, DamagedEntriesAreIgnoredAndKeptAsTheyAre) {
    const std::string damaged[] = {
        "Ann,3,1,1,0,0",               // too few fields
        "A%4,1,1,1,0,0,100,0",         // a broken escape
        "Ann,11,1,1,0,0,100,0",        // no such level
        "Ann,P1,1,1,0,0,100,0",        // nor this
        "Ann,12,1,1,0,0,100,0",        // Perfect for wins only as W
        "Ann,w,1,1,0,0,100,0",         // and in capitals
        "Ann,3,2,1,0,0,100,0",         // the outcomes do not add up to the games
        "Ann,3,1,1,0,0,-5,0",          // a negative count
        "Ann,3,1,1,0,0,99999999999,0", // beyond 32 bits
        "Ann Lee,3,1,1,0,0,100,0",     // a blank that no save writes
        "future,3,1,1,0,0,100,0,7",    // a field more
        std::string(3000, 'x'),        // longer than any entry a save writes
        Repeated("\xC3\xA9", 700),     // as long, in characters of two bytes
    };
    std::string file = "[Statistics]\nCount=x\nEntry 1=Ann,3,2,1,1,0,150,40\n";
    int k = 2;
    for (const std::string& entry : damaged) {
        file += "Entry " + std::to_string(k++) + "=" + entry + "\n";
    }
    file += "Entry " + std::to_string(k) + "=Bob,0,1,0,0,1,0,100\n";
    Write(file);

    TStatistics statistics;
    statistics.Load(FileName());
    EXPECT_EQ(RowsText(statistics), "Ann/3 2 1-1-0 150:40\nBob/0 1 0-0-1 0:100\n")
        << "read past a damaged Count";
    statistics.Record(Result("Ann", 0, "Cpu", 3, 1, 120, 0));
    Save(statistics);
    const std::string saved = Read();
    for (const std::string& entry : damaged) {
        EXPECT_NE(saved.find("=" + entry + "\n"), std::string::npos) << entry;
    }
    TStatistics again;
    again.Load(FileName());
    EXPECT_EQ(RowsText(again), "Ann/3 3 2-1-0 270:40\nBob/0 1 0-0-1 0:100\n");

    // Clear reaches the file; what could not be read stays.
    again.Clear();
    Save(again);
    TStatistics cleared;
    cleared.Load(FileName());
    EXPECT_TRUE(cleared.Rows().empty());
    const std::string afterClear = Read();
    for (const std::string& entry : damaged) {
        EXPECT_NE(afterClear.find("=" + entry + "\n"), std::string::npos) << entry;
    }
    EXPECT_EQ(afterClear.find("Ann,3,"), afterClear.find("Ann,3,1,1,0,0\n"))
        << "no old row lingers";
}

TEST_F(StatisticsFile, NothingIsWrittenWithoutEntriesAndNoEntryIsLostToAGapOrARepeat) {
    TStatistics statistics;
    // No file has been written yet, so this loads from a missing one.
    statistics.Load(FileName());
    EXPECT_TRUE(statistics.Entries().empty());
    // A gap below Count loses nothing after it; two entries of one row add up.
    Write("[Statistics]\nCount=4\nEntry 1=Ann,0,1,1,0,0,100,0\nEntry 3=Bob,0,1,0,0,1,0,100\n"
          "Entry 4=Ann,0,2,0,2,0,5,5\n");
    statistics.Load(FileName());
    EXPECT_EQ(RowsText(statistics), "Ann/0 3 1-2-0 105:5\nBob/0 1 0-0-1 0:100\n");
}

TEST_F(StatisticsFile, KeysAreFoundAsTheSettingsFileMatchesThem) {
    // Names of any case and blanks around them; a key's first line counts, the first section of
    // the name alone, and a quoted value reads without its quotes.
    Write("[ statistics ]\n COUNT = 3\nentry 1=Ann,0,1,1,0,0,100,0\nEntry 1=Bob,0,1,1,0,0,100,0\n"
          "ENTRY 2 = \"Cid,0,1,0,1,0,7,7\"\nEntry 03=Dan,0,1,1,0,0,100,0\n"
          "Entry  4=Eve,0,1,1,0,0,100,0\nentry 4=Gus,0,1,1,0,0,100,0\n[Other]\n"
          "Entry 5=Hal,0,1,1,0,0,100,0\n[STATISTICS]\nEntry 5=Fay,0,1,1,0,0,100,0\n");
    TStatistics statistics;
    statistics.Load(FileName());
    // Ann is the first line for key 1, and Gus is read at 4 although Count is 3. Dan and Eve drop
    // out because 03 and a double blank inside the key do not match. Hal stands in another
    // section, Fay in a second one of the same name.
    EXPECT_EQ(RowsText(statistics),
              "Ann/0 1 1-0-0 100:0\nCid/0 1 0-1-0 7:7\nGus/0 1 1-0-0 100:0\n");
}

TEST_F(StatisticsFile, AnEntryThatWouldOverflowItsRowIsKeptAsItIs) {
    // 4294967295 is the largest 32-bit count, so one more game would wrap to 0. Entry 2 would
    // overflow games and wins, entry 3 the games alone.
    Write("[Statistics]\nCount=3\nEntry 1=Ann,0,4294967295,4294967295,0,0,7,0\n"
          "Entry 2=Ann,0,1,1,0,0,1,0\nEntry 3=Ann,0,1,0,1,0,0,0\n");
    TStatistics statistics;
    statistics.Load(FileName());
    // A refused entry adds nothing, not even its points: 7 does not become 8.
    EXPECT_EQ(RowsText(statistics), "Ann/0 4294967295 4294967295-0-0 7:0\n");
    Save(statistics);
    // The refused entries go back under their own numbers, so the file ends as it began.
    EXPECT_EQ(Read(), "[Statistics]\nCount=3\nEntry 1=Ann,0,4294967295,4294967295,0,0,7,0\n"
                      "Entry 2=Ann,0,1,1,0,0,1,0\nEntry 3=Ann,0,1,0,1,0,0,0\n");
}
