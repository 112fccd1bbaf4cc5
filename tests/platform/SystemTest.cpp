// File and path helpers, registered message numbers, and the sound player's rules with a backend
// that records what it is asked to do.
#include "platform/core/FileUtils.h"
#include "platform/core/Messages.h"
#include "platform/core/Sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own. The current directory belongs to the whole process,
// so it is noted before the test and restored after it; a test may change it freely.
class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        home = fs::current_path();
        // The process id and the test's name keep runs side by side apart; clearing the folder
        // first removes what an earlier process with the same id may have left.
        dir = fs::temp_directory_path() /
              ("pelta-system-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Going back comes before deleting: a process left in a removed folder has no current
        // path, and the next SetUp would throw when asking for it.
        fs::current_path(home);
        fs::remove_all(dir);
    }
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk when
    // the next line looks at the file.
    void Write(const fs::path& path, const std::string& bytes) const {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    fs::path home;
    fs::path dir;
};

} // namespace

TEST_F(ScratchDir, FileExistsOnlyForFiles) {
    Write(dir / "pelta.bx4", "x");
    fs::create_directory(dir / "folder");
    // Links are judged by what they lead to: one to a file counts as a file, one to nothing does
    // not.
    fs::create_symlink(dir / "pelta.bx4", dir / "link");
    fs::create_symlink(dir / "gone", dir / "dangling");
    struct Case {
        std::string name;
        bool exists;
    };
    for (const Case& c :
         {Case{(dir / "pelta.bx4").string(), true}, Case{(dir / "link").string(), true},
          Case{(dir / "folder").string(), false}, Case{(dir / "dangling").string(), false},
          Case{(dir / "missing").string(), false}, Case{"", false}}) {
        EXPECT_EQ(FileExists(c.name), c.exists) << c.name;
    }
}

TEST_F(ScratchDir, CurrentDirectoryChangesOnlyOnSuccess) {
    ASSERT_TRUE(SetCurrentDir(dir.string()));
    // The folder for temporary files may itself be reached through a link, while the current
    // directory is reported resolved, hence the canonical form.
    EXPECT_EQ(fs::path(GetCurrentDir()), fs::canonical(dir));
    // A relative name shows that the process really moved, not just that the reported path
    // changed.
    Write("relative.txt", "x");
    EXPECT_TRUE(FileExists("relative.txt"));
    EXPECT_FALSE(SetCurrentDir((dir / "missing").string()));
    EXPECT_EQ(fs::path(GetCurrentDir()), fs::canonical(dir));
}

TEST(Paths, DirectoryParts) {
    struct Case {
        const char* path;
        const char* dir;
    };
    // The root keeps its delimiter, a bare name has no folder, and a path ending in a delimiter
    // loses only that: "/a/b/" gives "/a/b", not "/a".
    for (const Case& c : {Case{"/work/build/bin/pelta", "/work/build/bin"}, Case{"/pelta", "/"},
                          Case{"pelta", ""}, Case{"/a/b/", "/a/b"}, Case{"bin/pelta", "bin"}}) {
        EXPECT_EQ(ExtractFileDir(c.path), c.dir) << c.path;
    }
    for (const Case& c : {Case{"/", "/"}, Case{"/a/", "/a"}, Case{"/a", "/a"}, Case{"", ""}}) {
        EXPECT_EQ(ExcludeTrailingPathDelimiter(c.path), c.dir) << c.path;
    }
}

TEST(Paths, JoinPutsOneDelimiterBetween) {
    struct Case {
        const char* dir;
        const char* name;
        const char* path;
    };
    // An empty folder still gets the delimiter, so "" and "b" give the absolute "/b".
    for (const Case& c : {Case{"/a", "b", "/a/b"}, Case{"/a/", "b", "/a/b"}, Case{"/", "b", "/b"},
                          Case{"", "b", "/b"}}) {
        EXPECT_EQ(JoinPath(c.dir, c.name), c.path) << c.dir;
    }
}

TEST_F(ScratchDir, ForceDirectoriesMakesThePrivateFoldersMissing) {
    const fs::path deep = dir / "config" / "pelta";
    ASSERT_TRUE(ForceDirectories(deep.string()));
    for (const fs::path& made : {dir / "config", deep}) {
        // The mask drops the set-id and sticky bits, which a new folder can inherit from its
        // parent; the rest must be exactly 0700, on the folder between as well as the last.
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
    }
    EXPECT_TRUE(ForceDirectories(deep.string())) << "a folder that exists is fine";
    EXPECT_TRUE(ForceDirectories((deep / "").string())) << "so is a trailing delimiter";
    Write(dir / "file", "x");
    // A plain file stands in the way both as a parent and as the last part.
    EXPECT_FALSE(ForceDirectories((dir / "file" / "pelta").string()));
    EXPECT_FALSE(ForceDirectories((dir / "file").string()));
    EXPECT_FALSE(ForceDirectories(""));
}

TEST(Paths, ProgramFileIsThisTest) {
    const std::string self = ProgramFileName();
    EXPECT_TRUE(FileExists(self)) << self;
    EXPECT_TRUE(fs::path(self).is_absolute());
    EXPECT_EQ(fs::path(self).filename(), "test_platform_system");
}

TEST(Messages, RegisteredNumbersAgreeAndSpreadOverTheRange) {
    const uint16_t check = RegisterWindowMessage("Check for Pelta Instance");
    EXPECT_EQ(RegisterWindowMessage("Check for Pelta Instance"), check);
    EXPECT_EQ(RegisterWindowMessage("CHECK FOR PELTA INSTANCE"), check);
    std::set<uint16_t> seen;
    for (int i = 0; i < 200; ++i) {
        const uint16_t m = RegisterWindowMessage("message " + std::to_string(i));
        // Only the lower bound needs a check, as a uint16_t ends at 0xFFFF by itself.
        EXPECT_GE(m, 0xC000);
        seen.insert(m);
    }
    // 0xC000 to 0xFFFF holds 16384 numbers. Spread evenly, 200 names make 200 * 199 / 2 = 19900
    // pairs and so about 1.2 clashes; the test lets four numbers be lost.
    EXPECT_GT(seen.size(), 195u) << "near-identical names give different numbers";
    EXPECT_GE(RegisterWindowMessage(""), 0xC000);
}

// ---- Sound ------------------------------------------------------------------------------------

namespace {

// Kept apart from the backend, which is handed over to the player, so that the test can still read
// the calls.
struct TRecord {
    std::vector<std::string> Calls;
};

class TRecordingBackend : public TSoundBackend {
public:
    explicit TRecordingBackend(TRecord& record) : Record(record) {}
    bool Play(const std::string& fileName) override {
        Record.Calls.push_back("play " + fileName);
        // Claims success each time, so a false from sndPlaySound with this backend in place is the
        // player's own refusal.
        return true;
    }
    void Stop() override { Record.Calls.push_back("stop"); }

private:
    TRecord& Record;
};

// Lowest byte first, as RIFF files store numbers: 22050 is 0x5622 and becomes 22 56 00 00.
std::string Le32(uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}
std::string Le16(uint16_t v) {
    return std::string{char(v), char(v >> 8)};
}

// A wave file with the given format tag, optionally with a chunk before the format chunk.
std::string Wave(uint16_t format, bool listFirst) {
    // One channel of 16 bits at 22050 samples a second: 2 bytes a sample, 44100 a second. The
    // fields after the size add up to the 16 it states.
    std::string fmt =
        "fmt " + Le32(16) + Le16(format) + Le16(1) + Le32(22050) + Le32(44100) + Le16(2) + Le16(16);
    std::string data = "data" + Le32(4) + std::string(4, '\0');
    // The odd length is deliberate: RIFF pads a chunk to an even length without counting the pad,
    // so a reader stepping by the stated 3 alone would miss "fmt " by one byte.
    std::string list = listFirst ? "LIST" + Le32(3) + "abc" + std::string(1, '\0') : "";
    std::string body = "WAVE" + list + fmt + data;
    // The size leaves out "RIFF" and itself: 4 + 24 + 12 = 40, or 52 with the list chunk.
    return "RIFF" + Le32(uint32_t(body.size())) + body;
}

class SoundTest : public ScratchDir {
protected:
    void SetUp() override {
        ScratchDir::SetUp();
        previous = SetSoundBackend(std::make_unique<TRecordingBackend>(record));
        // Must follow ScratchDir::SetUp, which notes the directory to go back to and makes this
        // one.
        fs::current_path(dir);
    }
    void TearDown() override {
        // The recording backend is replaced while the record it refers to still exists.
        SetSoundBackend(std::move(previous));
        ScratchDir::TearDown();
    }
    TRecord record;
    std::unique_ptr<TSoundBackend> previous;
};

} // namespace

TEST_F(SoundTest, PlaysOnlyWaveFilesThatExist) {
    Write("chord.wav", Wave(1, false));
    Write("float.wav", Wave(3, true));
    Write("adpcm.wav", Wave(2, false));
    Write("text.wav", "not a sound");
    Write("short.wav", "RIFF");
    fs::create_directory("dir.wav");
    const std::string chord = (fs::current_path() / "chord.wav").string();
    struct Case {
        const char* name;
        bool plays;
    };
    // The three wave files differ in format tag, and only tags 1 and 3 are accepted; the others
    // fail as too short, not a wave, a folder or missing.
    for (const Case& c :
         {Case{"chord.wav", true}, Case{"float.wav", true}, Case{"adpcm.wav", false},
          Case{"text.wav", false}, Case{"short.wav", false}, Case{"dir.wav", false},
          Case{"gong.wav", false}}) {
        record.Calls.clear();
        EXPECT_EQ(sndPlaySound(c.name, SND_ASYNC | SND_NODEFAULT), c.plays) << c.name;
        // The stop comes first even when the new file is then refused, so a bad name still
        // silences what was playing.
        std::vector<std::string> want{"stop"};
        if (c.plays) {
            // The name is given relative, but the backend must receive the full path.
            want.push_back("play " + (fs::current_path() / c.name).string());
        }
        EXPECT_EQ(record.Calls, want) << c.name;
    }
    record.Calls.clear();
    // A null name asks only for silence, and that succeeds.
    EXPECT_TRUE(sndPlaySound(nullptr, 0));
    EXPECT_EQ(record.Calls, std::vector<std::string>{"stop"});
}

TEST_F(SoundTest, WithoutBackendNothingSounds) {
    Write("chord.wav", Wave(1, false));
    // Taking the backend out hands its ownership to the test, which has to put it back for the
    // checks below and for TearDown.
    std::unique_ptr<TSoundBackend> mine = SetSoundBackend(nullptr);
    EXPECT_EQ(SoundBackend(), nullptr);
    EXPECT_FALSE(sndPlaySound("chord.wav", SND_ASYNC | SND_NODEFAULT));
    EXPECT_TRUE(sndPlaySound(nullptr, 0));
    SetSoundBackend(std::move(mine));
    // Neither the two calls made without a backend nor the swapping itself may reach the one set
    // aside.
    EXPECT_TRUE(record.Calls.empty());
    EXPECT_NE(SoundBackend(), nullptr);
}
