// Headless games, computer against computer, through the game's own turn flow and tick: the tick
// count is advanced by 55 ms for each tick until the game is over and its last script played out,
// so a game has exactly the effects the window's playback has. Each move and the end are recorded.
#pragma once

#include "game/PeltaGame.h"
#include "records/GameRecorder.h"

#include <cstdint>
#include <string>
#include <vector>

// A guard only: a game of two computers that could never end is drawn by the rules when one of its
// positions comes again. A game that still reached this many moves would be given up.
constexpr std::size_t MoveLimit = 1000;

class THeadlessGame : public TPeltaGame {
public:
    THeadlessGame(uint8_t level1, uint8_t level2, std::string name1, std::string name2);
    ~THeadlessGame() override;

    // Starts a new game and plays it to its end, or until MoveLimit moves have been played out.
    TGameRecord PlayGame(int number);

    // Every sound asked for and every diagnostic shown, in order, over all games.
    std::vector<std::string> Sounds;
    std::vector<std::string> Diagnostics;

    void MovePiece(uint8_t steps) override;
    void DrawStatusLine(const std::string& text) override { Status = text; }
    void PlaySoundEffect(const std::string& name) override { Sounds.push_back(name); }
    void ShowDiagnostic(const std::string& text) override { Diagnostics.push_back(text); }

protected:
    // Plays a game that start begins, with starter to move first, in the same way.
    TGameRecord Play(int number, uint8_t starter, void (TPeltaGame::*start)());
    // Before each tick: a game with a partner elsewhere waits here for what the partner sends.
    virtual void BeforeTick() {}

private:
    uint32_t Clock = 0;
    std::string Status;
    TGameRecord* Current = nullptr;
};
