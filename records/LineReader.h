// The checks of one JSON Lines object of a record, shared by the readers of the game's records:
// members, whole numbers in a range, lists of a length, squares and lane-major tables. Each fault
// throws an ETraceError that names the line.
#pragma once

#include "game/Rules.h"
#include "platform/core/SysUtils.h"
#include "records/Json.h"
#include "records/TraceReader.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// The checks of one line's object; each fault throws with the line's number.
class TLineReader {
    using TKind = TJsonValue::TKind;

public:
    TLineReader(const TJsonValue& object, int line) : Object(object), Line(line) {}

    [[noreturn]] void Fail(const std::string& message) const { throw ETraceError(Line, message); }

    const TJsonValue& Member(const char* key) const {
        const TJsonValue* value = Object.Find(key);
        if (value == nullptr) {
            Fail(platform::Format("\"%s\" is missing", key));
        }
        return *value;
    }

    int64_t Integer(const TJsonValue& value, const char* what, int64_t low, int64_t high) const {
        if (value.Kind != TKind::Number || value.Number != std::floor(value.Number) ||
            value.Number < double(low) || value.Number > double(high)) {
            Fail(platform::Format("%s must be a whole number from %d to %d", what, low, high));
        }
        return static_cast<int64_t>(value.Number);
    }
    int64_t Integer(const char* key, int64_t low, int64_t high) const {
        return Integer(Member(key), platform::Format("\"%s\"", key).c_str(), low, high);
    }

    const std::vector<TJsonValue>& Array(const TJsonValue& value, const char* what,
                                         std::size_t lowCount, std::size_t highCount) const {
        if (value.Kind != TKind::Array || value.Items.size() < lowCount ||
            value.Items.size() > highCount) {
            Fail(lowCount == highCount
                     ? platform::Format("%s must be a list of %d", what, int(lowCount))
                     : platform::Format("%s must be a list of %d to %d", what, int(lowCount),
                                        int(highCount)));
        }
        return value.Items;
    }

    const TJsonValue* Find(const char* key) const { return Object.Find(key); }

    const std::string& String(const char* key) const {
        const TJsonValue& value = Member(key);
        if (value.Kind != TKind::String) {
            Fail(platform::Format("\"%s\" must be a string", key));
        }
        return value.String;
    }

    platform::TPoint Square(const TJsonValue& value, const char* what) const {
        const auto& xy = Array(value, what, 2, 2);
        return {static_cast<int16_t>(Integer(xy[0], what, 1, LaneCount)),
                static_cast<int16_t>(Integer(xy[1], what, 1, RowCount))};
    }

    // Both scores: the series' totals, 32-bit.
    void Scores(uint32_t out[2]) const {
        const auto& items = Array(Member("score"), "\"score\"", 2, 2);
        for (int k = 0; k < 2; ++k) {
            out[k] = static_cast<uint32_t>(Integer(items[k], "\"score\"", 0, UINT32_MAX));
        }
    }

    // A lane-major table of 8 lanes of 7 rows.
    template <class F> void Table(const char* key, int high, F&& set) const {
        std::string what = platform::Format("\"%s\"", key);
        const auto& lanes = Array(Member(key), what.c_str(), LaneCount, LaneCount);
        for (int x = 1; x <= LaneCount; ++x) {
            const auto& rows = Array(lanes[x - 1], what.c_str(), RowCount, RowCount);
            for (int y = 1; y <= RowCount; ++y) {
                set(x, y, static_cast<uint8_t>(Integer(rows[y - 1], what.c_str(), 0, high)));
            }
        }
    }

private:
    const TJsonValue& Object;
    int Line;
};
