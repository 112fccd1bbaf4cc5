// The settings file: defaults and the file a first run leaves, the limits on the levels, the
// sound values, values that are no number or out of range, the length of a value read back, a
// set-up that never read the settings writing none, one replacement for every key, entries that
// cannot be stored left out, a failed save reported, names that survive a save and a load, and a
// hand-edited file kept in its form.
#include "tests/window/ScreenFixture.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Profile.h"
#include "tests/platform/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace platform;

namespace {

// Each test runs against its own scratch directory with a screen whose display is never created,
// so loading and saving settings has to work with no library and no drawing area. MaxPly and
// IniFileName live outside the screen: a second TTestScreen made inside a test reads the same file
// and shares the same highest level, which is how the tests stand in for the next run of the game.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Loading a file can change this global, so each test starts from 6, the highest level the
        // expectations assume when the file gives no usable MaxPly.
        MaxPly = 6;
        IniFileName = (Dir.Path / "pelta.ini").string();
    }
    // The stream is a temporary, so the text is flushed and the file closed before the caller goes
    // on to load it. Opening it this way also discards whatever an earlier case left in the file.
    void WriteIni(const std::string& text) { std::ofstream(IniFileName) << text; }
    // Returns the file with its byte order mark, blank lines and line ends as stored, for tests
    // that compare the exact form. A missing file gives an empty string.
    std::string ReadIni() {
        std::ifstream in(IniFileName);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The file's non-empty lines.
    std::vector<std::string> IniLines() {
        std::vector<std::string> lines;
        std::istringstream in(ReadIni());
        for (std::string line; std::getline(in, line);) {
            // getline removes only the line feed. The carriage return has to go before the
            // emptiness test below, or a blank line of a CRLF file would count as a line.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (!line.empty()) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // Dir is declared before Screen so that the directory exists before the screen is built and is
    // removed only after the screen is gone.
    TScratchDir Dir;
    TTestScreen Screen;
};

TEST_F(SettingsTest, FirstRunStartsWithDefaultsAndLeavesTheWrittenKeys) {
    Screen.LoadSettings();
    EXPECT_EQ(Screen.PlayerName[1], "Player 1");
    EXPECT_EQ(Screen.PlayerName[2], "Player 2");
    EXPECT_EQ(Screen.AutoLevel[1], 0);
    EXPECT_EQ(Screen.AutoLevel[2], 0);
    EXPECT_EQ(MaxPly, 6);
    EXPECT_TRUE(Screen.SoundOn);
    EXPECT_EQ(Screen.SoundButtonUpStates, std::vector<bool>{false}); // down while sound is on
    EXPECT_FALSE(std::filesystem::exists(IniFileName));              // reading writes nothing

    Screen.SaveSettings();
    // The comparison covers the order of the keys as well as their values. MaxPly is not among
    // them, although loading reads it.
    EXPECT_EQ(IniLines(), (std::vector<std::string>{
                              "[Options]", "PlayerName 1=Player 1", "PlayerName 2=Player 2",
                              "Sound On=1", "Autolevel 1=0", "Autolevel 2=0", "Perfect 1=0",
                              "Perfect 2=0", "Animation=normal", "Tutor=0", "Sound cues=0"}));
}

TEST_F(SettingsTest, StoredValuesAreReadWithTheirLimits) {
    struct TCase {
        std::string Lines;
        uint8_t MaxPly;
        uint8_t Level1;
        uint8_t Level2;
        bool SoundOn;
    };
    // MaxPly is capped at 10 and each level at the resulting MaxPly: 12 becomes 10, and with
    // MaxPly=4 a stored level of 6 becomes 4 while 3 stays. MaxPly=0 therefore brings both seats
    // down to 0. Sound is on for exactly 1 with blanks around it ignored; an empty value or 11
    // turns it off.
    const TCase cases[] = {
        {"MaxPly=12\n", 10, 0, 0, true},
        {"MaxPly=4\nAutolevel 1=6\nAutolevel 2=3\n", 4, 4, 3, true},
        {"MaxPly=10\nAutolevel 1=10\nAutolevel 2=255\n", 10, 10, 10, true},
        {"MaxPly=255\n", 10, 0, 0, true},
        {"MaxPly=0\nAutolevel 1=3\nAutolevel 2=1\n", 0, 0, 0, true},
        {"Autolevel 1=+3\nAutolevel 2= 5 \n", 6, 3, 5, true},
        {"Sound On=1\n", 6, 0, 0, true},
        {"Sound On= 1 \n", 6, 0, 0, true},
        {"Sound On=0\n", 6, 0, 0, false},
        {"Sound On=yes\n", 6, 0, 0, false},
        {"Sound On=\n", 6, 0, 0, false},
        {"Sound On=11\n", 6, 0, 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Lines);
        // The section is in lower case here and "[Options]" in other tests, so the lookup has to
        // ignore case.
        WriteIni("[options]\n" + c.Lines);
        // The case before may have left another limit behind: after MaxPly=0, the next file names
        // no MaxPly and expects level 3 to survive.
        MaxPly = 6;
        TTestScreen screen;
        screen.LoadSettings();
        EXPECT_EQ(MaxPly, c.MaxPly);
        EXPECT_EQ(screen.AutoLevel[1], c.Level1);
        EXPECT_EQ(screen.AutoLevel[2], c.Level2);
        EXPECT_EQ(screen.SoundOn, c.SoundOn);
        // A vector of one element also checks that a load sets the button exactly once.
        EXPECT_EQ(screen.SoundButtonUpStates, std::vector<bool>{!c.SoundOn});
    }
}

TEST_F(SettingsTest, MaxPlyIsNeverWritten) {
    WriteIni("[Options]\nMaxPly=4\nPlayerName 1=Ann\n");
    Screen.LoadSettings();
    Screen.SaveSettings();
    // The hand-written MaxPly line stays because a save replaces only the values of its own keys.
    // Keys already in the file keep their place, and the missing ones follow in the usual order.
    EXPECT_EQ(IniLines(), (std::vector<std::string>{
                              "[Options]", "MaxPly=4", "PlayerName 1=Ann", "PlayerName 2=Player 2",
                              "Sound On=1", "Autolevel 1=0", "Autolevel 2=0", "Perfect 1=0",
                              "Perfect 2=0", "Animation=normal", "Tutor=0", "Sound cues=0"}));
}

TEST_F(SettingsTest, ChangesReachTheNextRun) {
    // The load is needed even though its values are replaced at once: a screen that has not read
    // the settings does not write them.
    Screen.LoadSettings();
    Screen.PlayerName = {"", "Ann Lee", "Deep Thought"};
    // Seats are numbered from 1, so element 0 is only a filler. Level 5 is below the limit of 6
    // and comes back uncut.
    Screen.AutoLevel = {0, 0, 5};
    Screen.SoundOn = false;
    Screen.SaveSettings();

    TTestScreen next;
    next.LoadSettings();
    EXPECT_EQ(next.PlayerName[1], "Ann Lee");
    EXPECT_EQ(next.PlayerName[2], "Deep Thought");
    EXPECT_EQ(next.AutoLevel[2], 5);
    EXPECT_FALSE(next.SoundOn);
    EXPECT_EQ(next.SoundButtonUpStates, std::vector<bool>{true});
}

TEST_F(SettingsTest, AnimationSpeedIsKeptByName) {
    const std::pair<std::string, TAnimationSpeed> cases[] = {
        {"", TAnimationSpeed::Normal},
        {"Animation=fast\n", TAnimationSpeed::Fast},
        {"Animation=Instant\n", TAnimationSpeed::Instant},
        {"Animation=normal\n", TAnimationSpeed::Normal},
        {"Animation=slow\n", TAnimationSpeed::Normal},
        {"Animation=\n", TAnimationSpeed::Normal},
    };
    for (const auto& [line, speed] : cases) {
        SCOPED_TRACE(line);
        WriteIni("[Options]\n" + line);
        TTestScreen screen;
        // Starting from Fast shows that a missing, empty or unknown value sets Normal and does not
        // just leave the current speed alone.
        screen.AnimationSpeed = TAnimationSpeed::Fast;
        screen.LoadSettings();
        EXPECT_EQ(screen.AnimationSpeed, speed);
    }
    const std::pair<TAnimationSpeed, std::string> written[] = {
        {TAnimationSpeed::Normal, "Animation=normal"},
        {TAnimationSpeed::Fast, "Animation=fast"},
        {TAnimationSpeed::Instant, "Animation=instant"},
    };
    // Every pass saves over the file of the pass before. A count of exactly one shows that the old
    // Animation line is replaced and no second one is added.
    for (const auto& [speed, line] : written) {
        TTestScreen screen;
        screen.LoadSettings();
        screen.AnimationSpeed = speed;
        screen.SaveSettings();
        const std::vector<std::string> lines = IniLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
    }
}

// Only 1 turns the tutor or the sound cues on; each is off by default and with any value gone
// wrong.
TEST_F(SettingsTest, TutorAndSoundCuesAreOnOnlyForOne) {
    const std::pair<std::string, bool> cases[] = {
        {"", false},       {"=1\n", true},  {" = 1 \n", true}, {"=0\n", false},
        {"=yes\n", false}, {"=2\n", false}, {"=\n", false},    {"=01\n", false},
    };
    // The member pointer lets one loop test both flags. "sound Cues" differs in case from the key
    // a save writes, so the lookup must ignore case for keys too.
    const struct {
        const char* Key;
        bool TTestScreen::*Flag;
    } keys[] = {{"Tutor", &TTestScreen::Tutor}, {"sound Cues", &TTestScreen::SoundCues}};
    for (const auto& key : keys) {
        for (const auto& [value, on] : cases) {
            // Each value carries its own equals sign, so " = 1 " also tests blanks around the
            // sign. An empty value leaves the whole line out and tests the default.
            const std::string line = value.empty() ? value : key.Key + value;
            SCOPED_TRACE(line);
            WriteIni("[Options]\n" + line);
            TTestScreen screen;
            // The flag starts opposite to the expected result, so the check passes only if the
            // load really sets it.
            screen.*key.Flag = !on;
            screen.LoadSettings();
            EXPECT_EQ(screen.*key.Flag, on);
            // The opposite value is then saved over the line just read, so each odd form, such as
            // "=yes" or "=01", must also be replaceable by a save.
            screen.*key.Flag = !on;
            screen.SaveSettings();
            TTestScreen next;
            next.LoadSettings();
            EXPECT_EQ(next.*key.Flag, !on);
        }
    }
}

TEST_F(SettingsTest, StatisticsAreReadAndWrittenWithTheSettings) {
    WriteIni("[Options]\nPlayerName 1=Ann\n[Statistics]\nCount=2\nEntry 1=Ann,2,1,1,0,0,120,0\n"
             "Entry 2=damaged\n");
    Screen.LoadSettings();
    ASSERT_EQ(Screen.Statistics.Rows().size(), 1u);
    // Winner 0 is a draw. Both seats are at level 0, so Ann and Player 2 each get a row against
    // level 0 with one game and one draw.
    Screen.GameFinished(0, {0, 0, 0});
    Screen.AutoLevel = {0, 0, 2};
    // Seat 2 is now a level 2 computer and wins with 130 points. Ann's stored row against level 2
    // goes from 2,1,1,0,0,120,0 to 2,2,1,0,1,120,130: two games, one won, one lost. The computer
    // gets no row.
    Screen.GameFinished(2, {0, 0, 130});
    Screen.SaveSettings();
    // The damaged entry makes no row but is kept: it moves behind the three valid ones as Entry 4
    // and is included in Count. The blank in "Player 2" is stored as %20, giving "Player%202".
    EXPECT_EQ(IniLines(),
              (std::vector<std::string>{
                  "[Options]", "PlayerName 1=Ann", "PlayerName 2=Player 2", "Sound On=1",
                  "Autolevel 1=0", "Autolevel 2=2", "Perfect 1=0", "Perfect 2=0",
                  "Animation=normal", "Tutor=0", "Sound cues=0", "[Statistics]", "Count=4",
                  "Entry 1=Ann,0,1,0,1,0,0,0", "Entry 2=Ann,2,2,1,0,1,120,130",
                  "Entry 3=Player%202,0,1,0,1,0,0,0", "Entry 4=damaged"}));
}

// The limit applies to reading only: all 255 characters are in the file, and the reader returns
// the first 254.
TEST_F(SettingsTest, LongNameIsWrittenWholeAndReadBackAs254Characters) {
    std::string name;
    for (int i = 0; i < 255; ++i) {
        name += static_cast<char>('a' + i % 26);
    }
    Screen.LoadSettings();
    Screen.PlayerName[1] = name;
    Screen.SaveSettings();
    EXPECT_NE(ReadIni().find("PlayerName 1=" + name + "\n"), std::string::npos);

    TTestScreen next;
    next.LoadSettings();
    EXPECT_EQ(next.PlayerName[1], name.substr(0, 254));
}

// A value that is no number of 0 to 255 counts as missing: the game starts as without it, and
// the next save writes valid levels in its place (the highest level is never written).
TEST_F(SettingsTest, ValueThatIsNoNumberOrOutOfRangeTakesTheDefault) {
    struct TCase {
        std::string Lines;
        uint8_t MaxPly, Level1, Level2;
    };
    // A refused MaxPly leaves 6 in force, so "banana" with level 8 gives 6, while a valid MaxPly=8
    // cuts +9 to 8. Text after a semicolon belongs to the value, which makes "10 ; more levels" no
    // number. Taken as a byte, -1 would be 255 and raise the limit to 10, so negative values must
    // be refused before any narrowing.
    const TCase cases[] = {
        {"MaxPly=banana\nAutolevel 1=8\n", 6, 6, 0},
        {"Autolevel 2=abc\n", 6, 0, 0},
        {"Autolevel 1=1.5\nAutolevel 2=2\n", 6, 0, 2},
        {"Autolevel 2=\n", 6, 0, 0},
        {"MaxPly=10 ; more levels\nAutolevel 1=9\n", 6, 6, 0},
        {"MaxPly=6x\n", 6, 0, 0},
        {"MaxPly=99999999999\n", 6, 0, 0},
        {"Autolevel 1=-5\n", 6, 0, 0},
        {"Autolevel 1=-1\nMaxPly=-1\n", 6, 0, 0},
        {"Autolevel 2=256\nMaxPly=262\n", 6, 0, 0},
        {"MaxPly=8\nAutolevel 1=3 \nAutolevel 2=+9\n", 8, 3, 8},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Lines);
        WriteIni("[Options]\nPlayerName 1=Ann\n" + c.Lines);
        MaxPly = 6;
        TTestScreen screen;
        ASSERT_NO_THROW(screen.LoadSettings());
        EXPECT_EQ(MaxPly, c.MaxPly);
        EXPECT_EQ(screen.AutoLevel[1], c.Level1);
        EXPECT_EQ(screen.AutoLevel[2], c.Level2);
        // One bad number must not stop the remaining settings from being read.
        EXPECT_EQ(screen.PlayerName[1], "Ann");
        EXPECT_EQ(screen.SoundButtonUpStates, std::vector<bool>{false});
        screen.SaveSettings();
        const std::vector<std::string> lines = IniLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Autolevel 1=" + std::to_string(c.Level1)),
                  1);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Autolevel 2=" + std::to_string(c.Level2)),
                  1);
    }
}

// A Perfect seat is its own key beside the level, which keeps the bar's highest level for a reader
// that knows no Perfect player; only "1" (for points) or "2" (for wins) of a computer seat means
// Perfect.
TEST_F(SettingsTest, APerfectSeatIsItsOwnKeyAndTheLevelKeepsItsMeaning) {
    struct TCase {
        std::string Lines;
        uint8_t Level1, Level2;
        std::vector<std::string> Saved; // lines the save writes
    };
    // With Perfect 1=1 the stored level 4 is ignored, and the save writes the limit in its place:
    // 6, or 10 when the file has MaxPly=10. A seat without a level above 0 is not a computer seat,
    // so its Perfect value is dropped and saved as 0. The value 258 would be 2 if cut to a byte,
    // and it has to be refused.
    const TCase cases[] = {
        {"Autolevel 1=4\nPerfect 1=1\n",
         PerfectLevel,
         0,
         {"Autolevel 1=6", "Perfect 1=1", "Perfect 2=0"}},
        {"MaxPly=10\nAutolevel 1=2\nPerfect 1=1\n", PerfectLevel, 0, {"Autolevel 1=10"}},
        {"Autolevel 1=4\nPerfect 1=2\nAutolevel 2=1\nPerfect 2=1\n",
         PerfectWinsLevel,
         PerfectLevel,
         {"Autolevel 1=6", "Perfect 1=2", "Autolevel 2=6", "Perfect 2=1"}},
        {"Perfect 1=1\nPerfect 2=2\n", 0, 0, {"Autolevel 1=0", "Perfect 1=0", "Perfect 2=0"}},
        {"Autolevel 1=3\nPerfect 1=yes\nAutolevel 2=2\nPerfect 2=3\n",
         3,
         2,
         {"Autolevel 1=3", "Perfect 1=0", "Autolevel 2=2", "Perfect 2=0"}},
        {"Autolevel 1=3\nPerfect 1=1x\nAutolevel 2=5\nPerfect 2=-2\n",
         3,
         5,
         {"Perfect 1=0", "Perfect 2=0"}},
        {"Autolevel 1=3\nPerfect 1=258\nAutolevel 2=5\nPerfect 2=2.0\n",
         3,
         5,
         {"Perfect 1=0", "Perfect 2=0"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Lines);
        WriteIni("[Options]\n" + c.Lines);
        MaxPly = 6;
        TTestScreen screen;
        screen.LoadSettings();
        EXPECT_EQ(screen.AutoLevel[1], c.Level1);
        EXPECT_EQ(screen.AutoLevel[2], c.Level2);
        screen.SaveSettings();
        const std::vector<std::string> lines = IniLines();
        for (const std::string& saved : c.Saved) {
            EXPECT_EQ(std::count(lines.begin(), lines.end(), saved), 1) << saved;
        }
        // Loading the saved file must give the same seats, so the level and Perfect keys written
        // together lose nothing.
        TTestScreen next;
        next.LoadSettings();
        EXPECT_EQ(next.AutoLevel, screen.AutoLevel);
    }
    MaxPly = 6;
}

// An entry that cannot be stored (a line break in a name, a NUL byte in a statistics entry read
// from the file) is left out, and every other value reaches the file.
TEST_F(SettingsTest, AnEntryThatCannotBeStoredKeepsNoOtherFromTheFile) {
    // The second part is built with an explicit length of 26 because a string made from the bare
    // literal would end at the NUL byte after "A".
    WriteIni("[Options]\nPlayerName 1=Ann\n[Statistics]\nCount=2\nEntry 1=Ann,2,1,1,0,0,120,0\n" +
             std::string("Entry 2=A\0B,0,1,1,0,0,1,0\n", 26));
    Screen.LoadSettings();
    // Stored as it is, the line break would end the value and turn "Bob" into a line of its own.
    Screen.PlayerName[2] = "Ann\nBob";
    Screen.SoundOn = false;
    // Leaving out such an entry is not a failed save, so nothing may be reported.
    testing::internal::CaptureStderr();
    Screen.SaveSettings();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // PlayerName 2 has no line at all. The old Entry 2 is emptied, not removed, and Count falls to
    // 1.
    EXPECT_EQ(IniLines(), (std::vector<std::string>{"[Options]", "PlayerName 1=Ann", "Sound On=0",
                                                    "Autolevel 1=0", "Autolevel 2=0", "Perfect 1=0",
                                                    "Perfect 2=0", "Animation=normal", "Tutor=0",
                                                    "Sound cues=0", "[Statistics]", "Count=1",
                                                    "Entry 1=Ann,2,1,1,0,0,120,0", "Entry 2="}));
}

TEST_F(SettingsTest, SavingIsOneReplacementThatLeavesTheOldFileOrTheNewOne) {
    const std::string stored = "[Options]\nPlayerName 1=Ann\nPlayerName 2=Bob\nSound On=1\n"
                               "Autolevel 1=0\nAutolevel 2=0\n";
    WriteIni(stored);
    Screen.LoadSettings();
    Screen.PlayerName[1] = "Al";
    Screen.SoundOn = false;
    // This name alone is longer than the size limit below, which is the 83 bytes of the stored
    // file plus 10, so the save has to fail part of the way through.
    Screen.PlayerName[2] = std::string(200, 'b');
    {
        // Room for the shorter first name but not for the second: a full disk half-way.
        const TFileSizeLimit limit(stored.size() + 10);
        Screen.SaveSettings();
    }
    EXPECT_EQ(ReadIni(), stored);
    // A failed save must also clean up after itself: the settings file is the only entry allowed
    // in the directory.
    for (const auto& entry : std::filesystem::directory_iterator(Dir.Path)) {
        EXPECT_EQ(entry.path().filename(), "pelta.ini") << "left behind";
    }
    // With the limit gone the same screen saves again, which shows that the failure lost none of
    // the changed values.
    Screen.SaveSettings();
    EXPECT_EQ(ReadIni(), "[Options]\nPlayerName 1=Al\nPlayerName 2=" + std::string(200, 'b') +
                             "\nSound On=0\nAutolevel 1=0\nAutolevel 2=0\nPerfect 1=0\nPerfect "
                             "2=0\nAnimation=normal\nTutor=0\nSound cues=0\n");
}

TEST_F(SettingsTest, NamesSurviveASaveAndALoad) {
    // One "a" and 127 characters of two bytes make 255 bytes. A cut at 254 would fall inside the
    // last character, so the name read back ends at 253.
    std::string accents = "a";
    for (int i = 0; i < 127; ++i) {
        accents += "\xC3\xA9"; // é
    }
    struct TCase {
        std::string Name;
        std::string ReadBack;
    };
    // Readers of this file format commonly strip outer blanks and a pair of quotes, so names that
    // have them must be stored in a way that survives. "Jos\xE9" is not valid UTF-8 and must still
    // come back byte for byte.
    const TCase cases[] = {
        {"'Bob'", "'Bob'"},
        {" Ann", " Ann"},
        {"Zed ", "Zed "},
        {"\"Q\"", "\"Q\""},
        {"Jos\xE9", "Jos\xE9"},
        {accents, accents.substr(0, 253)}, // never a lone first byte of a character
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without the file each name is stored as a new entry, free of any form the previous case
        // left behind.
        std::filesystem::remove(IniFileName);
        TTestScreen screen;
        screen.LoadSettings();
        screen.PlayerName[1] = c.Name;
        screen.SaveSettings();
        TTestScreen next;
        next.LoadSettings();
        EXPECT_EQ(next.PlayerName[1], c.ReadBack);
        // Saved again unchanged, it reads back the same.
        next.SaveSettings();
        // A third run shows that the stored form is stable: a second save neither adds more
        // protection around the name nor shortens it again.
        TTestScreen third;
        third.LoadSettings();
        EXPECT_EQ(third.PlayerName[1], c.ReadBack);
    }
}

TEST_F(SettingsTest, HandEditedFileKeepsItsFormAndIsFound) {
    WriteIni("\xEF\xBB\xBF; my settings\r\n[options]\r\nplayername 1 = Zed\r\n"
             "sound on = 0\r\n; end\r\n");
    Screen.LoadSettings();
    EXPECT_EQ(Screen.PlayerName[1], "Zed");
    EXPECT_FALSE(Screen.SoundOn);
    Screen.SaveSettings();
    // The two lines whose values did not change keep their spelling and blanks. New keys take the
    // file's CRLF ends and go after the last key of the section, before the closing comment.
    // ReadIni is used because IniLines would hide the line ends.
    EXPECT_EQ(ReadIni(), "\xEF\xBB\xBF; my settings\r\n[options]\r\nplayername 1 = Zed\r\n"
                         "sound on = 0\r\nPlayerName 2=Player 2\r\nAutolevel 1=0\r\n"
                         "Autolevel 2=0\r\nPerfect 1=0\r\nPerfect "
                         "2=0\r\nAnimation=normal\r\nTutor=0\r\nSound cues=0\r\n; end\r\n");
}

TEST_F(SettingsTest, SetUpThatNeverReadTheSettingsWritesNone) {
    WriteIni("[Options]\nPlayerName 1=Ann\nAutolevel 2=4\n");
    // Nothing has been loaded, so the screen holds only its starting values; writing them would
    // replace Ann and level 4.
    Screen.SaveSettings();
    EXPECT_EQ(ReadIni(), "[Options]\nPlayerName 1=Ann\nAutolevel 2=4\n");
    // The same rule holds with no file there: the save must not create one.
    std::filesystem::remove(IniFileName);
    Screen.SaveSettings();
    EXPECT_FALSE(std::filesystem::exists(IniFileName));
}

// An installed game keeps its settings in a folder of their own, made when they are first saved.
TEST_F(SettingsTest, TheSettingsFolderIsMadeOnTheFirstSave) {
    // Neither "config" nor "pelta" exists yet, so the save has to make two levels of folders,
    // while the load must make none.
    IniFileName = (Dir.Path / "config" / "pelta" / "pelta.ini").string();
    Screen.LoadSettings();
    EXPECT_FALSE(std::filesystem::exists(Dir.Path / "config"));
    Screen.PlayerName[1] = "Ann";
    Screen.SaveSettings();
    EXPECT_EQ(TPeltaScreen::ReadProfileString("Options", "PlayerName 1", "", IniFileName), "Ann");
}

TEST_F(SettingsTest, AFailureToWriteIsOneLineOnStandardError) {
    // A file where the settings folder would be: it can be neither made nor written into.
    std::ofstream(Dir.Path / "config") << "x";
    // The parent of this path is a regular file, which is where the system's "Not a directory" in
    // the expected message comes from.
    IniFileName = (Dir.Path / "config" / "pelta.ini").string();
    // Loading falls back to the defaults without an error. It also has to come first, since a save
    // without a load would write nothing and have no failure to report.
    Screen.LoadSettings();
    EXPECT_EQ(Screen.PlayerName[1], "Player 1");
    testing::internal::CaptureStderr();
    // The failure is reported as text only; an exception must not leave SaveSettings.
    EXPECT_NO_THROW(Screen.SaveSettings());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "pelta: the settings could not be saved to " + IniFileName + ": Not a directory\n");
    EXPECT_FALSE(std::filesystem::exists(IniFileName));
    // A directory in place of the file reads as missing.
    std::filesystem::create_directories(Dir.Path / "dir.ini");
    // The default passed in comes back, as it would for a file that does not exist.
    EXPECT_EQ(
        TPeltaScreen::ReadProfileString("Options", "MaxPly", "6", (Dir.Path / "dir.ini").string()),
        "6");
}

TEST_F(SettingsTest, SettingsFileIsFoundThroughALongProgramDirectory) {
    // A path longer than a short string still names the settings file itself.
    std::filesystem::path deep = Dir.Path;
    // The full path grows past 300 characters while each added name has only 28, so it is the
    // length of the whole path that is tested and not the limit on a single file name.
    while (deep.string().size() < 300) {
        deep /= "a-rather-long-directory-name";
    }
    std::filesystem::create_directories(deep);
    IniFileName = (deep / "pelta.ini").string();
    Screen.LoadSettings();
    Screen.PlayerName[1] = "Ann";
    Screen.SaveSettings();
    EXPECT_EQ(TPeltaScreen::ReadProfileString("Options", "PlayerName 1", "", IniFileName), "Ann");
}

} // namespace
