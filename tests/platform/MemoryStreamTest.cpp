// Global memory blocks (locks, discarding, reallocation, compaction) and the file and memory
// streams.
#include "platform/core/GlobalMemory.h"
#include "platform/core/Streams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Frees the block at the end of the scope, also when a failed ASSERT leaves the test early.
// Storing the handle once is enough because the successful reallocations below hand back the same
// handle.
struct TBlockGuard {
    HGLOBAL Handle;
    ~TBlockGuard() { GlobalFree(Handle); }
};

// Builds a path only and creates nothing. The process id keeps test runs going on at the same time
// apart; the callers remove what they make.
std::filesystem::path TempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("pelta-stream-" + std::to_string(::getpid()) + "-" + name);
}

} // namespace

TEST(GlobalMemory, LockCountsAndFlags) {
    TBlockGuard b{GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 100)};
    ASSERT_NE(b.Handle, 0);
    EXPECT_EQ(GlobalFlags(b.Handle), GMEM_DISCARDABLE);
    EXPECT_EQ(GlobalSize(b.Handle), 100u);
    void* p = GlobalLock(b.Handle);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GlobalLock(b.Handle), p);
    EXPECT_EQ(GlobalFlags(b.Handle) & GMEM_LOCKCOUNT, 2);
    // The result says whether the block is still locked: the count goes from 2 to 1 here, then to
    // 0, and a further call stays at false.
    EXPECT_TRUE(GlobalUnlock(b.Handle));
    EXPECT_FALSE(GlobalUnlock(b.Handle));
    EXPECT_FALSE(GlobalUnlock(b.Handle)); // not locked any more
    EXPECT_EQ(GlobalFlags(0), GMEM_INVALID_HANDLE);
    EXPECT_EQ(GlobalLock(0), nullptr);
}

TEST(GlobalMemory, ZeroSizeAndReallocationToZeroGiveDiscardedBlocks) {
    // Size 0 with GMEM_MOVEABLE still yields a valid handle that has to be freed, but there is no
    // memory behind it to lock.
    TBlockGuard empty{GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 0)};
    ASSERT_NE(empty.Handle, 0);
    EXPECT_TRUE(GlobalFlags(empty.Handle) & GMEM_DISCARDED);
    EXPECT_EQ(GlobalLock(empty.Handle), nullptr);

    TBlockGuard b{GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 8)};
    EXPECT_EQ(GlobalReAlloc(b.Handle, 0, GMEM_MOVEABLE), b.Handle);
    EXPECT_TRUE(GlobalFlags(b.Handle) & GMEM_DISCARDED);
    EXPECT_EQ(GlobalLock(b.Handle), nullptr);
    // Giving the discarded block a size again makes it usable.
    EXPECT_EQ(GlobalReAlloc(b.Handle, 16, GMEM_ZEROINIT), b.Handle);
    auto* p = static_cast<uint8_t*>(GlobalLock(b.Handle));
    ASSERT_NE(p, nullptr);
    // The last of the 16 bytes, to show that GMEM_ZEROINIT reaches the end of the regained memory.
    EXPECT_EQ(p[15], 0);
    // A locked block cannot be discarded or moved.
    EXPECT_EQ(GlobalReAlloc(b.Handle, 0, GMEM_MOVEABLE), 0);
    EXPECT_EQ(GlobalReAlloc(b.Handle, 32, 0), 0);
    EXPECT_EQ(GlobalSize(b.Handle), 16u);
    GlobalUnlock(b.Handle);
}

TEST(GlobalMemory, ReallocationKeepsContents) {
    TBlockGuard b{GlobalAlloc(GMEM_MOVEABLE, 4)};
    auto* p = static_cast<uint8_t*>(GlobalLock(b.Handle));
    std::memcpy(p, "abcd", 4);
    GlobalUnlock(b.Handle);
    ASSERT_EQ(GlobalReAlloc(b.Handle, 1000, 0), b.Handle);
    // The address is fetched again because growing from 4 to 1000 bytes may have moved the block;
    // the pointer from the first lock is stale.
    p = static_cast<uint8_t*>(GlobalLock(b.Handle));
    EXPECT_EQ(std::memcmp(p, "abcd", 4), 0);
    GlobalUnlock(b.Handle);
    ASSERT_EQ(GlobalReAlloc(b.Handle, 2, 0), b.Handle);
    EXPECT_EQ(GlobalSize(b.Handle), 2u);
}

TEST(GlobalMemory, ModifyChangesOnlyTheDiscardableAttribute) {
    TBlockGuard b{GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 10)};
    void* p = GlobalLock(b.Handle);
    // With GMEM_MODIFY the size is ignored, so the 0 changes attributes and does not discard the
    // block.
    EXPECT_EQ(GlobalReAlloc(b.Handle, 0, GMEM_MODIFY | GMEM_MOVEABLE), b.Handle);
    EXPECT_EQ(GlobalFlags(b.Handle), 1); // still locked, no longer discardable
    EXPECT_EQ(GlobalLock(b.Handle), p);
    // The lock just above raised the count to 2, so two unlocks are needed before compaction could
    // take the block.
    GlobalUnlock(b.Handle);
    GlobalUnlock(b.Handle);
    GlobalCompact(0);
    EXPECT_FALSE(GlobalFlags(b.Handle) & GMEM_DISCARDED);
    EXPECT_EQ(GlobalReAlloc(b.Handle, 0, GMEM_MODIFY | GMEM_DISCARDABLE), b.Handle);
    GlobalCompact(0);
    EXPECT_TRUE(GlobalFlags(b.Handle) & GMEM_DISCARDED);
}

TEST(GlobalMemory, CompactDiscardsOnlyUnlockedDiscardableBlocks) {
    TBlockGuard locked{GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 50)};
    TBlockGuard unlocked{GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 70)};
    TBlockGuard fixed{GlobalAlloc(GMEM_MOVEABLE, 90)};
    ASSERT_NE(GlobalLock(locked.Handle), nullptr);
    // Only the 70-byte block is both unlocked and discardable; the 50 bytes are locked and the 90
    // were allocated without GMEM_DISCARDABLE.
    EXPECT_EQ(GlobalCompact(0), 70u);
    EXPECT_FALSE(GlobalFlags(locked.Handle) & GMEM_DISCARDED);
    EXPECT_TRUE(GlobalFlags(unlocked.Handle) & GMEM_DISCARDED);
    EXPECT_FALSE(GlobalFlags(fixed.Handle) & GMEM_DISCARDED);
    GlobalUnlock(locked.Handle);
}

TEST(GlobalMemory, FreeAndLimits) {
    uint32_t before = GlobalBlockCount();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 10);
    EXPECT_EQ(GlobalBlockCount(), before + 1);
    EXPECT_EQ(GlobalFree(h), 0);
    EXPECT_EQ(GlobalBlockCount(), before);
    EXPECT_EQ(GlobalFree(h), h); // no longer valid
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, GlobalMaxBlockSize + 1), 0);

    // Room for 100 more bytes: the first 60 fit, a second 60 would make 120, and growing the first
    // to 200 needs 140 more with 40 left.
    SetGlobalMemoryLimit(static_cast<uint32_t>(GlobalBytesInUse() + 100));
    TBlockGuard small{GlobalAlloc(GMEM_MOVEABLE, 60)};
    EXPECT_NE(small.Handle, 0);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 60), 0);
    EXPECT_EQ(GlobalReAlloc(small.Handle, 200, 0), 0);
    EXPECT_EQ(GlobalSize(small.Handle), 60u);
    // The limit outlives the test, so it is lifted for the tests that follow.
    SetGlobalMemoryLimit(std::nullopt);
}

TEST(Streams, MemoryStreamReadsWritesAndSeeks) {
    TMemoryStream s;
    s.WriteBuffer("hello", 5);
    EXPECT_EQ(s.GetSize(), 5);
    // Three past the end of the 5 bytes: the write at 8 extends the data to 9 and leaves zeros in
    // bytes 5 to 7.
    s.SetPosition(8);
    s.WriteBuffer("!", 1);
    EXPECT_EQ(s.Data().size(), 9u);
    EXPECT_EQ(s.Data()[6], 0);
    s.SetPosition(1);
    char buffer[4] = {};
    s.ReadBuffer(buffer, 3);
    EXPECT_EQ(std::string(buffer, 3), "ell");
    EXPECT_EQ(s.Seek(-10, TSeekOrigin::Current), 4); // refused, position kept
    s.SetPosition(7);
    // Only bytes 7 and 8 are left, and ReadBuffer throws rather than settle for fewer than 3.
    EXPECT_THROW(s.ReadBuffer(buffer, 3), EReadError);
}

TEST(Streams, FileStreamOpensReadWriteWhenAllowedAndReadOnlyOtherwise) {
    auto path = TempFile("ro");
    {
        TFileStream create(path.string(), TFileMode::Create);
        create.WriteBuffer("BX4 data", 8);
    }
    {
        TFileStream rw(path.string(), TFileMode::OpenReadWriteOrRead);
        EXPECT_TRUE(rw.IsWritable());
        EXPECT_EQ(rw.GetSize(), 8);
    }
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    if (::access(path.c_str(), W_OK) != 0) { // root can write regardless of the mode bits
        TFileStream ro(path.string(), TFileMode::OpenReadWriteOrRead);
        EXPECT_FALSE(ro.IsWritable());
        char buffer[3];
        ro.ReadBuffer(buffer, 3);
        EXPECT_EQ(std::string(buffer, 3), "BX4");
        // OpenReadWrite does not fall back to reading, unlike the mode above.
        EXPECT_THROW(TFileStream(path.string(), TFileMode::OpenReadWrite), EFOpenError);
    }
    std::filesystem::remove(path);
}

TEST(Streams, MissingFilesAndDirectoriesRaiseCannotOpen) {
    auto missing = TempFile("missing");
    try {
        TFileStream s(missing.string(), TFileMode::OpenReadWriteOrRead);
        ADD_FAILURE() << "opened a missing file";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing.string());
    }
    // POSIX lets a directory be opened for reading, so a successful open alone is not enough for
    // the stream.
    EXPECT_THROW(TFileStream(std::filesystem::temp_directory_path().string(), TFileMode::OpenRead),
                 EFOpenError);
    // The path named by missing was never created, so the new file has no folder; Create reports
    // this with its own exception type.
    EXPECT_THROW(TFileStream((missing / "x").string(), TFileMode::Create), EFCreateError);
}

// The cut reaches the file the stream holds, not whatever its name names by then; it only shortens.
TEST(Streams, TruncateCutsTheOpenFileOnly) {
    auto path = TempFile("trunc");
    auto write = [](const std::filesystem::path& to, const std::string& text) {
        std::ofstream out(to, std::ios::binary | std::ios::trunc);
        out << text;
    };
    write(path, "0123456789");
    TFileStream stream(path.string(), TFileMode::OpenReadWrite);
    stream.Truncate(8);
    EXPECT_EQ(stream.GetSize(), 8);
    stream.Truncate(9);
    EXPECT_EQ(stream.GetSize(), 8);
    auto newer = path;
    newer += ".new";
    write(newer, "a file put in its place");
    // The rename gives the path to another file while the stream still holds the old one, so the
    // cut to 4 must leave the 23 bytes now at the path alone.
    std::filesystem::rename(newer, path);
    stream.Truncate(4);
    EXPECT_EQ(stream.GetSize(), 4);
    EXPECT_EQ(std::filesystem::file_size(path), 23u);
    TFileStream reader(path.string(), TFileMode::OpenRead);
    EXPECT_THROW(reader.Truncate(0), EWriteError);
    EXPECT_EQ(reader.GetSize(), 23);
    std::filesystem::remove(path);
}
