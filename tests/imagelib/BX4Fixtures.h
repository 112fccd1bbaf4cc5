// Test fixtures for library files: a byte builder for headers, records and segment blocks, a chosen
// colour table, temporary directories, and a way to make a file read-only even for root.
#pragma once

#include "imagelib/BX4Format.h"
#include "tests/TestDir.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace bx4test {

using TBytes = std::vector<uint8_t>;

inline void Put16(TBytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(TBytes& b, int32_t value) {
    auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

// Entry i: red i, green 255 - i, blue i * 7 (mod 256): every entry distinct.
inline TBX4ColourTable TestColours() {
    TBX4ColourTable table;
    for (int i = 0; i < 256; ++i) {
        table[static_cast<size_t>(i)] = TBX4Colour{
            static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i), 0};
    }
    return table;
}

// The 1030 bytes before the first record.
inline TBytes FileHeader(uint8_t reserved = 0) {
    TBytes b{'B', 'X', 4, reserved, 2, 0};
    for (const TBX4Colour& c : TestColours()) {
        b.insert(b.end(), {c.Blue, c.Green, c.Red, c.Reserved});
    }
    return b;
}

struct TBlock {
    uint8_t RunEscape = 200;
    uint8_t TripleEscape = 201;
    uint8_t Flags = 0;
    TBytes Stored;
};

struct TRecord {
    TRecord(std::string name, uint16_t width, uint16_t height, std::vector<TBlock> blocks = {},
            uint8_t state = 2)
        : Name(std::move(name)), Width(width), Height(height), State(state),
          Blocks(std::move(blocks)) {}
    std::string Name;
    uint16_t Width = 1;
    uint16_t Height = 1;
    int SegCount = -1; // -1: the number of blocks
    uint8_t State = 2;
    uint8_t TransColour = 0;
    uint8_t Transparent = 0;
    uint16_t Tag = 3;
    std::vector<TBlock> Blocks;
    std::vector<int32_t> Ends; // empty: the true ends of the blocks
};

inline TBytes RecordBytes(const TRecord& r) {
    TBytes b(8, 0);
    for (size_t i = 0; i < r.Name.size() && i < 8; ++i) {
        b[i] = static_cast<uint8_t>(r.Name[i]);
    }
    Put16(b, r.Width);
    Put16(b, r.Height);
    const size_t n = r.SegCount < 0 ? r.Blocks.size() : size_t(r.SegCount);
    b.push_back(static_cast<uint8_t>(n));
    b.insert(b.end(), {r.State, r.TransColour, r.Transparent});
    Put16(b, r.Tag);
    int32_t end = static_cast<int32_t>(18 + 4 * n);
    for (size_t k = 0; k < n; ++k) {
        if (k < r.Blocks.size()) {
            end += static_cast<int32_t>(3 + r.Blocks[k].Stored.size());
        }
        Put32(b, k < r.Ends.size() ? r.Ends[k] : end);
    }
    for (const TBlock& block : r.Blocks) {
        b.insert(b.end(), {block.RunEscape, block.TripleEscape, block.Flags});
        b.insert(b.end(), block.Stored.begin(), block.Stored.end());
    }
    return b;
}

inline TBytes LibraryBytes(const std::vector<TRecord>& records) {
    TBytes b = FileHeader();
    for (const TRecord& r : records) {
        TBytes rec = RecordBytes(r);
        b.insert(b.end(), rec.begin(), rec.end());
    }
    return b;
}

// A test's own folder, and library files written into it.
class TTempDir : public TTestDir {
public:
    TTempDir() : TTestDir("bx4") {}
    std::string Write(const std::string& name, const TBytes& bytes) const {
        std::string path = File(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
};

// Makes a file unwritable: mode bits for ordinary users, the immutable attribute for root (who
// ignores mode bits). Returns false when neither works here.
inline bool SetReadOnly(const std::string& path, bool readOnly) {
    auto setMode = [&] {
        std::filesystem::permissions(path, readOnly ? std::filesystem::perms::owner_read
                                                    : std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_write);
    };
    if (::geteuid() != 0) {
        setMode();
        return true;
    }
    if (readOnly) {
        setMode();
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = readOnly ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    if (!readOnly) {
        setMode();
    }
    return ok;
}

} // namespace bx4test
