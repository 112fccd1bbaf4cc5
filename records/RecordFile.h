// A game record to read from a file or from standard input. A named file must be a regular file:
// it is opened without waiting (a FIFO without a writer would hold open for ever) and checked on
// the open descriptor, so that nothing swapped in between is read. The bytes come through a stream
// that tells a read error from the end of the input.
#pragma once

#include <array>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

// Reads a descriptor it owns, or standard input, which it leaves open. A failed read ends the
// input with the stream's badbit set and the system's reason kept.
class TDescriptorBuffer : public std::streambuf {
public:
    TDescriptorBuffer(int fd, bool owned) : Fd(fd), Owned(owned) {}
    ~TDescriptorBuffer() override;
    TDescriptorBuffer(const TDescriptorBuffer&) = delete;
    TDescriptorBuffer& operator=(const TDescriptorBuffer&) = delete;

    int ReadErrno() const { return Errno; }

protected:
    int_type underflow() override;

private:
    int Fd;
    bool Owned;
    int Errno = 0;
    std::array<char, 65536> Bytes{};
};

class TRecordFile {
public:
    // Opens fileName, "-" for standard input. False, with Error telling why ("it is a folder",
    // "it is not a regular file", the system's reason), when it cannot be read.
    bool Open(const std::string& fileName);
    std::istream& Stream() { return In; }
    std::string Error;

private:
    std::unique_ptr<TDescriptorBuffer> Buffer;
    std::istream In{nullptr};
};

// Why a read of in failed, as the system words it, when in reads through a TDescriptorBuffer that
// was refused a read; empty otherwise.
std::string ReadErrorOf(std::istream& in);
