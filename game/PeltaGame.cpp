// Setting up a game: the seats, who starts the first game, and the random colouring of a new board.
#include "game/PeltaGame.h"

#include "platform/core/Random.h"

#include <utility>

using namespace platform;

uint8_t MaxPly = 6;

namespace {

// Shuffles list in place, drawing Random(k + 1) for k from the last index down to 1.
template <std::size_t N> void Shuffle(std::array<uint8_t, N>& list) {
    for (std::size_t k = N - 1; k >= 1; --k) {
        std::size_t j = Random(static_cast<uint32_t>(k + 1));
        std::swap(list[k], list[j]);
    }
}

} // namespace

void TPeltaGame::SetPlayers(const std::array<uint8_t, 3>& levels,
                            const std::array<std::string, 3>& names) {
    AutoLevel = levels;
    PlayerName = names;
    State.PositionHistory.Clear();
}

void TPeltaGame::DrawFirstStarter() {
    State.NextStarter = static_cast<uint8_t>(Random(100) / 50 + 1);
}

void TPeltaGame::SetUpBoard() {
    BoardChanged();
    std::array<uint8_t, 52> colours{};
    for (std::size_t k = 0; k < colours.size(); ++k) {
        colours[k] = static_cast<uint8_t>(k % 4);
    }
    Shuffle(colours);
    std::size_t next = 0;
    for (int x = 1; x <= LaneCount; ++x) {
        for (int y = 1; y <= RowCount; ++y) {
            TSquare& square = State.Board[x][y];
            if (x == 1 && y == 1) {
                square.Colour = Home1Colour;
            } else if (x == 8 && y == 1) {
                square.Colour = Home2Colour;
            } else if (y == 7 && (x == 1 || x == 8)) {
                square.Colour = CornerColour;
            } else {
                square.Colour = colours[next++];
            }
            square.Dirty = true;
        }
    }

    // 42 entries for 40 valves: the last two are never used, so the colour counts vary a little.
    std::array<uint8_t, 42> valves{};
    for (std::size_t k = 0; k < valves.size(); ++k) {
        valves[k] = static_cast<uint8_t>(k % 4);
    }
    Shuffle(valves);
    next = 0;
    for (int x = 1; x < LaneCount; ++x) {
        for (int y = 1; y <= RowCount; ++y) {
            if (!HasValve(x, y)) {
                continue;
            }
            auto colour = static_cast<uint8_t>(valves[next++] + 1);
            State.Board[x][y].RightValve = colour;
            State.Board[x][y].RightValveState = 0;
            State.Board[x + 1][y].LeftValve = colour;
            State.Board[x + 1][y].LeftValveState = 0;
        }
    }
}
