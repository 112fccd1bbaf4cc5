// A list kept in a section of the settings file as a count key and numbered entry keys
// ("Count", "Entry 1", "Entry 2", ...): read strictly and written back whole, so that several
// lists can share one section.
#pragma once

#include "platform/core/Profile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// The keys and values of a section, the keys folded (FoldedProfileName).
using TSectionValues = std::unordered_map<std::string, std::string>;

// A count of the strict decimal form without a sign, at most 4294967295.
bool ParseCount(const std::string& text, uint32_t& value);

TSectionValues ReadSectionValues(const std::string& section, const std::string& fileName);

// Calls each for every entry that is not empty, in order; returns the number of the last entry
// key the section holds. Entries are read up to the count and on as long as they follow, so
// that neither a damaged count nor a hand-edited file loses any; missing entries below the count
// are passed over up to a bound, so that a damaged count cannot keep the reading going for long.
uint32_t ReadNumberedEntries(const TSectionValues& values, const std::string& countKey,
                             const std::string& entryPrefix,
                             const std::function<void(const std::string&)>& each);

// The keys to write for values: none when there is nothing to keep and the file held no entries;
// otherwise the count, every value, and emptied keys for the file's entries beyond them, so that
// a shorter list reaches the file.
std::vector<platform::TProfileString> NumberedEntries(const std::string& section,
                                                      const std::string& countKey,
                                                      const std::string& entryPrefix,
                                                      std::vector<std::string> values,
                                                      uint32_t entriesInFile);
