// How each person has played in the games reviewed against perfect play: the choices with their
// costs in points, the luck, and the last ten games' choices, for the rating of recent play and
// of all of it. Kept in the statistics' own section as "Play Count" and "Play 1", "Play 2", ...
#pragma once

#include "platform/core/Profile.h"
#include "records/Rating.h"
#include "statistics/NumberedEntries.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One game of one person, reviewed for points.
struct TGamePlay {
    TChoiceTally Choices;
    double Luck = 0;
};

struct TPlayRow {
    std::string Name;
    uint32_t Games = 0;
    TChoiceTally Choices;             // of every game
    double Luck = 0;                  // summed over every game
    std::vector<TChoiceTally> Recent; // the last RecentGames games' choices, oldest first

    // The choices of the last RecentGames games together.
    TChoiceTally RecentChoices() const;
    bool operator==(const TPlayRow&) const = default;
};

class TPlayFigures {
public:
    static constexpr std::size_t RecentGames = 10;

    // Counts a game of the person name in; names are told apart byte for byte.
    void Record(const std::string& name, const TGamePlay& game);
    // Sorted as the statistics' rows are: by name without regard to case, then exactly.
    std::vector<TPlayRow> Rows() const;
    void Clear();

    // Replaces the rows with those of the section's values; an entry that cannot be read is kept
    // aside as it is and written back among the Entries.
    void Load(const TSectionValues& values);
    std::vector<platform::TProfileString> Entries() const;

    // A row as the text of its entry and back; false, changing nothing, for text that is none.
    static std::string FormatEntry(const TPlayRow& row);
    static bool ParseEntry(const std::string& text, TPlayRow& row);

private:
    std::vector<TPlayRow> Table;
    std::vector<std::string> Unreadable;
    uint32_t EntriesInFile = 0;
};
