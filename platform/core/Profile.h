// Private profile strings: settings kept in INI files of bracketed sections and key=value lines.
// Names match without regard to ASCII case, blanks around names and values are ignored, and a
// write keeps every other line of the file and replaces the file in one step.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Copies the value of key in section of fileName, or defaultValue when the file, the section or
// the key is missing, into returned as NUL-terminated text of at most size - 1 characters.
// Returns the number of characters copied, without the NUL. Only the first section of a name and
// its first line of the key count; lines beginning with ';' are comments.
uint32_t GetPrivateProfileString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue, char* returned, uint32_t size,
                                 std::string_view fileName);

// Sets key in section of fileName to value: replaces the key's line where it is, adds it at the end
// of its section, or adds the section at the end of the file, creating the file if need be. The
// new file is written beside the old one and renamed over it, so a failure leaves the old file as
// it was. False when the file cannot be read or written, and for text that would break the file's
// lines: a line break or NUL anywhere, a key that is empty, holds '=' or begins with '[' or ';',
// a section that holds ']'.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view fileName);

} // namespace platform
