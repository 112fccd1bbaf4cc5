// File and path helpers of the run-time library: file existence, the current directory, the path
// of the running program and the user's configuration folder. Paths use '/'.
#pragma once

#include <string>
#include <string_view>

namespace platform {

constexpr char PathDelim = '/';

// True for a regular file (or a link to one); false for directories and missing names.
bool FileExists(std::string_view fileName);
// Makes dir the current directory; false (and no change) when that fails.
bool SetCurrentDir(std::string_view dir);
std::string GetCurrentDir();
// The absolute path of the running program's file, empty when the system does not tell.
std::string ProgramFileName();
// The directory part of a path without its trailing delimiter, but "/" for a file in the root.
std::string ExtractFileDir(std::string_view path);
// Removes one trailing delimiter, except from the root "/" itself.
std::string ExcludeTrailingPathDelimiter(std::string_view path);
// dir and name joined by one delimiter ("/" and "a" give "/a").
std::string JoinPath(std::string_view dir, std::string_view name);

// The folder of the user's configuration files: $XDG_CONFIG_HOME when it is an absolute path,
// else .config in the home folder ($HOME, or the account's when that is not set). Empty when no
// home folder is known.
std::string GetUserConfigDir();
// The folder of the user's data files: $XDG_DATA_HOME when it is an absolute path, else
// .local/share in the home folder. Empty when no home folder is known.
std::string GetUserDataDir();
// Makes dir and every missing folder above it, each readable by its owner alone; true when dir
// is a folder afterwards.
bool ForceDirectories(std::string_view dir);

} // namespace platform
