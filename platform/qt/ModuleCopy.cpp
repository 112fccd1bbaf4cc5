#include "platform/qt/ModuleCopy.h"

#include "platform/qt/ModuleFile.h"

#include <QCryptographicHash>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Far above the module of any build (a sanitizer build's is a few megabytes), so that a huge
// file in its place is turned down before it fills the memory the copy lives in.
constexpr uint64_t MaxModuleBytes = uint64_t(64) << 20;
// A digest file holds one line of 64 digits, a blank and a file name.
constexpr uint64_t MaxDigestFileBytes = 4096;
constexpr size_t ChunkBytes = 64 * 1024;

const char* const TooLarge = "larger than 64 MiB";

// Opens path without blocking (a FIFO in its place must not hold the game up) and reads the
// regular file to its end in chunks handed to take, at most limit bytes. Empty, or why not (what
// take says when it cannot take a chunk).
std::string ReadFile(const std::string& path, uint64_t limit,
                     const std::function<std::string(const char*, size_t)>& take) {
    const TFileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!file.Valid() || ::fstat(file.Get(), &info) != 0) {
        return std::strerror(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return "not a regular file";
    }
    std::vector<char> chunk(ChunkBytes);
    uint64_t total = 0;
    for (;;) {
        const ssize_t n = ::read(file.Get(), chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::string("cannot be read: ") + std::strerror(errno);
        }
        if (n == 0) {
            return {};
        }
        total += uint64_t(n);
        if (total > limit) {
            return TooLarge; // the file grows while it is read: its size said nothing
        }
        if (std::string refused = take(chunk.data(), size_t(n)); !refused.empty()) {
            return refused;
        }
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string FileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Empty when the bytes hashed match the digest file's, else why not.
std::string DigestFault(const std::string& modulePath, const QByteArray& hashed) {
    const std::string digestPath = ModuleDigestPath(modulePath);
    const std::string name = FileName(digestPath);
    std::string text;
    const std::string fault =
        ReadFile(digestPath, MaxDigestFileBytes, [&](const char* p, size_t n) {
            text.append(p, n);
            return std::string();
        });
    if (!fault.empty()) {
        return "its digest " + name + ": " + fault;
    }
    const std::optional<TModuleDigest> recorded = ParseModuleDigest(text);
    if (!recorded) {
        return "its digest " + name + " holds no SHA-256 digest";
    }
    if (size_t(hashed.size()) != recorded->size() ||
        std::memcmp(hashed.constData(), recorded->data(), recorded->size()) != 0) {
        return "damaged: its bytes do not match its digest " + name;
    }
    return {};
}

} // namespace

std::string ModuleDigestPath(const std::string& modulePath) {
    return modulePath + ".sha256";
}

std::optional<TModuleDigest> ParseModuleDigest(std::string_view text) {
    TModuleDigest digest{};
    if (text.size() < 2 * digest.size()) {
        return std::nullopt;
    }
    for (size_t k = 0; k < digest.size(); ++k) {
        const int high = HexValue(text[2 * k]);
        const int low = HexValue(text[2 * k + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        digest[k] = uint8_t(high * 16 + low);
    }
    const std::string_view rest = text.substr(2 * digest.size());
    if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t' && rest.front() != '\n') {
        return std::nullopt; // more digits, or a longer digest of another kind
    }
    return digest;
}

TModuleCopy CopyCheckedModule(const std::string& modulePath) {
    TModuleCopy result;
    // Sealable, so that once checked not even this process can change the copy.
    result.Fd = TFileDescriptor(::memfd_create("pelta-sound.so", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!result.Fd.Valid()) {
        result.Fault = std::string("cannot make a private copy: ") + std::strerror(errno);
        return result;
    }
    // SHA-256 through Qt, which the game links anyway: it catches any damage, and the digest file
    // is one that sha256sum reads and writes.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const int copy = result.Fd.Get();
    result.Fault = ReadFile(modulePath, MaxModuleBytes, [&](const char* p, size_t n) {
        hash.addData(QByteArrayView(p, qsizetype(n)));
        return WriteAll(copy, std::string_view(p, n))
                   ? std::string()
                   : std::string("cannot make a private copy: ") + std::strerror(errno);
    });
    if (result.Fault.empty() &&
        ::fcntl(copy, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        result.Fault = std::string("cannot seal its private copy: ") + std::strerror(errno);
    }
    if (result.Fault.empty()) {
        result.Fault = ModuleFileFault(copy);
    }
    if (result.Fault.empty()) {
        result.Fault = DigestFault(modulePath, hash.result());
    }
    if (!result.Fault.empty()) {
        result.Fd.Close();
    }
    return result;
}

} // namespace platform
