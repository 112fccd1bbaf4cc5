// Where the game finds its files: beside a program run from its build folder, in the shared folder
// of an installation that has no library file beside its program, and the settings of an
// installed game in the user's configuration folder by the base directory rules.
#include "tests/window/ScreenFixture.h"

#include "window/GameFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sets an environment variable (or unsets it for nullopt) for the life of the object.
class TEnvironment {
public:
    // Keeps the name pointer without copying the text, so the name must outlive the object; the
    // tests here pass string literals.
    TEnvironment(const char* name, std::optional<std::string> value) : Name(name) {
        // The old value is copied into a string before Set runs, since a later setenv or unsetenv
        // may overwrite what getenv's pointer refers to. A variable that was not set leaves Old
        // empty, and the destructor then unsets it again.
        if (const char* old = std::getenv(name)) {
            Old = old;
        }
        Set(value);
    }
    ~TEnvironment() { Set(Old); }
    TEnvironment(const TEnvironment&) = delete;
    TEnvironment& operator=(const TEnvironment&) = delete;

private:
    // An empty string and nullopt differ: the first leaves the variable set to nothing, the second
    // removes it. The rules tests need both states.
    void Set(const std::optional<std::string>& value) {
        if (value) {
            setenv(Name, value->c_str(), 1);
        } else {
            unsetenv(Name);
        }
    }
    const char* Name;
    std::optional<std::string> Old;
};

// Creates the missing folders above the file first, as opening a stream for writing does not make
// them.
void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

} // namespace

TEST(GameFiles, DataBesideTheProgramOrInItsInstallation) {
    struct Case {
        const char* Name;
        bool Beside;    // bin/pelta.bx4
        bool Installed; // share/pelta/pelta.bx4
        const char* DataDir;
        // Stands for both the Installed flag and the place of the settings and practice files: the
        // user's folders when true, bin when false.
        bool ConfigSettings;
    };
    const Case cases[] = {
        {"build folder", true, false, "bin", false},
        {"installed", false, true, "share/pelta", true},
        {"a copy beside wins", true, true, "bin", false},
        {"nothing: the program's folder names what it misses", false, false, "bin", false},
    };
    // The results are compared as text, so symbolic links in the scratch path are resolved before
    // the expected paths are built from it.
    TScratchDir dir;
    const fs::path root = fs::canonical(dir.Path);
    const TEnvironment config("XDG_CONFIG_HOME", (root / "config").string());
    const TEnvironment data("XDG_DATA_HOME", (root / "data").string());
    for (const Case& c : cases) {
        // Each case starts from empty trees. Were bin/pelta.bx4 left over from the first case, the
        // second would find a library beside the program and answer bin instead of share/pelta.
        fs::remove_all(root / "bin");
        fs::remove_all(root / "share");
        Touch(root / "bin" / "pelta");
        if (c.Beside) {
            Touch(root / "bin" / "pelta.bx4");
        }
        if (c.Installed) {
            Touch(root / "share" / "pelta" / "pelta.bx4");
        }
        const TGameFiles files = FindGameFiles((root / "bin" / "pelta").string());
        EXPECT_EQ(files.DataDir, (root / c.DataDir).string()) << c.Name;
        EXPECT_EQ(files.Installed, c.ConfigSettings) << c.Name;
        EXPECT_EQ(files.SettingsFile, c.ConfigSettings
                                          ? (root / "config" / "pelta" / "pelta.ini").string()
                                          : (root / "bin" / "pelta.ini").string())
            << c.Name;
        EXPECT_EQ(files.PracticeFile, c.ConfigSettings
                                          ? (root / "data" / "pelta" / "practice.jsonl").string()
                                          : (root / "bin" / "practice.jsonl").string())
            << c.Name;
        // The icon folder is the same in all four cases, though none of them creates it.
        EXPECT_EQ(files.IconDir, (root / "share" / "icons").string()) << c.Name;
    }
}

// No library file is set up for these paths, so the program's own folder is the answer, as in the
// last case above. The root counts as its own parent, which gives /share/icons, and an empty
// program path stands for the current directory.
TEST(GameFiles, AProgramInTheRootOrUnknownKeepsItsOwnFolder) {
    EXPECT_EQ(FindGameFiles("/pelta").DataDir, "/");
    EXPECT_EQ(FindGameFiles("/pelta").SettingsFile, "/pelta.ini");
    EXPECT_EQ(FindGameFiles("/pelta").IconDir, "/share/icons");
    TScratchDir dir;
    EXPECT_EQ(FindGameFiles("").DataDir, fs::current_path().string());
}

TEST(GameFiles, InstalledSettingsFollowTheBaseDirectoryRules) {
    TScratchDir dir;
    const fs::path root = fs::canonical(dir.Path);
    // Only the shared library file is made, neither bin nor the program in it, so the installation
    // is found from the program's path alone.
    Touch(root / "share" / "pelta" / "pelta.bx4");
    const std::string program = (root / "bin" / "pelta").string();
    // The expected home depends on who runs the test, so it is read from the account database. The
    // table below copies pw_dir into a string before FindGameFiles runs, because another account
    // lookup may reuse the record.
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    struct Case {
        const char* Name;
        std::optional<std::string> ConfigHome;
        std::optional<std::string> Home;
        std::string Settings;
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME", "/xdg/config", "/home/ann", "/xdg/config/pelta/pelta.ini"},
        {"a relative XDG_CONFIG_HOME is ignored", "config", "/home/ann",
         "/home/ann/.config/pelta/pelta.ini"},
        {"an empty one too", "", "/home/ann", "/home/ann/.config/pelta/pelta.ini"},
        {"the default", std::nullopt, "/home/ann", "/home/ann/.config/pelta/pelta.ini"},
        {"no HOME: the account's home", std::nullopt, std::nullopt,
         std::string(account->pw_dir) + "/.config/pelta/pelta.ini"},
    };
    for (const Case& c : cases) {
        // Both variables are put back at the end of each pass, so no case sees the values of the
        // one before.
        const TEnvironment config("XDG_CONFIG_HOME", c.ConfigHome);
        const TEnvironment home("HOME", c.Home);
        EXPECT_EQ(FindGameFiles(program).SettingsFile, c.Settings) << c.Name;
    }
    // The data folder follows the same rules as the configuration folder.
    const TEnvironment home("HOME", "/home/ann");
    // The pair type spelled out in the first entry also fixes the type of the two bare braced
    // ones. The relative "data" is ignored just as an unset variable is, so both give .local/share
    // under HOME.
    for (const auto& [dataHome, practice] :
         {std::pair<std::optional<std::string>, std::string>{"/xdg/data",
                                                             "/xdg/data/pelta/practice.jsonl"},
          {"data", "/home/ann/.local/share/pelta/practice.jsonl"},
          {std::nullopt, "/home/ann/.local/share/pelta/practice.jsonl"}}) {
        const TEnvironment data("XDG_DATA_HOME", dataHome);
        EXPECT_EQ(FindGameFiles(program).PracticeFile, practice);
    }
}
