// The statistics' tests' settings file: a folder of its own for each test, written and read
// back as the window writes and reads it.
#pragma once

#include "platform/core/Profile.h"
#include "statistics/Statistics.h"
#include "tests/TestDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

class StatisticsFile : public ::testing::Test {
protected:
    std::string FileName() const { return Dir.File("pelta.ini"); }
    void Write(const std::string& text) { std::ofstream(FileName()) << text; }
    std::string Read() const {
        std::ifstream in(FileName());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Save(const TStatistics& statistics) {
        platform::WritePrivateProfileStrings(statistics.Entries(), FileName());
    }
    TStatistics SavedAndLoaded(const TStatistics& statistics) {
        Save(statistics);
        TStatistics loaded;
        loaded.Load(FileName());
        return loaded;
    }
    TTestDir Dir{"statistics"};
};
