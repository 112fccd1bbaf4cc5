/*
 * Moves and closes owned descriptors, and writes whole buffers through one retry loop. WriteAll
 * sends to a socket and uses the replaceable Write call for anything else, while WriteAllAt uses
 * PWrite; each hands WriteLoop a step that must answer as write does, with a byte count or with -1
 * and errno set.
 */
#include "platform/core/FileDescriptor.h"

#include "platform/core/SaveInProgress.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// open takes a variable argument list, so its address does not fit the table's three-argument
// pointer; this wrapper does.
int SystemOpen(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

bool IsSocket(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

// Writes data by calls of step(start, size, done), each writing from data + done.
template <class TStep>
bool WriteLoop(int fd, std::string_view data, int waitMilliseconds, TStep step) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = step(data.data() + done, data.size() - done, done);
        if (n > 0) {
            // After 4 of 10 bytes, the next step gets data + 4, size 6 and done 4, so WriteAllAt
            // at offset 100 goes on at 104.
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR && TSaveInProgress::RetryInterrupted()) {
            continue;
        }
        pollfd wait{fd, POLLOUT, 0};
        // With a wait of 0, a descriptor that is not ready fails at once. poll also returns above
        // 0 for an error or hang-up, which the repeated step then reports.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitMilliseconds > 0 &&
            ::poll(&wait, 1, waitMilliseconds) > 0) {
            continue;
        }
        if (n == 0) {
            errno = EIO; // a write that makes no progress would loop for ever
        }
        return false;
    }
    return true;
}

} // namespace

TFileDescriptor& TFileDescriptor::operator=(TFileDescriptor&& other) noexcept {
    // Moving an object onto itself would otherwise close the descriptor it is meant to keep.
    if (this != &other) {
        Close();
        Fd = other.Release();
    }
    return *this;
}

int TFileDescriptor::Release() noexcept {
    const int fd = Fd;
    Fd = -1;
    return fd;
}

bool TFileDescriptor::Close() noexcept {
    if (Fd < 0) {
        return true;
    }
    // Not retried after EINTR: the descriptor is gone either way on this system.
    const bool ok = ::close(Fd) == 0;
    // Cleared even after a failed close, or the destructor could close a number the system has
    // since given to another file.
    Fd = -1;
    return ok;
}

TFileCalls& FileCalls() {
    static TFileCalls calls{SystemOpen, ::write, ::pwrite};
    return calls;
}

bool WriteAll(int fd, std::string_view data, int waitMilliseconds) {
    if (IsSocket(fd)) {
        return WriteLoop(fd, data, waitMilliseconds, [fd](const char* start, size_t size, size_t) {
            return ::send(fd, start, size, MSG_NOSIGNAL);
        });
    }
    return WriteLoop(fd, data, waitMilliseconds, [fd](const char* start, size_t size, size_t) {
        return FileCalls().Write(fd, start, size);
    });
}

bool WriteAllAt(int fd, std::string_view data, off_t offset) {
    return WriteLoop(fd, data, 0, [fd, offset](const char* start, size_t size, size_t done) {
        return FileCalls().PWrite(fd, start, size, offset + off_t(done));
    });
}

} // namespace platform
