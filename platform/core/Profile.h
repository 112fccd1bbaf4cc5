// Private profile strings: settings kept in INI files of bracketed sections and key=value lines.
// Names match without regard to ASCII case, blanks around names and values are ignored, and a
// write keeps every other line of the file and replaces the file in one step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Copies the value of key in section of fileName, or defaultValue when the file, the section or
// the key is missing, into returned as NUL-terminated text of at most size - 1 bytes, never cut
// inside a UTF-8 character. Returns the number of bytes copied, without the NUL. Only the first
// section of a name and its first line of the key count; lines beginning with ';' are comments.
// A UTF-8 byte-order mark is read past; lines may end in LF, CR LF or CR alone; a value in
// matching outer double or single quotes reads without them.
uint32_t GetPrivateProfileString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue, char* returned, uint32_t size,
                                 std::string_view fileName);

// One key of a section and its value.
struct TProfileKey {
    std::string Key;
    std::string Value;
};

// Every key of section in fileName, in one reading of the file and in the order of the file:
// each key once, with the value that GetPrivateProfileString reads for it (the first line of the
// key in the first section of the name), cut the same way to at most maxValueBytes bytes; whole
// by default. Empty when the file or the section is missing or the file cannot be read.
std::vector<TProfileKey> GetPrivateProfileSection(std::string_view section,
                                                  std::string_view fileName,
                                                  size_t maxValueBytes = SIZE_MAX);

// A section or key name in the form in which names that match are equal: trimmed, with ASCII
// letters in lower case. For looking up the keys of a section read whole.
std::string FoldedProfileName(std::string_view name);

// One key's new value, for a write of several keys at once.
struct TProfileString {
    std::string Section;
    std::string Key;
    std::string Value;
    bool operator==(const TProfileString&) const = default;
};

// Whether the entry can go into a file without breaking its lines: no line break or NUL anywhere,
// a key that is not empty, holds no '=' and does not begin with '[' or ';', a section without ']'.
bool CanStoreProfileString(const TProfileString& entry);

// Sets each key of entries, in order, in one replacement of fileName: a key's line is updated where
// it is (keeping the key's spelling), a new key goes after the last key line of its section (right
// after the header when it has none), a new section goes at the end; the file is created if need
// be. The byte-order mark and the kind of line ending are kept. A value that would not read back
// as it stands (one beginning or ending with a blank or a quote) is written in double quotes. The
// new file is written beside the old one and renamed over it, so a failure leaves the old file as
// it was and no other file behind (files of that kind that an earlier save left are removed);
// only where the folder takes no new file is the file rewritten in place, never shortened or
// written over before the new text has found room. False, nothing written, and why in *why (a
// short text for a message) when the file cannot be read or written (a read-only file is not
// replaced), and when any entry cannot be stored (CanStoreProfileString).
bool WritePrivateProfileStrings(const std::vector<TProfileString>& entries,
                                std::string_view fileName, std::string* why = nullptr);

// WritePrivateProfileStrings of one key.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view fileName);

} // namespace platform
