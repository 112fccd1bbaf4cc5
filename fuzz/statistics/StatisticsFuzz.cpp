// Arbitrary bytes as a statistics entry of the settings file, a row of results or of play: an
// entry that is read must be written back as text that reads as the same row, and any bytes as a
// name must escape into text the settings file keeps on one line and unescape to the same bytes.
#include "statistics/Statistics.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    TStatisticsRow row{};
    if (TStatistics::ParseEntry(text, row)) {
        TStatisticsRow again{};
        const std::string written = TStatistics::FormatEntry(row);
        if (!TStatistics::ParseEntry(written, again) || again.Name != row.Name ||
            again.Level != row.Level || again.Games != row.Games || again.Wins != row.Wins ||
            again.Draws != row.Draws || again.Losses != row.Losses ||
            again.PointsFor != row.PointsFor || again.PointsAgainst != row.PointsAgainst) {
            std::abort();
        }
    }

    TPlayRow play;
    if (TPlayFigures::ParseEntry(text, play)) {
        TPlayRow again;
        if (!TPlayFigures::ParseEntry(TPlayFigures::FormatEntry(play), again) || !(again == play)) {
            std::abort();
        }
    }

    const std::string escaped = TStatistics::EscapeName(text);
    std::string name;
    if (escaped.find_first_of(std::string("\r\n\0 \t=;[],", 10)) != std::string::npos ||
        !TStatistics::UnescapeName(escaped, name) || name != text) {
        std::abort();
    }
    return 0;
}
