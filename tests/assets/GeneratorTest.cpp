// The asset program itself: the same bytes on every run, and a data file newer than the program is
// left alone while an older one is replaced.
#include "AssetFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const DataFiles[] = {"pelta.bx4", "chord.wav", "ouch.wav", "bugle.wav", "gong.wav"};

// Gives each test an empty folder of its own, so files from one test cannot affect another.
class Generator : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/pelta-assets-run-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Dir = pattern;
    }
    void TearDown() override { fs::remove_all(Dir); }

    // Runs pelta-assets into dir; its exit status.
    static int Run(const fs::path& dir) {
        // The quotes keep paths with spaces whole. Leak reports are turned off so that they cannot
        // change the exit status, and the offscreen platform lets Qt run without a display.
        const std::string command = "ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen '" +
                                    (ProgramDir() / "pelta-assets").string() + "' '" +
                                    dir.string() + "' > /dev/null 2>&1";
        const int status = std::system(command.c_str());
        // system returns a packed wait status, so the exit code has to be extracted; -1 matches no
        // real exit code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path Dir;
};

TEST_F(Generator, WritesTheSameBytesOnEveryRun) {
    ASSERT_EQ(Run(Dir / "a"), 0);
    ASSERT_EQ(Run(Dir / "b"), 0);
    for (const char* name : DataFiles) {
        const std::vector<uint8_t> a = ReadBytes(Dir / "a" / name);
        // Two empty files would compare equal, so emptiness is checked separately.
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, ReadBytes(Dir / "b" / name)) << name;
    }
}

TEST_F(Generator, KeepsADataFileNewerThanItselfAndReplacesAnOlderOne) {
    fs::create_directories(Dir);
    const auto programTime = fs::last_write_time(ProgramDir() / "pelta-assets");
    const std::vector<uint8_t> mine = {'m', 'i', 'n', 'e'};
    for (const char* name : {"pelta.bx4", "gong.wav"}) {
        // The temporary stream closes at the end of this statement, so no late write can disturb
        // the times set below.
        std::ofstream(Dir / name, std::ios::binary).write("mine", 4);
    }
    // Times are set relative to the program's own, an hour either way, so the outcome does not
    // hang on clock resolution.
    fs::last_write_time(Dir / "pelta.bx4", programTime + std::chrono::hours(1));
    fs::last_write_time(Dir / "gong.wav", programTime - std::chrono::hours(1));

    ASSERT_EQ(Run(Dir), 0);
    EXPECT_EQ(ReadBytes(Dir / "pelta.bx4"), mine);
    EXPECT_NE(ReadBytes(Dir / "gong.wav"), mine);
    // This file did not exist before the run, so the check covers a missing file too.
    EXPECT_GT(ReadBytes(Dir / "chord.wav").size(), 44u);
    // No temporary file is left behind.
    for (const auto& entry : fs::directory_iterator(Dir)) {
        EXPECT_EQ(entry.path().extension().string().find("part"), std::string::npos)
            << entry.path();
    }
}

TEST_F(Generator, RefusesAMissingOutputDirectoryArgument) {
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" +
                                (ProgramDir() / "pelta-assets").string() + "' > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // The exact code matters: a shell that cannot find the program returns 127, which a test for
    // mere failure would accept.
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

} // namespace
