// Files opened as the game opens what a user names: what is not a plain file is refused at once,
// without blocking (a pipe without writer, a device, a folder, a link to a pipe), and reading
// stops at the limit, also for a file that grows after it was opened.
#include "platform/core/FileInput.h"
#include "tests/TestDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
#include <string>

#include <sys/stat.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

using TFault = TFileInput::TFault;

void Put(const fs::path& path, const std::string& text, std::ios::openmode mode = {}) {
    std::ofstream(path, std::ios::binary | mode) << text;
}

std::string ReadAll(TFileInput& file) {
    std::istream in(&file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(FileInputTest, OnlyPlainFilesWithinTheLimitAreRead) {
    const TTestDir dir("input");
    Put(dir.Path / "record.jsonl", "line\n");
    Put(dir.Path / "full.jsonl", std::string(100, 'x'));
    Put(dir.Path / "over.jsonl", std::string(101, 'x'));
    ASSERT_EQ(mkfifo((dir.Path / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir.Path / "record.jsonl", dir.Path / "link.jsonl");
    fs::create_symlink(dir.Path / "fifo", dir.Path / "fifo-link.jsonl");
    fs::create_directory(dir.Path / "folder.jsonl");
    struct Case {
        fs::path name;
        TFault fault;
        std::string text; // what reads before the end
        std::string why;
    };
    const Case cases[] = {
        {dir.Path / "record.jsonl", TFault::None, "line\n", ""},
        {dir.Path / "full.jsonl", TFault::None, std::string(100, 'x'), ""},
        {dir.Path / "link.jsonl", TFault::None, "line\n", ""},
        {dir.Path / "over.jsonl", TFault::TooLarge, "", "it is larger than 100 bytes"},
        {dir.Path / "fifo", TFault::NotAFile, "", "it is not a file"},
        {dir.Path / "fifo-link.jsonl", TFault::NotAFile, "", "it is not a file"},
        {dir.Path / "folder.jsonl", TFault::NotAFile, "", "it is not a file"},
        {"/dev/zero", TFault::NotAFile, "", "it is not a file"},
        {dir.Path / "missing.jsonl", TFault::CannotOpen, "", std::strerror(ENOENT)},
    };
    for (const Case& c : cases) {
        TFileInput file(c.name.string(), 100);
        EXPECT_EQ(ReadAll(file), c.text) << c.name;
        EXPECT_EQ(file.Fault(), c.fault) << c.name;
        EXPECT_EQ(file.Why(), c.why) << c.name;
    }
}

// A file checked small when it was opened and grown since is read no further than the limit.
TEST(FileInputTest, AFileThatGrowsIsReadNoFurtherThanTheLimit) {
    const TTestDir dir("input");
    const fs::path name = dir.Path / "growing.jsonl";
    Put(name, "start\n");
    TFileInput file(name.string(), 3 * 65536);
    ASSERT_EQ(file.Fault(), TFault::None);
    Put(name, std::string(10 * 65536, 'g'), std::ios::app);
    EXPECT_LE(ReadAll(file).size(), 3u * 65536);
    EXPECT_EQ(file.Fault(), TFault::TooLarge);
    EXPECT_EQ(file.Why(), "it is larger than 196608 bytes");
}
