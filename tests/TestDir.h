// A fresh folder of a test's own under the system's temporary folder, removed with everything in
// it when the test is done.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

class TTestDir {
public:
    // NAME tells the suites' folders apart: pelta-NAME-PID-N. What a killed run of the same
    // process number left there is removed first.
    explicit TTestDir(const std::string& name) {
        static int counter = 0;
        Path =
            std::filesystem::temp_directory_path() /
            ("pelta-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(Path);
        std::filesystem::create_directories(Path);
    }
    ~TTestDir() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    TTestDir(const TTestDir&) = delete;
    TTestDir& operator=(const TTestDir&) = delete;

    std::string File(const std::string& name) const { return (Path / name).string(); }

    std::filesystem::path Path;
};
