/*
 * Keeps lists as a count and numbered keys. ReadSectionValues loads a section once,
 * ReadNumberedEntries can then pick several lists out of that map by their key names, and
 * NumberedEntries builds the keys for the next save. The number returned by the reading has to be
 * passed back as entriesInFile, or rows of a longer old list would stay in the file and be read
 * again.
 */
#include "statistics/NumberedEntries.h"

#include <algorithm>
#include <limits>

using namespace platform;

namespace {

// Missing entries below the count are passed over up to this many keys.
constexpr uint32_t MaxCount = 10000;

std::string EntryKey(const std::string& prefix, uint32_t index) {
    return prefix + " " + std::to_string(index);
}

} // namespace

bool ParseCount(const std::string& text, uint32_t& value) {
    // Ten digits at most keep std::stoull within 64 bits, so it cannot throw; 4294967296 passes
    // here and is refused by the range test below. value is left alone on failure.
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    const uint64_t v = std::stoull(text);
    if (v > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    value = static_cast<uint32_t>(v);
    return true;
}

TSectionValues ReadSectionValues(const std::string& section, const std::string& fileName) {
    // The section in one reading of the file, with whole values however long: an entry edited
    // by hand is kept as it is even when it is no row.
    TSectionValues values;
    for (TProfileKey& key : GetPrivateProfileSection(section, fileName)) {
        // emplace keeps the first of two keys that fold to the same name.
        values.emplace(FoldedProfileName(key.Key), std::move(key.Value));
    }
    return values;
}

uint32_t ReadNumberedEntries(const TSectionValues& values, const std::string& countKey,
                             const std::string& entryPrefix,
                             const std::function<void(const std::string&)>& each) {
    // Null means the key is absent, which differs from a key with an empty value. Keys are folded
    // as ReadSectionValues folds them, or they would not be found.
    const auto find = [&values](const std::string& key) -> const std::string* {
        const auto value = values.find(FoldedProfileName(key));
        return value == values.end() ? nullptr : &value->second;
    };
    const std::string* countText = find(countKey);
    uint32_t count = 0;
    if (countText == nullptr || !ParseCount(*countText, count)) {
        count = 0;
    }
    // The bound limits only the search across gaps; entries that follow one another are read
    // beyond it.
    count = std::min(count, MaxCount);
    uint32_t last = 0;
    for (uint32_t k = 1;; ++k) {
        const std::string* text = find(EntryKey(entryPrefix, k));
        if (text == nullptr) {
            // A gap ends the reading only past the count. With a count of 2 and entries 1 to 3,
            // all three are read; with a count of 5 and entry 3 missing, 4 and 5 still are.
            if (k > count) {
                break;
            }
            continue;
        }
        // Emptied entries count as well, so the number returned covers every key found.
        last = k;
        if (!text->empty()) { // an empty entry was emptied by a save with fewer rows
            each(*text);
        }
    }
    return last;
}

std::vector<TProfileString> NumberedEntries(const std::string& section, const std::string& countKey,
                                            const std::string& entryPrefix,
                                            std::vector<std::string> values,
                                            uint32_t entriesInFile) {
    std::vector<TProfileString> entries;
    if (values.empty() && entriesInFile == 0) {
        return entries;
    }
    // Counts the values alone. Three values over five entries in the file give a count of 3,
    // entries 1 to 3 filled, and 4 and 5 emptied.
    entries.push_back({section, countKey, std::to_string(values.size())});
    uint32_t k = 1;
    for (std::string& value : values) {
        entries.push_back({section, EntryKey(entryPrefix, k++), std::move(value)});
    }
    for (; k <= entriesInFile; ++k) {
        entries.push_back({section, EntryKey(entryPrefix, k), ""});
    }
    return entries;
}
