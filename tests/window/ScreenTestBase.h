// The common set-up of the screen tests: a scratch directory holding the test library as
// pelta.bx4, a screen over it with the static screen drawn, and the fake clock cleared after.
#pragma once

#include "tests/window/ScreenFixture.h"

#include "platform/core/Clock.h"

#include <gtest/gtest.h>

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        MaxPly = 6;
        WriteTestLibrary(LibraryFileName);
        Screen.CreateDisplay();
        IniFileName = (Dir.Path / "pelta.ini").string();
        Screen.PlayerName = {"", "Player 1", "Player 2"};
        Screen.DrawScreen();
    }
    void TearDown() override {
        platform::SetFakeTickCount(std::nullopt);
        IniFileName.clear();
    }

    TScratchDir Dir;
    TTestScreen Screen;
};
