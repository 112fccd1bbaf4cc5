// The sound module is loaded from a private copy of its file: the copy is made once, sealed against
// change, and checked against the module's ELF headers and against the digest that the build wrote
// beside the module; the loader then maps exactly these bytes. A module damaged on the disk,
// swapped after the check or rewritten in place while the game runs never reaches the code that
// runs.
#pragma once

#include "platform/core/FileDescriptor.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

using TModuleDigest = std::array<uint8_t, 32>; // SHA-256

// The file beside the module that holds the digest of its bytes, as sha256sum writes it.
std::string ModuleDigestPath(const std::string& modulePath);

// The digest that the text of a digest file begins with: 64 hexadecimal digits, then the end of
// the text or a blank (before the file name); nothing when it begins otherwise.
std::optional<TModuleDigest> ParseModuleDigest(std::string_view text);

struct TModuleCopy {
    TFileDescriptor Fd; // the sealed copy, open when Fault is empty
    std::string Fault;  // why the module is not to be loaded, a short phrase for a message
};

// The checked private copy of the module at modulePath.
TModuleCopy CopyCheckedModule(const std::string& modulePath);

} // namespace platform
