#include "platform/core/FileReplace.h"

#include "platform/core/FileDescriptor.h"
#include "platform/core/SaveInProgress.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;

// The random part of a temporary file's name: path.XXXXXX.
constexpr size_t TempSuffixLength = 6;

// A failure as the save's message gives it: what the system said, for the errno of the call.
std::string SystemReason(int error) {
    return std::strerror(error);
}

fs::path FolderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// The letters of the random part of a temporary file's name, in ASCII whatever the locale.
constexpr std::string_view TempLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool IsTempLetter(char c) {
    return TempLetters.find(c) != std::string_view::npos;
}

// Removes what an earlier save left when it was ended before its rename: files of the temporary
// name pattern beside path. Only those untouched for a while go, so that a second copy of the
// game saving at this moment keeps its file.
void RemoveLeftovers(const fs::path& path) {
    constexpr auto MinimumAge = std::chrono::minutes(1);
    const std::string prefix = path.filename().string() + ".";
    std::error_code ec;
    const fs::path folder = FolderOf(path);
    const auto now = fs::file_time_type::clock::now();
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + TempSuffixLength ||
            name.compare(0, prefix.size(), prefix) != 0 ||
            !std::all_of(name.begin() + std::ptrdiff_t(prefix.size()), name.end(), IsTempLetter)) {
            continue;
        }
        std::error_code entryError;
        if (it->symlink_status(entryError).type() == fs::file_type::regular &&
            now - fs::last_write_time(it->path(), entryError) > MinimumAge && !entryError) {
            fs::remove(it->path(), entryError);
        }
    }
}

// A new file beside path named path.XXXXXX, made with the given mode (less the process's mask);
// its name goes into tempName.
TFileDescriptor CreateBeside(const fs::path& path, mode_t mode, std::string& tempName) {
    std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, TempLetters.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = path.string() + ".";
        for (size_t i = 0; i < TempSuffixLength; ++i) {
            tempName += TempLetters[pick(random)];
        }
        TFileDescriptor fd(FileCalls().Open(
            tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
        if (fd.Valid() || errno != EEXIST) {
            return fd;
        }
    }
    return TFileDescriptor();
}

// Flushes the folder's entries, so that the rename outlasts a power failure. A folder that
// cannot be flushed (some file systems refuse it) leaves the file replaced all the same.
void SyncFolder(const fs::path& path) {
    const fs::path folder = FolderOf(path);
    TFileDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Valid()) {
        fsync(fd.Get());
    }
}

// Whether the first size bytes of the file can be written over without taking more room on the
// disk: the file holds no holes there, or the disk has room for all of them.
bool CanOverwrite(int fd, const struct stat& st, size_t size) {
    if (off_t(st.st_blocks) * 512 >= st.st_size) {
        return true;
    }
    struct statvfs disk {};
    return fstatvfs(fd, &disk) == 0 &&
           uint64_t(disk.f_bavail) * uint64_t(disk.f_frsize) >= uint64_t(size);
}

// For a file in a folder that takes no new file: the file itself is written over. Nothing of the
// old text is changed before the new text is known to fit: a longer text's tail goes beyond the
// old end first (on a full disk that fails, and the file is cut back to its old length), and only
// then is the rest written over bytes the file already holds. Only a failing disk during that
// last step can damage the file; there is nowhere else to put the new text first.
bool RewriteInPlace(const fs::path& path, std::string_view all, std::string& why) {
    // Opened without following a link swapped in since the name was checked and without waiting
    // for a pipe's reader; what was opened is checked, not the name.
    TFileDescriptor fd(FileCalls().Open(
        path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0));
    struct stat st {};
    if (!fd.Valid() || fstat(fd.Get(), &st) != 0) {
        why = errno == ELOOP ? "it is a symbolic link" : SystemReason(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "it is not a file";
        return false;
    }
    const size_t oldSize = size_t(st.st_size);
    if (all.size() > oldSize) {
        if (!WriteAllAt(fd.Get(), all.substr(oldSize), off_t(oldSize)) || fsync(fd.Get()) != 0) {
            why = SystemReason(errno);
            if (ftruncate(fd.Get(), off_t(oldSize)) == 0) {
                fsync(fd.Get());
            }
            return false;
        }
    }
    const std::string_view head = all.substr(0, std::min(oldSize, all.size()));
    if (!CanOverwrite(fd.Get(), st, head.size())) {
        why = SystemReason(ENOSPC);
        if (ftruncate(fd.Get(), off_t(oldSize)) == 0) {
            fsync(fd.Get());
        }
        return false;
    }
    const bool ok = WriteAllAt(fd.Get(), head, 0) &&
                    (all.size() >= oldSize || ftruncate(fd.Get(), off_t(all.size())) == 0) &&
                    fsync(fd.Get()) == 0;
    if (!ok) {
        why = SystemReason(errno);
    }
    if (!fd.Close() && ok) {
        why = SystemReason(errno);
        return false;
    }
    return ok;
}

// Writes the text to a new file beside path and renames it over path; on any failure the new file
// is removed and path is left as it was. Leftovers of earlier saves that were cut short go first.
bool ReplaceFile(const fs::path& path, std::string_view text, std::string& why) {
    struct stat old {};
    const bool exists = lstat(path.c_str(), &old) == 0;
    // A link is refused rather than replaced or followed: writing through it would change a file
    // the user never named (in a shared folder, one another user chose), and replacing it would
    // silently turn the user's own link into a file. A link put there after this check is replaced
    // by the rename itself, never written through.
    if (exists && S_ISLNK(old.st_mode)) {
        why = "it is a symbolic link";
        return false;
    }
    if (exists && !S_ISREG(old.st_mode)) {
        why = "it is not a file";
        return false;
    }
    if (exists && access(path.c_str(), W_OK) != 0) {
        why = "the file is read-only"; // and keeps what it holds
        return false;
    }
    RemoveLeftovers(path);
    // A new file is made as the process's mask allows; a replacement keeps the old file's mode,
    // and is private to its owner until it has it.
    std::string tempName;
    TFileDescriptor fd = CreateBeside(path, exists ? 0600 : 0666, tempName);
    if (!fd.Valid()) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM)) {
            return RewriteInPlace(path, text, why);
        }
        why = SystemReason(error);
        return false;
    }
    bool ok = (!exists || fchmod(fd.Get(), old.st_mode & 07777) == 0) && WriteAll(fd.Get(), text) &&
              fsync(fd.Get()) == 0;
    int error = errno;
    if (!fd.Close() && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(tempName.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(tempName.c_str());
        why = SystemReason(error);
        return false;
    }
    SyncFolder(path);
    return true;
}

} // namespace

bool ReplaceFileContents(const std::string& fileName, std::string_view text, std::string& why) {
    if (fileName.empty()) {
        why = "no file name";
        return false;
    }
    try {
        const TSaveInProgress saving; // an end by a second signal waits for the new file
        return ReplaceFile(fs::path(fileName), text, why);
    } catch (const std::exception& e) {
        why = e.what();
        return false;
    }
}

} // namespace platform
