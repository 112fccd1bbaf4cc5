// Arbitrary bytes as a settings file: reading any key must give its value or the default, and a
// write must read back while every other value stays as it was.
#include "platform/core/Profile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::string& FileName() {
    static const std::string name = [] {
        char dir[] = "/tmp/pelta-fuzz-profile-XXXXXX";
        if (mkdtemp(dir) == nullptr) {
            std::abort();
        }
        return std::string(dir) + "/pelta.ini";
    }();
    return name;
}

std::string Read(const char* section, const std::string& key, uint32_t size) {
    std::string buffer(size + 1, '\x7f');
    const uint32_t n =
        platform::GetPrivateProfileString(section, key, "<none>", buffer.data(), size, FileName());
    if (n >= size || buffer[n] != '\0') {
        std::abort(); // more than the buffer holds, or no terminating NUL
    }
    return buffer.substr(0, n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(FileName(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    // Fixed keys of the game and one taken from the input's first bytes.
    std::string probe(reinterpret_cast<const char*>(data), std::min<size_t>(size, 6));
    const std::string keys[] = {"PlayerName 1", "Autolevel 2", "MaxPly", probe};
    std::string before[4];
    for (int i = 0; i < 4; ++i) {
        before[i] = Read("Options", keys[i], 255);
        Read("Options", keys[i], 1);
    }
    if (!platform::WritePrivateProfileString("Options", "Sound On", "1", FileName())) {
        std::abort(); // a readable file in a writable folder must take the write
    }
    if (Read("Options", "Sound On", 255) != "1") {
        std::abort();
    }
    // The probe is at most 6 bytes long, so none of the keys is the one written.
    for (int i = 0; i < 4; ++i) {
        if (Read("Options", keys[i], 255) != before[i]) {
            std::abort(); // the write changed another value
        }
    }
    return 0;
}
