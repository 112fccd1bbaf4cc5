#include "statistics/Statistics.h"

#include "statistics/NumberedEntries.h"

#include "game/Levels.h"
#include "platform/core/Profile.h"
#include "platform/core/SysUtils.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>

using namespace platform;

namespace {

// The file holds "Count" and the entries "Entry 1" .. "Entry <Count>", each
// "<name>,<level>,<games>,<wins>,<draws>,<losses>,<points for>,<points against>", the level 0 to
// 10, or P and W for the Perfect players for points and for wins.
constexpr const char* CountKey = "Count";
constexpr const char* EntryPrefix = "Entry";
constexpr char FieldSeparator = ',';
constexpr size_t FieldCount = 8;
constexpr std::array<std::pair<uint8_t, const char*>, 2> PerfectFields{{
    {PerfectLevel, "P"},
    {PerfectWinsLevel, "W"},
}};

// Characters kept as they are in an escaped name: printable ASCII but the escape character, the
// field separator and the characters that mean something to the settings file.
bool IsPlain(unsigned char c) {
    return c > ' ' && c < 0x7F && c != '%' && c != FieldSeparator && c != '=' && c != ';' &&
           c != '[' && c != ']';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::string LevelField(uint8_t level) {
    for (const auto& [perfect, field] : PerfectFields) {
        if (perfect == level) {
            return field;
        }
    }
    return std::to_string(level);
}

bool ParseLevel(const std::string& text, uint32_t& level) {
    for (const auto& [perfect, field] : PerfectFields) {
        if (text == field) {
            level = perfect;
            return true;
        }
    }
    return ParseCount(text, level) && level <= MaxSearchLevel;
}

// Adds the counts of b to a; false, changing nothing, when a count would overflow.
bool AddCounts(TStatisticsRow& a, const TStatisticsRow& b) {
    const std::array<uint32_t TStatisticsRow::*, 6> fields = {
        &TStatisticsRow::Games,  &TStatisticsRow::Wins,      &TStatisticsRow::Draws,
        &TStatisticsRow::Losses, &TStatisticsRow::PointsFor, &TStatisticsRow::PointsAgainst};
    for (auto field : fields) {
        if (a.*field > std::numeric_limits<uint32_t>::max() - b.*field) {
            return false;
        }
    }
    for (auto field : fields) {
        a.*field += b.*field;
    }
    return true;
}

unsigned char FoldedByte(char c) {
    return static_cast<unsigned char>(AsciiLower(c));
}

} // namespace

bool TStatistics::NameBefore(const std::string& a, const std::string& b) {
    const auto order = std::lexicographical_compare_three_way(
        a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y) { return FoldedByte(x) <=> FoldedByte(y); });
    return order != 0 ? order < 0 : a < b;
}

std::vector<TStatisticsRow> TStatistics::Rows() const {
    std::vector<TStatisticsRow> rows = Table;
    std::sort(rows.begin(), rows.end(), [](const TStatisticsRow& a, const TStatisticsRow& b) {
        if (a.Name != b.Name) {
            return NameBefore(a.Name, b.Name);
        }
        return a.Level < b.Level;
    });
    return rows;
}

void TStatistics::Clear() {
    Table.clear();
    Play.Clear();
}

TStatisticsRow& TStatistics::RowFor(const std::string& name, uint8_t level) {
    for (TStatisticsRow& row : Table) {
        if (row.Name == name && row.Level == level) {
            return row;
        }
    }
    return Table.emplace_back(TStatisticsRow{name, level, 0, 0, 0, 0, 0, 0});
}

void TStatistics::Record(const TGameResult& result) {
    for (int p = 1; p <= 2; ++p) {
        if (result.Level[p] != 0) {
            continue; // a computer keeps no statistics
        }
        const int other = 3 - p;
        TStatisticsRow& row = RowFor(result.Name[p], result.Level[other]);
        TStatisticsRow game{row.Name,         row.Level,           1, 0, 0, 0,
                            result.Points[p], result.Points[other]};
        (result.Winner == 0 ? game.Draws : result.Winner == p ? game.Wins : game.Losses) = 1;
        AddCounts(row, game);
        if (result.Play[p]) {
            Play.Record(result.Name[p], *result.Play[p]);
        }
    }
}

std::string TStatistics::EscapeName(const std::string& name) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string text;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsPlain(c)) {
            text += ch;
        } else {
            text += '%';
            text += Hex[c >> 4];
            text += Hex[c & 0xF];
        }
    }
    return text;
}

bool TStatistics::UnescapeName(const std::string& text, std::string& name) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            const int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
            const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
            if (low < 0) {
                return false;
            }
            result += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (IsPlain(c)) {
            result += text[i];
        } else {
            return false;
        }
    }
    name = std::move(result);
    return true;
}

std::string TStatistics::FormatEntry(const TStatisticsRow& row) {
    std::string text = EscapeName(row.Name);
    text += FieldSeparator;
    text += LevelField(row.Level);
    for (uint32_t value :
         {row.Games, row.Wins, row.Draws, row.Losses, row.PointsFor, row.PointsAgainst}) {
        text += FieldSeparator;
        text += std::to_string(value);
    }
    return text;
}

bool TStatistics::ParseEntry(const std::string& text, TStatisticsRow& row) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(FieldSeparator, start);
        fields.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    if (fields.size() != FieldCount) {
        return false;
    }
    TStatisticsRow parsed{};
    uint32_t level = 0;
    if (!UnescapeName(fields[0], parsed.Name) || !ParseLevel(fields[1], level) ||
        !ParseCount(fields[2], parsed.Games) || !ParseCount(fields[3], parsed.Wins) ||
        !ParseCount(fields[4], parsed.Draws) || !ParseCount(fields[5], parsed.Losses) ||
        !ParseCount(fields[6], parsed.PointsFor) || !ParseCount(fields[7], parsed.PointsAgainst)) {
        return false;
    }
    // Every game counted is exactly one of a win, a draw and a loss; a row holds a game at least.
    if (uint64_t{parsed.Wins} + parsed.Draws + parsed.Losses != parsed.Games || parsed.Games == 0) {
        return false;
    }
    parsed.Level = static_cast<uint8_t>(level);
    row = std::move(parsed);
    return true;
}

void TStatistics::Load(const std::string& fileName) {
    Table.clear();
    Unreadable.clear();
    const TSectionValues values = ReadSectionValues(StatisticsSection, fileName);
    // Rows by name and level while the entries are read, so that no entry searches the rows.
    std::map<std::pair<std::string, uint8_t>, size_t> rowIndex;
    EntriesInFile =
        ReadNumberedEntries(values, CountKey, EntryPrefix, [&](const std::string& text) {
            // Two entries of one name and level, as a hand edit may leave, are added up.
            TStatisticsRow row{};
            if (!ParseEntry(text, row)) {
                KeepUnreadable(text);
                return;
            }
            const auto [at, isNew] = rowIndex.try_emplace({row.Name, row.Level}, Table.size());
            if (isNew) {
                Table.push_back(std::move(row));
            } else if (!AddCounts(Table[at->second], row)) {
                KeepUnreadable(text);
            }
        });
    Play.Load(values);
}

void TStatistics::KeepUnreadable(const std::string& text) {
    // An entry that could not be written back (a NUL byte read from the file) would keep the
    // whole save from the file; it is dropped instead.
    if (CanStoreProfileString({StatisticsSection, CountKey, text})) {
        Unreadable.push_back(text);
    }
}

std::vector<TProfileString> TStatistics::Entries() const {
    std::vector<std::string> values;
    for (const TStatisticsRow& row : Rows()) {
        values.push_back(FormatEntry(row));
    }
    values.insert(values.end(), Unreadable.begin(), Unreadable.end());
    std::vector<TProfileString> entries =
        NumberedEntries(StatisticsSection, CountKey, EntryPrefix, std::move(values), EntriesInFile);
    for (TProfileString& entry : Play.Entries()) {
        entries.push_back(std::move(entry));
    }
    return entries;
}
