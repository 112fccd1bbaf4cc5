// A file that the user names, read as the game reads outside input: opened once without waiting on
// a pipe or a device, checked on the open descriptor (never by its name, which may name another
// file by then), and read as a stream that stops at a limit while it reads, however much the file
// grows meanwhile.
#pragma once

#include "platform/core/FileDescriptor.h"

#include <array>
#include <cstdint>
#include <streambuf>
#include <string>

namespace platform {

class TFileInput : public std::streambuf {
public:
    enum class TFault { None, CannotOpen, NotAFile, TooLarge, ReadFailed };

    // Opens fileName to read at most maxBytes bytes of it: a regular file only (a link is followed
    // to what it names, which must be one), and one not larger than that already.
    TFileInput(const std::string& fileName, uint64_t maxBytes);

    // None while every byte has come as the file holds it. Otherwise the stream has ended early
    // (or never begun), and what follows from its bytes does not count.
    TFault Fault() const { return Failure; }
    // Why, as a short text for a message: "it is not a file", "it is larger than 64 MiB", or what
    // the system said.
    std::string Why() const;

protected:
    int_type underflow() override;

private:
    TFileDescriptor File;
    uint64_t Limit;
    uint64_t Count = 0; // bytes read so far
    TFault Failure = TFault::None;
    int Error = 0; // errno of a failed open or read
    std::array<char, 65536> Buffer{};
};

} // namespace platform
