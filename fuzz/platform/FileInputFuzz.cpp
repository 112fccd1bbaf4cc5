// Arbitrary bytes as a file read through TFileInput with a limit taken from the first two bytes:
// what reads is the file's start, whole when the file fits and never more than the limit, and the
// fault says which.
#include "fuzz/ScratchFolder.h"
#include "platform/core/FileInput.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TScratchFolder folder("input");
    if (size < 2) {
        return 0;
    }
    // Limits around the buffer's size too, so that reads end on either side of it.
    const uint64_t limit = (uint64_t(data[0]) << 8 | data[1]) * 4;
    const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::string name = folder.Dir + "/file";
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;

    platform::TFileInput file(name, limit);
    std::istream in(&file);
    const std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool fits = bytes.size() <= limit;
    if (read.size() > limit || bytes.compare(0, read.size(), read) != 0 ||
        (fits && (read != bytes || file.Fault() != platform::TFileInput::TFault::None)) ||
        (!fits && file.Fault() != platform::TFileInput::TFault::TooLarge)) {
        std::abort();
    }
    return 0;
}
