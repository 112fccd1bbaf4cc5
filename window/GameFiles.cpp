#include "window/GameFiles.h"

#include "platform/core/FileUtils.h"
#include "window/PeltaScreen.h"

#include <filesystem>

using namespace platform;

namespace {

// The shared folder of an installation relative to its program folder ("../share").
constexpr const char* DataRootFromProgramDir = PELTA_DATAROOT_FROM_BIN;
// The libraries' folder relative to the program folder ("../lib"); the build tree has it too.
constexpr const char* LibDirFromProgramDir = PELTA_LIBDIR_FROM_BIN;
constexpr const char* SettingsFileName = "pelta.ini";

std::string Normal(const std::string& path) {
    return ExcludeTrailingPathDelimiter(std::filesystem::path(path).lexically_normal().string());
}

} // namespace

TGameFiles FindGameFiles(const std::string& programFile) {
    std::string programDir = ExtractFileDir(programFile);
    if (programDir.empty()) {
        programDir = GetCurrentDir();
    }
    const std::string dataRoot = Normal(JoinPath(programDir, DataRootFromProgramDir));
    const std::string installedData = JoinPath(dataRoot, "pelta");

    TGameFiles files;
    files.IconDir = JoinPath(dataRoot, "icons");
    files.SoundModule =
        JoinPath(Normal(JoinPath(programDir, LibDirFromProgramDir)), "pelta/pelta-sound.so");
    // A library file beside the program wins, so a build folder and a copied program folder keep
    // everything in one place. Without either library file the program directory stays the data
    // directory, and start-up names the file it misses there.
    files.Installed = !FileExists(JoinPath(programDir, LibraryFileName)) &&
                      FileExists(JoinPath(installedData, LibraryFileName));
    if (!files.Installed) {
        files.DataDir = programDir;
        files.SettingsFile = JoinPath(programDir, SettingsFileName);
        files.PracticeFile = JoinPath(programDir, PracticeFileBaseName);
        return files;
    }
    files.DataDir = installedData;
    // Without a home folder there is nowhere to keep settings: the defaults apply on every run.
    const std::string configDir = GetUserConfigDir();
    if (!configDir.empty()) {
        files.SettingsFile = JoinPath(JoinPath(configDir, "pelta"), SettingsFileName);
    }
    const std::string dataDir = GetUserDataDir();
    if (!dataDir.empty()) {
        files.PracticeFile = JoinPath(JoinPath(dataDir, "pelta"), PracticeFileBaseName);
    }
    return files;
}
