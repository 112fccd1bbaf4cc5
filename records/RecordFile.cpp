/*
 * Opens a record as a stream over a raw descriptor and keeps the system's reason when a read
 * fails. TRecordFile::Open puts a TDescriptorBuffer under its stream, underflow refills it on
 * demand, and ReadErrorOf later recovers the reason from the stream alone.
 */
#include "records/RecordFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TDescriptorBuffer::~TDescriptorBuffer() {
    if (Owned) {
        ::close(Fd);
    }
}

TDescriptorBuffer::int_type TDescriptorBuffer::underflow() {
    ssize_t n;
    do {
        n = ::read(Fd, Bytes.data(), Bytes.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        Errno = errno;
        // The stream turns an exception of its buffer into badbit, which an end of file is not.
        throw std::ios_base::failure(std::strerror(Errno));
    }
    if (n == 0) {
        return traits_type::eof();
    }
    setg(Bytes.data(), Bytes.data(), Bytes.data() + n);
    // The conversion keeps a byte of 0xFF distinct from the end-of-file value.
    return traits_type::to_int_type(Bytes[0]);
}

bool TRecordFile::Open(const std::string& fileName) {
    if (fileName == "-") {
        Buffer = std::make_unique<TDescriptorBuffer>(STDIN_FILENO, false);
        In.rdbuf(Buffer.get());
        return true;
    }
    int fd;
    do {
        fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        Error = std::strerror(errno);
        return false;
    }
    // The buffer owns the descriptor before the checks below, so their early returns leave the
    // closing to its destructor.
    Buffer = std::make_unique<TDescriptorBuffer>(fd, true);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        Error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        Error = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
        return false;
    }
    In.rdbuf(Buffer.get());
    return true;
}

std::string ReadErrorOf(std::istream& in) {
    // A stream over another kind of buffer gives null here, and so an empty text.
    const auto* buffer = dynamic_cast<const TDescriptorBuffer*>(in.rdbuf());
    return buffer != nullptr && buffer->ReadErrno() != 0 ? std::strerror(buffer->ReadErrno())
                                                         : std::string();
}
