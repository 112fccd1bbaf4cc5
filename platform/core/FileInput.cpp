#include "platform/core/FileInput.h"

#include "platform/core/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

TFileInput::TFileInput(const std::string& fileName, uint64_t maxBytes) : Limit(maxBytes) {
    // Without blocking: a pipe without writer or a device opens at once, and is then refused by
    // what fstat says. The descriptor stays non-blocking, so that a file of /proc that has
    // nothing to give yet (kmsg) fails to read instead of waiting for ever.
    int fd;
    do {
        fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    File = TFileDescriptor(fd);
    struct stat st {};
    if (!File.Valid() || ::fstat(File.Get(), &st) != 0) {
        Failure = TFault::CannotOpen;
        Error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        Failure = TFault::NotAFile;
    } else if (uint64_t(st.st_size) > Limit) {
        Failure = TFault::TooLarge;
    }
    if (Failure != TFault::None) {
        File.Close();
    }
}

std::string TFileInput::Why() const {
    constexpr uint64_t MiB = 1024 * 1024;
    switch (Failure) {
    case TFault::None:
        return {};
    case TFault::NotAFile:
        return "it is not a file";
    case TFault::TooLarge:
        return Limit % MiB == 0 ? Format("it is larger than %d MiB", Limit / MiB)
                                : Format("it is larger than %d bytes", Limit);
    case TFault::CannotOpen:
    case TFault::ReadFailed:
        break;
    }
    return std::strerror(Error);
}

TFileInput::int_type TFileInput::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    if (Failure != TFault::None || !File.Valid()) {
        return traits_type::eof();
    }
    // One byte beyond the limit is asked for, to tell a file of exactly the limit from a longer
    // one.
    const size_t wanted = size_t(std::min<uint64_t>(Buffer.size(), Limit - Count + 1));
    ssize_t n;
    do {
        n = ::read(File.Get(), Buffer.data(), wanted);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        Failure = TFault::ReadFailed;
        Error = errno;
        return traits_type::eof();
    }
    if (n == 0) {
        return traits_type::eof();
    }
    if (Count + uint64_t(n) > Limit) {
        Failure = TFault::TooLarge;
        File.Close();
        return traits_type::eof();
    }
    Count += uint64_t(n);
    setg(Buffer.data(), Buffer.data(), Buffer.data() + n);
    return traits_type::to_int_type(*gptr());
}

} // namespace platform
