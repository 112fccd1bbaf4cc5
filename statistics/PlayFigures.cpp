#include "statistics/PlayFigures.h"

#include "statistics/Statistics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

using namespace platform;

namespace {

// "<name>,<games>,<choices>,<lost>,<lost squared>,<luck>" and then up to ten recent games as
// "<choices>/<lost>/<lost squared>", oldest first, the costs in points.
constexpr const char* CountKey = "Play Count";
constexpr const char* EntryPrefix = "Play";
constexpr char FieldSeparator = ',';
constexpr char RecentSeparator = '/';
constexpr std::size_t FixedFields = 6;
// Far beyond what any run of games costs or wins in points: a figure past it was not written by
// the game.
constexpr double MaxFigure = 1e15;

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        fields.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return fields;
        }
        start = end + 1;
    }
}

// Shortest text that reads back the same double, whatever the locale.
std::string Figure(double value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : "0";
}

bool ParseFigure(const std::string& text, double& value, bool signedFigure) {
    if (text.empty() || (text[0] == '-' && !signedFigure) || text[0] == '+') {
        return false;
    }
    double v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(v) ||
        std::fabs(v) > MaxFigure) {
        return false;
    }
    value = v;
    return true;
}

std::string TallyText(const TChoiceTally& t, char separator) {
    return std::to_string(t.Choices) + separator + Figure(t.Lost) + separator +
           Figure(t.LostSquares);
}

// A tally's three fields; its costs are never negative, and their squares' sum is at least the
// square of their sum over the choices (by Cauchy–Schwarz, with room for rounding).
bool ParseTally(const std::string& choices, const std::string& lost, const std::string& squares,
                TChoiceTally& tally) {
    TChoiceTally t;
    if (!ParseCount(choices, t.Choices) || !ParseFigure(lost, t.Lost, false) ||
        !ParseFigure(squares, t.LostSquares, false)) {
        return false;
    }
    if ((t.Choices == 0 && t.Lost != 0) ||
        (t.Choices > 0 && t.LostSquares * t.Choices < t.Lost * t.Lost * (1 - 1e-9))) {
        return false;
    }
    tally = t;
    return true;
}

} // namespace

TChoiceTally TPlayRow::RecentChoices() const {
    TChoiceTally all;
    for (const TChoiceTally& t : Recent) {
        all += t;
    }
    return all;
}

void TPlayFigures::Record(const std::string& name, const TGamePlay& game) {
    auto row = std::find_if(Table.begin(), Table.end(),
                            [&name](const TPlayRow& r) { return r.Name == name; });
    if (row == Table.end()) {
        row = Table.insert(Table.end(), TPlayRow{name, 0, {}, 0, {}});
    }
    // A row whose counts cannot grow keeps what it has.
    if (row->Games == UINT32_MAX || row->Choices.Choices > UINT32_MAX - game.Choices.Choices) {
        return;
    }
    ++row->Games;
    row->Choices += game.Choices;
    row->Luck += game.Luck;
    row->Recent.push_back(game.Choices);
    if (row->Recent.size() > RecentGames) {
        row->Recent.erase(row->Recent.begin());
    }
}

std::vector<TPlayRow> TPlayFigures::Rows() const {
    std::vector<TPlayRow> rows = Table;
    std::sort(rows.begin(), rows.end(), [](const TPlayRow& a, const TPlayRow& b) {
        return TStatistics::NameBefore(a.Name, b.Name);
    });
    return rows;
}

void TPlayFigures::Clear() {
    Table.clear();
}

std::string TPlayFigures::FormatEntry(const TPlayRow& row) {
    std::string text = TStatistics::EscapeName(row.Name) + FieldSeparator +
                       std::to_string(row.Games) + FieldSeparator +
                       TallyText(row.Choices, FieldSeparator) + FieldSeparator + Figure(row.Luck);
    for (const TChoiceTally& t : row.Recent) {
        text += FieldSeparator + TallyText(t, RecentSeparator);
    }
    return text;
}

bool TPlayFigures::ParseEntry(const std::string& text, TPlayRow& row) {
    const std::vector<std::string> fields = Split(text, FieldSeparator);
    if (fields.size() < FixedFields || fields.size() > FixedFields + RecentGames) {
        return false;
    }
    TPlayRow parsed;
    if (!TStatistics::UnescapeName(fields[0], parsed.Name) ||
        !ParseCount(fields[1], parsed.Games) ||
        !ParseTally(fields[2], fields[3], fields[4], parsed.Choices) ||
        !ParseFigure(fields[5], parsed.Luck, true) || parsed.Games == 0) {
        return false;
    }
    for (std::size_t f = FixedFields; f < fields.size(); ++f) {
        const std::vector<std::string> parts = Split(fields[f], RecentSeparator);
        TChoiceTally t;
        if (parts.size() != 3 || !ParseTally(parts[0], parts[1], parts[2], t)) {
            return false;
        }
        parsed.Recent.push_back(t);
    }
    // The recent games are some of the games, their choices some of the choices.
    const TChoiceTally recent = parsed.RecentChoices();
    if (parsed.Recent.size() > parsed.Games ||
        (parsed.Recent.size() < RecentGames && parsed.Recent.size() != parsed.Games) ||
        uint64_t{recent.Choices} > parsed.Choices.Choices) {
        return false;
    }
    row = std::move(parsed);
    return true;
}

void TPlayFigures::Load(const TSectionValues& values) {
    Table.clear();
    Unreadable.clear();
    EntriesInFile =
        ReadNumberedEntries(values, CountKey, EntryPrefix, [&](const std::string& text) {
            TPlayRow row;
            const bool known = ParseEntry(text, row) &&
                               std::none_of(Table.begin(), Table.end(), [&row](const TPlayRow& r) {
                                   return r.Name == row.Name;
                               });
            if (known) {
                Table.push_back(std::move(row));
            } else if (CanStoreProfileString({StatisticsSection, CountKey, text})) {
                // Kept as it was for a hand to mend, when it can be written back at all.
                Unreadable.push_back(text);
            }
        });
}

std::vector<TProfileString> TPlayFigures::Entries() const {
    std::vector<std::string> values;
    for (const TPlayRow& row : Rows()) {
        values.push_back(FormatEntry(row));
    }
    values.insert(values.end(), Unreadable.begin(), Unreadable.end());
    return NumberedEntries(StatisticsSection, CountKey, EntryPrefix, std::move(values),
                           EntriesInFile);
}
