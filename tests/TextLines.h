// A command's or a file's text split into its lines, for tests that look at output line by line.
#pragma once

#include <sstream>
#include <string>
#include <vector>

// The lines of text without their line ends; a last line without one still counts.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}
