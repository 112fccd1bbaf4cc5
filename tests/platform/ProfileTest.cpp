// Private profile strings on real files in a scratch directory: reading with defaults, names
// without regard to case, odd and damaged files, and writes that keep every other line.
#include "platform/core/Profile.h"
#include "platform/core/SysUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("pelta-profile-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "pelta.ini").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    void Put(const std::string& content) const {
        std::ofstream out(file, std::ios::binary);
        out << content;
    }
    std::string Content() const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Get(const std::string& section, const std::string& key, const std::string& def,
                    uint32_t size = 255) const {
        std::string buffer(size + 1, '#');
        const uint32_t n = GetPrivateProfileString(section, key, def, buffer.data(), size, file);
        EXPECT_EQ(buffer[n], '\0');
        return buffer.substr(0, n);
    }
    // Nothing but the settings file itself: no temporary file is left behind.
    void ExpectOnlyTheFile() const {
        for (const auto& entry : fs::directory_iterator(dir)) {
            EXPECT_EQ(entry.path().filename(), "pelta.ini") << entry.path();
        }
    }

    fs::path dir;
    std::string file;
};

} // namespace

TEST_F(ProfileTest, ReadsValuesAndDefaults) {
    struct Case {
        const char* what;
        std::string content;
        const char* section;
        const char* key;
        std::string expected;
    };
    const std::string huge(1 << 20, 'x');
    const std::vector<Case> cases{
        {"plain", "[Options]\nMaxPly=8\n", "Options", "MaxPly", "8"},
        {"case of names", "[OPTIONS]\nmaxply=8\n", "options", "MAXPLY", "8"},
        {"blanks trimmed", "  [ Options ]  \n  Sound On  =  1 \t\n", "Options", "Sound On", "1"},
        {"blanks inside kept", "[Options]\nPlayerName 1= Ann  Lee \n", "Options", "PlayerName 1",
         "Ann  Lee"},
        {"equals sign in value", "[a]\nk=x=y\n", "a", "k", "x=y"},
        {"empty value", "[a]\nk=\n", "a", "k", ""},
        {"missing key", "[Options]\nMaxPly=8\n", "Options", "Sound On", "dflt"},
        {"missing section", "[Other]\nMaxPly=8\n", "Options", "MaxPly", "dflt"},
        {"key of another section", "[Other]\nk=1\n[Options]\nj=2\n", "Options", "k", "dflt"},
        {"key before any section", "k=1\n[Options]\n", "Options", "k", "dflt"},
        {"first duplicate key", "[a]\nk=1\nk=2\n", "a", "k", "1"},
        {"first section of a name", "[a]\nx=1\n[b]\n[A]\nk=2\n", "a", "k", "dflt"},
        {"comment", "[a]\n;k=1\n", "a", "k", "dflt"},
        {"CR LF", "[a]\r\nk=1\r\nj=2\r\n", "a", "k", "1"},
        {"no final line break", "[a]\nk=last", "a", "k", "last"},
        {"header without bracket", "[a\nk=1\n", "a", "k", "1"},
        {"empty file", "", "a", "k", "dflt"},
        {"binary junk", std::string("\0\xff[\x01]\n\xfe=\0\n[a]\n\0k=3\nk=4\n", 22), "a", "k", "4"},
        {"huge line", "[a]\n" + huge + "\nk=5\n", "a", "k", "5"},
        {"huge value cut to the buffer", "[a]\nk=" + huge + "\n", "a", "k", huge.substr(0, 254)},
    };
    for (const Case& c : cases) {
        Put(c.content);
        EXPECT_EQ(Get(c.section, c.key, "dflt"), c.expected) << c.what;
    }
    fs::remove(file);
    EXPECT_EQ(Get("Options", "MaxPly", "6"), "6") << "missing file";
}

TEST_F(ProfileTest, CopiesAtMostOneLessThanTheBufferSize) {
    const std::string name(255, 'n');
    ASSERT_TRUE(WritePrivateProfileString("Options", "PlayerName 1", name, file));
    EXPECT_EQ(Get("Options", "PlayerName 1", ""), name.substr(0, 254));
    EXPECT_EQ(Get("Options", "PlayerName 1", "", 1), "");
    EXPECT_EQ(Get("Options", "missing", "default", 4), "def");
    char none = 'x';
    EXPECT_EQ(GetPrivateProfileString("Options", "PlayerName 1", "", &none, 0, file), 0u);
    EXPECT_EQ(none, 'x');
    EXPECT_EQ(GetPrivateProfileString("Options", "PlayerName 1", "", nullptr, 10, file), 0u);
}

TEST_F(ProfileTest, WritesKeepEveryOtherLine) {
    struct Case {
        const char* what;
        const char* before; // null: no file
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    const std::vector<Case> cases{
        {"new file", nullptr, "Options", "Sound On", "1", "[Options]\nSound On=1\n"},
        {"update in place", "; mine\n[Options]\nA=1\nSound On = 0 \nB=2\n", "Options", "sound on",
         "1", "; mine\n[Options]\nA=1\nsound on=1\nB=2\n"},
        {"new key at the end of its section", "[Options]\nA=1\n\n[Other]\nC=3\n", "OPTIONS", "B",
         "2", "[Options]\nA=1\nB=2\n\n[Other]\nC=3\n"},
        {"new key in the last section", "[Options]\nA=1\n", "Options", "B", "2",
         "[Options]\nA=1\nB=2\n"},
        {"new key in an empty section", "[Options]\n\n[x]\n", "Options", "B", "2",
         "[Options]\nB=2\n\n[x]\n"},
        {"new section", "[Other]\nC=3\n", "Options", "B", "2", "[Other]\nC=3\n\n[Options]\nB=2\n"},
        {"new section after a blank line", "[Other]\n\n", "Options", "B", "2",
         "[Other]\n\n[Options]\nB=2\n"},
        {"no final line break", "[Options]\nA=1", "Options", "B", "2", "[Options]\nA=1\nB=2\n"},
        {"CR LF kept", "[Other]\r\nC=3\r\n", "Options", "B", "2",
         "[Other]\r\nC=3\r\n\r\n[Options]\r\nB=2\r\n"},
        {"CR LF update", "[Options]\r\nB=1\r\n", "Options", "B", "2", "[Options]\r\nB=2\r\n"},
        {"odd lines kept", "junk line\n[Options]\nnot a key\nB=1\n", "Options", "B", "",
         "junk line\n[Options]\nnot a key\nB=\n"},
        {"blanks around names", "[Options]\n", " Options ", " B ", "two words",
         "[Options]\nB=two words\n"},
    };
    for (const Case& c : cases) {
        fs::remove(file);
        if (c.before != nullptr) {
            Put(c.before);
        }
        ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, file)) << c.what;
        EXPECT_EQ(Content(), c.after) << c.what;
        EXPECT_EQ(Get(c.section, c.key, "dflt"), c.value) << c.what;
        ExpectOnlyTheFile();
    }
}

TEST_F(ProfileTest, RefusesTextThatWouldBreakTheLines) {
    Put("[Options]\nB=1\n");
    struct Case {
        const char* what;
        std::string section, key, value;
    };
    const std::vector<Case> cases{
        {"line break in value", "Options", "B", "x\n[Options]\nMaxPly=99"},
        {"carriage return in value", "Options", "B", "x\ry"},
        {"NUL in value", "Options", "B", std::string("x\0y", 3)},
        {"equals in key", "Options", "B=C", "1"},
        {"empty key", "Options", "  ", "1"},
        {"key like a section", "Options", "[B", "1"},
        {"key like a comment", "Options", ";B", "1"},
        {"bracket in section", "Opt]ions", "B", "1"},
        {"line break in section", "Opt\nions", "B", "1"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, file)) << c.what;
        EXPECT_EQ(Content(), "[Options]\nB=1\n") << c.what;
    }
    EXPECT_FALSE(WritePrivateProfileString("Options", "B", "1", ""));
}

TEST_F(ProfileTest, FailedWritesLeaveTheOldFile) {
    EXPECT_FALSE(WritePrivateProfileString("a", "k", "1", (dir / "missing" / "x.ini").string()))
        << "directory that does not exist";
    fs::create_directory(dir / "sub.ini");
    EXPECT_FALSE(WritePrivateProfileString("a", "k", "1", (dir / "sub.ini").string()))
        << "a directory";
    EXPECT_EQ(GetPrivateProfileString("a", "k", "d", std::string(4, ' ').data(), 4,
                                      (dir / "sub.ini").string()),
              1u);
    fs::remove(dir / "sub.ini");
    if (geteuid() != 0) { // permissions do not bind root
        Put("[a]\nk=0\n");
        chmod(dir.c_str(), 0500);
        EXPECT_FALSE(WritePrivateProfileString("a", "k", "1", file)) << "read-only directory";
        chmod(dir.c_str(), 0700);
        EXPECT_EQ(Content(), "[a]\nk=0\n");
        chmod(file.c_str(), 0000);
        EXPECT_FALSE(WritePrivateProfileString("a", "j", "1", file)) << "unreadable file";
        EXPECT_EQ(Get("a", "k", "unreadable"), "unreadable");
        chmod(file.c_str(), 0600);
        EXPECT_EQ(Content(), "[a]\nk=0\n");
    }
    ExpectOnlyTheFile();
}

TEST_F(ProfileTest, ReplacingKeepsModeAndLinks) {
    Put("[a]\nk=0\n");
    chmod(file.c_str(), 0640);
    ASSERT_TRUE(WritePrivateProfileString("a", "k", "1", file));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    const fs::path link = dir / "link.ini";
    fs::create_symlink(file, link);
    ASSERT_TRUE(WritePrivateProfileString("a", "k", "2", link.string()));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Content(), "[a]\nk=2\n");
}

TEST_F(ProfileTest, ManyWritesReadBackOnDamagedFiles) {
    // Random bytes, then a round of writes: each value reads back and earlier ones stay.
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        std::string junk(size_t(rng() % 300), '\0');
        for (char& ch : junk) {
            ch = "[]=;\r\n \tab\0\xff"[rng() % 12];
        }
        Put(junk);
        for (int k = 0; k < 4; ++k) {
            ASSERT_TRUE(WritePrivateProfileString("Options", Format("Key %d", k),
                                                  Format("v%d", round * 10 + k), file))
                << round;
        }
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(Get("Options", Format("Key %d", k), "?"), Format("v%d", round * 10 + k))
                << "round " << round;
        }
    }
}
