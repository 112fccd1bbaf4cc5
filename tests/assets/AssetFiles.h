// Access for the tests to the data files the build wrote into the program directory.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

inline std::filesystem::path ProgramDir() {
    const char* dir = std::getenv("PELTA_BIN_DIR");
    if (dir == nullptr) {
        throw std::runtime_error("PELTA_BIN_DIR is not set");
    }
    return dir;
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
