// Private profile strings on real files in a scratch directory: reading with defaults, names
// without regard to case, quotes, line endings, cuts at character boundaries, odd and damaged
// files, and writes that keep every other line, several keys in one replacement, a failed write
// leaving the old file alone, a read-only file, a folder that takes no new file (also on a full
// disk), leftovers of earlier saves, and the mode of new files.
#include "platform/core/Profile.h"
#include "platform/core/FileDescriptor.h"
#include "platform/core/SysUtils.h"
#include "tests/platform/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name make the folder unique, so tests that run at the same time do
        // not share a pelta.ini.
        dir = fs::temp_directory_path() /
              ("pelta-profile-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "pelta.ini").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Opening truncates, so the file holds just this content, and the stream closes it on return,
    // before the profile code reads it.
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
    // Reads one value as a caller with a buffer of size bytes would. The size counts the
    // terminator, so at most size - 1 bytes come back, and it must be at least 1 for the check of
    // the terminator to hold.
    std::string Get(const std::string& section, const std::string& key, const std::string& def,
                    uint32_t size = 255) const {
        // The fill of '#' makes sure that the NUL found at n was put there by the call and was not
        // there before.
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
    // A line of 1 MiB: as junk it must be skipped without hiding the key after it, and as a value
    // it is cut to the 254 bytes that the default buffer of 255 takes.
    const std::string huge(1 << 20, 'x');
    // The junk case gives its length, 22, because a NUL would end a plain literal; the count stops
    // short of the last line break. Its line with k=3 starts with a NUL and so names another key,
    // which leaves k to the next line. Where a section name comes twice, only the first section is
    // searched, so a key that stands only in the second gives the default.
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
        {"byte-order mark", "\xEF\xBB\xBF[a]\nk=1\n", "a", "k", "1"},
        {"CR only", "[b]\rk=0\r[a]\rj=2\rk=1\r", "a", "k", "1"},
        {"CR only, last line", "[a]\rk=1", "a", "k", "1"},
        {"mixed line endings", "[a]\r\nj=2\rk=1\n", "a", "k", "1"},
        {"double quotes", "[a]\nk = \"  Ann  Lee \" \n", "a", "k", "  Ann  Lee "},
        {"single quotes", "[a]\nk='Bob'\n", "a", "k", "Bob"},
        {"quotes inside quotes", "[a]\nk=\"'Bob'\"\n", "a", "k", "'Bob'"},
        {"empty quotes", "[a]\nk=\"\"\n", "a", "k", ""},
        {"quotes that do not match", "[a]\nk=\"Bob'\n", "a", "k", "\"Bob'"},
        {"a lone quote", "[a]\nk=\"\n", "a", "k", "\""},
        {"quotes inside only", "[a]\nk=say \"hi\" now\n", "a", "k", "say \"hi\" now"},
    };
    for (const Case& c : cases) {
        Put(c.content);
        EXPECT_EQ(Get(c.section, c.key, "dflt"), c.expected) << c.what;
    }
    fs::remove(file);
    EXPECT_EQ(Get("Options", "MaxPly", "6"), "6") << "missing file";
}

TEST_F(ProfileTest, CopiesAtMostOneLessThanTheBufferSize) {
    // These 255 characters are one more than a buffer of 255 can take beside its terminator, so
    // 254 come back.
    const std::string name(255, 'n');
    ASSERT_TRUE(WritePrivateProfileString("Options", "PlayerName 1", name, file));
    EXPECT_EQ(Get("Options", "PlayerName 1", ""), name.substr(0, 254));
    EXPECT_EQ(Get("Options", "PlayerName 1", "", 1), "");
    // A default is cut like a value: 4 bytes hold three characters and the terminator.
    EXPECT_EQ(Get("Options", "missing", "default", 4), "def");
    // With size 0 not even the terminator may be stored, so the byte must stay 'x'.
    char none = 'x';
    EXPECT_EQ(GetPrivateProfileString("Options", "PlayerName 1", "", &none, 0, file), 0u);
    EXPECT_EQ(none, 'x');
    EXPECT_EQ(GetPrivateProfileString("Options", "PlayerName 1", "", nullptr, 10, file), 0u);
}

TEST_F(ProfileTest, CutsValuesAtACharacterBoundary) {
    struct Case {
        const char* what;
        std::string value;
        size_t expectedBytes;
    };
    // The loop makes 1 + 127 * 2 = 255 bytes. The last character sits at bytes 253 and 254, so a
    // cut after 254 bytes would keep its first half; the cut moves back to 253.
    std::string accents = "a";
    for (int i = 0; i < 127; ++i) {
        accents += "\xC3\xA9"; // é
    }
    // All cases are read with room for 254 bytes. After 253 x one byte of the three-byte character
    // would fit, after 252 x two bytes of the four-byte one, so both are dropped whole, while the
    // two-byte character after 252 x ends at 254 and stays. The last two values are not UTF-8:
    // there is no whole character to step back to, and the cut falls at 254.
    const std::vector<Case> cases{
        {"two-byte character across the cut", accents, 253},
        {"three-byte character across the cut", std::string(253, 'x') + "\xE2\x82\xAC", 253},
        {"four-byte character across the cut", std::string(252, 'x') + "\xF0\x9F\x8E\xB2", 252},
        {"character ending at the cut", std::string(252, 'x') + "\xC3\xA9" + "z", 254},
        {"Latin-1 bytes", std::string(255, '\xE9'), 254},
        {"stray continuation bytes", std::string(255, '\xA9'), 254},
    };
    for (const Case& c : cases) {
        Put("[a]\nk=" + c.value + "\n");
        EXPECT_EQ(Get("a", "k", ""), c.value.substr(0, c.expectedBytes)) << c.what;
        EXPECT_EQ(Get("a", "missing", c.value), c.value.substr(0, c.expectedBytes))
            << c.what << ", as the default";
    }
}

TEST_F(ProfileTest, ReadsAWholeSectionAsTheKeysReadOneByOne) {
    struct Case {
        const char* what;
        std::string content;
        const char* section;
        size_t maxValueBytes;
        std::string expected; // "key=value" lines in the order returned
    };
    const size_t whole = SIZE_MAX;
    // This makes 1 + 1500 * 2 = 3001 bytes, so a limit of 254 falls inside a character and leaves
    // 253.
    std::string long2 = "a";
    for (int i = 0; i < 1500; ++i) {
        long2 += "\xC3\xA9"; // é
    }
    // NUL counts as an ordinary byte in names and values here, so the junk case gives both
    // lengths, 20 and 10, explicitly. In the last case the quotes go first and the cut to 3 bytes
    // gives abc; cutting first would leave the opening quote and ab. A repeated key shows up once,
    // with the spelling and value of its first line.
    const std::vector<Case> cases{
        {"keys in file order", "[a]\nz=1\nb=2\nm=3\n", "a", whole, "z=1\nb=2\nm=3\n"},
        {"case of names, blanks trimmed", "  [ OPTIONS ] \n  Sound On  =  1 \t\n", "options", whole,
         "Sound On=1\n"},
        {"only the first section of a name", "[a]\nx=1\n[b]\ny=2\n[A]\nz=3\n", "a", whole, "x=1\n"},
        {"keys before any section and of other sections left out", "k=0\n[b]\nj=1\n[a]\nk=2\n", "a",
         whole, "k=2\n"},
        {"the first line of a key, in its spelling", "[a]\nKey=1\nj=2\nKEY=3\nkey =4\n", "a", whole,
         "Key=1\nj=2\n"},
        {"comments, blank and odd lines left out", "[a]\n;c=1\n\nnot a key\nk=x=y\n", "a", whole,
         "k=x=y\n"},
        {"empty values", "[a]\nk=\nj=\"\"\n", "a", whole, "k=\nj=\n"},
        {"quotes", "[a]\nd = \" Ann \" \ns='Bob'\nm=\"Bob'\nl=\"\n", "a", whole,
         "d= Ann \ns=Bob\nm=\"Bob'\nl=\"\n"},
        {"byte-order mark and CR LF", "\xEF\xBB\xBF[a]\r\nk=1\r\nj=2\r\n", "a", whole,
         "k=1\nj=2\n"},
        {"CR only, no final line break", "[b]\rk=0\r[a]\rj=2\rk=1", "a", whole, "j=2\nk=1\n"},
        {"header without bracket", "[a\nk=1\n", "a", whole, "k=1\n"},
        {"empty section", "[a]\n\n[b]\nk=1\n", "a", whole, ""},
        {"missing section", "[b]\nk=1\n", "a", whole, ""},
        {"empty file", "", "a", whole, ""},
        {"binary junk", std::string("\0\xff[\x01]\n[a]\n\0k=3\nj\0=\0\n", 20), "a", whole,
         std::string("\0k=3\nj\0=\0\n", 10)},
        {"a long value whole", "[a]\nk=" + long2 + "\nj=2\n", "a", whole, "k=" + long2 + "\nj=2\n"},
        {"values cut at a character", "[a]\nk=" + long2 + "\nj=" + std::string(300, 'x') + "\n",
         "a", 254, "k=" + long2.substr(0, 253) + "\nj=" + std::string(254, 'x') + "\n"},
        {"quotes taken off before the cut", "[a]\nk=\"abcdef\"\n", "a", 3, "k=abc\n"},
    };
    for (const Case& c : cases) {
        Put(c.content);
        std::string text;
        for (const TProfileKey& key : GetPrivateProfileSection(c.section, file, c.maxValueBytes)) {
            text += key.Key + "=" + key.Value + "\n";
            // Each key and value as the reader of one key finds it, with a buffer of the same
            // cut or room for more than the whole value.
            const uint32_t size = uint32_t(std::min(c.maxValueBytes, key.Value.size() + 4) + 1);
            // The buffer size takes the smaller of the two bounds before 1 is added for the
            // terminator, since SIZE_MAX + 1 would wrap to 0. For the value abc cut at 3 it is 4;
            // without a cut, the 4 spare bytes would reveal a value that the section reader had
            // shortened.
            EXPECT_EQ(Get(c.section, key.Key, "dflt", size), key.Value)
                << c.what << ": " << key.Key;
        }
        EXPECT_EQ(text, c.expected) << c.what;
    }
    fs::remove(file);
    EXPECT_TRUE(GetPrivateProfileSection("a", file).empty()) << "missing file";
    fs::create_directory(file);
    EXPECT_TRUE(GetPrivateProfileSection("a", file).empty()) << "a directory";
}

TEST_F(ProfileTest, FoldedNamesAreEqualExactlyWhenTheReaderMatchesThem) {
    struct Case {
        const char* inFile;
        const char* asked;
        bool match;
    };
    // Blanks around a name are ignored, blanks inside count, and digits are compared as text, so
    // 01 is not 1. The bytes C9 and E9 differ only in case in Latin-1 but do not match: folding
    // does not reach beyond ASCII here.
    const std::vector<Case> cases{
        {"PlayerName 1", "playername 1", true}, {"Entry 12", "  ENTRY 12\t", true},
        {"Entry 1", "Entry  1", false},         {"Entry 1", "Entry 01", false},
        {"\xC9t\xE9", "\xE9t\xE9", false},      {"Count", "Count ", true},
    };
    for (const Case& c : cases) {
        Put(std::string("[a]\n") + c.inFile + "=found\n");
        // Both checks must agree with match, so a change of folding in the reader or in
        // FoldedProfileName alone fails here.
        EXPECT_EQ(Get("a", c.asked, "none") == "found", c.match) << c.inFile << " / " << c.asked;
        EXPECT_EQ(FoldedProfileName(c.inFile) == FoldedProfileName(c.asked), c.match)
            << c.inFile << " / " << c.asked;
    }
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
    // An update keeps the line up to its equals sign and the blanks after it, but drops those
    // blanks when the old or the new value is empty. A new key goes after the last key of its
    // section, or after the header if there is none; in the file with mixed endings it gets the CR
    // LF of the first line. A last line without a break gains one, even when another line is
    // updated. A new section gets a blank line before it unless one is there or the file has no
    // text yet.
    const std::vector<Case> cases{
        {"new file", nullptr, "Options", "Sound On", "1", "[Options]\nSound On=1\n"},
        {"update in place, keeping the key's spelling",
         "; mine\n[Options]\nA=1\n  Sound On = 0 \nB=2\n", "Options", "sound on", "1",
         "; mine\n[Options]\nA=1\n  Sound On = 1\nB=2\n"},
        {"update of an empty value", "[Options]\nplayername 1 =  \n", "Options", "PlayerName 1",
         "Zed", "[Options]\nplayername 1 =Zed\n"},
        {"update of a quoted value", "[Options]\nk=\" old \"\n", "Options", "k", "new",
         "[Options]\nk=new\n"},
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
        {"value emptied, blanks after the sign dropped", "[Options]\n SOUND ON = 0 \n", "Options",
         "Sound On", "", "[Options]\n SOUND ON =\n"},
        {"blanks around names", "[Options]\n", " Options ", " B ", "two words",
         "[Options]\nB=two words\n"},
        {"new key before the comments closing the section",
         "[Options]\nA=1\n; end of options\n\n[Other]\nC=3\n", "Options", "B", "2",
         "[Options]\nA=1\nB=2\n; end of options\n\n[Other]\nC=3\n"},
        {"new key right after the header of a section without keys",
         "[Options]\n; nothing yet\n\n[x]\n", "Options", "B", "2",
         "[Options]\nB=2\n; nothing yet\n\n[x]\n"},
        {"byte-order mark kept", "\xEF\xBB\xBF[Options]\nA=1\n", "Options", "B", "2",
         "\xEF\xBB\xBF[Options]\nA=1\nB=2\n"},
        {"byte-order mark before a new section", "\xEF\xBB\xBF", "Options", "B", "2",
         "\xEF\xBB\xBF[Options]\nB=2\n"},
        {"CR only kept", "[Options]\rA=1\r", "Options", "B", "2", "[Options]\rA=1\rB=2\r"},
        {"CR only update", "[Options]\rB=1\rC=3", "Options", "B", "2", "[Options]\rB=2\rC=3\r"},
        {"CR LF for a last line without one", "[Options]\r\nA=1", "Options", "B", "2",
         "[Options]\r\nA=1\r\nB=2\r\n"},
        {"each line keeps its own ending", "[Options]\r\nA=1\nC=3\r", "Options", "B", "2",
         "[Options]\r\nA=1\nC=3\rB=2\r\n"},
        {"leading blank quoted", "[Options]\n", "Options", "B", " Ann", "[Options]\nB=\" Ann\"\n"},
        {"trailing tab quoted", "[Options]\n", "Options", "B", "Ann\t", "[Options]\nB=\"Ann\t\"\n"},
        {"single quotes quoted", "[Options]\n", "Options", "B", "'Bob'",
         "[Options]\nB=\"'Bob'\"\n"},
        {"lone quote quoted", "[Options]\n", "Options", "B", "\"", "[Options]\nB=\"\"\"\n"},
        {"closing quote quoted", "[Options]\n", "Options", "B", "say \"hi\"",
         "[Options]\nB=\"say \"hi\"\"\n"},
        {"quotes inside not quoted", "[Options]\n", "Options", "B", "a \"b\" c",
         "[Options]\nB=a \"b\" c\n"},
    };
    for (const Case& c : cases) {
        fs::remove(file);
        if (c.before != nullptr) {
            Put(c.before);
        }
        ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, file)) << c.what;
        EXPECT_EQ(Content(), c.after) << c.what;
        // Quotes that the writer added must be gone again here. It adds them when the value starts
        // or ends with a blank or a quote, so a lone quote is stored as three.
        EXPECT_EQ(Get(c.section, c.key, "dflt"), c.value) << c.what;
        // Writing the same value again must not change a byte: quotes are not doubled and no
        // second line appears.
        ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, file)) << c.what;
        EXPECT_EQ(Content(), c.after) << c.what << ": written again";
        ExpectOnlyTheFile();
    }
}

TEST_F(ProfileTest, RefusesTextThatWouldBreakTheLines) {
    Put("[Options]\nB=1\n");
    struct Case {
        const char* what;
        std::string section, key, value;
    };
    // Written as given, these would change how the file reads: the first value would add a MaxPly
    // line, B=C with 1 would read back as B with the value C=1, and [B would open a section, since
    // a header counts without its closing bracket. The key of two blanks is empty once trimmed.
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
        // A file that cannot be read must not be taken for an empty one, or the write would
        // replace it and lose k=0.
        chmod(file.c_str(), 0000);
        EXPECT_FALSE(WritePrivateProfileString("a", "j", "1", file)) << "unreadable file";
        EXPECT_EQ(Get("a", "k", "unreadable"), "unreadable");
        chmod(file.c_str(), 0600);
        EXPECT_EQ(Content(), "[a]\nk=0\n");
    }
    // A full disk: the new file cannot be written whole.
    Put("[a]\nk=0\n");
    {
        // The new text has 119 bytes and the old one 8, so only the new one runs into the limit of
        // 64. The limit's scope ends before the file is looked at.
        const TFileSizeLimit limit(64);
        EXPECT_FALSE(WritePrivateProfileStrings(
            {{"a", "k", "1"}, {"b", "long", std::string(100, 'x')}}, file));
    }
    EXPECT_EQ(Content(), "[a]\nk=0\n");
    ExpectOnlyTheFile();
}

TEST_F(ProfileTest, SeveralKeysInOneReplacement) {
    Put("; kept\n[Options]\nSound On=1\n\n[Statistics]\nGames=3\n");
    const fs::path before = dir / "before.ini";
    // If the write went into the file, this second name would show the new text; a rename over
    // pelta.ini leaves the old file under it.
    fs::create_hard_link(file, before); // the old file, as long as nothing writes into it
    // Entries apply in order: PlayerName 1 is added as Ann and then updated to Bea in the same
    // line, and new finds the section that New has just made.
    ASSERT_TRUE(WritePrivateProfileStrings({{"Options", "PlayerName 1", "Ann"},
                                            {"Statistics", "Games", "4"},
                                            {"Options", "Sound On", "0"},
                                            {"New", "A", "1"},
                                            {"new", "B", "2"},
                                            {"Options", "PlayerName 1", "Bea"}},
                                           file));
    EXPECT_EQ(Content(), "; kept\n[Options]\nSound On=0\nPlayerName 1=Bea\n\n[Statistics]\n"
                         "Games=4\n\n[New]\nA=1\nB=2\n");
    std::ifstream old(before, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}),
              "; kept\n[Options]\nSound On=1\n\n[Statistics]\nGames=3\n")
        << "replaced, not written into";
    fs::remove(before);
    ExpectOnlyTheFile();

    // One entry that would break the file's lines: none is written.
    EXPECT_FALSE(WritePrivateProfileStrings(
        {{"Options", "Sound On", "1"}, {"Options", "PlayerName 2", "x\ny"}}, file));
    // The first entry is valid by itself and still not applied: Sound On keeps the 0 of the
    // earlier write.
    EXPECT_TRUE(Content().find("Sound On=0\n") != std::string::npos);
    EXPECT_TRUE(WritePrivateProfileStrings({}, file)) << "nothing to change";
}

// Runs the write as a user whom permissions bind, with the folder's permissions set to dirMode:
// as this process when it is not root, else in a child process as the unprivileged user "nobody",
// who is given the folder and the file.
bool WriteUnprivileged(const fs::path& dir, mode_t dirMode, const std::string& file,
                       const std::vector<TProfileString>& entries) {
    constexpr uid_t nobody = 65534;
    if (geteuid() != 0) {
        chmod(dir.c_str(), dirMode);
        const bool ok = WritePrivateProfileStrings(entries, file);
        // Opened up again so that the test can look into the folder and TearDown can delete it.
        chmod(dir.c_str(), 0700);
        return ok;
    }
    // Ownership makes the owner bits of dirMode and of the file apply to the child. Without a file
    // there is nothing to hand over but the folder.
    if (chown(dir.c_str(), nobody, nobody) != 0 ||
        (fs::exists(file) && chown(file.c_str(), nobody, nobody) != 0) ||
        chmod(dir.c_str(), dirMode) != 0) {
        ADD_FAILURE() << "cannot hand the folder to another user";
        return false;
    }
    // A child does the write because giving up root with setuid cannot be undone, and the tests
    // that follow run in the parent.
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first: once setuid has dropped root, setgid would no longer be allowed. A
        // failure of either skips the write and counts as failed.
        const bool ok =
            setgid(nobody) == 0 && setuid(nobody) == 0 && WritePrivateProfileStrings(entries, file);
        // _exit leaves out the exit handlers and stream flushes inherited from the parent, so
        // buffered test output does not come twice.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    chmod(dir.c_str(), 0700);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(ProfileTest, ReadOnlyFileIsNotReplaced) {
    Put("[Options]\nSound On=1\n");
    // The folder stays writable at 0700, so a rename over the file would go through; the refusal
    // has to come from the file's own mode.
    chmod(file.c_str(), 0444);
    EXPECT_FALSE(WriteUnprivileged(dir, 0700, file, {{"Options", "Sound On", "0"}}));
    EXPECT_EQ(Content(), "[Options]\nSound On=1\n");
    ExpectOnlyTheFile();
}

TEST_F(ProfileTest, FileInAFolderThatTakesNoNewFileIsWrittenInPlace) {
    Put("[Options]\r\nPlayerName 1=A much longer name\r\nSound On=1\r\n");
    // Mode 0500 keeps the folder from taking a temporary file. The new text is shorter than the
    // old, so the file must also be cut or the old end would stay behind.
    ASSERT_TRUE(WriteUnprivileged(
        dir, 0500, file, {{"Options", "PlayerName 1", "Al"}, {"Options", "Sound On", "0"}}));
    EXPECT_EQ(Content(), "[Options]\r\nPlayerName 1=Al\r\nSound On=0\r\n") << "shorter";
    ASSERT_TRUE(WriteUnprivileged(dir, 0500, file, {{"Options", "PlayerName 2", "Bob"}}));
    EXPECT_EQ(Content(), "[Options]\r\nPlayerName 1=Al\r\nSound On=0\r\nPlayerName 2=Bob\r\n")
        << "longer";
    ExpectOnlyTheFile();

    // Works because WriteUnprivileged has set the folder back to 0700.
    fs::remove(file);
    EXPECT_FALSE(WriteUnprivileged(dir, 0500, file, {{"Options", "Sound On", "0"}}))
        << "no file to write into";
    ExpectOnlyTheFile();
}

TEST_F(ProfileTest, ReplacingKeepsModeAndLinks) {
    Put("[a]\nk=0\n");
    chmod(file.c_str(), 0640);
    // The replacement is a new file, so the 0640 has to be carried over from the old one.
    ASSERT_TRUE(WritePrivateProfileString("a", "k", "1", file));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    const fs::path link = dir / "link.ini";
    fs::create_symlink(file, link);
    // The write has to follow the link and replace its target; a rename onto link.ini itself would
    // turn the link into a plain file and leave pelta.ini at 1.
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
            // The 12 choices are the literal's characters without its closing NUL. The only
            // letters are a and b, so the junk can hold broken headers, keys and line endings but
            // never the section Options.
            ch = "[]=;\r\n \tab\0\xff"[rng() % 12];
        }
        Put(junk);
        for (int k = 0; k < 4; ++k) {
            ASSERT_TRUE(WritePrivateProfileString("Options", Format("Key %d", k),
                                                  Format("v%d", round * 10 + k), file))
                << round;
        }
        // Read after all four writes, so that a later key which damaged an earlier one shows.
        // Round 3 with key 2 gives v32, a value that no other round writes.
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(Get("Options", Format("Key %d", k), "?"), Format("v%d", round * 10 + k))
                << "round " << round;
        }
    }
}

namespace {

// A disk that holds files up to Capacity bytes, in a folder that takes no new file: the profile's
// file calls while the object lives. A write across the capacity writes what fits, and the next
// one fails with ENOSPC, as a full disk does.
class TFullDiskFolder {
public:
    explicit TFullDiskFolder(off_t capacity) : Saved(FileCalls()) {
        Capacity = capacity;
        FileCalls() = {Open, Write, PWrite};
    }
    ~TFullDiskFolder() { FileCalls() = Saved; }
    TFullDiskFolder(const TFullDiskFolder&) = delete;
    TFullDiskFolder& operator=(const TFullDiskFolder&) = delete;

private:
    static int Open(const char* path, int flags, mode_t mode) {
        // Refusing just O_CREAT leads the writer to the existing file, which can still be opened
        // for writing.
        if ((flags & O_CREAT) != 0) {
            errno = EACCES;
            return -1;
        }
        return ::open(path, flags, mode);
    }
    static ssize_t PWrite(int fd, const void* data, size_t size, off_t offset) {
        if (offset >= Capacity) {
            errno = ENOSPC;
            return -1;
        }
        // The write is shortened to what fits: at offset 30 with a capacity of 40, 20 bytes become
        // 10, and a call that goes on at 40 fails above.
        return ::pwrite(fd, data, std::min<size_t>(size, size_t(Capacity - offset)), offset);
    }
    static ssize_t Write(int fd, const void* data, size_t size) {
        // pwrite does not move the file position, so it is read first and then moved on by the
        // bytes written; the next write continues where this one stopped.
        const off_t at = lseek(fd, 0, SEEK_CUR);
        const ssize_t n = PWrite(fd, data, size, at);
        if (n > 0) {
            lseek(fd, n, SEEK_CUR);
        }
        return n;
    }
    // Static because the replacements are plain functions without an object; two of these objects
    // at a time would share one capacity.
    static inline off_t Capacity = 0;
    TFileCalls Saved;
};

} // namespace

// Written in place on a full disk, the file holds its old text whole or the new one, never a mix
// or a cut: the new text's tail must have found room before any old byte is written over.
TEST_F(ProfileTest, AFullDiskNeverCutsAFileWrittenInPlace) {
    const std::string old = "[Options]\nPlayerName 1=Ann\nSound On=1\n";
    struct Case {
        const char* what;
        std::vector<TProfileString> entries;
        off_t capacity;
        bool written;
    };
    // The old text has 38 bytes. A second player line of 17 brings it to 55, over the 38 allowed.
    // The statistics section makes it 161 against 78, so part of its tail fits before the failure.
    // The long name gives 95 against 58 and moves every later byte. The last two texts have 36 and
    // 38 bytes and need no new room.
    const std::vector<Case> cases{
        {"longer, the disk holds no more",
         {{"Options", "PlayerName 2", "Bob"}},
         off_t(old.size()),
         false},
        {"longer, the disk holds part of the tail",
         {{"Statistics", "Entry 1", std::string(100, 'x')}},
         off_t(old.size() + 40),
         false},
        {"longer, every line written over, no room for the tail",
         {{"Options", "PlayerName 1", std::string(60, 'a')}},
         off_t(old.size() + 20),
         false},
        {"longer, room enough", {{"Options", "PlayerName 2", "Bob"}}, 4096, true},
        {"shorter, the disk full", {{"Options", "PlayerName 1", "A"}}, off_t(old.size()), true},
        {"the same length, the disk full", {{"Options", "Sound On", "0"}}, off_t(old.size()), true},
    };
    for (const Case& c : cases) {
        Put(old);
        bool written = false;
        std::string why;
        {
            const TFullDiskFolder disk(c.capacity);
            written = WritePrivateProfileStrings(c.entries, file, &why);
        }
        EXPECT_EQ(written, c.written) << c.what;
        if (c.written) {
            for (const TProfileString& e : c.entries) {
                EXPECT_EQ(Get(e.Section, e.Key, "?"), e.Value) << c.what;
            }
            // Ann and A both start with A, so this holds for each written case and shows that the
            // name line survived.
            EXPECT_EQ(Get("Options", "PlayerName 1", "?").substr(0, 1), "A") << c.what;
        } else {
            EXPECT_EQ(Content(), old) << c.what;
            // The reason must be the full disk, not the EACCES that the folder gives for a new
            // file.
            EXPECT_EQ(why, std::strerror(ENOSPC)) << c.what;
        }
        ExpectOnlyTheFile();
    }
}

// Files that an earlier save left when it was ended before its rename go at the next save; a
// file of the same pattern that was written just now (another copy's save) or is no plain file
// stays, as does every other name.
TEST_F(ProfileTest, LeftoversOfEarlierSavesAreRemoved) {
    Put("[a]\nk=0\n");
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    struct Entry {
        std::string name;
        bool old, link, removed;
    };
    // A leftover is the file's name, a dot and exactly six letters or digits; five, seven, a
    // hyphen or another base name do not match. The fresh file and the link match the pattern and
    // stay all the same.
    const std::vector<Entry> entries{
        {"pelta.ini.Ab3xYz", true, false, true},   {"pelta.ini.000000", true, false, true},
        {"pelta.ini.Qw12er", false, false, false}, {"pelta.ini.Ab3xY", true, false, false},
        {"pelta.ini.Ab3xYz1", true, false, false}, {"pelta.ini.Ab-xYz", true, false, false},
        {"other.ini.Ab3xYz", true, false, false},  {"pelta.ini.LnK123", true, true, false},
    };
    std::ofstream(dir / "target") << "kept";
    for (const Entry& e : entries) {
        if (e.link) {
            fs::create_symlink(dir / "target", dir / e.name);
        } else {
            std::ofstream(dir / e.name) << "[a]\nk=";
            if (e.old) {
                // Set after the temporary stream has closed the file, because its last write would
                // make the time new again.
                fs::last_write_time(dir / e.name, hourAgo);
            }
        }
    }
    ASSERT_TRUE(WritePrivateProfileString("a", "k", "1", file));
    for (const Entry& e : entries) {
        // symlink_status looks at the link itself, so the result does not depend on the link's
        // target.
        EXPECT_EQ(fs::exists(fs::symlink_status(dir / e.name)), !e.removed) << e.name;
    }
    EXPECT_EQ(Content(), "[a]\nk=1\n");
}

// A new file takes the process's mask as it stands; the mask itself never changes, so that other
// threads making files meanwhile are not affected.
TEST_F(ProfileTest, NewFilesFollowTheMaskWithoutChangingIt) {
    const mode_t previous = umask(027);
    ASSERT_TRUE(WritePrivateProfileString("a", "k", "1", file));
    // umask can be read only by setting it, so this call restores the earlier mask and returns the
    // one that held after the write.
    const mode_t during = umask(previous);
    EXPECT_EQ(during, mode_t(027));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The usual 0666 without the bits of 027 is 0640.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}
