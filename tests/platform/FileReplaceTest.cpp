// The one writer of the game's files on real files in a scratch folder: a name that is a link, a
// pipe, a folder or a device is never written through or replaced, and a write that fails on the
// way (a full disk acted out through the file calls, a file size limit of the kernel) leaves the
// old file whole and no other file behind.
#include "platform/core/FileReplace.h"
#include "platform/core/FileDescriptor.h"
#include "tests/TestDir.h"
#include "tests/platform/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::string Content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Put(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The names in the folder, so that a test sees that no temporary file was left.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Writes of a file fail with ENOSPC after Room bytes, as on a full disk, while the object lives.
class TFullDisk {
public:
    explicit TFullDisk(size_t room) : Saved(FileCalls()) {
        Room = room;
        FileCalls().Write = Write;
    }
    ~TFullDisk() { FileCalls() = Saved; }
    TFullDisk(const TFullDisk&) = delete;
    TFullDisk& operator=(const TFullDisk&) = delete;

private:
    static ssize_t Write(int fd, const void* data, size_t size) {
        if (Room == 0) {
            errno = ENOSPC;
            return -1;
        }
        const ssize_t n = ::write(fd, data, std::min(size, Room));
        Room -= n > 0 ? size_t(n) : 0;
        return n;
    }
    static inline size_t Room = 0;
    TFileCalls Saved;
};

} // namespace

// Each name that is not a plain file is refused with why, and what it names stays as it was.
TEST(FileReplaceTest, NamesThatAreNoPlainFileAreNeverWrittenThrough) {
    const TTestDir dir("replace");
    const fs::path precious = dir.Path / "precious.txt";
    Put(precious, "mine");
    fs::create_symlink(precious, dir.Path / "link.jsonl");
    fs::create_symlink(dir.Path / "missing", dir.Path / "dangling.jsonl");
    ASSERT_EQ(mkfifo((dir.Path / "fifo.jsonl").c_str(), 0600), 0);
    fs::create_directory(dir.Path / "folder.jsonl");
    struct Case {
        fs::path name;
        const char* why;
    };
    const Case cases[] = {
        {dir.Path / "link.jsonl", "it is a symbolic link"},
        {dir.Path / "dangling.jsonl", "it is a symbolic link"},
        {dir.Path / "fifo.jsonl", "it is not a file"},
        {dir.Path / "folder.jsonl", "it is not a file"},
        {"/dev/null", "it is not a file"},
    };
    const std::vector<std::string> before = Names(dir.Path);
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(ReplaceFileContents(c.name.string(), "{\"type\":\"board\"}\n", why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
    EXPECT_EQ(Content(precious), "mine");
    EXPECT_TRUE(fs::is_symlink(dir.Path / "link.jsonl"));
    EXPECT_TRUE(fs::is_symlink(dir.Path / "dangling.jsonl"));
    EXPECT_FALSE(fs::exists(dir.Path / "missing"));
    EXPECT_TRUE(fs::is_fifo(dir.Path / "fifo.jsonl"));
    EXPECT_EQ(Names(dir.Path), before);
}

// A write that fails anywhere on its way leaves the old file whole, says why, and leaves nothing
// beside it; one with room replaces the file and keeps its mode.
TEST(FileReplaceTest, AFailedWriteLeavesTheOldFileWhole) {
    const TTestDir dir("replace");
    const fs::path file = dir.Path / "old.jsonl";
    const std::string old = "{\"type\":\"board\",\"x\":1}\n"; // 24 bytes
    const std::string text(4000, 'r');
    struct Case {
        const char* what;
        size_t room;      // bytes the acted-out disk takes; SIZE_MAX for no such disk
        rlim_t sizeLimit; // the kernel's file size limit; RLIM_INFINITY for none
        int error;        // 0 when the write succeeds
    };
    const Case cases[] = {
        {"the disk full from the start", 0, RLIM_INFINITY, ENOSPC},
        {"the disk full half-way", 1000, RLIM_INFINITY, ENOSPC},
        {"past the file size limit", SIZE_MAX, 100, EFBIG},
        {"room enough", SIZE_MAX, RLIM_INFINITY, 0},
    };
    for (const Case& c : cases) {
        Put(file, old);
        chmod(file.c_str(), 0640);
        std::string why;
        bool written = false;
        {
            std::optional<TFullDisk> disk;
            if (c.room != SIZE_MAX) {
                disk.emplace(c.room);
            }
            const TFileSizeLimit limit(c.sizeLimit);
            written = ReplaceFileContents(file.string(), text, why);
        }
        EXPECT_EQ(written, c.error == 0) << c.what;
        EXPECT_EQ(Content(file), c.error == 0 ? text : old) << c.what;
        if (c.error != 0) {
            EXPECT_EQ(why, std::strerror(c.error)) << c.what;
        }
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u) << c.what;
        EXPECT_EQ(Names(dir.Path), std::vector<std::string>{"old.jsonl"}) << c.what;
    }
}
