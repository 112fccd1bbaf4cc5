// Byte streams of the run-time library: the abstract stream with its checked reads and writes, a
// file stream over a POSIX file and a growing memory stream; plus the truncation of a file to a
// length.
#pragma once

#include "platform/core/Exceptions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A read that got fewer bytes than it needed: "Stream read error".
class EReadError : public Exception {
public:
    EReadError() : Exception("Stream read error") {}
};

// A write that could not store all its bytes: "Stream write error".
class EWriteError : public Exception {
public:
    EWriteError() : Exception("Stream write error") {}
};

// A file that cannot be created: "Cannot create file %s".
class EFCreateError : public Exception {
public:
    explicit EFCreateError(const std::string& fileName)
        : Exception("Cannot create file " + fileName) {}
};

enum class TSeekOrigin { Beginning, Current, End };

class TStream {
public:
    virtual ~TStream() = default;
    // Reads up to count bytes; returns how many were read (0 at the end).
    virtual int32_t Read(void* buffer, int32_t count) = 0;
    // Writes up to count bytes; returns how many were written.
    virtual int32_t Write(const void* buffer, int32_t count) = 0;
    // Moves the position and returns the new one; a position before the start is refused and
    // leaves the position as it was (the result is then the unchanged position).
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

    int64_t GetPosition() { return Seek(0, TSeekOrigin::Current); }
    void SetPosition(int64_t position) { Seek(position, TSeekOrigin::Beginning); }
    int64_t GetSize();
    // Read and Write of exactly count bytes, raising EReadError or EWriteError otherwise.
    void ReadBuffer(void* buffer, int32_t count);
    void WriteBuffer(const void* buffer, int32_t count);
};

enum class TFileMode {
    OpenRead,            // an existing file, read only
    OpenReadWrite,       // an existing file, read and write
    OpenReadWriteOrRead, // an existing file, read and write when allowed, read only otherwise
    Create,              // a new or emptied file, read and write
};

class TFileStream : public TStream {
public:
    // Raises EFOpenError "Cannot open file %s" (EFCreateError for Create) when the file cannot be
    // opened.
    TFileStream(const std::string& fileName, TFileMode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;

    const std::string& FileName() const { return Name; }
    // Whether the file was opened for writing.
    bool IsWritable() const { return Writable; }
    // Cuts the open file to length when it is longer; a shorter one is left as it is. Works on the
    // file this stream holds, never on its name, which may name another file by now. Raises
    // EWriteError for a stream not opened for writing or a cut that fails.
    void Truncate(int64_t length);

private:
    std::string Name;
    int Fd = -1;
    bool Writable = false;
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> bytes) : Bytes(std::move(bytes)) {}

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;

    const std::vector<uint8_t>& Data() const { return Bytes; }

private:
    std::vector<uint8_t> Bytes;
    size_t Position = 0;
};

} // namespace platform
