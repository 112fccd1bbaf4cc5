/*
 * Follows the ELF header to its tables and then to the segments, stopping at the first fault.
 * Offsets and counts come from the file itself, so the sums made from them are checked for
 * overflow. The furthest end found is kept as a running maximum and compared with the file's size,
 * so a short file is reported with the largest end known by then.
 */
#include "platform/qt/ModuleFile.h"

#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

namespace {

using TEhdr = ElfW(Ehdr);
using TPhdr = ElfW(Phdr);
using TShdr = ElfW(Shdr);

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char NativeData = ELFDATA2LSB;
#else
constexpr unsigned char NativeData = ELFDATA2MSB;
#endif
constexpr unsigned char NativeClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

const char* const DamagedHeaders = "damaged ELF headers";
const char* const Unreadable = "cannot be read";

// Reads exactly size bytes or fails; end of file counts as failure. pread takes its own offset, so
// the descriptor's position does not move.
bool ReadAt(int fd, void* buffer, size_t size, uint64_t offset) {
    auto* p = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t n = ::pread(fd, p, size, off_t(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= size_t(n);
        offset += uint64_t(n);
    }
    return true;
}

// Where a table of count entries of entrySize bytes at offset ends; false when that overflows.
bool TableEnd(uint64_t offset, uint64_t count, uint64_t entrySize, uint64_t& end) {
    // end holds the product first, then the sum: 3 entries of 56 bytes at offset 64 give 168, then
    // 232.
    return !__builtin_mul_overflow(count, entrySize, &end) &&
           !__builtin_add_overflow(offset, end, &end);
}

std::string CutShort(uint64_t promised, uint64_t size) {
    return "cut short: its headers promise " + std::to_string(promised) + " bytes, the file has " +
           std::to_string(size);
}

} // namespace

std::string ModuleFileFault(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return std::strerror(errno);
    }
    const auto size = uint64_t(info.st_size);
    TEhdr header{};
    // A file shorter than the header is read as far as it goes, so that one with the ELF magic is
    // reported as cut short and one without it as no ELF file.
    const size_t got = size_t(std::min<uint64_t>(size, sizeof header));
    if (!ReadAt(fd, &header, got, 0)) {
        return Unreadable;
    }
    if (got < SELFMAG || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        return "not an ELF shared object";
    }
    if (got < sizeof header) {
        return CutShort(sizeof header, size);
    }
    if (header.e_ident[EI_CLASS] != NativeClass || header.e_ident[EI_DATA] != NativeData ||
        header.e_type != ET_DYN) {
        return "not a shared object for this machine";
    }
    // The tables are read straight into arrays of these structs, so the entry sizes must match.
    // PN_XNUM says that the real segment count is stored elsewhere, and such a file is refused.
    if (header.e_phentsize != sizeof(TPhdr) || header.e_phnum == PN_XNUM ||
        (header.e_shoff != 0 && header.e_shentsize != sizeof(TShdr))) {
        return DamagedHeaders;
    }

    uint64_t programEnd = 0;
    if (!TableEnd(header.e_phoff, header.e_phnum, sizeof(TPhdr), programEnd)) {
        return DamagedHeaders;
    }
    uint64_t promised = std::max<uint64_t>(sizeof header, programEnd);
    uint64_t sectionEnd = 0;
    if (header.e_shoff != 0) {
        // With more sections than the header's count holds, that count is 0 and the first
        // section header's size field has it.
        uint64_t sections = header.e_shnum;
        if (sections == 0) {
            TShdr first{};
            uint64_t firstEnd = 0;
            if (!TableEnd(header.e_shoff, 1, sizeof first, firstEnd)) {
                return DamagedHeaders;
            }
            if (firstEnd > size) {
                return CutShort(firstEnd, size);
            }
            if (!ReadAt(fd, &first, sizeof first, header.e_shoff)) {
                return Unreadable;
            }
            sections = first.sh_size;
        }
        if (!TableEnd(header.e_shoff, sections, sizeof(TShdr), sectionEnd)) {
            return DamagedHeaders;
        }
        promised = std::max(promised, sectionEnd);
    }
    // Checked before the table is allocated and read. The figure reported may be larger than
    // programEnd, as promised also covers the section table.
    if (programEnd > size) {
        return CutShort(promised, size);
    }

    std::vector<TPhdr> segments(header.e_phnum);
    if (!segments.empty() &&
        !ReadAt(fd, segments.data(), segments.size() * sizeof(TPhdr), header.e_phoff)) {
        return Unreadable;
    }
    for (const TPhdr& segment : segments) {
        uint64_t end = 0;
        // The other fields of an unused entry have no meaning, so they must not count towards the
        // size.
        if (segment.p_type == PT_NULL) {
            continue;
        }
        // p_filesz, not p_memsz: zero-filled data takes memory but no bytes in the file.
        if (__builtin_add_overflow(uint64_t(segment.p_offset), uint64_t(segment.p_filesz), &end)) {
            return DamagedHeaders;
        }
        promised = std::max(promised, end);
    }
    if (promised > size) {
        return CutShort(promised, size);
    }
    return {};
}

} // namespace platform
