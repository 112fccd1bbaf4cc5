// Arbitrary bytes as the settings file with its statistics, read and saved as the window does at
// the start and the end of a run: the save must write every key it is given that the file can
// store, a second run must read the same values, and saving those again must change nothing.
#include "fuzz/ScratchFolder.h"
#include "platform/core/Profile.h"
#include "statistics/Statistics.h"
#include "window/PeltaScreen.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string& FileName() {
    static const TScratchFolder folder("settings");
    static const std::string name = folder.Dir + "/pelta.ini";
    return name;
}

std::string Content() {
    return FileContent(FileName());
}

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// The screen without a window: the settings alone.
class TSettingsScreen : public TPeltaScreen {
protected:
    platform::HDC GetPaintBoxDC() override { return nullptr; }
    void ReleasePaintBoxDC(platform::HDC) override {}
    int ShowMessageBox(const std::string&, const std::string&, uint32_t) override { return 0; }
    void SetSoundButtonUpState(bool) override {}
};

// Everything a run reads from the file.
struct TRead {
    std::array<std::string, 3> Names;
    std::array<uint8_t, 3> Levels{};
    uint8_t MaxPly = 0;
    bool SoundOn = false;
    TAnimationSpeed Speed = TAnimationSpeed::Normal;
    std::vector<platform::TProfileString> Statistics;
    bool operator==(const TRead&) const = default;
};

TRead Load(TSettingsScreen& screen) {
    MaxPly = 6;
    screen.LoadSettings();
    return {screen.Names(), screen.Levels(),       MaxPly,
            screen.SoundOn, screen.AnimationSpeed, screen.Statistics.Entries()};
}

// The value of key in section as the file holds it, whole.
std::string Stored(const std::string& section, const std::string& key) {
    for (const platform::TProfileKey& k : platform::GetPrivateProfileSection(section, FileName())) {
        if (platform::FoldedProfileName(k.Key) == platform::FoldedProfileName(key)) {
            return k.Value;
        }
    }
    return "<none>";
}

// The settings file: the input as it stands or, when its first byte is odd, the rest of it after
// the start of a statistics section with a count and a first entry, so that entries are found
// without guessing the names of their keys.
std::string MakeFile(const std::string& input) {
    if (input.empty() || (input[0] & 1) == 0) {
        return input;
    }
    return "[Options]\nPlayerName 1=Ann\n[Statistics]\nCount=" +
           std::to_string(static_cast<uint8_t>(input[0]) >> 4) + "\nEntry 1=" + input.substr(1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(FileName(), std::ios::binary | std::ios::trunc);
        out << MakeFile(input);
    }
    IniFileName = FileName();

    TSettingsScreen first;
    const TRead read = Load(first);
    // The game's own values can always be stored: a name never holds a line break or NUL, as
    // read from one line of the file up to any NUL.
    const std::vector<platform::TProfileString> given{
        {SettingsSection, "PlayerName 1", read.Names[1]},
        {SettingsSection, "PlayerName 2", read.Names[2]},
        {SettingsSection, "Sound On", read.SoundOn ? "1" : "0"},
        {SettingsSection, "Autolevel 1", std::to_string(read.Levels[1])},
        {SettingsSection, "Autolevel 2", std::to_string(read.Levels[2])},
    };
    for (const platform::TProfileString& entry : given) {
        Check(platform::CanStoreProfileString(entry));
    }
    first.SaveSettings();
    for (const std::vector<platform::TProfileString>* entries : {&given, &read.Statistics}) {
        for (const platform::TProfileString& entry : *entries) {
            Check(!platform::CanStoreProfileString(entry) ||
                  Stored(entry.Section, entry.Key) == entry.Value);
        }
    }

    const std::string saved = Content();
    TSettingsScreen second;
    Check(Load(second) == read);
    second.SaveSettings();
    Check(Content() == saved);
    return 0;
}
