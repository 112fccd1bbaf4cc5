// The settings file: player names, computer levels, the highest level and the sound setting in
// section "Options" of pelta.ini, read once at set-up and written once at the end.
#include "window/PeltaScreen.h"

#include "platform/core/Profile.h"
#include "platform/core/SysUtils.h"

#include <array>
#include <exception>

using namespace platform;

namespace {

// Short strings hold at most this many characters.
constexpr size_t ShortStringLength = 255;

std::string ShortString(const std::string& s) {
    return s.substr(0, ShortStringLength);
}

// The low 8 bits of a value read with the strict decimal conversion; -1 reads as 255, 256 as 0.
uint8_t ReadByte(const std::string& key, const std::string& defaultValue) {
    const std::string value =
        TPeltaScreen::ReadProfileString(SettingsSection, key, defaultValue, IniFileName);
    return static_cast<uint8_t>(StrToInt(value) & 0xFF);
}

} // namespace

std::string TPeltaScreen::ReadProfileString(const std::string& section, const std::string& key,
                                            const std::string& defaultValue,
                                            const std::string& fileName) {
    // A buffer of 255 characters brings back at most 254 and the terminating NUL. The file name
    // is a path and is not cut to a short string, so a long program directory still finds its
    // own settings file.
    try {
        std::array<char, ShortStringLength + 1> returned{};
        GetPrivateProfileString(ShortString(section), ShortString(key), ShortString(defaultValue),
                                returned.data(), ShortStringLength, fileName);
        return std::string(returned.data());
    } catch (const std::exception&) {
        return std::string();
    }
}

void TPeltaScreen::WriteProfileString(const std::string& section, const std::string& key,
                                      const std::string& fileName, const std::string& value) {
    try {
        WritePrivateProfileString(ShortString(section), ShortString(key), ShortString(value),
                                  fileName);
    } catch (const std::exception&) {
        // A settings file that cannot be written loses this run's values; nothing is reported.
    }
}

void TPeltaScreen::LoadSettings() {
    PlayerName[1] = ReadProfileString(SettingsSection, "PlayerName 1", "Player 1", IniFileName);
    PlayerName[2] = ReadProfileString(SettingsSection, "PlayerName 2", "Player 2", IniFileName);
    AutoLevel[1] = ReadByte("Autolevel 1", "0");
    AutoLevel[2] = ReadByte("Autolevel 2", "0");
    MaxPly = ReadByte("MaxPly", IntToStr(6));
    if (MaxPly > 10) {
        MaxPly = 10;
    }
    for (int k = 1; k <= 2; ++k) {
        if (AutoLevel[k] > MaxPly) {
            AutoLevel[k] = MaxPly;
        }
    }
    SoundOn = ReadProfileString(SettingsSection, "Sound On", "1", IniFileName) == "1";
    SetSoundButtonUpState(!SoundOn);
    Loaded = true;
}

void TPeltaScreen::SaveSettings() {
    if (!Loaded) {
        return;
    }
    WriteProfileString(SettingsSection, "PlayerName 1", IniFileName, PlayerName[1]);
    WriteProfileString(SettingsSection, "PlayerName 2", IniFileName, PlayerName[2]);
    WriteProfileString(SettingsSection, "Sound On", IniFileName, SoundOn ? "1" : "0");
    WriteProfileString(SettingsSection, "Autolevel 1", IniFileName, IntToStr(AutoLevel[1]));
    WriteProfileString(SettingsSection, "Autolevel 2", IniFileName, IntToStr(AutoLevel[2]));
}
