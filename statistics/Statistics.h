// How each person has done against each computer level and against other people: finished games,
// their outcomes and the points on both sides. Kept in section "Statistics" of the settings file,
// one entry a row, names escaped so that any character survives the file.
#pragma once

#include "platform/core/Profile.h"
#include "statistics/PlayFigures.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* StatisticsSection = "Statistics";

struct TStatisticsRow {
    std::string Name;
    uint8_t Level; /* 0 = against a person, 1..10, PerfectLevel or PerfectWinsLevel a computer */
    uint32_t Games, Wins, Draws, Losses, PointsFor, PointsAgainst;
};

// One finished game as the statistics count it. Index 1 and 2 by player; Level 0 is a person,
// PerfectLevel and PerfectWinsLevel the Perfect players for points and for wins.
struct TGameResult {
    std::array<std::string, 3> Name;
    std::array<uint8_t, 3> Level{};
    uint8_t Winner = 0; // 0 for a draw
    std::array<uint16_t, 3> Points{};
    // Each person's play, where the game was reviewed against perfect play; none for a computer.
    std::array<std::optional<TGamePlay>, 3> Play;
};

class TStatistics {
public:
    // Rows sorted by name without regard to case, then by exact name, then by level.
    std::vector<TStatisticsRow> Rows() const;
    // How each person has played, by name.
    const TPlayFigures& PlayRows() const { return Play; }
    // Removes every row. Entries of the file that could not be read stay in it.
    void Clear();

    // Counts a game in: each person of the game has a row against the other side. Names are
    // told apart byte for byte, so "Ann" and "ann" keep rows of their own.
    void Record(const TGameResult& result);

    // Replaces the rows with the file's section; entries that cannot be read are kept aside as
    // they are and written back among the Entries, when they can be written at all.
    void Load(const std::string& fileName);
    // The keys of the section to write: none when there is nothing to keep and the file held no
    // entries; otherwise every row, the unreadable entries as they were, and emptied keys for
    // the entries of the file beyond them, so that a Clear reaches the file.
    std::vector<platform::TProfileString> Entries() const;

    // The escaped form of a name in the file and back; false for text that is no escaped name.
    static std::string EscapeName(const std::string& name);
    // The rows' order of names: without regard to ASCII case, names that differ only in case in
    // a fixed order.
    static bool NameBefore(const std::string& a, const std::string& b);
    static bool UnescapeName(const std::string& text, std::string& name);
    // A row as the text of its entry and back.
    static std::string FormatEntry(const TStatisticsRow& row);
    static bool ParseEntry(const std::string& text, TStatisticsRow& row);

private:
    TStatisticsRow& RowFor(const std::string& name, uint8_t level);
    void KeepUnreadable(const std::string& text);
    std::vector<TStatisticsRow> Table;
    std::vector<std::string> Unreadable;
    uint32_t EntriesInFile = 0; // how many entry keys the file held when it was read
    TPlayFigures Play;
};
