/*
 * Implements the checked transfers of the abstract stream and the two concrete streams, one over a
 * file descriptor and one over a byte vector. ReadBuffer, WriteBuffer and GetSize are built on the
 * virtual Read, Write and Seek, so they work alike for both. File transfers pass through one loop
 * that gathers partial reads and writes, and a short count becomes an exception only in the
 * checked calls. A file stream that was constructed holds an open regular file until its
 * destructor closes it.
 */
#include "platform/core/Streams.h"

#include "platform/core/SaveInProgress.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int64_t TStream::GetSize() {
    int64_t position = GetPosition();
    // Measuring moves the position to the end for a moment, so the old one is saved first and put
    // back after.
    int64_t size = Seek(0, TSeekOrigin::End);
    SetPosition(position);
    return size;
}

void TStream::ReadBuffer(void* buffer, int32_t count) {
    // A negative count is refused before any transfer. After a short read the bytes that did
    // arrive are in the buffer and the position has moved past them.
    if (count < 0 || Read(buffer, count) != count) {
        throw EReadError();
    }
}

void TStream::WriteBuffer(const void* buffer, int32_t count) {
    if (count < 0 || Write(buffer, count) != count) {
        throw EWriteError();
    }
}

namespace {

// Without waiting: a FIFO without a writer would hold open for ever, and is refused once open
// (IsRegularFile). A regular file reads and writes alike with or without the flag.
int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC | O_NONBLOCK, mode);
    } while (fd < 0 && errno == EINTR && TSaveInProgress::RetryInterrupted());
    return fd;
}

// Calls read or write until count bytes have moved, the file ends or an error stops it; an
// interrupted call is repeated. Returns how many bytes moved.
template <typename TByte, typename TCall>
int32_t TransferRetrying(TCall call, int fd, TByte* bytes, int32_t count) {
    int32_t done = 0;
    while (done < count) {
        // Each call asks only for the rest: with count 10 and 4 bytes moved, the next asks for 6
        // at bytes + 4.
        ssize_t n = call(fd, bytes + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR && TSaveInProgress::RetryInterrupted()) {
            continue;
        }
        // Zero and errors both end the loop, so an error after some progress still reports the
        // bytes moved before it.
        if (n <= 0) {
            break;
        }
        done += static_cast<int32_t>(n);
    }
    return done;
}

// A regular file only: a directory or a device is no library and no settings file.
bool IsRegularFile(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

TFileStream::TFileStream(const std::string& fileName, TFileMode mode) : Name(fileName) {
    switch (mode) {
    case TFileMode::OpenRead:
        Fd = OpenRetrying(fileName.c_str(), O_RDONLY);
        break;
    case TFileMode::OpenReadWrite:
        Fd = OpenRetrying(fileName.c_str(), O_RDWR);
        Writable = true;
        break;
    case TFileMode::OpenReadWriteOrRead:
        Fd = OpenRetrying(fileName.c_str(), O_RDWR);
        Writable = true;
        // Only refusals of write access fall back to reading; a missing file, for instance, still
        // fails.
        if (Fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM || errno == ETXTBSY)) {
            Fd = OpenRetrying(fileName.c_str(), O_RDONLY);
            Writable = false;
        }
        break;
    case TFileMode::Create:
        Fd = OpenRetrying(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        Writable = true;
        break;
    }
    if (Fd >= 0 && !IsRegularFile(Fd)) {
        ::close(Fd);
        // The destructor does not run when a constructor throws, so the descriptor is closed here,
        // and -1 leads into the throw below.
        Fd = -1;
    }
    if (Fd < 0) {
        if (mode == TFileMode::Create) {
            throw EFCreateError(fileName);
        }
        throw EFOpenError(fileName);
    }
}

TFileStream::~TFileStream() {
    if (Fd >= 0) {
        ::close(Fd);
    }
}

int32_t TFileStream::Read(void* buffer, int32_t count) {
    return TransferRetrying(::read, Fd, static_cast<uint8_t*>(buffer), count);
}

int32_t TFileStream::Write(const void* buffer, int32_t count) {
    return TransferRetrying(::write, Fd, static_cast<const uint8_t*>(buffer), count);
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    int whence = origin == TSeekOrigin::Beginning ? SEEK_SET
                 : origin == TSeekOrigin::Current ? SEEK_CUR
                                                  : SEEK_END;
    off_t result = ::lseek(Fd, static_cast<off_t>(offset), whence);
    // A failed lseek leaves the offset alone, so asking for the current one gives the unchanged
    // position.
    if (result < 0) {
        return ::lseek(Fd, 0, SEEK_CUR);
    }
    return result;
}

void TFileStream::Truncate(int64_t length) {
    struct stat st {};
    if (!Writable || ::fstat(Fd, &st) != 0) {
        throw EWriteError();
    }
    // ftruncate would lengthen a shorter file with zeros, so it is reached only for a real cut.
    if (st.st_size <= length || length < 0) {
        return;
    }
    int rc = 0;
    do {
        rc = ::ftruncate(Fd, static_cast<off_t>(length));
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        throw EWriteError();
    }
}

int32_t TMemoryStream::Read(void* buffer, int32_t count) {
    // Seek may leave the position past the end; this test keeps the unsigned subtraction below
    // from wrapping.
    if (count <= 0 || Position >= Bytes.size()) {
        return 0;
    }
    size_t n = std::min(Bytes.size() - Position, static_cast<size_t>(count));
    std::memcpy(buffer, Bytes.data() + Position, n);
    Position += n;
    return static_cast<int32_t>(n);
}

int32_t TMemoryStream::Write(const void* buffer, int32_t count) {
    if (count <= 0) {
        return 0;
    }
    size_t end = Position + static_cast<size_t>(count);
    // Grows only when needed, filling any gap with zeros: 4 bytes held, position 10 and a write of
    // 2 give 12 bytes, with 4 to 9 zero.
    if (end > Bytes.size()) {
        Bytes.resize(end);
    }
    std::memcpy(Bytes.data() + Position, buffer, static_cast<size_t>(count));
    Position = end;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t base = origin == TSeekOrigin::Beginning ? 0
                   : origin == TSeekOrigin::Current ? static_cast<int64_t>(Position)
                                                    : static_cast<int64_t>(Bytes.size());
    int64_t target = base + offset;
    // With 8 bytes, -3 from the end gives 5, while -9 gives -1 and moves nothing.
    if (target >= 0) {
        Position = static_cast<size_t>(target);
    }
    return static_cast<int64_t>(Position);
}

} // namespace platform
