// An open file or socket descriptor owned by one object and closed when it ends, and the one loop
// that writes a whole buffer to a descriptor. The file calls go through a table that tests replace
// to act out a full disk or a folder that takes no new file.
#pragma once

#include <string_view>

#include <sys/types.h>

namespace platform {

class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd = -1) noexcept : Fd(fd) {}
    ~TFileDescriptor() { Close(); }
    TFileDescriptor(TFileDescriptor&& other) noexcept : Fd(other.Release()) {}
    TFileDescriptor& operator=(TFileDescriptor&& other) noexcept;
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;

    int Get() const { return Fd; }
    bool Valid() const { return Fd >= 0; }
    // Gives the descriptor up without closing it.
    int Release() noexcept;
    // Closes the descriptor now; false when the system reports an error, which for a file means
    // that what was written may not have reached it. errno is kept as the close left it.
    bool Close() noexcept;

private:
    int Fd;
};

// The system calls through which files are opened and written.
struct TFileCalls {
    int (*Open)(const char* path, int flags, mode_t mode);
    ssize_t (*Write)(int fd, const void* data, size_t size);
    ssize_t (*PWrite)(int fd, const void* data, size_t size, off_t offset);
};
// The calls in use: the system's own unless a test has replaced them.
TFileCalls& FileCalls();

// Writes the whole of data, going on after interruptions and short writes. A descriptor that is
// not ready (one opened without blocking) is waited for at most waitMilliseconds each time; a
// socket is written without the signal that a peer which has gone would raise. False, with errno
// telling why, when a write fails.
bool WriteAll(int fd, std::string_view data, int waitMilliseconds = 0);
// The same at a given offset of a file, leaving the file's position alone.
bool WriteAllAt(int fd, std::string_view data, off_t offset);

} // namespace platform
