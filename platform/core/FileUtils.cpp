#include "platform/core/FileUtils.h"

#include <filesystem>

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
    return ExcludeTrailingPathDelimiter(path.substr(0, slash + 1));
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
    if (path.size() > 1 && path.back() == PathDelim) {
        path.remove_suffix(1);
    }
    return std::string(path);
}

} // namespace platform
