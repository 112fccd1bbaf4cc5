/*
 * Wraps file system queries in their error_code forms, so that a failed lookup gives false or an
 * empty string instead of an exception. The path helpers work on the text alone, without looking
 * at the disk, and UserBaseDir joins their results with the environment or the account entry to
 * find the user's folders.
 */
#include "platform/core/FileUtils.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

bool FileExists(std::string_view fileName) {
    std::error_code ec;
    return !fileName.empty() && fs::is_regular_file(fs::path(fileName), ec);
}

bool SetCurrentDir(std::string_view dir) {
    std::error_code ec;
    fs::current_path(fs::path(dir), ec);
    return !ec;
}

std::string GetCurrentDir() {
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    return ec ? std::string() : p.string();
}

std::string ProgramFileName() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string ExtractFileDir(std::string_view path) {
    const size_t slash = path.rfind(PathDelim);
    if (slash == std::string_view::npos) {
        return std::string();
    }
    // The slash is kept in the cut so that the root survives: "/a/b" gives "/a/" and then "/a",
    // while "/b" gives "/", which is left alone.
    return ExcludeTrailingPathDelimiter(path.substr(0, slash + 1));
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
    if (path.size() > 1 && path.back() == PathDelim) {
        path.remove_suffix(1);
    }
    return std::string(path);
}

std::string JoinPath(std::string_view dir, std::string_view name) {
    std::string path(dir);
    // An empty dir gets the delimiter too, so "" and "a" give "/a".
    if (path.empty() || path.back() != PathDelim) {
        path += PathDelim;
    }
    return path.append(name);
}

namespace {

// The base folder the variable names, else the one below the home folder.
std::string UserBaseDir(const char* variable, std::string_view belowHome) {
    // A relative value is invalid and ignored, as the base directory rules say.
    const char* base = std::getenv(variable);
    // An empty value fails this test as well, since its first character is the terminator.
    if (base != nullptr && base[0] == PathDelim) {
        return base;
    }
    std::string home;
    if (const char* env = std::getenv("HOME"); env != nullptr && env[0] != '\0') {
        home = env;
    } else if (const passwd* account = getpwuid(getuid()); account != nullptr) {
        home = account->pw_dir != nullptr ? account->pw_dir : "";
    }
    // Joining onto an empty home would name a folder in the root.
    return home.empty() ? std::string() : JoinPath(home, belowHome);
}

} // namespace

std::string GetUserConfigDir() {
    return UserBaseDir("XDG_CONFIG_HOME", ".config");
}

std::string GetUserDataDir() {
    return UserBaseDir("XDG_DATA_HOME", ".local/share");
}

bool ForceDirectories(std::string_view dir) {
    const fs::path target(dir);
    std::error_code ec;
    fs::path path;
    for (const fs::path& part : target) {
        path /= part;
        // For "/a/b" path grows as "/", "/a", "/a/b". EEXIST is let through because another
        // process may have made the folder since the check; folders already made stay when a later
        // one fails.
        if (!fs::is_directory(path, ec) && ::mkdir(path.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
            return false;
        }
    }
    // Catches a plain file bearing the last name, which EEXIST let pass.
    return !target.empty() && fs::is_directory(target, ec);
}

} // namespace platform
