// A fuzz target's own folder for the files it writes, removed when the program ends, and the
// whole content of such a file.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>

// In memory where the system has such a folder, since every write flushes the file to its disk.
class TScratchFolder {
public:
    // NAME tells the targets' folders apart: pelta-fuzz-NAME-XXXXXX.
    explicit TScratchFolder(const std::string& name)
        : Dir(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") {
        Dir += "/pelta-fuzz-" + name + "-XXXXXX";
        if (mkdtemp(Dir.data()) == nullptr) {
            std::abort();
        }
    }
    ~TScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    std::string Dir;
};

// The file's bytes; empty when there is no such file.
inline std::string FileContent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
