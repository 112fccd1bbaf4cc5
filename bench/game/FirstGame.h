// The first game of a selfplay run with a given seed, for the benchmarks and the proof's sweep:
// its board and who starts it, drawn as the game draws them (the starter first, then the board).
#pragma once

#include "game/PeltaGame.h"
#include "platform/core/Random.h"

#include <cstdint>

struct TGameStart {
    TBoard Board;
    uint8_t Starter = 1;
};

inline TGameStart FirstGame(uint32_t seed) {
    platform::SetRandSeed(seed);
    TPeltaGame game;
    game.DrawFirstStarter();
    game.SetUpBoard();
    return {game.GameState().Board, game.GameState().NextStarter};
}
