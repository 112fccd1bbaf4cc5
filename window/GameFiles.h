// Where the game's files are. A program run from its build folder finds the library file beside
// it and keeps its data and its settings in its own directory. An installed program (no library
// file beside it) reads its data from the shared folder of its installation, which it never
// writes, keeps its settings in the user's configuration folder and its practice positions in
// the user's data folder.
#pragma once

#include <string>

// The practice file's name in its folder.
inline constexpr const char* PracticeFileBaseName = "practice.jsonl";

struct TGameFiles {
    std::string DataDir;      // the library file and the wave files
    std::string SettingsFile; // pelta.ini; empty when the user has no home folder
    // The practice positions: beside the settings of a build folder's program, in the user's
    // data folder for an installed one; empty when the user has no home folder.
    std::string PracticeFile;
    std::string IconDir;     // the icon themes beside the data: hicolor/<n>x<n>/apps/
    std::string SoundModule; // the sound backend's module, in the libraries' folder of the tree
    bool Installed = false;  // the data comes from the shared folder of an installation
};

// The files of the program whose file is programFile; when that is empty (the system did not
// tell), the current directory stands for the program's directory.
TGameFiles FindGameFiles(const std::string& programFile);
