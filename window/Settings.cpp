// The settings file: player names, computer levels, the highest level, the sound setting, the
// animation speed and the tutor in section "Options" of pelta.ini, with the statistics in their
// own section, read once at set-up and written once at the end.
#include "window/PeltaScreen.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Profile.h"
#include "platform/core/SysUtils.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// Short strings hold at most this many characters.
constexpr size_t ShortStringLength = 255;

// Never cut inside a UTF-8 character.
std::string ShortString(const std::string& s) {
    return s.substr(0, Utf8PrefixLength(s, ShortStringLength));
}

// A level or the highest level: a strict decimal number of 0 to 255. Anything else (a word, an
// empty value, a fraction, a comment after the number, a negative number) counts as missing and
// gives the default, so that a hand edit gone wrong never stops the game or makes a person a
// computer; the next save writes the levels afresh.
uint8_t ReadByte(const std::string& key, uint8_t defaultValue) {
    const std::string value =
        TPeltaScreen::ReadProfileString(SettingsSection, key, IntToStr(defaultValue), IniFileName);
    const std::optional<int32_t> number = TryStrToInt(value);
    return number && *number >= 0 && *number <= 0xFF ? static_cast<uint8_t>(*number) : defaultValue;
}

// A Perfect seat is kept as "Perfect N=1" (for points) or "Perfect N=2" (for wins), and
// "Autolevel N" holds the bar's last numeric level (the highest, at least 1: a computer), so that
// a reader of the file that knows no Perfect player still finds a computer at its strongest level.
std::string PerfectKey(int player) {
    return "Perfect " + IntToStr(player);
}

// The values of a Perfect key by seat; any other value is no Perfect seat.
constexpr std::array<std::pair<uint8_t, uint8_t>, 2> PerfectValues{{
    {1, PerfectLevel},
    {2, PerfectWinsLevel},
}};

uint8_t NumericLevel(uint8_t level) {
    return IsPerfectLevel(level) ? std::max<uint8_t>(MaxPly, 1) : level;
}

uint8_t PerfectValue(uint8_t level) {
    for (const auto& [value, perfect] : PerfectValues) {
        if (perfect == level) {
            return value;
        }
    }
    return 0;
}

constexpr const char* AnimationKey = "Animation";
constexpr const char* TutorKey = "Tutor";
constexpr const char* CuesKey = "Sound cues";
constexpr std::array<std::pair<TAnimationSpeed, const char*>, 3> AnimationNames{{
    {TAnimationSpeed::Normal, "normal"},
    {TAnimationSpeed::Fast, "fast"},
    {TAnimationSpeed::Instant, "instant"},
}};

// Any case of the three names; anything else is the normal speed.
TAnimationSpeed ReadAnimationSpeed() {
    const std::string value =
        TPeltaScreen::ReadProfileString(SettingsSection, AnimationKey, "normal", IniFileName);
    for (const auto& [speed, name] : AnimationNames) {
        if (SameAsciiText(value, name)) {
            return speed;
        }
    }
    return TAnimationSpeed::Normal;
}

// The one line of a save that failed: this run's settings are lost, and the player may want to
// know where and why.
void ReportUnsaved(const std::string& fileName, const std::string& why) {
    std::fprintf(stderr, "pelta: the settings could not be saved to %s: %s\n", fileName.c_str(),
                 why.c_str());
}

const char* AnimationSpeedName(TAnimationSpeed speed) {
    for (const auto& [s, name] : AnimationNames) {
        if (s == speed) {
            return name;
        }
    }
    return "normal";
}

} // namespace

std::string TPeltaScreen::ReadProfileString(const std::string& section, const std::string& key,
                                            const std::string& defaultValue,
                                            const std::string& fileName) {
    // A buffer of 255 bytes brings back at most 254, never cut inside a character, and the
    // terminating NUL. The file name is a path and is not cut to a short string, so a long
    // program directory still finds its own settings file.
    try {
        std::array<char, ShortStringLength + 1> returned{};
        GetPrivateProfileString(ShortString(section), ShortString(key), ShortString(defaultValue),
                                returned.data(), ShortStringLength, fileName);
        return std::string(returned.data());
    } catch (const std::exception&) {
        return std::string();
    }
}

void TPeltaScreen::WriteProfileStrings(std::vector<TProfileString> entries,
                                       const std::vector<TProfileString>& longEntries,
                                       const std::string& fileName) {
    try {
        for (TProfileString& entry : entries) {
            entry = {ShortString(entry.Section), ShortString(entry.Key), ShortString(entry.Value)};
        }
        entries.insert(entries.end(), longEntries.begin(), longEntries.end());
        // An entry that cannot be stored is left out, so that it never keeps the others from
        // the file.
        std::erase_if(entries,
                      [](const TProfileString& entry) { return !CanStoreProfileString(entry); });
        std::string why;
        if (!WritePrivateProfileStrings(entries, fileName, &why)) {
            ReportUnsaved(fileName, why);
        }
    } catch (const std::exception& e) {
        ReportUnsaved(fileName, e.what());
    }
}

void TPeltaScreen::LoadSettings() {
    PlayerName[1] = ReadProfileString(SettingsSection, "PlayerName 1", "Player 1", IniFileName);
    PlayerName[2] = ReadProfileString(SettingsSection, "PlayerName 2", "Player 2", IniFileName);
    AutoLevel[1] = ReadByte("Autolevel 1", 0);
    AutoLevel[2] = ReadByte("Autolevel 2", 0);
    MaxPly = ReadByte("MaxPly", 6);
    if (MaxPly > 10) {
        MaxPly = 10;
    }
    for (int k = 1; k <= 2; ++k) {
        if (AutoLevel[k] > MaxPly) {
            AutoLevel[k] = MaxPly;
        }
        // A Perfect seat is a computer seat: a program that knows no Perfect key and made the
        // seat a person left the key behind, and the person stays a person.
        const uint8_t perfect = ReadByte(PerfectKey(k), 0);
        for (const auto& [value, level] : PerfectValues) {
            if (AutoLevel[k] != 0 && perfect == value) {
                AutoLevel[k] = level;
            }
        }
    }
    SoundOn = ReadProfileString(SettingsSection, "Sound On", "1", IniFileName) == "1";
    AnimationSpeed = ReadAnimationSpeed();
    // Only "1" turns the tutor on: it is off by default, and a value gone wrong leaves it off.
    Tutor = ReadProfileString(SettingsSection, TutorKey, "0", IniFileName) == "1";
    SoundCues = ReadProfileString(SettingsSection, CuesKey, "0", IniFileName) == "1";
    Statistics.Load(IniFileName);
    SetSoundButtonUpState(!SoundOn);
    Loaded = true;
}

void TPeltaScreen::SaveSettings() {
    if (!Loaded) {
        return;
    }
    // The settings folder of an installed game is made on its first save.
    ForceDirectories(ExtractFileDir(IniFileName));
    // One replacement of the file for every key, so that it holds all of this run's values or
    // none of them.
    std::vector<TProfileString> entries{
        {SettingsSection, "PlayerName 1", PlayerName[1]},
        {SettingsSection, "PlayerName 2", PlayerName[2]},
        {SettingsSection, "Sound On", SoundOn ? "1" : "0"},
        {SettingsSection, "Autolevel 1", IntToStr(NumericLevel(AutoLevel[1]))},
        {SettingsSection, "Autolevel 2", IntToStr(NumericLevel(AutoLevel[2]))},
        {SettingsSection, PerfectKey(1), IntToStr(PerfectValue(AutoLevel[1]))},
        {SettingsSection, PerfectKey(2), IntToStr(PerfectValue(AutoLevel[2]))},
        {SettingsSection, AnimationKey, AnimationSpeedName(AnimationSpeed)},
        {SettingsSection, TutorKey, Tutor ? "1" : "0"},
        {SettingsSection, CuesKey, SoundCues ? "1" : "0"},
    };
    WriteProfileStrings(std::move(entries), Statistics.Entries(), IniFileName);
}
